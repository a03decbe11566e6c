// Drag and drop: the package of a running drag (the dragged objects, the source view, the
// feedback, the target view under the mouse, the flags and the drop result). One drag at a
// time: every package makes itself the current one and its destruction clears that. The
// platform bodies tie a package to the system's drag (OLE drag and drop on Windows); the
// tracking here finds the target view under the mouse, asks it whether it takes part and
// accepts, constrains the movement to one axis where asked, and decides copy or move.
// User-interface thread only.
#pragma once
#include "UDataPackage.h"
#include "URect.h"

class UDragPack;
class UView;

class UBitmap;

class IDragFeedback {
public:
  virtual ~IDragFeedback() = default;
  virtual void show(UDragPack* pack, UView* view) = 0;
  virtual void hide(UDragPack* pack, UView* view) = 0;
  virtual void move(UDragPack* pack, UView* view, const UPoint& position) = 0;
};

// Decides copy against move and the axis constraint from the modifier flags.
class IDragModifierCallback {
public:
  virtual ~IDragModifierCallback() = default;
  virtual bool isCopy(int32 modifiers) = 0;
  virtual bool constrain(int32 modifiers) = 0;
};

class UDragPack : public UDataPackage {
  CM_DECLARE_CLASS
public:
  // Modifier flags as the copy decision sees them.
  static constexpr int32 kShift = 1, kAlt = 2, kCtrl = 4;
  // Build options.
  static constexpr int32 kOptionAxis1 = 1, kOptionAxis2 = 2, kOptionAlwaysConstrain = 4,
                         kOptionModifiersCopy = 8;
  // Flags.
  static constexpr int32 kFromOutside = 0x1, kAxisOption1 = 0x2, kFixX = 0x4, kAxisOption2 = 0x8,
                         kFixY = 0x10, kAccepts = 0x20, kFeedbackShown = 0x40,
                         kModifiersCopy = 0x80, kAlwaysConstrain = 0x100, kCopying = 0x200;
  // Drop results.
  static constexpr int32 kNothing = 0, kMoved = 1, kCopied = 2;

  // An empty package (the class factory's form).
  UDragPack();
  // A package for a drag started in a view: the selection (when given) is the first item.
  UDragPack(CmObject* selection, UView* sourceView, int32 options);
  ~UDragPack() override;
  CmObject* clone() const override { return nullptr; } // a running drag is not copied

  static UDragPack* getCurrent();

  void setItemRect(const URect& r);
  // The translucent image shown under the mouse while the drag runs, its top-left corner
  // at the mouse plus the offset (null: at the mouse). The bitmap may go after the call.
  // The Mac shows it; the Windows drag draws no image.
  void setDragImage(UBitmap* bitmap, const UPoint* offset);
  const URect& getItemRect() const { return itemRect_; }
  bool isSourceView(const UView* view) const { return view && view == sourceView_; }
  const UPoint& getCurrentPosition() const { return currentPosition_; }
  const UPoint& getStartPosition() const { return startPosition_; }
  int32 getResult() const { return result_; }
  void setResult(int32 result) { result_ = result; }
  UView* getTargetView() const { return targetView_; }
  UView* getDragWindow() const { return dragWindow_; }
  int32 getFlags() const { return flags_; }
  bool acceptsDrop() const { return (flags_ & kAccepts) != 0; }

  // The package owns the feedback and the callback; the old ones are deleted.
  void setFeedback(IDragFeedback* feedback);
  IDragFeedback* getFeedback() const { return feedback_; }
  void setModifierCallback(IDragModifierCallback* callback);

  // Runs the drag; the drop result (0, 1 or 2), not the system's effect.
  int32 doDragDrop();
  int32 handleMessage(FMessage& message) override;

  // Tracking, in screen coordinates. A drag enters the window view; over answers the
  // effect (kNothing when no view accepts, kMoved or kCopied); drop asks the target view to
  // drop and answers its result; leave forgets the target and the window.
  void enterWindow(UView* window);
  int32 trackOver(const UPoint& screen, int32 modifiers);
  int32 dropAt(const UPoint& screen);
  void leaveWindow();

  // Whether a package built from another program's data replaces its paths by the objects
  // the converter makes from them (off unless set).
  static void setResolvePaths(bool on);
  static bool getResolvePaths();
  void* platformState() const { return platform_; }

  // Copy or move for the modifier flags (the package's own decision, Alt by default).
  bool isCopy(int32 modifiers);

protected:
  void setFlag(int32 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  void showFeedback();
  void hideFeedback();
  void forgetTarget();
  // The view under the point (in the view's coordinates) that takes part in the drag.
  UView* findTarget(UView* view, const UPoint& local);

  int32 lastModifiers_ = 0;
  IDragFeedback* feedback_ = nullptr;
  IDragModifierCallback* callback_ = nullptr;
  int32 flags_ = 0;
  URect itemRect_{0, 0, 20, 20};
  UPoint currentPosition_;
  UPoint startPosition_;
  UPoint grabOffset_;
  UPoint startInSource_;
  UView* targetView_ = nullptr;
  UView* sourceView_ = nullptr;
  UView* dragWindow_ = nullptr;
  int32 result_ = kNothing;
  // The platform's state of the drag (the drop source and data object on Windows).
  void* platform_ = nullptr;

private:
  void platformStart();
  void platformEnd();
  int32 platformRun();
};
