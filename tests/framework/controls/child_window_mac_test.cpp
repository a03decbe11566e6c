// Mac child windows on the test display: a hosted view in a host's Carbon window (a
// foreign window: no framework window draws in it). Without kOwnWindow the child's content
// view is a subview of the host's content view and the child draws into the host window;
// a real click at a host-content point reaches the framework in the child's coordinates,
// the host follows size changes of a child with its own window, the child's activation is
// relayed to the host, invalidation marks the content view, and moves of the content view
// move the child.
#include "CmString.h"
#include "DialogDriver.h"
#include "HIToolbox/Controls.h"
#include "HIToolbox/Drag.h"
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UChildWindow.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UDragPack.h"
#include "UDrawPort.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {
// Remembers where presses reach it; with a colour it fills itself with it.
class PressView : public UView {
public:
  explicit PressView(const URect& frame, int32 colour = -1)
      : UView(frame, "press"), colour_(colour) {}
  bool onMouseDown(const UPoint& p) override {
    presses.push_back(p);
    return true;
  }
  bool drawSubviews(const URect& update) override {
    if (colour_ >= 0) {
      UDrawPort port(this);
      port.setBrush(UBrush(UColor(colour_)));
      port.fillRect(getSizeRect());
    }
    return UView::drawSubviews(update);
  }
  std::vector<UPoint> presses;

private:
  int32 colour_;
};

// A host window of the test: a document window that fills its content with kHostColour at
// each update and counts its activation events and the presses it gets.
constexpr uint32 kHostColour = 0xC0C8D0;
struct Host {
  WindowRef window = nullptr;
  int32 activated = 0, deactivated = 0, presses = 0, keys = 0;
  Host(int32 left, int32 top, int32 width, int32 height,
       WindowAttributes attributes = kWindowCompositingAttribute) {
    const Rect r{static_cast<short>(top), static_cast<short>(left),
                 static_cast<short>(top + height), static_cast<short>(left + width)};
    CreateNewWindow(kDocumentWindowClass, attributes, &r, &window);
    static const EventTypeSpec kTypes[] = {{kEventClassWindow, kEventWindowActivated},
                                           {kEventClassWindow, kEventWindowDeactivated},
                                           {kEventClassMouse, kEventMouseDown},
                                           {kEventClassWindow, kEventWindowUpdate},
                                           {kEventClassKeyboard, kEventRawKeyDown}};
    InstallEventHandler(GetWindowEventTarget(window), count, 5, kTypes, this, nullptr);
    ShowWindow(window);
  }
  ~Host() { ReleaseWindow(window); }
  static OSStatus count(EventHandlerCallRef, EventRef e, void* data) {
    auto* self = static_cast<Host*>(data);
    if (GetEventClass(e) == kEventClassKeyboard) {
      // The host looks at every key and takes none.
      ++self->keys;
      return eventNotHandledErr;
    }
    if (GetEventClass(e) == kEventClassMouse) {
      ++self->presses;
      return noErr;
    }
    if (GetEventKind(e) == kEventWindowUpdate) {
      BeginUpdate(self->window);
      CGContextRef c = nullptr;
      if (QDBeginCGContext(GetWindowPort(self->window), &c) == noErr && c) {
        const UPoint size = self->contentSize();
        CGContextSetRGBFillColor(c, ((kHostColour >> 16) & 0xFF) / 255.0,
                                 ((kHostColour >> 8) & 0xFF) / 255.0, (kHostColour & 0xFF) / 255.0,
                                 1.0);
        CGContextFillRect(c, CGRectMake(0, 0, size.h, size.v));
        QDEndCGContext(GetWindowPort(self->window), &c);
      }
      EndUpdate(self->window);
      return noErr;
    }
    if (GetEventKind(e) == kEventWindowActivated) ++self->activated;
    if (GetEventKind(e) == kEventWindowDeactivated) ++self->deactivated;
    return eventNotHandledErr;
  }
  UPoint contentSize() const {
    Rect c;
    GetWindowBounds(window, kWindowContentRgn, &c);
    return UPoint(c.right - c.left, c.bottom - c.top);
  }
  UPoint contentOrigin() const {
    Rect c;
    GetWindowBounds(window, kWindowContentRgn, &c);
    return UPoint(c.left, c.top);
  }
};

// Takes the focus when clicked; remembers the keys that reach it and its activation.
class KeyView : public UView {
public:
  explicit KeyView(const URect& frame) : UView(frame, "keys") { setWantsFocus(true); }
  bool onMouseDown(const UPoint&) override { return true; }
  bool onKeyDown(int32 event) override {
    keys.push_back(event);
    return true;
  }
  bool onActivate(bool activate) override {
    activations.push_back(activate);
    return UView::onActivate(activate);
  }
  std::vector<int32> keys;
  std::vector<bool> activations;
};

std::string titleOf(WindowRef w) {
  CFStringRef title = nullptr;
  if (CopyWindowTitleAsCFString(w, &title) != noErr || !title) return "";
  char text[256] = {0};
  CFStringGetCString(title, text, sizeof text, kCFStringEncodingUTF8);
  CFRelease(title);
  return text;
}

void setTitleOf(WindowRef w, const char* text) {
  CFStringRef title = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
  SetWindowTitleWithCFString(w, title);
  CFRelease(title);
}

class MacChildWindowTest : public controltest::DialogTest {};

TEST_F(MacChildWindowTest, ClickAtHostPointReachesTheChildInItsCoordinates) {
  struct Case {
    const char* name;
    int32 style;
  };
  const Case cases[] = {{"embedded", 0}, {"own window", UChildWindow::kOwnWindow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(200, 150, 400, 300);
    auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), c.style, "Child");
    auto* view = new PressView(URect(0, 0, 200, 150));
    child->addView(view);
    child->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (child->getStateFlags() & UWindow::kPainted) != 0; }));
    EXPECT_EQ(child->getParentWindow(), host.window);
    EXPECT_EQ(child->getChildSize(), UPoint(200, 150));
    const UPoint origin = host.contentOrigin();
    windowtest::click(origin.h + 110, origin.v + 60);
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return !view->presses.empty(); }));
    EXPECT_EQ(view->presses.front(), UPoint(10, 10));
    child->close();
  }
}

TEST_F(MacChildWindowTest, GrowingTheChildGrowsAnOwnWindowsHost) {
  struct Case {
    const char* name;
    int32 style;
    WindowAttributes hostAttributes;
    UPoint hostGrowth;
  };
  const Case cases[] = {
      {"own window: the host follows", UChildWindow::kOwnWindow, kWindowCompositingAttribute,
       UPoint(20, 10)},
      {"embedded: the host keeps its size", 0, kWindowCompositingAttribute, UPoint(0, 0)},
      {"embedded in a host that does not composite: the host follows", 0, kWindowNoAttributes,
       UPoint(20, 10)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(200, 150, 400, 300, c.hostAttributes);
    auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), c.style, "Child");
    child->show();
    const UPoint before = host.contentSize();
    child->setSize(220, 160);
    EXPECT_EQ(host.contentSize(), UPoint(before.h + c.hostGrowth.h, before.v + c.hostGrowth.v));
    EXPECT_EQ(child->getChildSize(), UPoint(220, 160));
    EXPECT_EQ(child->getSize(), UPoint(220, 160));
    const UPoint origin = host.contentOrigin();
    EXPECT_EQ(child->getClientOrigin(), UPoint(origin.h + 100, origin.v + 50));
    // The same size again changes nothing.
    child->setSize(220, 160);
    EXPECT_EQ(host.contentSize(), UPoint(before.h + c.hostGrowth.h, before.v + c.hostGrowth.v));
    child->close();
  }
}

TEST_F(MacChildWindowTest, ActivationOfTheOwnWindowIsRelayedToTheHost) {
  Host host(200, 150, 400, 300);
  WindowGroupRef hostGroup = GetWindowGroup(host.window);
  auto* child =
      new UChildWindow(host.window, URect(100, 50, 300, 200), UChildWindow::kOwnWindow, "Child");
  EXPECT_EQ(child->getHostWindow(), host.window);
  EXPECT_EQ(child->getHostWindowClass(), UChildWindow::kOwnWindowClass);
  EXPECT_EQ(child->getHostWindowAttributes(), UChildWindow::kOwnWindowAttributes);
  WindowRef own = static_cast<WindowRef>(child->getNativeHandle());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(GetWindowGroup(host.window), GetWindowGroup(own));
  ActivateWindow(own, false);
  host.activated = host.deactivated = 0;
  ActivateWindow(own, true);
  EXPECT_EQ(host.activated, 1);
  EXPECT_TRUE(IsWindowHilited(host.window));
  ActivateWindow(own, false);
  EXPECT_EQ(host.deactivated, 1);
  EXPECT_FALSE(IsWindowHilited(host.window));
  child->close();
  // The host is back in its own group and stays.
  EXPECT_EQ(GetWindowGroup(host.window), hostGroup);
  EXPECT_TRUE(IsWindowVisible(host.window));
}

TEST_F(MacChildWindowTest, TheLastShownChildIsTheFrontWindowOfItsClass) {
  Host host(200, 150, 400, 300);
  auto* first =
      new UChildWindow(host.window, URect(10, 10, 110, 110), UChildWindow::kOwnWindow, "First");
  first->show();
  EXPECT_TRUE(first->isFrontWindow());
  auto* second =
      new UChildWindow(host.window, URect(150, 10, 250, 110), UChildWindow::kOwnWindow, "Second");
  second->show();
  EXPECT_TRUE(second->isFrontWindow());
  EXPECT_FALSE(first->isFrontWindow());
  second->close();
  first->close();
}

TEST_F(MacChildWindowTest, InvalidationMarksTheContentView) {
  struct Case {
    const char* name;
    int32 style;
    WindowAttributes hostAttributes;
    URect invalid;      // in the native window's content
    int32 viewRequests; // the content view's display requests
  };
  // Embedded, the view lies at (100, 50) of the host; its own window has it at (0, 0). A
  // host that does not composite has its window marked instead of the view.
  const Case cases[] = {{"embedded", 0, kWindowCompositingAttribute, URect(110, 60, 150, 90), 1},
                        {"own window", UChildWindow::kOwnWindow, kWindowCompositingAttribute,
                         URect(10, 10, 50, 40), 1},
                        {"embedded, the host does not composite", 0, kWindowNoAttributes,
                         URect(110, 60, 150, 90), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(200, 150, 400, 300, c.hostAttributes);
    auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), c.style, "Child");
    child->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (child->getStateFlags() & UWindow::kPainted) != 0; }));
    auto* view = static_cast<HIViewRef>(child->getEmbeddedView());
    ASSERT_NE(view, nullptr);
    WindowRef native = static_cast<WindowRef>(child->getNativeHandle());
    // Nothing of the native window is left to draw before the child's own request.
    const Rect whole{0, 0, 4000, 4000};
    ValidWindowRect(native, &whole);
    child->validateRect(child->getSizeRect());
    const int32 before = QxmControlDisplayRequests(view);
    child->invalidateRect(URect(10, 10, 50, 40));
    EXPECT_EQ(QxmControlDisplayRequests(view), before + c.viewRequests);
    Rect invalid;
    ASSERT_TRUE(GetWindowInvalidBounds(native, &invalid));
    EXPECT_EQ(URect(invalid.left, invalid.top, invalid.right, invalid.bottom), c.invalid);
    child->close();
  }
}

// In a foreign window the child's content view is a subview of the window's content view;
// the child has no window of its own and draws into the host at the view's place. A real
// click over the view reaches the child's view in its coordinates, one beside it stays the
// host's; the pixels on the screen show the child's view there and the host around it,
// also after the host moves the view; closing the child leaves the host shown.
TEST_F(MacChildWindowTest, AChildInAForeignWindowIsPartOfItsContentView) {
  Host host(200, 150, 400, 300);
  HIViewRef content = nullptr;
  ASSERT_EQ(HIViewFindByID(HIViewGetRoot(host.window), kHIViewWindowContentID, &content), noErr);
  const int32 windowsBefore = static_cast<int32>(UDesktop::get().getWindows().size());
  auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), 0, "Child");
  constexpr int32 kPanelGreen = 0x30A050;
  auto* view = new PressView(URect(20, 10, 120, 70), kPanelGreen);
  child->addView(view);
  child->show();
  EXPECT_TRUE(child->isEmbedded());
  EXPECT_EQ(child->getNativeHandle(), host.window);
  auto* pane = static_cast<HIViewRef>(child->getEmbeddedView());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(HIViewGetSuperview(pane), content);
  EXPECT_EQ(static_cast<int32>(UDesktop::get().getWindows().size()), windowsBefore + 1);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (child->getStateFlags() & UWindow::kPainted) != 0; }));
  const UPoint origin = host.contentOrigin();
  // Host-content point of a child point (the view at (100, 50)).
  auto at = [&](int32 x, int32 y) { return UPoint(origin.h + 100 + x, origin.v + 50 + y); };
  auto pixel = [](const UPoint& p) { return windowtest::screenPixel(p.h, p.v); };
  enum Shows { kView, kChildBackground, kHost };
  struct Spot {
    const char* name;
    UPoint screen;
    Shows shows;
  };
  const Spot spots[] = {{"inside the child's view", at(30, 20), kView},
                        {"the view's last pixel", at(119, 69), kView},
                        {"the child beside its view", at(150, 100), kChildBackground},
                        {"the child's last pixel", at(199, 149), kChildBackground},
                        {"the host left of the child", UPoint(origin.h + 50, origin.v + 20), kHost},
                        {"the host right of the child", at(200, 100), kHost},
                        {"the host below the child", at(30, 150), kHost}};
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return pixel(at(30, 20)) == uint32(kPanelGreen); }));
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.name);
    const uint32 seen = pixel(s.screen);
    if (s.shows == kView) {
      EXPECT_EQ(seen, uint32(kPanelGreen));
    } else if (s.shows == kHost) {
      EXPECT_EQ(seen, kHostColour);
    } else {
      EXPECT_NE(seen, uint32(kPanelGreen));
      EXPECT_NE(seen, kHostColour);
    }
  }
  windowtest::screenshotScreen(URect(origin.h, origin.v, origin.h + 400, origin.v + 300),
                               "child_window_embedded");

  // A press over the view is the child's; one beside the child is the host's.
  const UPoint in = at(40, 30);
  windowtest::click(in.h, in.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return !view->presses.empty(); }));
  EXPECT_EQ(view->presses.front(), UPoint(20, 20));
  EXPECT_EQ(host.presses, 0);
  windowtest::click(origin.h + 50, origin.v + 20);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return host.presses == 1; }));
  EXPECT_EQ(view->presses.size(), 1u);

  // The host moves the view: the child and its drawing follow, the old place is the host's.
  HIRect frame = CGRectMake(150, 80, 200, 150);
  HIViewSetFrame(pane, &frame);
  EXPECT_EQ(child->getChildOrigin(), UPoint(150, 80));
  EXPECT_EQ(child->getClientOrigin(), UPoint(origin.h + 150, origin.v + 80));
  const UPoint moved(origin.h + 150 + 30, origin.v + 80 + 20);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return pixel(moved) == uint32(kPanelGreen); }));
  // The view's old place (130, 70) left of the child's new one: the host's again.
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return pixel(at(30, 20)) == kHostColour; }));
  windowtest::click(moved.h, moved.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return view->presses.size() == 2; }));
  EXPECT_EQ(view->presses.back(), UPoint(10, 10));

  // Moved as a window (to a screen point), the view moves in the host, which stays put.
  child->moveTo(UPoint(origin.h + 60, origin.v + 40));
  EXPECT_EQ(child->getChildOrigin(), UPoint(60, 40));
  HIViewGetFrame(pane, &frame);
  EXPECT_EQ(UPoint(static_cast<int32>(frame.origin.x), static_cast<int32>(frame.origin.y)),
            UPoint(60, 40));
  EXPECT_EQ(host.contentOrigin(), origin);
  child->moveTo(UPoint(origin.h + 150, origin.v + 80));
  EXPECT_EQ(child->getChildOrigin(), UPoint(150, 80));

  // Hidden, the child leaves its place to the host, which stays shown; shown, it is back.
  child->hide();
  EXPECT_TRUE(IsWindowVisible(host.window));
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return pixel(moved) == kHostColour; }));
  windowtest::click(moved.h, moved.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return host.presses == 2; }));
  EXPECT_EQ(view->presses.size(), 2u);
  child->show();
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return pixel(moved) == uint32(kPanelGreen); }));

  // A second child in the same host draws in a window of its own.
  auto* second = new UChildWindow(host.window, URect(10, 200, 110, 280), 0, "Second");
  EXPECT_FALSE(second->isEmbedded());
  EXPECT_NE(second->getNativeHandle(), host.window);
  second->close();

  child->close();
  EXPECT_TRUE(IsWindowVisible(host.window));
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return pixel(moved) == kHostColour; }));
}

TEST_F(MacChildWindowTest, MovingTheContentViewMovesTheChild) {
  Host host(200, 150, 400, 300);
  auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), 0, "Child");
  child->show();
  auto* view = static_cast<HIViewRef>(child->getEmbeddedView());
  ASSERT_NE(view, nullptr);
  HIRect frame = CGRectMake(30, 40, 200, 150);
  HIViewSetFrame(view, &frame);
  EXPECT_EQ(child->getChildOrigin(), UPoint(30, 40));
  const UPoint origin = host.contentOrigin();
  EXPECT_EQ(child->getClientOrigin(), UPoint(origin.h + 30, origin.v + 40));
  child->close();
}

// Embedded, the host's keys are the child's while its view has the host's keyboard focus,
// which a real click on the view gives it; the host's handlers see every key first. Before
// the click, and after the host takes the focus back, the keys are the host's only. The
// keys arrive with the framework's virtual keys: a letter or digit as its upper-case
// character + 0x50, Left Arrow 11, Return 4, Backspace 1.
TEST_F(MacChildWindowTest, AnEmbeddedChildTakesTheHostsKeysWhileItsViewHasTheFocus) {
  Host host(200, 150, 400, 300);
  auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), 0, "Child");
  auto* view = new KeyView(URect(0, 0, 200, 150));
  child->addView(view);
  child->show();
  ASSERT_TRUE(child->isEmbedded());
  SelectWindow(host.window);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (child->getStateFlags() & UWindow::kPainted) != 0; }));
  auto* pane = static_cast<HIViewRef>(child->getEmbeddedView());

  // No focus yet: a key is the host's.
  windowtest::typeKey('q');
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return host.keys == 1; }));
  windowtest::runLoopFor(50);
  EXPECT_TRUE(view->keys.empty());
  EXPECT_FALSE(child->hasHostFocus());

  const UPoint origin = host.contentOrigin();
  windowtest::click(origin.h + 150, origin.v + 100);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return child->hasHostFocus(); }));
  ControlRef focus = nullptr;
  GetKeyboardFocus(host.window, &focus);
  EXPECT_EQ(focus, pane);
  EXPECT_EQ(UController::get().getFocusView(), view);

  struct Case {
    const char* name;
    char letter;       // typed as a character key, or
    const char* named; // a named key
    int32 character;
    int32 virtualKey;
  };
  const Case cases[] = {{"letter a", 'a', nullptr, 'a', 'A' + 0x50},
                        {"digit 7", '7', nullptr, '7', '7' + 0x50},
                        {"Left Arrow", 0, "Left", 0, 11},
                        {"Return", 0, "Return", 0, 4},
                        {"Backspace", 0, "BackSpace", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->keys.clear();
    const int32 hostBefore = host.keys;
    if (c.named)
      windowtest::pressKey(c.named);
    else
      windowtest::typeKey(c.letter);
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return !view->keys.empty(); }));
    EXPECT_EQ(view->keys.size(), 1u);
    EXPECT_EQ(view->keys.front() & 0xFF, c.character);
    EXPECT_EQ((view->keys.front() >> 8) & 0xFF, c.virtualKey);
    EXPECT_EQ(host.keys, hostBefore + 1);
  }

  // The host gives its keyboard focus elsewhere: its keys are its own again.
  ClearKeyboardFocus(host.window);
  view->keys.clear();
  const int32 hostBefore = host.keys;
  windowtest::typeKey('b');
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return host.keys == hostBefore + 1; }));
  windowtest::runLoopFor(50);
  EXPECT_TRUE(view->keys.empty());

  // Hidden, the child gives the focus back.
  windowtest::click(origin.h + 150, origin.v + 100);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return child->hasHostFocus(); }));
  child->hide();
  focus = nullptr;
  GetKeyboardFocus(host.window, &focus);
  EXPECT_EQ(focus, nullptr);
  child->close();
}

// Embedded, the child is activated and deactivated with its host window, after the host's
// own handlers; a hidden child is left alone.
TEST_F(MacChildWindowTest, AnEmbeddedChildFollowsTheHostsActivation) {
  Host host(200, 150, 400, 300);
  auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), 0, "Child");
  auto* view = new KeyView(URect(0, 0, 200, 150));
  child->addView(view);
  child->show();
  ASSERT_TRUE(child->isEmbedded());
  ActivateWindow(host.window, false);
  host.activated = host.deactivated = 0;
  view->activations.clear();
  struct Step {
    const char* name;
    bool activate;
    bool childActive;
  };
  const Step steps[] = {{"host activated", true, true},
                        {"host deactivated", false, false},
                        {"host activated again", true, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    view->activations.clear();
    ActivateWindow(host.window, step.activate);
    EXPECT_EQ(view->activations, std::vector<bool>{step.activate});
    EXPECT_EQ(UController::get().getActiveWindow() == child, step.childActive);
  }
  EXPECT_EQ(host.activated, 2);
  EXPECT_EQ(host.deactivated, 1);
  child->hide();
  view->activations.clear();
  ActivateWindow(host.window, false);
  EXPECT_TRUE(view->activations.empty());
  EXPECT_EQ(host.deactivated, 2);
  child->close();
}

// The child's title is its own: embedded, the host window keeps its title; a child with
// its own window gives it the title.
TEST_F(MacChildWindowTest, TheChildsTitleNeverRenamesTheHost) {
  struct Case {
    const char* name;
    int32 style;
  };
  const Case cases[] = {{"embedded", 0}, {"own window", UChildWindow::kOwnWindow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(200, 150, 400, 300);
    setTitleOf(host.window, "Host");
    auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), c.style, "Child");
    child->show();
    child->setTitle("Renamed");
    EXPECT_STREQ(child->titleString().text(), "Renamed");
    EXPECT_EQ(titleOf(host.window), "Host");
    if (!child->isEmbedded()) {
      EXPECT_EQ(titleOf(static_cast<WindowRef>(child->getNativeHandle())), "Renamed");
    }
    child->close();
    EXPECT_EQ(titleOf(host.window), "Host");
  }
}

// A host that does not composite takes the child's content view into its root control:
// the child draws into the host at the view's place, a real click over the view reaches
// it (and gives the view the host's keyboard focus), one beside it stays the host's.
TEST_F(MacChildWindowTest, AChildInAHostThatDoesNotCompositeIsPartOfItsRootControl) {
  Host host(200, 150, 400, 300, kWindowNoAttributes);
  ControlRef root = nullptr;
  EXPECT_EQ(GetRootControl(host.window, &root), errNoRootControl);
  auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), 0, "Child");
  constexpr int32 kPanelBlue = 0x3050B0;
  auto* view = new PressView(URect(20, 10, 120, 70), kPanelBlue);
  child->addView(view);
  child->show();
  ASSERT_TRUE(child->isEmbedded());
  EXPECT_EQ(child->getNativeHandle(), host.window);
  ASSERT_EQ(GetRootControl(host.window, &root), noErr);
  auto* pane = static_cast<HIViewRef>(child->getEmbeddedView());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(HIViewGetSuperview(pane), root);
  const UPoint origin = host.contentOrigin();
  auto at = [&](int32 x, int32 y) { return UPoint(origin.h + 100 + x, origin.v + 50 + y); };
  auto pixel = [](const UPoint& p) { return windowtest::screenPixel(p.h, p.v); };
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return pixel(at(30, 20)) == uint32(kPanelBlue); }));
  EXPECT_EQ(pixel(at(119, 69)), uint32(kPanelBlue));
  EXPECT_EQ(pixel(at(200, 100)), kHostColour);
  EXPECT_EQ(pixel(UPoint(origin.h + 50, origin.v + 20)), kHostColour);
  windowtest::screenshotScreen(URect(origin.h, origin.v, origin.h + 400, origin.v + 300),
                               "child_window_root_control");

  const UPoint in = at(40, 30);
  windowtest::click(in.h, in.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return !view->presses.empty(); }));
  EXPECT_EQ(view->presses.front(), UPoint(20, 20));
  EXPECT_TRUE(child->hasHostFocus());
  EXPECT_EQ(host.presses, 0);
  windowtest::click(origin.h + 50, origin.v + 20);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return host.presses == 1; }));
  EXPECT_EQ(view->presses.size(), 1u);

  child->close();
  EXPECT_TRUE(IsWindowVisible(host.window));
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return pixel(at(30, 20)) == kHostColour; }));
}

// Starts a drag of a text once the mouse leaves the drag square.
class DragSourceView : public UView {
public:
  explicit DragSourceView(const URect& frame) : UView(frame, "source") {}
  bool onMouseDown(const UPoint&) override {
    if (!UController::get().detectMouseDrag()) return true;
    auto* pack = new UDragPack(nullptr, this, 0);
    auto* text = new CmString("dragged text");
    pack->add(text);
    text->dropReference(); // the package holds its own
    result = pack->doDragDrop();
    pack->dropReference();
    finished = true;
    return true;
  }
  bool finished = false;
  int32 result = -1;
};

// Records what the drag tells it (runs of "over" as one) and the texts dropped on it.
class DropView : public UView {
public:
  explicit DropView(const URect& frame) : UView(frame, "target") {}
  bool onDragEnter(const UPoint&, CmObject*) override {
    note("enter");
    return true;
  }
  bool onDragLeave(const UPoint&, CmObject*) override {
    note("leave");
    return true;
  }
  bool canDrop(const UPoint&, CmObject* pack) override {
    note("over");
    return static_cast<UDragPack*>(pack)->count() > 0;
  }
  int32 drop(const UPoint&, CmObject* object) override {
    note("drop");
    auto* pack = static_cast<UDragPack*>(object);
    for (int32 i = 0; i < pack->count(); ++i)
      if (auto* text = static_cast<CmString*>(pack->getItem(i, "CmString")))
        texts.push_back(text->text());
    return UDragPack::kCopied;
  }
  void note(const char* what) {
    if (!(std::string(what) == "over" && !events.empty() && events.back() == "over"))
      events.push_back(what);
  }
  std::vector<std::string> events, texts;
};

// Embedded, the child's content view tracks the drags over it: a real drag from a
// framework window enters the child's view, leaves it over the host beside the child,
// comes back and drops its text there.
TEST_F(MacChildWindowTest, DragsOverAnEmbeddedChildsViewAreTheChilds) {
  UController::get().setDragDelay(0);
  auto* from = new UDocWindow(URect(100, 100, 300, 300), 0, "from");
  auto* source = new DragSourceView(URect(0, 0, 200, 200));
  from->addView(source);
  from->show();
  Host host(400, 100, 400, 300);
  auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), 0, "Child");
  auto* target = new DropView(URect(0, 0, 200, 150));
  child->addView(target);
  child->show();
  ASSERT_TRUE(child->isEmbedded());
  windowtest::runLoopFor(300);
  const UPoint origin = host.contentOrigin();
  struct XY {
    int32 x, y;
  };
  // From the source into the child's view, out over the host left of the child, back in.
  std::vector<XY> path{{151, 151}, {160, 150}};
  const XY inChild{origin.h + 160, origin.v + 100}, beside{origin.h + 40, origin.v + 100},
      again{origin.h + 200, origin.v + 120};
  for (int i = 1; i <= 10; ++i)
    path.push_back({160 + (inChild.x - 160) * i / 10, 150 + (inChild.y - 150) * i / 10});
  path.push_back({inChild.x + 5, inChild.y + 5});
  for (int i = 1; i <= 4; ++i)
    path.push_back({inChild.x + (beside.x - inChild.x) * i / 4, inChild.y});
  path.push_back({beside.x, beside.y + 5});
  for (int i = 1; i <= 4; ++i)
    path.push_back(
        {beside.x + (again.x - beside.x) * i / 4, beside.y + (again.y - beside.y) * i / 4});
  path.push_back({again.x + 5, again.y + 5});
  auto run = [](const std::string& command) {
    const int rc = std::system(("xdotool " + command).c_str());
    (void)rc;
  };
  auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  std::atomic<bool> over{false};
  std::thread input([&] {
    run("mousemove 150 150");
    pause(150);
    run("mousedown 1");
    pause(150);
    for (const XY& p : path) {
      run("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y));
      pause(40);
    }
    pause(100);
    run("mouseup 1");
    pause(200);
    over = true;
  });
  const bool seen = windowtest::runLoopUntil([&] { return over && source->finished; }, 20000);
  input.join();
  windowtest::runLoopFor(100);
  ASSERT_TRUE(seen);
  EXPECT_EQ(target->events,
            (std::vector<std::string>{"enter", "over", "leave", "enter", "over", "drop", "leave"}));
  EXPECT_EQ(target->texts, std::vector<std::string>{"dragged text"});
  EXPECT_EQ(source->result, UDragPack::kCopied);
  EXPECT_EQ(UDragPack::getCurrent(), nullptr);
  child->close();
  from->close();
}

// The root-control and drag-tracking calls the child uses refuse what they cannot do.
TEST_F(MacChildWindowTest, TheRootControlCallsRefuseWhatTheyCannotDo) {
  Host host(200, 150, 400, 300, kWindowNoAttributes);
  Host other(300, 250, 200, 100, kWindowNoAttributes);
  ControlRef root = nullptr, otherRoot = nullptr;
  const Rect r{10, 10, 50, 60};
  ControlRef pane = nullptr, foreign = nullptr;
  ASSERT_EQ(CreateUserPaneControl(host.window, &r, 0, &pane), noErr);
  ASSERT_EQ(CreateUserPaneControl(other.window, &r, 0, &foreign), noErr);
  struct Case {
    const char* name;
    std::function<OSStatus()> call;
    OSStatus expected;
  };
  const Case cases[] = {
      {"no window", [&] { return GetRootControl(nullptr, &root); }, paramErr},
      {"no root yet", [&] { return GetRootControl(host.window, &root); }, errNoRootControl},
      {"made", [&] { return CreateRootControl(host.window, &root); }, noErr},
      {"made twice", [&] { return CreateRootControl(host.window, &otherRoot); },
       errRootAlreadyExists},
      {"found", [&] { return GetRootControl(host.window, &otherRoot); }, noErr},
      {"a pane of another window", [&] { return EmbedControl(foreign, root); }, paramErr},
      {"embedded", [&] { return EmbedControl(pane, root); }, noErr},
      {"embedded twice", [&] { return EmbedControl(pane, root); }, paramErr},
      {"the root into itself", [&] { return EmbedControl(root, root); }, paramErr},
      {"drag tracking of a root", [&] { return SetControlDragTrackingEnabled(root, true); },
       paramErr},
      {"drag tracking of a pane", [&] { return SetControlDragTrackingEnabled(pane, true); }, noErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.expected);
  }
  EXPECT_EQ(otherRoot, root);
  EXPECT_EQ(HIViewGetSuperview(pane), root);
  EXPECT_EQ(HIViewRemoveFromSuperview(pane), noErr);
  EXPECT_EQ(SetControlDragTrackingEnabled(pane, true), errInvalidControl);
  DisposeControl(foreign);
}
} // namespace
