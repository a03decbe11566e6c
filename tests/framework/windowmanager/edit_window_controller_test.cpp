// A graphic editor's window with the window manager's window controller installed: the
// editor offers the window's values, buttons in the editor bound to them minimise and close
// the window under real clicks, and the window's maximised state and title reach the
// window controller before the editor's units.
#include "ScreenshotSupport.h"
#include "FDefaultPool.h"
#include "FDependencies.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "GEditController.h"
#include "GEditUnitController.h"
#include "UController.h"
#include "UDesktop.h"
#include "UStringValue.h"
#include "USwitch.h"
#include "UValue.h"
#include "UWindow.h"
#include "UWindowController.h"
#include "UWindowControllerServices.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
const char* const kWindowValues[] = {"window.minimize", "window.maximize", "window.close",
                                     "window.title", "window.opacity"};

// A unit whose view holds two buttons bound to the editor's "window.minimize" and
// "window.close", and that records the ids of the messages it gets.
class ButtonsUnit : public GEditUnitController {
public:
  UView* createView(const URect& r) override {
    auto* frame = new GEditFrame(r, this);
    GEditController* editor = getOwner();
    // Push switches: the value is 1 while pressed and 0 again on release.
    const int32 style = USwitchBase::kPush | USwitchBase::kSchemeLook;
    minimize = new UTextSwitch(URect(10, 10, 110, 34), nullptr, "Minimize", style,
                               editor ? editor->getValue("window.minimize") : nullptr);
    close = new UTextSwitch(URect(120, 10, 220, 34), nullptr, "Close", style,
                            editor ? editor->getValue("window.close") : nullptr);
    frame->addView(minimize);
    frame->addView(close);
    return frame;
  }
  bool getTitle(FString& text) override {
    text = "Buttons";
    return true;
  }
  int32 handleMessage(FMessage& m) override {
    ids.push_back(static_cast<int32>(m.getId()));
    return GEditUnitController::handleMessage(m);
  }
  bool got(int32 id) const {
    for (int32 i : ids)
      if (i == id) return true;
    return false;
  }
  std::vector<int32> ids;
  UView* minimize = nullptr;
  UView* close = nullptr;
};

void deliverChanges() {
  if (gDependencies) gDependencies->flushDeferred(nullptr);
}

void clickButtonCentre(UView* view) {
  UPoint p(view->getWidth() / 2, view->getHeight() / 2);
  view->localToScreen(p);
  windowtest::click(p.h, p.v);
}

class EditWindowControllerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    FDefaultPool::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    installEditorWindowControllers();
    editor = new GEditController;
    unit = new ButtonsUnit;
    editor->addUnit(unit);
  }
  void TearDown() override {
    const std::vector<UWindow*> open = UDesktop::get().getWindows();
    for (UWindow* w : open) w->close();
    windowtest::runLoopFor(30);
    editor->dropReference();
    unit->dropReference();
    GEditController::setWindowControllerMaker(nullptr);
    UController::get().exitPlatform();
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  UWindow* openWindow(uint32 extraStyle = 0) {
    UWindow* window = editor->createWindow(URect(140, 140, 560, 400), extraStyle);
    if (!window) return nullptr;
    window->show();
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    return window;
  }

  GEditController* editor = nullptr;
  ButtonsUnit* unit = nullptr;
};

// The start-up hook that installs the maker is registered under the class's name. The
// waiting hooks can be read only until they have run: in an order where another test of
// this program ran them first there is nothing left to read.
TEST_F(EditWindowControllerTest, TheWindowManagerRegistersTheMakerAsAStartUpHook) {
  if (FInitializer::isInitialized()) GTEST_SKIP() << "the start-up hooks have run already";
  bool found = false;
  for (int32 i = 0; i < FInitializer::countPending(); ++i) {
    const FInitializer* hook = FInitializer::pendingAt(i);
    if (hook && hook->getName() && std::string(hook->getName()) == "UWindowController")
      found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(EditWindowControllerTest, TheEditorOffersTheWindowsValuesBeforeItsUnits) {
  IController* windowController = editor->getWindowController();
  ASSERT_NE(windowController, nullptr);
  auto* own = static_cast<UWindowController*>(windowController);
  EXPECT_TRUE(own->isTypeOf("UWindowController"));
  EXPECT_EQ(own->getObject(), static_cast<CmObject*>(editor)) << "the window key is the editor";
  for (const char* name : kWindowValues) {
    SCOPED_TRACE(name);
    ASSERT_NE(editor->getValue(name), nullptr);
    EXPECT_EQ(editor->getValue(name), windowController->getValue(name));
  }
  EXPECT_EQ(editor->getValue("window.other"), nullptr);
  EXPECT_EQ(editor->getValue("tool"), static_cast<UValue*>(editor->getToolIndex()));

  // A clone shares the values; its own window controller finds the clone's window.
  auto* copy = static_cast<GEditController*>(editor->clone());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getWindowController(), nullptr);
  EXPECT_NE(copy->getWindowController(), windowController);
  EXPECT_EQ(copy->getWindowController()->getObject(), static_cast<CmObject*>(copy));
  for (const char* name : kWindowValues) EXPECT_EQ(copy->getValue(name), editor->getValue(name));
  copy->dropReference();
  EXPECT_NE(editor->getValue("window.close"), nullptr) << "the shared values outlive the copy";
}

// Messages 6 and 7 are the window controller's: the units never see them.
TEST_F(EditWindowControllerTest, TheWindowsMaximisedStateAndTitleReachTheWindowController) {
  UWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->getController(), static_cast<IController*>(editor));
  auto* title = static_cast<UStringValue*>(editor->getValue("window.title"));
  UValue* maximize = editor->getValue("window.maximize");
  unit->ids.clear();
  window->setTitle("Renamed drawing");
  EXPECT_STREQ(title->getString().text(), "Renamed drawing");
  EXPECT_FALSE(unit->got(UWindow::kTitleMessage));

  // The system maximises the window: the value follows; restored by the value.
  window->setMaximized(true);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return maximize->getValue() == 1; }));
  EXPECT_TRUE(window->isMaximized());
  EXPECT_FALSE(unit->got(UWindow::kMaximizedMessage));
  maximize->setValue(0);
  deliverChanges();
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return !window->isMaximized(); }));
  EXPECT_FALSE(unit->got(UWindow::kMaximizedMessage));
  // Other messages still go to the units.
  FMessage other("Zoom In");
  editor->handleMessage(other);
  EXPECT_FALSE(unit->ids.empty());
}

TEST_F(EditWindowControllerTest, RealClicksOnButtonsBoundToTheValuesMinimiseAndCloseTheWindow) {
  UWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(unit->minimize, nullptr);
  wmshots::settledScreenshot(window, "graphic_editor_window_buttons");
  clickButtonCentre(unit->minimize);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return window->isMinimized(); }));
  EXPECT_EQ(editor->getValue("window.minimize")->getValue(), 0);
  window->setMinimized(false);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return !window->isMinimized(); }));
  windowtest::activate(window);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  clickButtonCentre(unit->close);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return UDesktop::get().countWindows() == 0; }));
}

// The opacity value acts only on a window whose style allows opacity changes.
TEST_F(EditWindowControllerTest, TheOpacityValueSetsTheWindowsOpacity) {
  UWindow* window = openWindow(UWindow::kOpacityMenu);
  ASSERT_NE(window, nullptr);
  UValue* opacity = editor->getValue("window.opacity");
  opacity->setValue(40);
  deliverChanges();
  EXPECT_NEAR(window->getOpacity(), 0.4, 0.01);
}

// Many editors opened and closed, each with a window controller of its own that goes with it.
TEST_F(EditWindowControllerTest, EditorWindowsOpenAndCloseManyTimes) {
  for (int32 i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    auto* other = new GEditController;
    auto* u = new ButtonsUnit;
    other->addUnit(u);
    UWindow* window = other->createWindow(URect(160, 160, 520, 380), 0);
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    EXPECT_EQ(static_cast<UWindowController*>(other->getWindowController())->getWindow(), window);
    // Odd rounds close through the value (a posted close), even ones at once.
    if (i % 2) {
      other->getValue("window.close")->setValue(1);
      other->getValue("window.close")->setValue(0);
      deliverChanges();
    } else {
      window->close();
    }
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return UDesktop::get().countWindows() == 0; }));
    other->dropReference();
    u->dropReference();
  }
}
} // namespace
