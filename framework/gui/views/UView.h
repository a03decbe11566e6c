// The view tree. Every visible element is a UView: a frame in its parent's coordinates, its
// own bounds, and an ordered list of subviews (first drawn first, last on top). A parent
// owns its subviews: the list holds one reference and addView also adopts the caller's.
//
// Three coordinate systems: parent coordinates (the frame), frame-relative coordinates
// (origin at the frame's top-left corner; draw gets its update rectangle in these) and
// local coordinates (frame-relative minus the bounds' top-left corner; subview frames,
// drawSubviews, hit tests and mouse positions use these).
//
// Views tell their dependents kChangedFrame after every resize and kDestroyed when they go.
// User-interface thread only.
#pragma once
#include "FString.h"
#include "URect.h"
#include <vector>

class UDrawDevice;
class UBrush;
class UScheme;
class UWindow;

class UView : public CmObject {
public:
  // Flags.
  static constexpr uint32 kVisible = 0x1;
  static constexpr uint32 kWantsFocus = 0x4;
  static constexpr uint32 kActiveLook = 0x10;
  static constexpr uint32 kSubviewsFixed = 0x20;
  static constexpr uint32 kAlwaysRelayout = 0x40;
  static constexpr uint32 kDisabled = 0x80;
  static constexpr uint32 kAttachLeft = 0x100;
  static constexpr uint32 kAttachTop = 0x200;
  static constexpr uint32 kAttachRight = 0x400;
  static constexpr uint32 kAttachBottom = 0x800;
  static constexpr uint32 kAttachAll = 0xF00;
  static constexpr uint32 kStorable = 0x1000;
  static constexpr uint32 kHilite = 0x4000;

  // Change messages to the dependents.
  static constexpr int32 kDestroyed = 2;
  static constexpr int32 kChangedFrame = 11;

  // Key events: the second byte is the key code (UKeyCode's key codes), the third the
  // modifier keys.
  static int32 keyCode(int32 event) { return (event >> 8) & 0xFF; }
  static int32 keyModifiers(int32 event) { return (event >> 16) & 0xFF; }
  static int32 makeKey(int32 code, int32 modifiers = 0) { return (code << 8) | (modifiers << 16); }

  // Push insertion directions: bit 0 vertical, bit 1 increasing (down or right).
  static constexpr int32 kPushLeft = 0;
  static constexpr int32 kPushUp = 1;
  static constexpr int32 kPushRight = 2;
  static constexpr int32 kPushDown = 3;

  using Predicate = bool (*)(UView* view, const void* data);

  UView();
  UView(const URect& frame, const char* title);
  UView(const UView& other);
  UView& operator=(const UView&) = delete;
  ~UView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // Drawing.
  virtual bool drawSubviews(const URect& update);
  virtual bool draw(const URect& update);
  virtual bool setActiveState(bool active);
  virtual bool setHilite(bool hilite);
  virtual bool onActivate(bool activate);
  virtual bool invalidateRect(const URect& r);
  virtual bool validateRect(const URect& r);
  virtual bool redrawRect(const URect& r);
  virtual bool isDrawingSuspended() const;
  virtual bool isAttached() const;
  virtual bool show();
  virtual bool hide();
  virtual UScheme* getScheme() const;
  virtual const UBrush& getBackgroundBrush() const;

  // Input.
  virtual bool onMouseDown(const UPoint& p);
  virtual bool onMouseUp(const UPoint& p);
  virtual bool onMouseMove(const UPoint&) { return false; }
  virtual bool onMouseEnter(const UPoint&) { return false; }
  virtual bool onMouseLeave(const UPoint&) { return true; }
  virtual bool setEnabled(bool enabled);
  virtual bool onKeyDown(int32 event);
  virtual bool onKeyUp(int32) { return false; }
  virtual bool wantsFocus() const { return (flags_ & kWantsFocus) != 0; }
  virtual void onFocusGained() {}
  virtual void onFocusLost() {}
  virtual void setFocusLook(bool on);
  virtual bool onIdle() { return false; }
  virtual bool onDragEnter(const UPoint&, CmObject*) { return false; }
  virtual bool onDragLeave(const UPoint&, CmObject*) { return false; }
  virtual bool canDrop(const UPoint&, CmObject*) { return true; }
  virtual int32 drop(const UPoint&, CmObject*) { return 0; }

  // The tree.
  virtual bool addView(UView* view);
  virtual bool removeView(UView* view);
  virtual bool removeAllViews();
  virtual bool containsView(const UView* view) const;
  virtual bool bringToFront(UView* view);
  virtual bool sendToBack(UView* view);
  virtual void setTitle(const char* title) { title_ = title ? title : ""; }
  virtual void getTooltip(FString& out, const UPoint&) const { out = tooltip_; }
  virtual bool hasTooltip() const { return !tooltip_.isEmpty(); }

  // Frames and layout.
  virtual bool setFrame(const URect& frame, bool invalidate);
  virtual void onMoved();
  virtual void onResized(const URect& oldBounds);
  virtual bool setSubviewFrame(UView* subview, const URect& frame, bool invalidate);
  virtual bool sizeToFit(int32 rightMargin, int32 bottomMargin);
  virtual void syncFrameFromNative() {}
  virtual void fitBoundsToFrame();
  virtual UView* findViewAt(const UPoint& p, bool deep);
  virtual bool collectViews(const char* className, std::vector<UView*>& collector, bool deep);
  virtual bool hitTest(const UPoint& p) const;
  virtual UWindow* getWindow() const;
  virtual bool hasWindow() const;
  virtual void enableSubviews(bool enable);
  virtual void setDrawDevice(UDrawDevice* device);
  // The view's own device (not an ancestor's), without a reference.
  UDrawDevice* getOwnDrawDevice() const { return drawDevice_; }
  // The nearest own device with a reference for the caller; offset += this view's origin
  // relative to that device.
  virtual UDrawDevice* getDrawDevice(UPoint& offset) const;
  virtual bool onFrameMouseDown(const UPoint&) { return false; }
  virtual void getOffsetInWindow(UPoint& p) const;
  virtual bool onDetached(UView* parent);
  virtual bool onAttached(UView* parent);

  // Scrolling (done by the nearest scroll view).
  virtual bool scrollRectVisible(const URect& r);
  bool scrollPointVisible(const UPoint& p) { return scrollRectVisible(URect(p.h, p.v, p.h, p.v)); }

  // Plain accessors.
  UView* getParent() const { return parent_; }
  const URect& getBounds() const { return bounds_; }
  const URect& getFrame() const { return frame_; }
  int32 getWidth() const { return bounds_.getWidth(); }
  int32 getHeight() const { return bounds_.getHeight(); }
  URect getSizeRect() const { return URect(getWidth(), getHeight()); }
  URect getFrameSizeRect() const { return URect(frame_.getWidth(), frame_.getHeight()); }
  uint32 getFlags() const { return flags_; }
  bool isVisible() const { return (flags_ & kVisible) != 0; }
  bool isEnabled() const { return (flags_ & kDisabled) == 0; }
  void setAttachment(uint16 attachment) {
    flags_ = (flags_ & ~kAttachAll) | (attachment & kAttachAll);
  }
  uint32 getAttachment() const { return flags_ & kAttachAll; }
  void setWantsFocus(bool on) { setFlag(kWantsFocus, on); }
  void setFlag20(bool on) { setFlag(kSubviewsFixed, on); }
  void setFlag40(bool on) { setFlag(kAlwaysRelayout, on); }
  bool hasFocus() const;
  bool isFocusable() const { return wantsFocus() && isEnabled(); }
  bool invalidate() { return invalidateRect(getSizeRect()); }
  bool invalidateFrame();
  const FString& titleString() const { return title_; }
  void setTooltip(const char* text) { tooltip_ = text ? text : ""; }
  UView* findAncestorOfClass(const char* className) const;
  class UScrollView* findScrollView() const;
  bool isDescendantOf(const UView* ancestor) const;

  // The subview list (null before the first addView).
  bool hasSubviewList() const { return subviews_ != nullptr; }
  int32 countSubviews() const { return subviews_ ? static_cast<int32>(subviews_->size()) : 0; }
  UView* getSubview(int32 index) const;
  UView* getFirstSubview() const { return getSubview(0); }
  UView* getLastSubview() const { return getSubview(countSubviews() - 1); }
  UView* getSubviewAfter(const UView* view) const;
  int32 indexOfSubview(const UView* view) const;
  // Moves a subview to an index of the list (clamped); false when it is not a subview.
  bool moveSubviewTo(UView* view, int32 index);

  // Conversions (in place; the point or rectangle is returned).
  UPoint& parentToLocal(UPoint& p) const;
  UPoint& localToParent(UPoint& p) const;
  URect& parentToLocal(URect& r) const;
  URect& localToParent(URect& r) const;
  UPoint& parentToFrame(UPoint& p) const;
  UPoint& frameToParent(UPoint& p) const;
  UPoint& localToWindow(UPoint& p) const;
  UPoint& windowToLocal(UPoint& p) const;
  URect& localToWindow(URect& r) const;
  URect& windowToLocal(URect& r) const;
  UPoint& frameToWindow(UPoint& p) const;
  UPoint& windowToFrame(UPoint& p) const;
  URect& windowToFrame(URect& r) const;
  UPoint& localToScreen(UPoint& p) const;
  UPoint& screenToView(UPoint& p) const;
  UPoint& frameToScreen(UPoint& p) const;
  UPoint& screenToFrame(UPoint& p) const;
  UPoint getMouseLocation() const;
  int32 getMouseButtonState() const;

  bool getVisibleRect(URect& out) const;
  bool getVisibleFrame(URect& out) const;
  bool drawWithSubviews(const URect& update);
  bool redrawVisible();

  bool insertViewPushing(UView* view, int32 distance, int32 direction);
  bool removeViewClosingGap(UView* view, int32 distance, int32 direction);

  // Searches.
  static bool isOfClass(UView* view, const void* className);
  static bool isView(UView* view, const void* other);
  static UView* findViewIf(UView* view, Predicate predicate, const void* data,
                           std::vector<UView*>* collector, bool deep);
  UView* findSubviewIf(Predicate predicate, const void* data, bool deep) const;
  UView* forEachSubview(Predicate predicate, const void* data) const;
  UView* forEachSubviewReverse(Predicate predicate, const void* data) const;
  UView* findSubviewAfter(Predicate predicate, const void* data, const UView* start) const;
  UView* findSubviewBefore(Predicate predicate, const void* data, const UView* start) const;
  UView* findFocusView() const;
  UView* findLastFocusView() const;
  UView* findFirstSubviewIf(Predicate predicate, const void* data) const;
  UView* findLastSubviewIf(Predicate predicate, const void* data) const;
  UView* findNextSubviewIf(Predicate predicate, const void* data, const UView* after) const;
  UView* findPreviousSubviewIf(Predicate predicate, const void* data, const UView* before) const;

  void setIdleEnabled(bool on);
  void setCursor(CmObject* cursor);

protected:
  void setFlag(uint32 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  // The attachment layout over a list of views (the subviews, or a multi-pane's panes).
  void layoutAttached(const std::vector<UView*>& views, const URect& oldBounds);
  // The frame that sizeToFit computes from a union of subview frames.
  URect fitFrameTo(const URect& unionRect, int32 rightMargin, int32 bottomMargin) const;
  // Sets a frame through the parent (setSubviewFrame) or directly without one.
  void setFrameThroughParent(const URect& frame, bool invalidate);
  const std::vector<UView*>* subviewList() const { return subviews_; }

  UView* parent_ = nullptr;
  std::vector<UView*>* subviews_ = nullptr;
  uint32 flags_ = kVisible;
  UDrawDevice* drawDevice_ = nullptr;
  URect bounds_;
  URect frame_;
  FString title_;
  FString tooltip_;

private:
  bool collectViewsAlong(const UView* view, int32 direction, std::vector<UView*>& out) const;
  void moveAlong(std::vector<UView*>& views, int32 shift, int32 direction, bool closing);
  // The first subview from an index on, stepping by +1 or -1, for which the predicate holds.
  UView* scanSubviews(Predicate predicate, const void* data, int32 from, int32 step) const;
  static UView* walk(const UView* root, Predicate predicate, const void* data, bool reverse,
                     const UView* start, bool& started);
};

// A rectangle with an integer value, made by name from descriptions.
class USubView : public CmObject {
public:
  USubView() = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  const URect& getRect() const { return rect_; }
  void setRect(const URect& r) { rect_ = r; }
  int32 getValue() const { return value_; }
  void setValue(int32 v) { value_ = v; }

private:
  URect rect_;
  int32 value_ = 0;
};

// Adds a view just made (null when it could not be made) to the parent; a view that is not
// added is let go. True when it was added.
bool AddMadeView(UView& parent, UView* made);
