// Base views put into windows of their own and taken out again, the stored window mode,
// "Always on Top", keys typed for real reaching a window's only base view, and the window
// controller's values.
#include "ScreenshotSupport.h"
#include "FDefaultPool.h"
#include "FDependencies.h"
#include "FMessage.h"
#include "UBaseView.h"
#include "UContextMenu.h"
#include "UController.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UDocWindow.h"
#include "UIDescription.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "UWindowShape.h"
#include "UStringValue.h"
#include "UValue.h"
#include "UWindowController.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A base view of its own class that records the keys it gets.
class KeyedView : public UBaseView {
public:
  KeyedView()
      : UBaseView(URect(40, 50, 280, 230), UWindow::kResizable | UWindow::kCaption, "Keyed") {
    // The typed-key test depends on the view accepting the focus.
    setWantsFocus(true);
  }
  // This name is also the defaults group the window mode is stored under and the state name its
  // windows get, as the tests below check.
  const char* getClassName() const override { return "KeyedView"; }
  bool isTypeOf(const char* name) const override {
    return CmSameClassName(name, "KeyedView") || UBaseView::isTypeOf(name);
  }
  // Keeps only the low byte of the event, so a typed 'k' is recorded as "k"; true reports the key
  // as handled.
  bool onKeyDown(int32 event) override {
    keys += static_cast<char>(event & 0xFF);
    return true;
  }
  std::string keys;
};

// Value changes reach their listeners deferred. Flushing them here lets a test check the effect
// right after setValue() without running the message loop.
void deliver() {
  if (gDependencies) gDependencies->flushDeferred(nullptr);
}

class BaseViewTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  // The pool is emptied as well because setWindowMode() stores the mode there; a mode left by one
  // test would choose the window in the next.
  void SetUp() override {
    UController::get().reset();
    FDefaultPool::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    // A copy of the list, since closing a window takes it off the desktop while the loop runs. The
    // platform is shut down only after the windows are gone.
    const std::vector<UWindow*> open = UDesktop::get().getWindows();
    for (UWindow* w : open) w->close();
    UController::get().exitPlatform();
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  // Looks the group up without creating it, so asking leaves the pool as it was; -1 when there is
  // no group.
  static int32 storedState(const char* group) {
    FDefaults* d = FDefaultPool::get().findDefaults(group, 0, false);
    int32 state = -1;
    if (d) d->getInt("State", state);
    return state;
  }
};

// One view goes through all the modes in turn, straight from one window into the next, so each
// step also tests leaving the previous kind of window.
TEST_F(BaseViewTest, EachModeMakesItsKindOfWindowAndModeZeroTakesTheViewOut) {
  struct Case {
    int32 mode;
    const char* kind;
  } const cases[] = {{1, "UDocWindow"}, {2, "UPanel"}, {3, "UPopupWindow"}, {5, "UDialog"}};
  auto* view = new KeyedView;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(view->setWindowMode(c.mode, false));
    UWindow* w = view->getOwnWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isTypeOf(c.kind));
    EXPECT_EQ(view->getMode(), c.mode);
    // The mode is stored on each explicit switch, not only when the stored mode is asked for.
    EXPECT_EQ(storedState("KeyedView"), c.mode);
    EXPECT_STREQ(w->getStateName().text(), "KeyedView");
    EXPECT_EQ(w->getController(), nullptr);
    // The view fills the window.
    EXPECT_EQ(view->getFrame(), w->getSizeRect());
  }
  ASSERT_TRUE(view->setWindowMode(0, false));
  EXPECT_EQ(view->getParent(), nullptr);
  EXPECT_EQ(view->getMode(), 0);
  // Counts the windows of all earlier modes too: each switch must have closed the window it left.
  EXPECT_EQ(UDesktop::get().countWindows(), 0);
  // An unknown mode leaves the view where it is.
  ASSERT_TRUE(view->setWindowMode(9, false));
  EXPECT_EQ(view->getParent(), nullptr);
  // Taken out of its window, the view no longer goes with it, so the test drops the reference
  // itself.
  view->dropReference();
}

// Follows the mode from 2 (panel) to 1 (document window) and back to 2, with the menu command as
// the switch.
TEST_F(BaseViewTest, TheStoredModeChoosesThePanelAndAlwaysOnTopSwitchesBack) {
  auto* view = new KeyedView;
  FDefaults* group = FDefaultPool::get().findDefaults("KeyedView", 0, true);
  ASSERT_NE(group, nullptr);
  // Must be written before the first setWindowMode(), which reads it because of kStoredMode.
  group->setInt("State", 2);
  ASSERT_TRUE(view->setWindowMode(UBaseView::kStoredMode, false));
  ASSERT_NE(view->getOwnWindow(), nullptr);
  EXPECT_TRUE(view->getOwnWindow()->isTypeOf("UPanel"));
  // The context menu offers "Always on Top", checked in a panel.
  UContextMenu menu("Popup Menu", view->getOwnWindow());
  FMessage build(2005);
  build.setObject("ContextMenu", &menu, false);
  // The answer is 2 when the view has added its item; the test below gets 0 from a view that adds
  // none.
  EXPECT_EQ(view->handleMessage(build), 2);
  UMenuItem* item = menu.getMenu()->findItemById(UBaseView::kAlwaysOnTopCommand);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->getTitle().text(), "Always on Top");
  EXPECT_TRUE(item->isChecked());
  FMessage choose(1002);
  // The command travels as the message's "Tag", the same id the menu item was found by.
  choose.setInt("Tag", UBaseView::kAlwaysOnTopCommand);
  EXPECT_EQ(view->handleMessage(choose), 1);
  ASSERT_NE(view->getOwnWindow(), nullptr);
  EXPECT_TRUE(view->getOwnWindow()->isTypeOf("UDocWindow"));
  EXPECT_EQ(storedState("KeyedView"), 1);
  // The same message toggles: the first one left the panel, this one brings it back.
  EXPECT_EQ(view->handleMessage(choose), 1);
  EXPECT_TRUE(view->getOwnWindow()->isTypeOf("UPanel"));
  // Three windows have been made by now; only the current one may be left.
  EXPECT_EQ(UDesktop::get().countWindows(), 1);
  view->closeWindow();
}

// SetUp emptied the pool, so there is no "State" to read and the document window is the fallback.
TEST_F(BaseViewTest, WithoutAStoredModeTheWindowIsADocumentWindowCentredOnTheScreen) {
  auto* view = new KeyedView;
  ASSERT_TRUE(view->setWindowMode(UBaseView::kStoredMode, false));
  UWindow* w = view->getOwnWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isTypeOf("UDocWindow"));
  URect screen;
  UDesktop::getMainScreenRect(screen);
  // The frame is read back from the native window first, so the position compared is the one on
  // the screen.
  w->syncFrameFromNative();
  const UPoint p = w->getPosition();
  const UPoint s = w->getSize();
  // Checks the horizontal centre only, with 40 pixels of play. On a screen from 0 to 1920, a
  // window 240 wide at 840 has its centre at 840 + 120 = 960, an exact match.
  EXPECT_LE(std::abs(p.h + s.h / 2 - (screen.left + screen.right) / 2), 40);
  // Only after the stored mode is "Always on Top" offered; a view never so windowized has it
  // not.
  auto* plain = new KeyedView;
  // Ends up in the same kind of window as the first view, but through an explicit mode, so the
  // missing menu item depends on how the view got there and not on the window.
  ASSERT_TRUE(plain->setWindowMode(1, false));
  UContextMenu menu("Popup Menu", plain->getOwnWindow());
  FMessage build(2005);
  build.setObject("ContextMenu", &menu, false);
  EXPECT_EQ(plain->handleMessage(build), 0);
  EXPECT_EQ(menu.getMenu()->findItemById(UBaseView::kAlwaysOnTopCommand), nullptr);
}

TEST_F(BaseViewTest, KeysTypedForRealReachTheWindowsOnlyBaseView) {
  auto* view = new KeyedView;
  ASSERT_TRUE(view->setWindowMode(1, false));
  UWindow* w = view->getOwnWindow();
  ASSERT_NE(w, nullptr);
  // The window has to be painted before it is activated, and the loop then runs a little so that
  // the activation is handled before the key is sent.
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(w);
  windowtest::runLoopFor(100);
  windowtest::typeKey('k');
  // A real key comes in through the message loop, so the view has it only after the loop has run.
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return !view->keys.empty(); }));
  EXPECT_EQ(view->keys, "k");
  wmshots::settledScreenshot(w, "base_view_window");
}

TEST_F(BaseViewTest, MovesAndSizesGoToTheWindowWhileTheViewIsItsOnlyView) {
  auto* view = new KeyedView;
  // Without a window the move changes the view's own frame; the same call further down moves the
  // window instead.
  view->moveTo(UPoint(10, 20));
  EXPECT_EQ(view->getFrame().left, 10);
  ASSERT_TRUE(view->setWindowMode(1, false));
  UWindow* w = view->getOwnWindow();
  ASSERT_NE(w, nullptr);
  view->moveTo(UPoint(230, 160));
  view->setSize(UPoint(320, 210));
  w->syncFrameFromNative();
  EXPECT_EQ(w->getPosition(), UPoint(230, 160));
  EXPECT_EQ(w->getSize(), UPoint(320, 210));
  // Asked for its position, the view answers with the window's, not with its place inside the
  // window.
  UPoint at;
  view->getPosition(at);
  EXPECT_EQ(at, UPoint(230, 160));
  view->setTitle("Renamed");
  EXPECT_STREQ(w->titleString().text(), "Renamed");
  view->setStateName("Keyed State");
  EXPECT_STREQ(w->getStateName().text(), "Keyed State");
}

// Offers no values; it serves only as the key by which the window controller finds the window.
class KeyController : public CmObject, public IController {
public:
  UValue* getValue(const char*) override { return nullptr; }
  CmObject* getObject() override { return this; }
};

TEST_F(BaseViewTest, TheWindowControllersValuesActOnItsWindow) {
  KeyController key;
  auto* window = new UDocWindow(URect(100, 100, 400, 300),
                                UWindow::kCaption | UWindow::kMayMinimize, "Controlled");
  window->setController(&key);
  window->show();
  UWindowController controller;
  // The window must already have this key as its controller, or there is nothing to find.
  controller.setWindowKey(&key);
  ASSERT_EQ(controller.getWindow(), window);
  EXPECT_EQ(controller.getValue("window.other"), nullptr);
  UValue* maximize = controller.getValue("window.maximize");
  UValue* close = controller.getValue("window.close");
  ASSERT_NE(maximize, nullptr);
  // No maximise style: the value reads 0 again and the window stays.
  maximize->setValue(1);
  deliver();
  EXPECT_EQ(maximize->getValue(), 0);
  EXPECT_FALSE(window->isMaximized());
  // Message 6 reports the window's state into the value.
  FMessage state(UWindow::kMaximizedMessage);
  state.setInt("state", 1);
  // The value follows the message's "state" and not the window, which is still not maximized here.
  EXPECT_EQ(controller.notify(state), 1);
  EXPECT_EQ(maximize->getValue(), 1);
  FMessage title(UWindow::kTitleMessage);
  EXPECT_EQ(controller.notify(title), 1);
  EXPECT_STREQ(static_cast<UStringValue*>(controller.getValue("window.title"))->getString().text(),
               "Controlled");
  // Close acts when the value returns to 0.
  close->setValue(1);
  deliver();
  windowtest::runLoopFor(100);
  EXPECT_EQ(UDesktop::get().findPlaneOf(window), UDesktop::kDocumentPlane);
  close->setValue(0);
  deliver();
  // The window goes while the loop runs, so its end is waited for and not checked at once.
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return UDesktop::get().countWindows() == 0; }));
}
} // namespace

namespace {
// A base view whose shape name names a template of the loaded description that carries a
// window shape gives that shape to every window it is put into; without a template or
// with another name its windows stay rectangular.
TEST_F(BaseViewTest, TheTemplateNamedByTheShapeNameShapesTheWindow) {
  UIWizard* wizard = UIWizard::instance();
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(
      wizard->addDescriptionText("<template name=\"ShapedBaseView\" size=\"0,0,120,80\"/>"
                                 "<template name=\"PlainBaseView\" size=\"0,0,120,80\"/>"));
  FTemplateNode* node = wizard->getDescription()->findTemplate("ShapedBaseView");
  ASSERT_NE(node, nullptr);
  auto* shape = new UComplexWindowShape;
  node->setWindowShape(shape);
  // The node keeps the shape alive from here on, so the pointer can still be compared in the loop
  // below.
  shape->release();
  struct Case {
    const char* shapeName;
    bool shaped;
  } const cases[] = {
      {"ShapedBaseView", true}, {"PlainBaseView", false}, {"Missing", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shapeName);
    auto* view = new KeyedView;
    view->setShapeName(c.shapeName);
    // The shape is known as soon as the name is set, before the view has a window.
    EXPECT_EQ(view->getShape() != nullptr, c.shaped);
    ASSERT_TRUE(view->setWindowMode(1, false));
    UWindow* w = view->getOwnWindow();
    ASSERT_NE(w, nullptr);
    // Compares pointers: the window uses the template's own shape object, not a copy.
    EXPECT_EQ(w->getShape(), c.shaped ? static_cast<IWindowShape*>(shape) : nullptr);
    ASSERT_TRUE(view->setWindowMode(0, false));
    view->dropReference();
  }
  // The wizard is a shared instance, so the shape is taken off its template again before other
  // tests use it.
  node->setWindowShape(nullptr);
}
} // namespace
