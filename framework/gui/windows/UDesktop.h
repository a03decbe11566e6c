// The desktop: a window without a native window standing for the whole screen, whose five
// subviews are the planes of the program's top-level windows, each a list front to back;
// and the screen geometry. Plane 0 holds pop-up windows, 1 modal windows, 2 panels, 3
// full-screen windows, 4 document windows and dialogs; searches go from plane 0 to plane
// 4, each front to back. A window joins the plane of its class when it is shown (or is put
// on a plane explicitly) and leaves it when it closes or is destroyed. Windows are not
// referenced by the planes. User-interface thread only.
#pragma once
#include "IDesktop.h"
#include "URect.h"
#include "UView.h"
#include "UWindow.h"
#include <functional>
#include <vector>

class IController;
class CmContainer;
class UControl;

// One plane: a plain ordered list of windows (they are not re-parented).
class UWindowPlane : public UView {
public:
  UWindowPlane() = default;
  explicit UWindowPlane(const URect& frame) : UView(frame, "") {}
  CM_DECLARE_CLASS
  // A window goes to the front; other views are refused.
  [[nodiscard]] bool addView(UView* view) override;
  bool removeView(UView* view) override;
  bool bringToFront(UView* view) override;
  bool sendToBack(UView* view) override;
  bool containsWindow(const UWindow* window) const;
  UWindow* getFrontWindow() const { return windows_.empty() ? nullptr : windows_.front(); }
  UWindow* getBackWindow() const { return windows_.empty() ? nullptr : windows_.back(); }
  const std::vector<UWindow*>& getWindows() const { return windows_; }
  int32 countWindows() const { return static_cast<int32>(windows_.size()); }

private:
  std::vector<UWindow*> windows_;
};

class UDesktop : public UWindow, public IDesktop {
public:
  static constexpr int32 kPopupPlane = 0;
  static constexpr int32 kModalPlane = 1;
  static constexpr int32 kPanelPlane = 2;
  static constexpr int32 kFullScreenPlane = 3;
  static constexpr int32 kDocumentPlane = 4;
  static constexpr int32 kPlaneCount = 5;
  // Panels with this style stay as they are when the panels are hidden or shown; panels
  // with the other one are shown only when their owner is the active window (or none).
  static constexpr uint32 kPanelKeepVisible = 0x400;
  static constexpr uint32 kPanelFollowsOwner = 0x20000000;
  // The monitor handle of the one-monitor fallback.
  static constexpr uintptr_t kFallbackMonitor = 0x12340042;

  static UDesktop& get();
  UDesktop(const UDesktop&) = delete;
  CM_DECLARE_CLASS
  // The desktop is not copied.
  CmObject* clone() const override { return nullptr; }
  // IDesktop besides the window's own interfaces; the desktop is not reference counted.
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  IValue* getControlUnderMouse() override;
  UWindow* getFrontDocumentWindow() override { return getPlane4()->getFrontWindow(); }
  UWindow* getFrontPanel() override { return getFrontWindowOfPlane2(); }

  // A new screen device on the whole display (the caller drops the reference).
  UDrawDevice* getDrawDevice() const;
  UDrawDevice* getDrawDevice(UPoint& offset) const override;
  // Every window of every plane gets the message (a window may close meanwhile); 1.
  int32 handleMessage(FMessage& message) override;
  // The desktop never closes.
  bool close() override { return false; }
  // Forwarded to every window of every plane.
  bool collectViews(const char* className, std::vector<UView*>& collector, bool deep) override;
  // The frame is the desktop rectangle at the origin.
  void syncFrameFromNative() override;

  // The plane of a window's class ("UPopupWindow" 0, "UPanel" 2, "UFullScreenWindow" 3,
  // any other 4; modal windows are put on plane 1 by the modal loop).
  static int32 planeOfClass(const UWindow* window);
  UWindowPlane* getPlane(int32 index) const;
  UWindowPlane* getPlane0() const { return getPlane(0); }
  UWindowPlane* getPlane1() const { return getPlane(1); }
  UWindowPlane* getPlane2() const { return getPlane(2); }
  UWindowPlane* getPlane3() const { return getPlane(3); }
  UWindowPlane* getPlane4() const { return getPlane(4); }
  // The window goes to the front of its class's plane (or of the plane given).
  void addWindow(UWindow* window, int32 plane = -1);
  void removeWindow(UWindow* window);
  // Within the window's own plane.
  using UWindow::bringToFront;
  using UWindow::sendToBack;
  void bringToFront(UWindow* window);
  void sendToBack(UWindow* window);
  bool containsWindow(const UWindow* window) const;
  // The plane holding the window, or -1.
  int32 findPlaneOf(const UWindow* window) const;
  // All windows in search order (planes 0..4, each front to back).
  const std::vector<UWindow*>& getWindows() const;

  UWindow* getFrontDocumentWindow() const { return getPlane4()->getFrontWindow(); }
  UWindow* getFrontDocWindow() const { return getFrontDocumentWindow(); }
  UWindow* getFrontWindowOfPlane1() const { return getPlane1()->getFrontWindow(); }
  UWindow* getFrontWindowOfPlane2() const { return getPlane2()->getFrontWindow(); }
  UWindow* getFrontWindowOfPlane3() const { return getPlane3()->getFrontWindow(); }
  UWindow* getBackWindowOfPlane2() const { return getPlane2()->getBackWindow(); }

  // Searches in search order; the first window for which the predicate holds.
  UWindow* findWindowIf(const std::function<bool(UWindow*)>& predicate) const;
  // The window whose native handle this is, or null.
  UWindow* findWindowByHandle(void* handle) const;
  UWindow* findWindowByTitle(const char* title) const;
  // With a model, the window must also answer "ModelCompare" with 1.
  UWindow* findWindowByStateName(const char* name, CmObject* model = nullptr) const;
  // The first window whose controller is that one.
  UWindow* findWindowByController(const IController* controller) const;
  // Without a model the first window of the class (the window or its first subview, any
  // class when null); with a model the first (of the class) that answers "ModelCompare"
  // with "Model" (or "Models", a list) with 1.
  UWindow* findWindowForModel(const char* className, CmObject* model) const;
  UWindow* findWindowForModels(const char* className, CmContainer* models) const;
  // Every window that answers the model comparison with 1, in search order; nothing
  // without a model.
  void collectWindowsForModel(const char* className, std::vector<UWindow*>& out,
                              CmObject* model) const;
  void collectWindowsForModels(const char* className, std::vector<UWindow*>& out,
                               CmContainer* models) const;
  // Every window of the class (any window when null), in search order.
  void collectWindows(const char* className, std::vector<UWindow*>& out) const;
  // Every window whose controller's object is of the class (any class when null).
  void collectWindowsByControllerClass(std::vector<UWindow*>& out, const char* className) const;
  // The window or its first subview is of the class.
  static bool isKindOfWithBase(const UWindow* window, const char* className);
  int32 countWindows() const;
  // Closes the first window of the class again and again, at most 1000 times; true when
  // one was closed.
  bool closeWindowsOfClass(const char* className);
  // Closes every window, plane 0 to 4, front first.
  bool closeAllWindows();
  // Hides (false) or shows (true) the panels (see the panel styles above).
  void showPanels(bool show);

  // The framework window of the native window at the screen point (or of its nearest
  // parent that has one); null over no window or a window that is not the program's.
  UWindow* findWindowAt(const UPoint& screenPoint) const;
  // The control under the controller's mouse position (the deepest view there), or null;
  // with onlyOffering only a control that offers its value under the mouse.
  UControl* findControlUnderMouse(bool onlyOffering) const;

  // Files dropped on the application: canDrop is true when an "FNPath" item of the
  // package is a file the application opens; drop opens every such file (the frame window
  // coming to the foreground first) and answers 2 when one was opened, else 0.
  bool canDrop(const UPoint& where, CmObject* items) override;
  int32 drop(const UPoint& where, CmObject* items) override;

  // Monitors (one monitor where the platform has no multi-monitor functions).
  int32 updateMonitorCount();
  int32 getMonitorCount() const { return monitorCount_; }
  int32 getPrimaryMonitorIndex();
  // The monitor's work area (or whole rectangle); the desktop rectangle when it fails.
  bool getMonitorRect(int32 index, URect& out, bool workArea);
  int32 getMonitorIndexAt(const UPoint& p);
  // Moves the rectangle inside the monitor holding the point, shrunk by the margin.
  bool moveRectOntoMonitor(const UPoint& p, URect& r, int32 margin);

  // Tiling and cascading over the desktop rectangle; the list defaults to the windows of
  // plane 4 (see UWindow::tileChildWindows).
  int32 tileChildWindows(bool horizontal, const std::vector<UWindow*>* list = nullptr,
                         const std::vector<UWindow*>* excluded = nullptr);
  int32 cascadeChildWindows(const std::vector<UWindow*>* list = nullptr,
                            const std::vector<UWindow*>* excluded = nullptr);

  // The bounding box of all displays, and the main screen's work area (platform bodies).
  static void getDesktopRect(URect& out);
  static void getMainScreenRect(URect& out);
  // Rectangles kept by the desktop (overwritten by the next call): the frame window's
  // client rectangle at the origin; the same, with several monitors, within the primary
  // monitor (the whole client rectangle when they do not meet). Without a frame window
  // (the Mac) the client rectangle is the main screen's work area.
  const URect& getMdiClientRect();
  const URect& getMainClientRect();

private:
  UDesktop();
  struct Monitor {
    URect whole, work;
    bool primary;
  };
  // Platform bodies (UDesktop_win.cpp, UDesktop_mac.cpp).
  static void* nativeWindowAt(const UPoint& p);
  // The parent of a native child window; null for a top-level window.
  static void* nativeParentOf(void* handle);
  static int32 nativeMonitorCount();
  static void nativeMonitors(std::vector<Monitor>& out);
  // The frame window's client rectangle; false without a frame window.
  static bool nativeFrameClientRect(URect& out);
  static void nativeFrameToForeground();

  UWindowPlane* planes_[kPlaneCount];
  mutable std::vector<UWindow*> all_;
  int32 monitorCount_ = 1;
  URect mdiClientRect_, mainClientRect_;
};
