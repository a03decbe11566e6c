// Transient feedback over existing content. UOverlayDrawing draws rubber bands, boxes and
// labels straight onto a view and remembers the area it touched, so that erase can take
// the feedback away again (redrawn by a target, invalidated, redrawn at once or inverted
// back, by the mode). UTransparentWindow is a window that covers a view of another window
// (or stands alone) and draws over it through drawOverlay; it follows the view's frame.
// User-interface thread only.
#pragma once
#include "UWindow.h"
#include <new>

class UDrawPort;

// An object that can redraw a part of itself into a port (the target of mode 0).
class IOverlayTarget {
public:
  virtual ~IOverlayTarget() = default;
  virtual void redraw(UDrawPort& port, const URect& r) = 0;
};

class UOverlayDrawing : public CmObject {
public:
  // 0 normal drawing, the target redraws; 1 inverting, erase invalidates (and paints at
  // once when asked); 2 inverting, erase redraws at once when asked, else invalidates;
  // 3 inverting, erase inverts again.
  static constexpr int32 kNormal = 0;
  static constexpr int32 kInvalidate = 1;
  static constexpr int32 kRedraw = 2;
  static constexpr int32 kInvert = 3;

  UOverlayDrawing() = default;
  UOverlayDrawing(const UOverlayDrawing& other);
  ~UOverlayDrawing() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UOverlayDrawing(*this); }

  void setMode(int32 mode) { mode_ = mode; }
  int32 getMode() const { return mode_; }
  // The target is counted and hears nothing from the overlay; the overlay is its dependent
  // (a destroyed target is dropped). It should implement IOverlayTarget.
  void setTarget(CmObject* target);
  CmObject* getTarget() const { return target_; }
  void update(CmObject* changedObject, int32 message) override;

  // A new port on the view (null without one); the caller deletes it.
  [[nodiscard]] static UDrawPort* createPort(UView* view);
  void addTouched(UDrawPort& port, const URect& r);
  void frameRect(UDrawPort& port, const URect& r);
  void fillRect(UDrawPort& port, const URect& r);
  void drawLabel(UDrawPort& port, const char* text, const UPoint& p);
  // Takes the feedback away; nothing when nothing was drawn since the last erase.
  void erase(UView* view, bool immediate);
  // The mode's erase of an area (view coordinates).
  void eraseArea(const URect& r, UView* view, bool immediate);
  const URect& getTouched() const { return touched_; }

private:
  int32 mode_ = kInvalidate;
  CmObject* target_ = nullptr;
  URect touched_;
};

class UTransparentWindow : public UWindow {
public:
  static constexpr const char* kSizeCheck = "TransparentWindow needs size check";

  // Both make the platform's native window (createWindow): none on Windows, where the
  // window is drawn onto a device it is given; a Carbon overlay window on the Mac.
  // A free window (no followed view) with the frame.
  UTransparentWindow(const URect& frame, uint32 style, int32 followFlag);
  // A window over the view's visible part; it follows the view's frame.
  UTransparentWindow(UView* view, uint32 style);
  ~UTransparentWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // With a followed view: the window takes the view's visible frame on the screen.
  virtual bool checkSize(bool flag);
  // The subclass's feedback (the port is on this window).
  virtual void drawOverlay(UDrawPort& port, const URect& r);

  // The native window; false where none is made. An overlay that cannot join its view's
  // window yet (the window has no native window) retries on every idle message.
  bool createWindow();
  // Joins the followed view's window: one window group per owner holds it and its overlays,
  // and the overlay hears the owner's moves, collapsing and expanding. False while the view
  // is in no window with a native window.
  [[nodiscard]] bool attachToWindowGroup();
  // Makes the area transparent before the feedback is drawn (Mac; nothing on Windows).
  void drawContent(UDrawPort& port, const URect& r);

  bool draw(const URect& r) override;
  bool show() override;
  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;

  UView* getFollowedView() const { return followed_; }
  int32 getFollowFlag() const { return followFlag_; }
  // The followed view's visible frame in screen coordinates.
  URect followedScreenFrame() const;
  // The window group the overlay belongs to (Mac), null for none.
  void* getOverlayGroup() const { return overlayGroup_; }
  bool isWaitingForOwner() const { return waitingForOwner_; }

private:
  // The native window takes the new frame (moving the owner's group apart meanwhile).
  void nativeFollow(const URect& oldFrame, bool regroup);
  void destroyWindow();

  UView* followed_ = nullptr;
  int32 followFlag_ = 0;
  // Mac: the group, the view in which the overlay draws, the handler on the owner's window,
  // the owner and the followed view's scroll view (both depended on).
  void* overlayGroup_ = nullptr;
  void* contentView_ = nullptr;
  void* ownerHandler_ = nullptr;
  UWindow* ownerWindow_ = nullptr;
  UView* scrollView_ = nullptr;
  bool waitingForOwner_ = false;
};
