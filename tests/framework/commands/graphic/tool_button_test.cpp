// The tool buttons, the tool group and the tool pop-up on the test display with real input:
// an edit controller with the select, size and line tools, a skin of drawn bitmaps (button
// faces of four states stacked, one icon per tool and option), the group's buttons clicked,
// a tool's options chosen from its button's menu, and the pop-up palette opened, hovered and
// picked from.
#include "FMessage.h"
#include "FMessenger.h"
#include "GAction.h"
#include "GEditController.h"
#include "GEditUnitController.h"
#include "GTool.h"
#include "GToolButton.h"
#include "Gesture.h"
#include "TimerSteps.h"
#include "ToolSkin.h"
#include "GraphicTestModel.h"
#include "IViewServices.h"
#include "ServerKeys.h"
#include "MenuTestSupport.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UController.h"
#include "UCursor.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UIDescription.h"
#include "UIResourceNodes.h"
#include "UIWizard.h"
#include "URadioGroup.h"
#include "UTimer.h"
#include "UValue.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>

using namespace graphictest;
using controltest::Gesture;
using controltest::play;
using controltest::screenOf;

using namespace tooltest;

namespace {
constexpr uint32 kLeftIcon = 0xE0A000, kRightIcon = 0xA000E0;

UPoint middleOnScreen(const UView* view) {
  return screenOf(view, view->getWidth() / 2, view->getHeight() / 2);
}

void clickAt(const UPoint& p) { windowtest::click(p.h, p.v); }

class ToolButtonTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    skin.install();
    wizard = skin.wizard;
    leftIcon = solid(12, 12, kLeftIcon);
    rightIcon = solid(12, 12, kRightIcon);

    window = new UDocWindow(URect(100, 100, 460, 400), UWindow::kResizable, "tools");
    drawing = new Drawing;
    drawing->add(URect(20, 20, 80, 60));
    controller = new GEditController;
    unit = new GEditUnitController;
    unit->addTool(selectTool = new GSelectTool);
    unit->addTool(sizeTool = new GSizeTool(nullptr, GSizeTool::kLeft | GSizeTool::kRight));
    sizeTool->addOption("Left", 1, leftIcon, nullptr);
    sizeTool->addOption("Right", 2, rightIcon, nullptr);
    unit->addTool(lineTool = new GLineTool);
    controller->addUnit(unit);
    window->setController(controller);
    frame = new GEditFrame(URect(0, 40, 360, 300), unit);
    viewer = new DrawingViewer(URect(0, 0, 360, 260), drawing);
    frame->addView(viewer);
  }
  void TearDown() override {
    // A drawing that was never shown is the test's.
    if (!frameShown) frame->dropReference();
    if (window) {
      window->setController(nullptr);
      window->close();
    }
    windowtest::runLoopFor(30);
    if (controller) controller->dropReference();
    unit->dropReference();
    for (GTool* t : {static_cast<GTool*>(selectTool), static_cast<GTool*>(sizeTool),
                     static_cast<GTool*>(lineTool)})
      t->dropReference();
    drawing->dropReference();
    leftIcon->dropReference();
    rightIcon->dropReference();
    skin.remove();
    UController::get().reset();
    UCursor::releaseCache();
  }
  void setSkinBitmap(const char* name, UBitmap* bitmap) { skin.setBitmap(name, bitmap); }
  // The tool group at the top of the window, the drawing below.
  void showGroup() {
    group = controller->createToolGroup(URect(0, 0, 10, 10));
    ASSERT_NE(group, nullptr);
    window->addView(group);
    frameShown = true;
    controltest::showInWindow(window, frame);
  }
  GToolButton* groupButton(int32 i) {
    return static_cast<GToolButton*>(static_cast<URadioGroup*>(group)->memberAt(i));
  }
  uint32 windowPixel(const UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToWindow(p);
    return windowtest::clientPixel(window, p.h, p.v) & 0xFFFFFF;
  }
  // Opens the palette as the "Popup Tools" command does, with the mouse at the point.
  GToolPopup* popupAt(const UPoint& mouse) {
    windowtest::moveMouse(mouse.h, mouse.v);
    windowtest::runLoopUntil([&] {
      UPoint now;
      IViewServices::get().getMousePosition(now);
      return now.h == mouse.h && now.v == mouse.v;
    });
    GAction popup("Tool", "Popup Tools");
    FMessage perform(GAction::kPerform);
    perform.setObject("Action", &popup, false);
    EXPECT_EQ(controller->handleMessage(perform), 1);
    GToolPopup* open = controller->getToolPopup();
    if (open)
      windowtest::runLoopUntil([&] { return (open->getStateFlags() & UWindow::kPainted) != 0; });
    return open;
  }

  ToolSkin skin;
  UIWizard* wizard = nullptr;
  UBitmap *leftIcon = nullptr, *rightIcon = nullptr;
  UDocWindow* window = nullptr;
  Drawing* drawing = nullptr;
  GEditController* controller = nullptr;
  GEditUnitController* unit = nullptr;
  GSelectTool* selectTool = nullptr;
  GSizeTool* sizeTool = nullptr;
  GLineTool* lineTool = nullptr;
  GEditFrame* frame = nullptr;
  DrawingViewer* viewer = nullptr;
  UView* group = nullptr;
  bool frameShown = false;
};

TEST_F(ToolButtonTest, TheGroupHasAFacedButtonPerToolAndAClickSelectsItsTool) {
  showGroup();
  ASSERT_EQ(static_cast<URadioGroup*>(group)->countMembers(), 3);
  // Each button is the bitmap's frame (a quarter of its height) moved right by the buttons
  // before it; the group fits them.
  for (int32 i = 0; i < 3; ++i)
    EXPECT_EQ(groupButton(i)->getFrame(), URect(i * kButton, 0, (i + 1) * kButton, kButton)) << i;
  EXPECT_EQ(group->getFrame(), URect(0, 0, 3 * kButton, kButton));
  EXPECT_STREQ(groupButton(0)->titleString().text(), "Object Selection");
  EXPECT_STREQ(groupButton(1)->titleString().text(), "Size Objects");
  EXPECT_STREQ(groupButton(2)->titleString().text(), "Line");
  // Faces and icons: the current tool's button on, the others off; the option tool shows
  // its current option's icon.
  EXPECT_EQ(windowPixel(groupButton(0), 4, 4), kFaces[2]);
  EXPECT_EQ(windowPixel(groupButton(1), 4, 4), kFaces[0]);
  EXPECT_EQ(windowPixel(groupButton(0), 0, 0), kBorder);
  EXPECT_EQ(windowPixel(groupButton(0), 14, 14), kArrowIcon);
  EXPECT_EQ(windowPixel(groupButton(1), 14, 14), kLeftIcon);
  EXPECT_EQ(windowPixel(groupButton(2), 14, 14), kLineIcon);
  windowtest::screenshot(window, "graphic_tool_group");

  // A real click on the line tool's button selects it for the viewer.
  clickAt(middleOnScreen(groupButton(2)));
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return controller->getToolIndex()->getValue() == 2; }));
  ASSERT_NE(viewer->getTool(), nullptr);
  EXPECT_STREQ(viewer->getTool()->getClassName(), "GLineTool");
  windowtest::runLoopFor(100);
  EXPECT_EQ(windowPixel(groupButton(2), 4, 4), kFaces[2]);
  EXPECT_EQ(windowPixel(groupButton(0), 4, 4), kFaces[0]);
  // A tool command moves the buttons too.
  controller->selectToolIndex(0);
  windowtest::runLoopFor(100);
  EXPECT_EQ(groupButton(0)->getValue()->getValue(), 1);
  EXPECT_EQ(groupButton(2)->getValue()->getValue(), 0);
}

TEST_F(ToolButtonTest, AHiddenToolTakesNoRoomButKeepsItsNumber) {
  selectTool->setToolFlags(GTool::kHidden);
  showGroup();
  ASSERT_EQ(static_cast<URadioGroup*>(group)->countMembers(), 3);
  EXPECT_TRUE(groupButton(0)->getFrame().isEmpty());
  EXPECT_EQ(groupButton(0)->getFrame().getTopLeft(), UPoint(0, 0));
  EXPECT_EQ(groupButton(1)->getFrame(), URect(0, 0, kButton, kButton));
  EXPECT_EQ(groupButton(2)->getFrame(), URect(kButton, 0, 2 * kButton, kButton));
  EXPECT_EQ(group->getFrame(), URect(0, 0, 2 * kButton, kButton));
  clickAt(middleOnScreen(groupButton(2)));
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return controller->getToolIndex()->getValue() == 2; }));
  EXPECT_STREQ(viewer->getTool()->getClassName(), "GLineTool");
  windowtest::screenshot(window, "graphic_tool_group_hidden");
}

TEST_F(ToolButtonTest, PressingTheOnButtonOfAToolWithOptionsChoosesOneFromItsMenu) {
  showGroup();
  GToolButton* size = groupButton(1);
  clickAt(middleOnScreen(size));
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return controller->getToolIndex()->getValue() == 1; }));
  ASSERT_STREQ(viewer->getTool()->getClassName(), "GSizeTool");
  EXPECT_EQ(viewer->getTool()->getOptionTag(), 1);

  // Pressed again while it is on: the options' menu opens below the button, "Right" is
  // chosen, and the controller hands the option to the viewer's copy of the tool.
  UPoint lowerLeft(0, size->getHeight());
  size->localToScreen(lowerLeft);
  URect first, second;
  bool shotTaken = false;
  TimerSteps driver(
      {[&] {
         clickAt(middleOnScreen(size));
         return true;
       },
       [&] { return menutest::openItemRect(0, first) && menutest::openItemRect(1, second); },
       [&] {
         if (!shotTaken) {
           shotTaken = true;
           windowtest::screenshotScreen(
               URect(lowerLeft.h - 20, lowerLeft.v - 40, lowerLeft.h + 160, second.bottom + 20),
               "graphic_tool_option_menu");
         }
         menutest::clickIn(second);
         return true;
       },
       [&] { return viewer->getTool()->getOptionTag() == 2; }});
  driver.start();
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return driver.finished(); }, 30000))
      << "steps done: " << driver.done();
  driver.stop();
  EXPECT_GE(first.top, lowerLeft.v - 1) << "the menu opens below the button";
  EXPECT_LE(std::abs(first.left - lowerLeft.h), 4) << "at its left edge";
  EXPECT_EQ(sizeTool->getOptionTag(), 2);
  EXPECT_EQ(viewer->getTool()->getOptionTag(), 2);
  EXPECT_EQ(controller->getToolIndex()->getValue(), 1) << "the tool stays";
  windowtest::runLoopFor(100);
  EXPECT_EQ(size->getIcon(), rightIcon);
  EXPECT_EQ(windowPixel(size, 14, 14), kRightIcon);
  windowtest::screenshot(window, "graphic_tool_option_chosen");
}

TEST_F(ToolButtonTest, APressOnAButtonThatIsOffOrHasNoOptionsOpensNoMenu) {
  showGroup();
  // The arrow button is on but its tool has no options; the size button is off.
  for (int32 i : {0, 1}) {
    bool menuSeen = false;
    clickAt(middleOnScreen(groupButton(i)));
    windowtest::runLoopUntil([&] {
      URect r;
      menuSeen = menuSeen || menutest::openItemRect(0, r);
      return controller->getToolIndex()->getValue() == i;
    });
    windowtest::runLoopFor(200);
    EXPECT_FALSE(menuSeen) << i;
  }
  EXPECT_EQ(controller->getToolIndex()->getValue(), 1);
  EXPECT_EQ(sizeTool->getOptionTag(), 1);
}

TEST(ToolPopupRows, RowsHoldAtLeastFourButtonsOrHalfTheTools) {
  struct Case {
    int32 tools, perRow;
  };
  for (const Case& c : {Case{1, 4}, Case{3, 4}, Case{8, 4}, Case{9, 5}, Case{10, 5}, Case{11, 6}})
    EXPECT_EQ(GToolPopup::rowLength(c.tools), c.perRow) << c.tools;
}

TEST_F(ToolButtonTest, ThePopupOpensUnderTheMouseAndAClickPicksATool) {
  showGroup();
  const UPoint mouse(300, 260);
  GToolPopup* popup = popupAt(mouse);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->countButtons(), 3);
  // Buttons of (width - 1) by (height - 1) / 4, three in one row; the pop-up their size,
  // its corner half a button's width up and left of the mouse.
  const int32 w = kBoxWidth - 1, h = (kBoxHeight - 1) / 4;
  for (int32 i = 0; i < 3; ++i)
    EXPECT_EQ(popup->buttonAt(i)->getFrame(), URect(i * w, 0, (i + 1) * w, h)) << i;
  URect bounds = popup->getFrame();
  EXPECT_EQ(bounds,
            URect(mouse.h - w / 2, mouse.v - w / 2, mouse.h - w / 2 + 3 * w, mouse.v - w / 2 + h));
  // The faces and icons on the screen, once the window server shows them.
  auto screen = [](int32 x, int32 y) { return windowtest::screenPixel(x, y) & 0xFFFFFF; };
  EXPECT_TRUE(windowtest::runLoopUntil(
      [&] { return screen(bounds.left + 2 * w + w / 2, bounds.top + h / 2) == kLineIcon; }));
  EXPECT_EQ(screen(bounds.left + 2 * w + 3, bounds.top + 3), kFaces[0]);
  EXPECT_EQ(screen(bounds.left + w / 2, bounds.top + h / 2), kArrowIcon);

  // Hovering gives the button under the mouse the pressed look, and only that one.
  Gesture hover;
  const UPoint overLine(bounds.left + 2 * w + w / 2, bounds.top + h / 2);
  const UPoint overSize(bounds.left + w + w / 2, bounds.top + h / 2);
  hover.move(overLine.h, overLine.v).pause(100).move(overSize.h, overSize.v).pause(100);
  ASSERT_TRUE(play(hover, [&] {
    return (popup->buttonAt(1)->getFlags() & UView::kActiveLook) != 0 &&
           (popup->buttonAt(2)->getFlags() & UView::kActiveLook) == 0;
  }));
  windowtest::runLoopFor(100);
  EXPECT_TRUE(windowtest::runLoopUntil(
      [&] { return screen(bounds.left + w + 3, bounds.top + 3) == kFaces[1]; }));
  EXPECT_EQ(screen(bounds.left + 2 * w + 3, bounds.top + 3), kFaces[0]) << "only one hovered";
  windowtest::screenshotScreen(
      URect(bounds.left - 20, bounds.top - 20, bounds.right + 20, bounds.bottom + 20),
      "graphic_tool_popup");

  // A click on the line tool's button selects it once the posted message arrives, and the
  // release closes the pop-up.
  clickAt(overLine);
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return controller->getToolIndex()->getValue() == 2 && !controller->getToolPopup(); }));
  EXPECT_STREQ(viewer->getTool()->getClassName(), "GLineTool");
  EXPECT_FALSE(UDesktop::get().containsWindow(popup));
}

TEST_F(ToolButtonTest, ThePopupLeavesOutHiddenToolsAndStaysInsideTheDesktop) {
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  // The editor in the desktop's lower right corner, where the mouse goes.
  window->moveTo(UPoint(desktop.right - window->getWidth(), desktop.bottom - window->getHeight()));
  showGroup();
  // At the desktop's lower right corner the palette moves inside it.
  GToolPopup* popup = popupAt(UPoint(desktop.right - 8, desktop.bottom - 8));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->countButtons(), 3);
  const URect bounds = popup->getFrame();
  EXPECT_EQ(bounds.left, desktop.right - 3 * (kBoxWidth - 1));
  EXPECT_EQ(bounds.right, desktop.right);
  // The Mac form keeps a window clear of the menu bar's height as well.
  EXPECT_LE(bounds.bottom, desktop.bottom);
  EXPECT_GE(bounds.bottom, desktop.bottom - 20);
  EXPECT_EQ(bounds.getHeight(), (kBoxHeight - 1) / 4);
  popup->close();
  EXPECT_EQ(controller->getToolPopup(), nullptr);

  // A hidden tool has no button in it.
  lineTool->setToolFlags(GTool::kHidden);
  popup = controller->openToolPopup(false);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->countButtons(), 2);
  EXPECT_STREQ(popup->buttonAt(1)->getTool()->getClassName(), "GSizeTool");
  popup->close();
}

TEST_F(ToolButtonTest, WithPickOnReleaseTheReleaseOverAButtonPicksIt) {
  showGroup();
  GToolPopup* popup = controller->openToolPopup(true);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->picksOnRelease());
  const URect second = popup->buttonAt(1)->getFrame();
  // The release of the press that opened it (the right button's) arrives in the pop-up.
  EXPECT_TRUE(popup->onMouseUp(UPoint(second.left + 4, second.top + 4)));
  EXPECT_EQ(controller->getToolPopup(), nullptr) << "closed";
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return controller->getToolIndex()->getValue() == 1; }));
  EXPECT_STREQ(viewer->getTool()->getClassName(), "GSizeTool");

  // Without pick-on-release the release only closes it.
  popup = controller->openToolPopup(false);
  ASSERT_NE(popup, nullptr);
  const URect third = popup->buttonAt(2)->getFrame();
  EXPECT_TRUE(popup->onMouseUp(UPoint(third.left + 4, third.top + 4)));
  EXPECT_EQ(controller->getToolPopup(), nullptr);
  windowtest::runLoopFor(100);
  EXPECT_EQ(controller->getToolIndex()->getValue(), 1);
}

TEST_F(ToolButtonTest, ThePopupLightsTheButtonTheMouseEntersOnAndHandsAToolsChangeOn) {
  showGroup();
  controller->selectToolIndex(1);
  windowtest::runLoopFor(50);
  ASSERT_STREQ(viewer->getTool()->getClassName(), "GSizeTool");
  GToolPopup* popup = controller->openToolPopup(false);
  ASSERT_NE(popup, nullptr);
  const auto lit = [&] {
    std::string out;
    for (int32 i = 0; i < popup->countButtons(); ++i)
      out += (popup->buttonAt(i)->getFlags() & UView::kActiveLook) ? '1' : '0';
    return out;
  };
  // The mouse coming in over the third button lights that one; leaving puts all out.
  const URect third = popup->buttonAt(2)->getFrame();
  popup->onMouseEnter(UPoint(third.left + 2, third.top + 2));
  EXPECT_EQ(lit(), "001");
  popup->onMouseLeave(UPoint(-5, -5));
  EXPECT_EQ(lit(), "000");

  // A tool's change goes to the controller at once: the viewer's copy takes the option.
  sizeTool->setOption(2);
  EXPECT_EQ(viewer->getTool()->getOptionTag(), 1);
  popup->update(sizeTool, 2);
  EXPECT_EQ(viewer->getTool()->getOptionTag(), 1) << "only the change message counts";
  popup->update(sizeTool, 1);
  EXPECT_EQ(viewer->getTool()->getOptionTag(), 2);
  popup->close();
}

TEST_F(ToolButtonTest, WithoutItsBackgroundBitmapThePopupStaysEmptyAndOpensNothing) {
  FBitmapNode* node = wizard->getDescription()->findBitmapNode("bmOnOffButtonToolBox");
  node->setBitmapObject(nullptr);
  node->setPath("");
  const int32 windows = UDesktop::get().countWindows();
  EXPECT_EQ(controller->openToolPopup(false), nullptr);
  EXPECT_EQ(UDesktop::get().countWindows(), windows);
  // The command still answers as handled.
  GAction popup("Tool", "Popup Tools");
  FMessage perform(GAction::kPerform);
  perform.setObject("Action", &popup, false);
  EXPECT_EQ(controller->handleMessage(perform), 1);
  EXPECT_EQ(controller->getToolPopup(), nullptr);
}

TEST_F(ToolButtonTest, ThePopupOpensAndClosesManyTimesAndGoesWithItsController) {
  showGroup();
  const int32 windows = UDesktop::get().countWindows();
  for (int32 i = 0; i < 26; ++i) {
    GToolPopup* popup = controller->openToolPopup(i % 2 == 0);
    ASSERT_NE(popup, nullptr) << i;
    if (i % 3 == 0) windowtest::runLoopFor(10);
    if (i % 2 == 0) popup->close();
  }
  // Opening one closes the one still open.
  ASSERT_NE(controller->getToolPopup(), nullptr);
  controller->getToolPopup()->close();
  windowtest::runLoopFor(50);
  EXPECT_EQ(UDesktop::get().countWindows(), windows);
  EXPECT_FALSE(IViewServices::get().isMouseTrackingSuspended()) << "the tracking comes back";

  // The editor window closed with the palette open: the palette closes with it, and a
  // pick posted just before never reaches the gone controller.
  GToolPopup* popup = controller->openToolPopup(false);
  ASSERT_NE(popup, nullptr);
  popup->getSubview(0)->onMouseDown(UPoint(3, 3));
  window->setController(nullptr);
  window->close();
  window = nullptr;
  controller->dropReference();
  controller = nullptr;
  windowtest::runLoopFor(100);
  EXPECT_EQ(UDesktop::get().countWindows(), windows - 1);
  EXPECT_FALSE(IViewServices::get().isMouseTrackingSuspended());
}
} // namespace

namespace {
TEST_F(ToolButtonTest, ARightClickOpensThePaletteByTheSettingAndTheModifierKeys) {
  showGroup();
  struct Case {
    bool popupToolbox, altHeld, opens;
  };
  const Case cases[] = {
      {false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.popupToolbox) + " " + std::to_string(c.altHeld));
    GEditController::setPopupToolbox(c.popupToolbox);
    if (c.altHeld) {
      // Under Wine a key held at the window server has not reliably reached the key state
      // outside a drag.
      if (controltest::modifiersMayDropDuringDrags()) continue;
      // Under Wine the key state follows the server's while the pointer is over its window.
      const UPoint over = middleOnScreen(viewer);
      windowtest::moveMouse(over.h, over.v);
      windowtest::runLoopFor(100);
      ASSERT_TRUE(sendServerKey(controltest::Key::Alt, true));
      ASSERT_TRUE(windowtest::runLoopUntil([] {
        IViewServices::get().yield();
        return (IViewServices::get().getModifierFlags() & IViewServices::kAlt) != 0;
      }));
    }
    // As the window sends it for a right click on the drawing, which offers no menu.
    FMessage click("RightMouseClick");
    click.setObject("Window", window, false);
    click.setObject("MouseView", viewer, false);
    EXPECT_EQ(controller->handleMessage(click), c.opens ? 1 : 0);
    GToolPopup* popup = controller->getToolPopup();
    EXPECT_EQ(popup != nullptr, c.opens);
    if (popup) {
      EXPECT_TRUE(popup->picksOnRelease());
      popup->close();
    }
    if (c.altHeld) {
      ASSERT_TRUE(sendServerKey(controltest::Key::Alt, false));
      ASSERT_TRUE(windowtest::runLoopUntil([] {
        IViewServices::get().yield();
        return (IViewServices::get().getModifierFlags() & IViewServices::kAlt) == 0;
      }));
    }
  }
  GEditController::setPopupToolbox(false);
  // Without tools a right click is not this controller's.
  GEditController bare;
  FMessage click("RightMouseClick");
  click.setObject("Window", window, false);
  click.setObject("MouseView", viewer, false);
  GEditController::setPopupToolbox(true);
  EXPECT_EQ(bare.handleMessage(click), 0);
  GEditController::setPopupToolbox(false);
}
} // namespace
