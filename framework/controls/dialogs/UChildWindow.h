// A framework window that lives inside a native window it does not own: the window a host
// gives a hosted view. On Windows it is a native child window of class
// "MarnovaskChildWindowClass" inside the parent; setBounds lets the host's frames follow
// the view's size. On the Mac the host hands over a WindowRef. In a foreign window (one no
// framework window draws in) the child's content view becomes a subview of the host's
// content view (a host that composites) or of its root control (one that does not, which
// then also follows the view's size): the child draws into the host window at the view's
// place and takes the host's mouse events over the view. Otherwise (style kOwnWindow, a
// framework window as host, a host whose view cannot be had) the child draws in an overlay
// window of its own that moves with the host window (with kOwnWindow the host also follows
// the child's size and activation). The framework idles while the host runs the event loop,
// and moves and size changes of the view are followed. Embedded, the child is activated and
// deactivated with the host window, takes the host's keys while its view has the host's
// keyboard focus (which a click on the view gives it) and the drags over its view.
// User-interface thread only.
#pragma once
#include "UWindow.h"

class UChildWindow : public UWindow {
public:
  static constexpr const char* kClassName = "MarnovaskChildWindowClass";
  // Mac: the child gets an overlay window of its own over the host window.
  static constexpr uint32 kOwnWindow = 0x1000000;
  // Mac: the window class and attributes of the child's own window.
  static constexpr uint32 kOwnWindowClass = 14;
  static constexpr uint32 kOwnWindowAttributes = 0x2280000;
  // Windows: the parent chain is followed while the frames around the child are at most
  // this much larger.
  static constexpr int32 kMaxExtra = 60;

  // The parent: an HWND on Windows, the host's WindowRef on the Mac.
  UChildWindow(void* parent, const URect& frame, int32 style, const char* title);
  UChildWindow(const UChildWindow&) = delete;
  ~UChildWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  int32 handleMessage(FMessage& message) override { return UWindow::handleMessage(message); }
  bool show() override;
  // Embedded (Mac), the host window stays shown: only the view's place goes back to it.
  bool hide() override;
  bool close() override;
  // Embedded (Mac), the host window is not moved: the view takes the place (a screen point).
  bool moveTo(const UPoint& p) override;
  // Embedded (Mac), the host window keeps its own title: the child's is its view title.
  void setTitle(const char* title) override;

  // The size last given (width, height).
  UPoint getChildSize() const { return childSize_; }
  // The native parent window (Windows: GetParent of the native window; the Mac: the host).
  void* getParentWindow() const;

  // Windows: the child becomes width x height and the frames around it follow (up to the
  // first frame that is only a dialog frame larger); always true.
  bool setBounds(int32 width, int32 height);

  // Mac: the view's place in the host's content, and its size.
  void setPosition(int32 x, int32 y);
  // Mac: the content view was moved to (x, y) by its host: the child follows, and its
  // content view fills the child's own window again.
  void onViewMoved(int32 x, int32 y);
  using UWindow::setSize;
  void setSize(int32 width, int32 height);
  UPoint getChildOrigin() const { return childOrigin_; }
  uint32 getHostWindowClass() const { return hostWindowClass_; }
  uint32 getHostWindowAttributes() const { return hostWindowAttributes_; }
  // The host's WindowRef when the child has its own window, else null.
  void* getHostWindow() const { return hostWindow_; }
  // The framework content view placed in the native window (an HIViewRef), or null.
  void* getEmbeddedView() const { return embeddedView_; }
  // Mac: the content view is a subview of the host's content view (the native handle is
  // then the host's WindowRef, which the child never moves, hides or releases).
  bool isEmbedded() const { return embedded_; }
  // Mac, embedded: an event of the host window (EventHandlerCallRef, EventRef); the result
  // is an OSStatus.
  int32 onHostEvent(void* call, void* event);
  // Mac, embedded: the content view has the host window's keyboard focus (a click on it
  // gives it the focus; the host's keys are then the child's).
  bool hasHostFocus() const;

  // Mac overrides of the drawing, the front-window test and the mouse entry points.
  bool invalidateRect(const URect& r) override;
  bool validateRect(const URect& r) override;
  bool isFrontWindow() const;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseUp(const UPoint& p) override;
  bool onMouseMove(const UPoint& p) override;
  // The screen point in the child's coordinates.
  void screenToWindow(UPoint& p) const;

private:
  void createWindow(void* parent);
  void destroyWindow();
  // Mac: the content view goes into the host's content view; false when it cannot.
  [[nodiscard]] bool embedInHost(void* host);
  // Mac, embedded: the frame follows the content view's place in the host, the host's
  // rectangle (content coordinates) is drawn again, the host lets the child go.
  void followEmbeddedView();
  void redrawHostArea(const URect& hostRect);
  void detachFromHost();
  // Mac, embedded: the host's keyboard focus leaves the content view.
  void releaseHostFocus();
  // Mac, embedded: draws the part of the host's rectangle (content coordinates) that the
  // view covers, after the host's own drawing.
  void paintEmbedded(const URect& hostRect);
  // Mac: a rectangle of the child in its native window's content coordinates.
  URect inNativeWindow(const URect& r) const;
  // Mac: host-content coordinates become the child's.
  UPoint toChild(const UPoint& p) const;

  UPoint childSize_;
  UPoint childOrigin_;
  uint32 hostWindowClass_ = 0;
  uint32 hostWindowAttributes_ = 0;
  void* hostWindow_ = nullptr;
  void* embeddedView_ = nullptr;
  // Mac: the host's WindowRef in either mode, and the group of the child's own window.
  void* host_ = nullptr;
  void* ownGroup_ = nullptr;
  bool idling_ = false;
  bool followingView_ = false;
  bool embedded_ = false;
  // Mac, embedded: the handler on the host window, and whether a press began over the view.
  void* hostHandler_ = nullptr;
  bool pressedInView_ = false;
};
