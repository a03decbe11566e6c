// An arrangement of the application's top-level windows: one window state per window in
// capture order, the front-to-back order of the windows (positions in the states, front
// first), the desktop size at the capture that recorded it, a name and an ID. Capturing asks
// every window's factory to save it; restoring closes the managed windows that are not part
// of the layout, makes each window of the layout through its factory, scales them to a
// smaller desktop and puts them back in their order. Stored as an attribute set and in a
// binary form (version 5 written; 0 to 5 read). User-interface thread only.
#pragma once
#include "CmDLinkedList.h"
#include "CmObject.h"
#include "CmTArray.h"
#include "FString.h"
#include "URect.h"

class FStream;
class UWindow;
class UWindowState;

class UWindowLayout : public CmObject {
public:
  static constexpr uint16 kCaptured = 0x02;
  static constexpr uint16 kWorkspace = 0x04;
  static constexpr uint16 kLocked = 0x08;
  static constexpr int32 kBinaryVersion = 5;
  // Most window states a binary layout may hold.
  static constexpr int32 kMaxStates = 1000;
  // Most bytes of one window state of the oldest binary forms.
  static constexpr int32 kMaxLegacyBytes = 1048575;

  explicit UWindowLayout(const char* name = nullptr);
  UWindowLayout(const UWindowLayout& other);
  UWindowLayout& operator=(const UWindowLayout&) = delete;
  ~UWindowLayout() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  const FString& getName() const { return name_; }
  void setName(const char* name) { name_ = name ? name : ""; }
  int32 getID() const { return id_; }
  void setID(int32 id) { id_ = id; }
  uint16 getFlags() const { return flags_; }
  void setFlag(uint16 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  bool isCaptured() const { return (flags_ & kCaptured) != 0; }
  bool isWorkspace() const { return (flags_ & kWorkspace) != 0; }
  bool isLocked() const { return (flags_ & kLocked) != 0; }
  int32 getScreenWidth() const { return screenWidth_; }
  int32 getScreenHeight() const { return screenHeight_; }
  void setScreenSize(int32 width, int32 height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

  int32 countStates() const { return states_.count(); }
  UWindowState* getStateAt(int32 index) const;
  // Takes the caller's reference.
  bool appendState(UWindowState* state);
  void removeAllStates() { states_.removeAll(); }
  int32 countZOrder() const { return zOrder_.count(); }
  int32 getZOrderAt(int32 index) const { return zOrder_.at(index); }

  bool capture(int32 context);
  bool restore(int32 context);
  // Puts one existing window back from its state; see the manager's restoreLayoutFor.
  bool restoreWindow(UWindow* window, int32 context);
  static void scaleWindow(UWindow* window, const UWindowState* state, double xFactor,
                          double yFactor);
  bool getStateFrame(int32 index, URect& frame, FString& id) const;

  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  bool writeTo(FArchive& archive) const override;
  bool readFrom(FArchive& archive) override;
  bool write(FStream& stream) const;
  [[nodiscard]] bool read(FStream& stream);

  // The desktop size the layouts capture and scale against (the desktop rectangle by
  // default); tests give another.
  using DesktopSize = void (*)(int32& width, int32& height);
  static void setDesktopSizeSource(DesktopSize source);
  static void getDesktopSize(int32& width, int32& height);

  // The restore in progress: the layout being restored and the window that stands for one
  // of its states (see restoreWindow).
  static UWindowLayout* getRestoringLayout();
  static void clearReservedWindow();

private:
  int32 id_ = -1;
  FString name_;
  CmDLinkedList states_;
  CmTArray<int32> zOrder_{0, 10};
  uint16 flags_ = 0;
  int32 screenWidth_ = 0;
  int32 screenHeight_ = 0;
};
