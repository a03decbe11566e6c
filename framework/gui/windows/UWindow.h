// A top-level window: the view that ends a view tree and owns a native window (a Win32
// window, a Carbon window on the Mac). Its frame is in screen coordinates and its bounds are
// the native client area. It keeps the native handle, size limits, opacity, owned (child)
// windows, the focus view and the name under which its placement is stored between runs.
// The object is made first without a native window; a subclass (UDocWindow) creates it.
//
// A window without a native window can still be shown onto a draw device it is given (an
// offscreen): it then collects invalidations in its own update rectangle, which paint()
// repaints. User-interface thread only.
#pragma once
#include "IWindow.h"
#include "UPen.h"
#include "UView.h"
#include <vector>

class UPhysicalDrawDevice;
class FAttributes;
class IWindowShape;
class UMenuBar;
class IController;
class FNPath;
class UDrawPort;

class UWindow : public UView {
public:
  // Style flags (fixed at construction).
  static constexpr uint32 kResizable = 0x1;
  static constexpr uint32 kMayMaximize = 0x4;
  static constexpr uint32 kMayMinimize = 0x8;
  static constexpr uint32 kCaptionClip = 0x10;
  static constexpr uint32 kCaptionMenu = 0x20;
  static constexpr uint32 kCaption = 0x40;
  static constexpr uint32 kNoFocusOnFront = 0x100;
  static constexpr uint32 kNoErase = 0x200;
  static constexpr uint32 kKeepPanelVisible = 0x400;
  static constexpr uint32 kSizeGrip = 0x800;
  static constexpr uint32 kStoreSize = 0x1000;
  static constexpr uint32 kStoreLocation = 0x2000;
  static constexpr uint32 kStoreSubviews = 0x4000;
  // Mouse input is also offered to the global action processor.
  static constexpr uint32 kToolActions = 0x8000;
  static constexpr uint32 kNoDoubleBuffer = 0x10000;
  static constexpr uint32 kToolWindow = 0x10000000;
  // An owned window shown while its owner is active and hidden while it is not.
  static constexpr uint32 kFollowsOwnerActivation = 0x20000000;
  static constexpr uint32 kOpacityMenu = 0x40000000;
  // Mac: the theme's dialog background (every dialog has it).
  static constexpr uint32 kThemeBackground = 0x40000;
  // Panels with side borders of their own (the border areas report no hit).
  static constexpr uint32 kCustomSideBorders = 0x80000000;

  // Numbered messages to the controller: a close request ("Window"; -1 refuses), the start
  // and end of an interactive move or resize, a resize ("Window", "OldSize"), a change of
  // the maximised state ("Window", "state"), a new title. Named ones: "Before Open",
  // "Before Close" ("Window"), "On Activate" ("State"), "RightMouseClick" ("Window",
  // "MouseView", "Position"; 1 handled), "MaximizeWindow" and "MinimizeWindow" (1 handled).
  static constexpr int32 kCloseRequestMessage = 0;
  static constexpr int32 kMoveStartMessage = 3;
  static constexpr int32 kMoveEndMessage = 4;
  static constexpr int32 kResizedMessage = 5;
  static constexpr int32 kMaximizedMessage = 6;
  static constexpr int32 kTitleMessage = 7;

  // State flags.
  static constexpr uint32 kPainted = 0x1;
  static constexpr uint32 kMinimized = 0x2;
  static constexpr uint32 kMaximized = 0x4;
  static constexpr uint32 kSuspended = 0x10;
  static constexpr uint32 kListsGrandchildren = 0x8;
  static constexpr uint32 kRestored = 0x20;
  static constexpr uint32 kOwnBackground = 0x40;
  static constexpr uint32 kTopmost = 0x80;
  static constexpr uint32 kOpened = 0x100;

  // Distance a window is kept inside the desktop (pixels of overlap needed).
  static constexpr int32 kReachMargin = 50;

  UWindow();
  // A hidden window with a frame in screen coordinates; limits 80 x 20 .. 10000 x 10000.
  UWindow(const URect& frame, const char* title, uint32 style = 0);
  UWindow(const UWindow&) = delete;
  ~UWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  // The IWindow id answers the window's IWindow (with a reference), else as CmObject.
  tresult queryInterface(const TUID iid, void** obj) override;
  // The window as other components see it (no reference added).
  IWindow* getWindowInterface() { return &interface_; }

  // View operations.
  bool isDrawingSuspended() const override { return (state_ & kSuspended) != 0; }
  bool isAttached() const override { return isVisible(); }
  bool show() override;
  bool hide() override;
  // The own background while one is set, else brush 17 of the window's scheme as it is
  // now (a system colour change reaches an open window).
  const UBrush& getBackgroundBrush() const override;
  // The application's scheme, whatever scheme is current while a dialog is open.
  UScheme* getScheme() const override;
  bool invalidateRect(const URect& r) override;
  bool validateRect(const URect& r) override;
  UWindow* getWindow() const override { return const_cast<UWindow*>(this); }
  // A native window exists (or, without one, a draw device the window shows on).
  bool hasWindow() const override;
  UDrawDevice* getDrawDevice(UPoint& offset) const override;
  void getOffsetInWindow(UPoint&) const override {}
  void setTitle(const char* title) override;
  bool setFrame(const URect& frame, bool invalidate) override;
  void syncFrameFromNative() override;
  void fitBoundsToFrame() override;
  void onResized(const URect& oldBounds) override;
  int32 handleMessage(FMessage& message) override;
  // The window's state for the window layouts: "Position", "Size" (resizable windows),
  // "Minimized" and "Maximized" (1 when so), "Opacity" (with the opacity style) and the
  // storable subviews' states (style 0x4000). Loading applies the maximised (style 0x4) and
  // minimised (style 0x8) flags first; the position and size only while the window is
  // visible or neither minimised nor maximised.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  // The window's own look: beside a size grip narrower than the scheme's scroll bars, the
  // rest of the corner square in the system's button face.
  bool draw(const URect& r) override;
  // The window mover shows its sizing cursors and moves windows that drag to move.
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseMove(const UPoint& p) override;

  // Style and state.
  uint32 getStyleFlags() const { return style_; }
  uint32 getStyle() const { return style_; }
  uint32 getStateFlags() const { return state_; }
  bool isMinimized() const;
  bool isMaximized() const { return (state_ & kMaximized) != 0; }
  // Old state returned.
  bool setDrawingSuspended(bool suspended);

  // Painting. With a native window the native update region is painted between
  // beginPaint and endPaint; without one the window's own update rectangle on its device.
  // An offscreen is used only where allowed (explicit redraws) and the style permits.
  virtual bool paint(bool offscreenAllowed = false);
  virtual bool drawContents(const URect& r);
  // Mac: the window's proxy icon names the file (null removes it). A file that does not
  // exist yet is made for the moment and removed again. False without a native window or
  // when the file cannot be named; Windows has no proxy icon (false).
  virtual bool setProxyPath(FNPath* path);
  // The update region's bounding rectangle of a window without a native window.
  const URect& getUpdateRect() const { return update_; }
  void clearUpdate() { update_ = URect(); }

  // Placement: client-area sizes, screen positions of the frame's corner.
  virtual bool moveTo(const UPoint& p);
  // The frame's corner; while maximised or minimised the corner of the normal (restored)
  // placement.
  virtual UPoint getPosition() const;
  virtual bool setSize(const UPoint& size);
  // The width of a side border that a window draws beside its client area.
  virtual int32 getSideBorderWidth() const { return 20; }
  // The client size; while maximised or minimised the normal placement's.
  virtual UPoint getSize() const;
  // The current mouse position in window coordinates.
  void screenPointToLocal(UPoint& out) const;
  virtual void setSizeLimits(const URect& limits);
  void getSizeLimits(URect& out) const { out = sizeLimits_; }
  void setWindowArea(const URect& area);
  const URect& getWindowArea() const { return windowArea_; }
  void centerOnScreen();
  virtual bool setMinimized(bool minimized);
  virtual bool setMaximized(bool maximized);
  // Minimising sets the state (a minimised front document window goes behind the others);
  // restoring reads the frame again. A visible window's owned windows follow: all of them
  // while Shift is held (or the follow-minimise flag is set), else only those without a
  // minimise box, when they are restored.
  virtual void onMinimizedChanged(bool minimized);
  // The window procedure's follow-minimise flag (set while a size message is handled with
  // Shift held); the old value.
  static bool setFollowMinimize(bool on) {
    const bool old = followMinimize_;
    followMinimize_ = on;
    return old;
  }
  virtual void onMaximizedChanged(bool maximized);
  virtual bool bringToFront();
  // True when the controller blocks all windows or the window already is the front window
  // of its kind (its plane's front window).
  virtual bool isFrontOrBlocked() const;
  // In the band of windows above all others (state flag 0x80), without moving, sizing or
  // activating the window.
  void setTopmost(bool topmost);
  bool isTopmost() const { return (state_ & kTopmost) != 0; }
  // Style 0x4 and the native maximise box.
  void setMaximizable(bool maximizable);
  // Screen position of the window's client origin.
  UPoint getClientOrigin() const;

  // Closing. requestClose may be refused (while events are not allowed, by the controller
  // or by an owned window); close tells the close notifications, stores the state, closes
  // the owned windows, leaves the desktop and drops the creator's reference.
  virtual bool requestClose();
  virtual bool close();
  // False while the controller blocks all windows (unless the override is on) and while
  // the controller runs a modal window of its own (a modal progress window).
  virtual bool maySendEvents() const;
  // maySendEvents holds for the window and, recursively, for every owned window.
  bool canCloseAll() const;
  // Posts "closeWindow" to the window through the messenger (a close request later).
  void postCloseMessage();
  // Told when the window closes (not counted; each at most once in the list).
  void addCloseNotification(ICloseWindowNotification* notification);
  void removeCloseNotification(ICloseWindowNotification* notification);

  // Activation.
  virtual bool onActivated();
  virtual bool onDeactivated();

  // Appearance.
  void setBackgroundBrush(const UBrush& b);
  virtual void setOpacity(float opacity);
  float getOpacity() const { return opacity_; }
  // The native window's document-modified mark (Mac; nothing elsewhere).
  void setModified(bool modified);
  // The process-wide live-resize setting, on at start: resizable windows are made with live
  // resizing while it is on, and a change reaches the open resizable windows of the
  // document, panel and modal planes at once (Mac; elsewhere only the setting is kept).
  static bool isLiveResize();
  static void setLiveResize(bool on);

  // The native tooltip control: a tool for a view of this window shows the text while the
  // mouse rests on the view's visible part (Windows: the window's tooltip control, fed with
  // the window's mouse messages; Mac: a help tag after 600 ms of rest).
  bool addToolTipTool(UView* view, const char* text);
  bool removeToolTipTool(UView* view);
  void activateToolTips(bool on);
  // Windows: the mouse message (an MSG*) or, with null, the last mouse message goes to the
  // tooltip control.
  void relayToolTipEvent(const void* message);
  void* getToolTipHandle() const { return toolTip_; }
  // Windows: a resizable window with a size grip gets the system's size box in the
  // bottom-right corner of its client area; placeWin32SizeGrip keeps it there (hidden
  // while the window is maximised). getSizeGripHandle: that box, else null.
  void createWin32SizeGrip();
  // Windows: with style 0x40000000 the system menu gets a separator and the submenu
  // "Opacity" of the items 100 .. 109 ("100 %" .. "10 %"); nothing on the Mac.
  void addOpacityMenu();
  void placeWin32SizeGrip();
  void* getSizeGripHandle() const { return sizeGrip_; }
  // A size asked for while the window was collapsed (the Mac), handed out once when the
  // window is expanded; false when there is none.
  bool takePendingSize(UPoint& out) {
    if (pendingSize_.h <= 0 || pendingSize_.v <= 0) return false;
    out = pendingSize_;
    pendingSize_ = UPoint(0, 0);
    return true;
  }

  // The outline: the shape's region becomes the window's (null: rectangular again). The
  // window keeps a reference on the shape and lets it follow resizes.
  void setShape(IWindowShape* shape);
  IWindowShape* getShape() const { return shape_; }

  // The controller behind the window (counted), or null.
  IController* getController() const { return controller_; }
  void setController(IController* controller);
  // The controller's answer to the message; 0 without a controller.
  int32 notifyController(FMessage& message) const;
  // The start and end of an interactive move or resize.
  void sendControllerMessage3();
  void sendControllerMessage4();
  // Tells the controller ("On Activate"), shows or hides the owned windows that follow
  // their owner's activation, then activates or deactivates the views.
  bool onActivate(bool activate) override;
  // The active look of the window's views and of its native frame; answers the flag. While
  // windows are being arranged the native frame is left as it is.
  bool setActiveState(bool active) override;
  // Set while the window manager puts a window layout back: windows shown meanwhile open
  // without being activated, and their frames keep their active look.
  static void setArranging(bool arranging);
  static bool isArranging();
  // The window was placed from a stored layout: show then leaves the stored size, location
  // and opacity of the defaults alone.
  void setRestoredFromLayout() { setState(kRestored, true); }
  void clearRestoredFromLayout() { setState(kRestored, false); }

  // Keyboard focus of the window (the view that holds, or last held, it).
  UView* getFocusView();
  void setFocusView(UView* view) { focusView_ = view; }
  // A subtree leaves the window: a focus view inside it is forgotten.
  void forgetFocusIn(const UView* root) {
    if (focusView_ && root && (focusView_ == root || focusView_->isDescendantOf(root)))
      focusView_ = nullptr;
  }

  // The window's own menu bar (counted): attached to the window; the old one is let go.
  void setMenuBar(UMenuBar* bar);
  UMenuBar* getMenuBar() const { return menuBar_; }

  // Arranges owned windows over this window's client area on the screen: the list defaults
  // to the child windows, those in `excluded` stay where they are, windows without a native
  // window are skipped. 0 for an empty list; for more than 128 windows their count, and
  // nothing moves; otherwise the number of windows arranged. Tiling horizontally stacks the
  // windows one above the other, vertically side by side.
  int32 tileChildWindows(bool horizontal, const std::vector<UWindow*>* list = nullptr,
                         const std::vector<UWindow*>* excluded = nullptr);
  int32 cascadeChildWindows(const std::vector<UWindow*>* list = nullptr,
                            const std::vector<UWindow*>* excluded = nullptr);

  // Owned windows (listed in this window's "Window" menu when it has one).
  void addChildWindow(UWindow* window);
  void removeChildWindow(UWindow* window);
  UWindow* getOwner() const { return owner_; }
  const std::vector<UWindow*>& getChildWindows() const { return children_; }

  // The stored state.
  // The state name is also the window's help topic.
  void setStateName(const char* name) { stateName_ = name ? name : ""; }
  const FString& getStateName();
  // Shows a help topic (the online help sets it while it exists); the help key (F1, alone
  // or with Shift, Alt and Ctrl) passes the window's state name to it.
  using HelpHandler = bool (*)(const char* topic);
  static void setHelpHandler(HelpHandler handler);
  static HelpHandler getHelpHandler();
  int32 getStateSlot() const { return stateSlot_; }
  // The settings group the placement is stored under: its name (empty: the state name) and
  // version (the state slot). A group stored under another version is dropped on reading.
  void setSettingsName(const char* name, int32 version) {
    settingsName_ = name ? name : "";
    stateSlot_ = version;
  }
  const FString& getSettingsName() const { return settingsName_; }
  int32 getSettingsVersion() const { return stateSlot_; }
  // The placement read from and written to the defaults store under the settings group
  // ("Size", "Location", "Opacity", "Subviews" by the style flags); show restores it the
  // first time, close of an opened window stores it.
  void restoreState();
  void storeState();
  // The states of the storable views (view flag 0x1000) of the whole subview tree, breadth
  // first: "NumStorageViews" and one set per view in the list "SubViews". Restoring gives
  // the sets back only while the number of storable views is the stored one; false when it
  // is not (or nothing was stored).
  [[nodiscard]] bool saveSubviewStates(FAttributes& attributes) const;
  bool restoreSubviewStates(FAttributes& attributes);

  // The native window (an HWND or a Carbon WindowRef), null until a subclass creates it.
  void* getNativeHandle() const { return native_; }
  bool ownsNativeHandle(void* handle) const { return handle && handle == native_; }
  bool frameContainsPoint(const UPoint& p) const;
  bool hasTitleText(const char* text) const;
  // Mac: the window group that holds this window and the overlays over its views, and how
  // many overlays use it (UTransparentWindow keeps both).
  void* getSharedOverlayGroup() const { return sharedOverlayGroup_; }
  void setSharedOverlayGroup(void* group) { sharedOverlayGroup_ = group; }
  int32 getOverlayGroupUsers() const { return overlayGroupUsers_; }
  void setOverlayGroupUsers(int32 users) { overlayGroupUsers_ = users; }

  // Called by the window procedure / event handler with window coordinates. The
  // controller's mouse-over tracking is off while either runs; a press while it is off
  // already (another press or a pop-up runs) and a release while it is off are not
  // handled (false).
  bool onMouseDown(const UPoint& p) override;
  bool onMouseUp(const UPoint& p) override;
  // The mouse leaving the window is taken as it is (true).
  bool onMouseLeave(const UPoint&) override { return true; }
  // The window that alone takes the wheel while it is open: an open pop-up selector's
  // window, else the file dialog's added window; null when neither is open.
  static UWindow* getWheelWindow();
  // The context-menu key opens the focus view's context menu; other keys go to the only
  // subview when it is a base view, else to the views.
  bool onKeyDown(int32 event) override;
  bool onKeyUp(int32 event) override;
  // Builds and shows the context menu "Popup Menu" for the view (at the mouse, or at the
  // view's corner); true when a menu was shown or a view took the request.
  bool showContextMenu(UView* view, bool atMouse);

protected:
  // The paint of a native window: the device on the native paint context and the update
  // rectangle (window coordinates) between them.
  virtual bool beginPaint(URect& r);
  virtual void endPaint();
  // Subclasses' native window: set once created, cleared when destroyed.
  void setNativeHandle(void* handle) { native_ = handle; }
  // Mac: a Carbon window just made becomes the native window: this window in its reference
  // constant, the title, with `standardState` the window area as its zoomed state, and the
  // framework's event handlers.
  void adoptCarbonWindow(void* window, bool standardState);
  // Mac: the native window goes: this window out of its reference constant, then released.
  void releaseCarbonWindow();
  // Mac: the grow box of a resizable Carbon window lets the content show through it.
  static void makeGrowBoxTransparent(void* window);
  // Windows: a window just made becomes the native window: this window in its user data;
  // with `dropTarget` its drop target, with `toolTip` the tooltip control of its views.
  void adoptWin32Window(void* window, bool dropTarget, bool toolTip);
  // Windows: the native window goes, with its drop target and tooltip control.
  void destroyWin32Window();
  void setState(uint32 flag, bool on) { state_ = on ? (state_ | flag) : (state_ & ~flag); }
  // Clamps a client size into the limits (maximum first, so that the minimum wins).
  UPoint clampSize(const UPoint& size) const;
  // The frame moved so that the window stays reachable on the desktop.
  UPoint keepReachable(const UPoint& p) const;

  uint32 style_ = 0;
  uint32 state_ = 0;
  URect update_;
  URect sizeLimits_;
  URect windowArea_;
  UBrush background_;
  float opacity_ = 1.0f;
  void* native_ = nullptr;
  UView* focusView_ = nullptr;
  UWindow* owner_ = nullptr;
  std::vector<UWindow*> children_;
  UMenuBar* menuBar_ = nullptr;
  FString stateName_;
  FString settingsName_;
  int32 stateSlot_ = 0;
  UPhysicalDrawDevice* paintDevice_ = nullptr;
  // Set while paint draws through paintDevice_.
  bool painting_ = false;
  // The frame before the window was maximised.
  URect userState_;
  // The native tooltip control (Windows), null without one.
  void* toolTip_ = nullptr;
  // The native size box (Windows), null without one.
  void* sizeGrip_ = nullptr;
  UPoint pendingSize_{0, 0};
  IWindowShape* shape_ = nullptr;
  IController* controller_ = nullptr;
  std::vector<ICloseWindowNotification*> closeNotifications_;
  void* sharedOverlayGroup_ = nullptr;
  int32 overlayGroupUsers_ = 0;

private:
  // The IWindow of the window: each operation forwards to it.
  class Interface final : public IWindow {
  public:
    explicit Interface(UWindow& window) : window_(window) {}
    tresult queryInterface(const TUID iid, void** obj) override {
      return window_.queryInterface(iid, obj);
    }
    int32 addRef() override { return window_.addRef(); }
    int32 release() override { return window_.release(); }
    tresult attachToDesktop() override;
    tresult setOwner(FUnknown* owner) override;
    tresult show(bool on) override;
    tresult setState(int32 state) override;
    tresult bringToFront() override;
    const char* getTitle() override;
    tresult setTitle(const char* title) override;
    tresult requestClose() override;
    tresult redraw(bool offscreenAllowed) override;
    tresult addCloseNotification(ICloseWindowNotification* notification) override;
    tresult removeCloseNotification(ICloseWindowNotification* notification) override;
    IValue* getParameter(const char* name) override;

  private:
    UWindow& window_;
  };
  Interface interface_{*this};
  static bool followMinimize_;
  // The window lists the window is in: its owner's menu bar and those owners up the chain
  // that list their windows' windows, or the controller's bar in the multiple-document
  // mode; added, removed or retitled there, and the desktop told.
  enum class ListChange { kAdd, kRemove, kRetitle };
  // The only subview when it is a base view, else null.
  UView* getBaseView() const;
  void updateWindowLists(UWindow* owner, ListChange change);
  // The press itself: a right click opens the context menu, other buttons go to the views.
  bool dispatchMouseDown(const UPoint& p);
  // Style 0x1 with 0x800: the window has a size grip in its bottom-right corner.
  bool hasSizeGrip() const {
    return (style_ & (kResizable | kSizeGrip)) == (kResizable | kSizeGrip);
  }
  // Platform bodies (UWindow_win.cpp, UWindow_mac.cpp).
  bool nativeShow();
  // Whether a show activates the window (Mac: not the controller's modal window, which its
  // run activates).
  bool nativeShowActivates() const;
  void nativeHide();
  void nativeMove(const UPoint& framePosition);
  // Mac: the window area becomes the native standard (zoomed) state.
  void nativeSetWindowArea(const URect& area);
  void nativeResize(const UPoint& clientSize);
  void nativeInvalidate(const URect& r);
  void nativeValidate(const URect& r);
  void nativeSetTitle(const char* title);
  void nativeSetOpacity(float opacity);
  void nativeSetModified(bool modified);
  void nativeSetLiveResize(bool on);
  void nativeBringToFront();
  void nativeSetActiveState(bool active);
  bool nativeBeginPaint(URect& r);
  void nativeEndPaint();
  void nativeSyncFrame();
  void nativeFitBounds();
  bool nativeIsMinimized() const;
  void nativeSetMinimized(bool minimized);
  void nativeSetMaximized(bool maximized);
  // The native window's user data no longer names this object.
  void nativeDetach();
  // Mac: the resizable attribute follows the size limits (off when minimum = maximum).
  void nativeSetResizable(bool resizable);
  void nativeSetTopmost(bool topmost);
  void nativeSetMaximizable(bool maximizable);
  // The normal (restored) placement of a maximised or minimised window: the frame's corner
  // and the client size; false when the window is neither (or the platform keeps the frame
  // itself, the Mac).
  bool nativeNormalPlacement(UPoint& position, UPoint& clientSize) const;
  // The side of the system's size grip (its scroll-bar width) and the colour that fills the
  // corner around it; false where the system has no such width (the Mac).
  bool nativeSizeGripFill(int32& systemWidth, UColor& fill) const;
  // Mac: a window with the theme's background (style 0x40000) has it filled by the theme;
  // false where the window's own background is erased (Windows, other styles).
  bool nativeEraseThemeBackground(UDrawPort& port, const URect& r);
};

// Suspends a window's drawing while it lives (views then only invalidate); at its end the
// suspension is as before, and when drawing was not suspended before the window repaints at
// once, through the offscreen where allowed. A plain record of the window and the state.
class UWindowDrawLock {
public:
  explicit UWindowDrawLock(UWindow* window);
  // The view's window.
  explicit UWindowDrawLock(const UView* view);
  ~UWindowDrawLock();
  UWindowDrawLock(const UWindowDrawLock&) = delete;
  UWindowDrawLock& operator=(const UWindowDrawLock&) = delete;

private:
  UWindow* window_;
  bool wasSuspended_ = false;
};
