// The edit controller's window on the test display: the window it builds (content view,
// toolbar, the unit's view, title, state name, size limits), the toolbar replaced and
// removed, a real right click on the drawing that opens the tool palette, the commands it
// puts into context menus (from a menu bar and from the command manager), its preference
// and its tool menu items.
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "GEditController.h"
#include "GEditUnitController.h"
#include "GPreference.h"
#include "GPreferenceManager.h"
#include "GTool.h"
#include "GToolButton.h"
#include "Gesture.h"
#include "GraphicTestModel.h"
#include "IViewServices.h"
#include "RightClick.h"
#include "ToolSkin.h"
#include "UContextMenu.h"
#include "UController.h"
#include "UCursor.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "URadioGroup.h"
#include "UValue.h"
#include "UWindow.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace graphictest;
using namespace tooltest;

namespace {
// A unit that makes the drawing's view in its frame and its tool group as the toolbar,
// names the window and answers the queries of the commands it is given.
class DrawingUnit : public GEditUnitController {
public:
  explicit DrawingUnit(Drawing* drawing) : drawing_(drawing) {}
  UView* createView(const URect& r) override {
    auto* frame = new GEditFrame(r, this);
    viewer = new DrawingViewer(URect(0, 0, r.getWidth(), r.getHeight()), drawing_);
    viewer->setAttachment(UView::kAttachAll);
    frame->addView(viewer);
    return frame;
  }
  UView* createToolbar() override {
    return withToolbar && getOwner() ? getOwner()->createToolGroup(URect(0, 0, 10, 10)) : nullptr;
  }
  bool getTitle(FString& text) override {
    text = "Drawing";
    return true;
  }
  bool getWindowStateName(FString& text) override {
    text = "DrawingWindow";
    return true;
  }
  bool getSettingsName(FString& name, int32& version) override {
    if (settingsName.empty()) return false;
    name = settingsName.c_str();
    version = settingsVersion;
    return true;
  }
  // The kind the window's description may ask the controller about.
  using GEditUnitController::isTypeOf;
  bool isTypeOf(const char* name) override { return name && !kind.empty() && kind == name; }
  bool getMinimumSize(int32& height, int32& width) override {
    if (minimumWidth == 0) return false;
    height = minimumHeight;
    width = minimumWidth;
    return true;
  }
  int32 handleMessage(FMessage& m) override {
    seen.push_back(m.getId());
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    if (action && m.getId() == static_cast<uint32>(GAction::kQuery))
      for (const auto& c : answered)
        if (action->is(c.first.c_str(), c.second.c_str())) return 1;
    return GEditUnitController::handleMessage(m);
  }

  UValue* getValue(const char* name) override {
    return name && std::string(name) == valueName ? &zoom : nullptr;
  }
  IController* getController(const char* name) override {
    return name && std::string(name) == valueName ? this : nullptr;
  }
  bool storeAttributes(FAttributes& a) const override { return a.setInt("Zoom", zoom.getValue()); }
  bool loadAttributes(FAttributes& a) override {
    int64 v = 0;
    if (a.getInt64("Zoom", v)) zoom.setValue(static_cast<int32>(v));
    return true;
  }

  bool withToolbar = true;
  std::string settingsName = "DrawingSettings";
  int32 settingsVersion = 2;
  std::string kind;
  std::string valueName = "zoom";
  UIntValue zoom{0, 100};
  int32 minimumWidth = 0, minimumHeight = 0;
  std::vector<std::pair<std::string, std::string>> answered;
  DrawingViewer* viewer = nullptr;
  // The ids of the messages the unit got.
  std::vector<uint32> seen;

private:
  Drawing* drawing_;
};

UView* subviewTitled(UView* parent, const char* title) {
  for (int32 i = 0; i < parent->countSubviews(); ++i)
    if (parent->getSubview(i)->titleString().isEqual(FString(title))) return parent->getSubview(i);
  return nullptr;
}

// The titles of a menu's items, submenus as "title[item, item]".
std::string describe(UMenu* menu) {
  std::string out;
  for (UMenuItem* item : menu->getItems()) {
    if (!out.empty()) out += ", ";
    out += item->getTitle().text();
    if (item->getSubMenu()) out += "[" + describe(item->getSubMenu()) + "]";
  }
  return out;
}

class EditControllerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    skin.install();
    drawing = new Drawing;
    drawing->add(URect(20, 20, 80, 60));
    controller = new GEditController;
    unit = new DrawingUnit(drawing);
    unit->addTool(selectTool = new GSelectTool);
    unit->addTool(sizeTool = new GSizeTool(nullptr, GSizeTool::kLeft | GSizeTool::kRight));
    unit->addTool(lineTool = new GLineTool);
    controller->addUnit(unit);
  }
  void TearDown() override {
    GEditController::setPopupToolbox(false);
    if (window) window->close();
    windowtest::runLoopFor(30);
    controller->dropReference();
    unit->dropReference();
    for (GTool* t : {static_cast<GTool*>(selectTool), static_cast<GTool*>(sizeTool),
                     static_cast<GTool*>(lineTool)})
      t->dropReference();
    drawing->dropReference();
    skin.remove();
    // The window's state and the preference's group went into the defaults.
    FDefaultPool::get().reset();
    UController::get().reset();
    UCursor::releaseCache();
  }
  void openWindow(const URect& r = URect(120, 120, 580, 460)) {
    window = controller->createWindow(r, 0);
    ASSERT_NE(window, nullptr);
    content = window->getSubview(0);
    ASSERT_NE(content, nullptr);
  }
  // The menu bar context menus read: the application's in the multiple-document mode, else
  // the window's.
  void useMenuBar(UMenuBar* bar) {
    if (IViewServices::get().getMode() == IViewServices::kModeMDI)
      EXPECT_TRUE(UController::get().setMenuBar(bar));
    else
      window->setMenuBar(bar);
  }
  void showWindow() {
    window->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
  }

  ToolSkin skin;
  Drawing* drawing = nullptr;
  GEditController* controller = nullptr;
  DrawingUnit* unit = nullptr;
  GSelectTool* selectTool = nullptr;
  GSizeTool* sizeTool = nullptr;
  GLineTool* lineTool = nullptr;
  UWindow* window = nullptr;
  UView* content = nullptr;
};

TEST_F(EditControllerTest, TheWindowHoldsTheToolbarAboveTheUnitViewWithItsTitleAndLimits) {
  const URect asked(120, 120, 580, 460);
  openWindow(asked);
  // The rectangle less the frame of a sizable captioned window, where the system has one.
  URect b;
  URect inner = asked;
  UPoint at(asked.left, asked.top);
  if (GetFrameMetrics(b)) {
    inner = URect(asked.left + b.left, asked.top + b.top, asked.right - 2 * b.right,
                  asked.bottom - 2 * b.bottom);
    at = UPoint(asked.left + b.left, asked.top + b.top);
  }
  const int32 w = inner.getWidth(), h = inner.getHeight();
  EXPECT_EQ(window->getController(), static_cast<IController*>(controller));
  EXPECT_STREQ(window->titleString().text(), "Drawing");
  EXPECT_STREQ(window->getStateName().text(), "DrawingWindow");
  EXPECT_EQ(window->getStyleFlags() & GEditController::kContentStyle,
            GEditController::kContentStyle);
  // The window's corner is the rectangle's, its client area starts inside the frame.
  EXPECT_EQ(window->getPosition(), UPoint(asked.left, asked.top));
  UPoint origin(0, 0);
  window->localToScreen(origin);
  EXPECT_EQ(origin, at);
  EXPECT_EQ(window->getWidth(), w);
  EXPECT_EQ(window->getHeight(), h);

  // The content view: the whole window, named after the editor, following every edge.
  ASSERT_EQ(window->countSubviews(), 1);
  EXPECT_EQ(content->getFrame(), URect(0, 0, w, h));
  EXPECT_STREQ(content->titleString().text(), "Drawing");
  EXPECT_EQ(content->getAttachment(), UView::kAttachAll);
  // The toolbar along its top, one pixel short of the width, the unit's view below it.
  UView* toolbar = subviewTitled(content, GEditController::kToolbarTitle);
  ASSERT_NE(toolbar, nullptr);
  ASSERT_TRUE(toolbar->isTypeOf("URadioGroup"));
  EXPECT_EQ(toolbar->getFrame(), URect(0, 0, w - 1, kButton));
  EXPECT_EQ(toolbar->getAttachment(), UView::kAttachLeft | UView::kAttachRight);
  UView* unitView = unit->getFrame();
  ASSERT_NE(unitView, nullptr);
  EXPECT_EQ(unitView->getParent(), content);
  EXPECT_EQ(unitView->getFrame(), URect(0, kButton, w, h));
  EXPECT_EQ(unitView->getAttachment(), UView::kAttachAll);

  // Size limits: 300 wide and the content's height less 150 at least, one and a half
  // desktops at most.
  URect desktop, limits;
  UDesktop::getDesktopRect(desktop);
  window->getSizeLimits(limits);
  EXPECT_EQ(limits, URect(300, h - 150, static_cast<int32>(desktop.getWidth() * 1.5),
                          static_cast<int32>(desktop.getHeight() * 1.5)));

  showWindow();
  // The tool buttons show their faces along the top, the drawing's paper below.
  EXPECT_TRUE(windowtest::runLoopUntil(
      [&] { return (windowtest::clientPixel(window, 3, 3) & 0xFFFFFF) == kFaces[2]; }));
  EXPECT_EQ(windowtest::clientPixel(window, w / 2, kButton + 80) & 0xFFFFFF, kPaper);
  EXPECT_EQ(windowtest::clientPixel(window, 20, kButton + 40) & 0xFFFFFF, kInk);
  windowtest::screenshot(window, "graphic_editor_window");
  // A click on the line tool's button selects it in the drawing's viewer.
  UPoint lineButton(2 * kButton + kButton / 2, kButton / 2);
  window->localToScreen(lineButton);
  windowtest::click(lineButton.h, lineButton.v);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return controller->getToolIndex()->getValue() == 2; }));
  EXPECT_STREQ(unit->viewer->getTool()->getClassName(), "GLineTool");
}

// The window manager is not linked here, so no maker is installed: the editor has no window
// controller, offers none of the window's values, and the window's title and maximised
// state go to its units like every other message.
TEST_F(EditControllerTest, WithoutAWindowControllerTheUnitsGetTheWindowsMessages) {
  ASSERT_EQ(GEditController::getWindowControllerMaker(), nullptr);
  EXPECT_EQ(controller->getWindowController(), nullptr);
  for (const char* name :
       {"window.minimize", "window.maximize", "window.close", "window.title", "window.opacity"})
    EXPECT_EQ(controller->getValue(name), nullptr) << name;
  auto* copy = static_cast<GEditController*>(controller->clone());
  EXPECT_EQ(copy->getWindowController(), nullptr);
  copy->dropReference();
  openWindow();
  showWindow();
  unit->seen.clear();
  window->setTitle("Renamed drawing");
  EXPECT_NE(std::find(unit->seen.begin(), unit->seen.end(), uint32{UWindow::kTitleMessage}),
            unit->seen.end());
  FMessage maximized(UWindow::kMaximizedMessage);
  maximized.setInt("state", 1);
  static_cast<IController*>(controller)->notify(maximized);
  EXPECT_NE(std::find(unit->seen.begin(), unit->seen.end(), uint32{UWindow::kMaximizedMessage}),
            unit->seen.end());
}

TEST_F(EditControllerTest, TheSizeLimitsComeFromTheUnitOrFromTheContentsHeight) {
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  const int32 maxW = static_cast<int32>(desktop.getWidth() * 1.5);
  const int32 maxH = static_cast<int32>(desktop.getHeight() * 1.5);
  struct Case {
    int32 unitWidth, unitHeight;
    URect content;
    URect limits;
  } cases[] = {
      {0, 0, URect(0, 0, 460, 340), URect(300, 190, maxW, maxH)},
      {250, 200, URect(0, 0, 460, 340), URect(250, 200, maxW, maxH)},
      // A content lower than 150 gives no minimum height at all.
      {0, 0, URect(0, 0, 400, 120), URect(300, 0, maxW, maxH)},
  };
  for (const Case& c : cases) {
    unit->minimumWidth = c.unitWidth;
    unit->minimumHeight = c.unitHeight;
    URect limits = c.content;
    EXPECT_TRUE(controller->getSizeLimits(limits));
    EXPECT_EQ(limits, c.limits) << c.unitWidth << " " << c.content.getHeight();
  }
}

TEST_F(EditControllerTest, ANewToolbarTakesThePlaceOfTheOldAndNoneGivesTheRoomBack) {
  openWindow();
  const int32 w = content->getWidth(), h = content->getHeight();
  UView* unitView = unit->getFrame();
  ASSERT_EQ(unitView->getFrame().top, kButton);
  // A toolbar without a height of its own is 30 high.
  auto* plain = new UView(URect(0, 0, 80, 0), "plain");
  EXPECT_TRUE(controller->installToolbar(plain, content));
  EXPECT_EQ(subviewTitled(content, GEditController::kToolbarTitle), plain);
  EXPECT_EQ(plain->getFrame(), URect(0, 0, w - 1, 30));
  EXPECT_EQ(unitView->getFrame(), URect(0, 30, w, h)) << "below the new toolbar";
  EXPECT_EQ(content->countSubviews(), 2) << "the old toolbar went";
  EXPECT_TRUE(controller->installToolbar(nullptr, content));
  EXPECT_EQ(subviewTitled(content, GEditController::kToolbarTitle), nullptr);
  EXPECT_EQ(unitView->getFrame().top, 0);
  EXPECT_EQ(content->countSubviews(), 1);
  // Without a content view nothing happens; the toolbar is let go.
  EXPECT_FALSE(controller->installToolbar(new UView(URect(0, 0, 10, 10), "lost"), nullptr));
}

TEST_F(EditControllerTest, WithoutAToolbarOrWithTwoUnitsTheWindowHoldsWhatItCan) {
  unit->withToolbar = false;
  openWindow();
  EXPECT_EQ(subviewTitled(content, GEditController::kToolbarTitle), nullptr);
  EXPECT_EQ(unit->getFrame()->getFrame().top, 0);
  window->close();
  window = nullptr;
  // With a second unit there is neither toolbar nor unit view: the content stays empty.
  auto* second = new DrawingUnit(drawing);
  ASSERT_TRUE(controller->addUnit(second));
  openWindow();
  EXPECT_EQ(content->countSubviews(), 0);
  EXPECT_STREQ(window->titleString().text(), "Drawing");
  window->close();
  window = nullptr;
  controller->removeUnit(second);
  second->dropReference();
}

TEST_F(EditControllerTest, ARealRightClickOnTheDrawingOpensThePaletteAndPicksATool) {
  openWindow();
  showWindow();
  GEditController::setPopupToolbox(true);
  UPoint inDrawing(200, 150);
  unit->viewer->localToScreen(inDrawing);
  const int32 bw = kBoxWidth - 1, bh = (kBoxHeight - 1) / 4;
  // The palette's corner lies half a button up and left of the mouse.
  const URect bounds(inDrawing.h - bw / 2, inDrawing.v - bw / 2, inDrawing.h - bw / 2 + 3 * bw,
                     inDrawing.v - bw / 2 + bh);
  auto screen = [](int32 x, int32 y) { return windowtest::screenPixel(x, y) & 0xFFFFFF; };
  // The window hands the click to the controller, whose palette opens under the mouse.
  // Where the release reaches the palette, it picks the first tool, under the mouse;
  // elsewhere the palette stays open for a click.
  for (int32 i = 0; i < 4; ++i) {
    controller->selectToolIndex(1);
    windowtest::click(inDrawing.h, inDrawing.v, 3);
    if (rightReleaseReachesThePopup()) {
      ASSERT_TRUE(windowtest::runLoopUntil([&] {
        return controller->getToolIndex()->getValue() == 0 && !controller->getToolPopup();
      })) << i;
      EXPECT_STREQ(unit->viewer->getTool()->getClassName(), "GSelectTool");
      continue;
    }
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return controller->getToolPopup() != nullptr; }))
        << i;
    GToolPopup* popup = controller->getToolPopup();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (popup->getStateFlags() & UWindow::kPainted) != 0; }));
    EXPECT_EQ(popup->getFrame(), bounds);
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return screen(bounds.left + 2 * bw + bw / 2, bounds.top + bh / 2) == kLineIcon; }));
    if (i == 0)
      windowtest::screenshotScreen(
          URect(bounds.left - 40, bounds.top - 40, bounds.right + 40, bounds.bottom + 40),
          "graphic_editor_right_click_palette");
    EXPECT_EQ(controller->getToolIndex()->getValue(), 1) << "the release picked nothing";
    windowtest::click(bounds.left + 2 * bw + bw / 2, bounds.top + bh / 2);
    ASSERT_TRUE(windowtest::runLoopUntil([&] {
      return controller->getToolIndex()->getValue() == 2 && !controller->getToolPopup();
    })) << i;
    EXPECT_STREQ(unit->viewer->getTool()->getClassName(), "GLineTool");
  }
  // Without the setting a plain right click opens no palette.
  GEditController::setPopupToolbox(false);
  FMessage click("RightMouseClick");
  click.setObject("Window", window, false);
  click.setObject("MouseView", unit->viewer, false);
  EXPECT_EQ(controller->handleMessage(click), 0);
  EXPECT_EQ(controller->getToolPopup(), nullptr);
}

TEST_F(EditControllerTest, TheUnitsAnswerForValuesAndSubControllersAndKeepTheirStateInOrder) {
  auto* second = new DrawingUnit(drawing);
  second->valueName = "grid";
  ASSERT_TRUE(controller->addUnit(second));
  EXPECT_EQ(controller->getValue("tool"), controller->getToolIndex());
  EXPECT_EQ(controller->getValue("zoom"), &unit->zoom);
  EXPECT_EQ(controller->getValue("grid"), &second->zoom);
  EXPECT_EQ(controller->getValue("nothing"), nullptr);
  EXPECT_EQ(controller->getController("grid"), static_cast<IController*>(second));
  EXPECT_EQ(controller->getController("nothing"), nullptr);
  UView view(URect(0, 0, 10, 10), "v");
  EXPECT_EQ(controller->viewCreated(&view, nullptr), &view);
  // The units' state in unit order, through the window's controller state.
  unit->zoom.setValue(30);
  second->zoom.setValue(70);
  FAttributes stored;
  IControllerState* state = controller->getControllerState();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->storeAttributes(stored));
  unit->zoom.setValue(1);
  second->zoom.setValue(2);
  EXPECT_TRUE(state->loadAttributes(stored));
  EXPECT_EQ(unit->zoom.getValue(), 30);
  EXPECT_EQ(second->zoom.getValue(), 70);
  // A stored set with fewer entries than units leaves the others as they are.
  FAttributes one;
  one.appendObject("Controller", *unit);
  second->zoom.setValue(5);
  EXPECT_TRUE(controller->loadAttributes(one));
  EXPECT_EQ(second->zoom.getValue(), 5);
  controller->removeUnit(second);
  second->dropReference();
}

// An editor that keeps its settings apart from its units'.
class SettingsController : public GEditController {
public:
  bool getSettingsName(FString& name, int32& version) override {
    name = "EditorSettings";
    version = 1;
    return true;
  }
};

// The window keeps its placement under the unit's settings name and version, apart from
// its state name; without settings it is stored under the state name.
TEST_F(EditControllerTest, TheWindowStoresItsPlacementUnderTheUnitsSettings) {
  struct Case {
    const char* settings;
    int32 version;
    const char* group;
  };
  for (const Case& c :
       {Case{"DrawingSettings", 2, "DrawingSettings"}, Case{"", 0, "DrawingWindow"}}) {
    SCOPED_TRACE(c.group);
    FDefaultPool::get().reset();
    unit->settingsName = c.settings;
    unit->settingsVersion = c.version;
    openWindow();
    EXPECT_STREQ(window->getSettingsName().text(), c.settings);
    EXPECT_EQ(window->getSettingsVersion(), c.version);
    EXPECT_STREQ(window->getStateName().text(), "DrawingWindow");
    showWindow();
    const UPoint size = window->getSize();
    window->close();
    window = nullptr;
    FDefaults* group = FDefaultPool::get().findDefaults(c.group, c.version, false);
    ASSERT_NE(group, nullptr);
    auto* stored = static_cast<UPoint*>(group->getObject("Size", "UPoint"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, size);
  }
}

// The defaults: the group of the controller's settings when it is there, else the current
// unit's own group (made when missing), else none.
TEST_F(EditControllerTest, TheDefaultsComeFromTheSettingsGroupElseFromTheCurrentUnit) {
  FDefaultPool& pool = FDefaultPool::get();
  pool.reset();
  // The unit names the controller's settings: its group, made on the first ask.
  FDefaults* own = controller->getDefaults();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own, pool.findDefaults("DrawingSettings", 2, false));
  EXPECT_EQ(controller->getDefaults(), own);
  EXPECT_EQ(unit->getDefaults(), own);

  // A controller of its own settings takes them when they exist, else the unit's.
  auto* editor = new SettingsController;
  ASSERT_TRUE(editor->addUnit(unit));
  EXPECT_EQ(editor->getDefaults(), own);
  FDefaults* settings = pool.findDefaults("EditorSettings", 1, true);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(editor->getDefaults(), settings);
  editor->removeUnit(unit);
  // Without a current unit there are only the controller's own.
  EXPECT_EQ(editor->getDefaults(), settings);
  editor->dropReference();

  // A unit without settings has no defaults, nor has the controller that asks it.
  unit->settingsName.clear();
  EXPECT_EQ(unit->getDefaults(), nullptr);
  EXPECT_EQ(controller->getDefaults(), nullptr);
  unit->settingsName = "DrawingSettings";
  controller->removeUnit(unit);
  EXPECT_EQ(controller->getDefaults(), nullptr);
  ASSERT_TRUE(controller->addUnit(unit));
}

// Asked through its controller interface whether it is of a kind, the editor answers for
// its units; as an object it stays of its own class.
TEST_F(EditControllerTest, TheControllerIsOfEveryKindOneOfItsUnitsIs) {
  IController* asked = controller;
  unit->kind = "Drawing";
  auto* second = new DrawingUnit(drawing);
  second->kind = "Sketch";
  struct Case {
    const char* name;
    bool withSecond;
    bool answer;
  };
  for (const Case& c : {Case{"Drawing", false, true}, Case{"Sketch", false, false},
                        Case{"Sketch", true, true}, Case{"Drawing", true, true},
                        Case{"GEditController", true, false}, Case{"Other", true, false}}) {
    SCOPED_TRACE(std::string(c.name) + (c.withSecond ? " with the second unit" : ""));
    if (c.withSecond) controller->addUnit(second);
    EXPECT_EQ(asked->isTypeOf(c.name), c.answer);
    controller->removeUnit(second);
  }
  EXPECT_EQ(CmObjectCast("GEditController", controller), controller);
  EXPECT_EQ(CmObjectCast("Drawing", controller), nullptr);
  controller->removeUnit(unit);
  EXPECT_FALSE(asked->isTypeOf("Drawing"));
  ASSERT_TRUE(controller->addUnit(unit));
  second->dropReference();
}

TEST_F(EditControllerTest, ContextMenusGetTheEnabledCommandsOfTheMenuBarButNoFileCommands) {
  openWindow();
  unit->answered = {{"Edit", "Cut"}, {"Edit", "Copy"}, {"File", "Save As"}, {"View", "Zoom In"}};
  auto* bar = new UMenuBar;
  auto* file = new UMenu("File");
  file->insertCommand("File", "Save As", "Save As...", 0, 0, nullptr);
  auto* edit = new UMenu("Edit");
  edit->insertCommand("Edit", "Cut", "Cut", 0, 0, nullptr);
  edit->insertCommand("Edit", "Copy", "Copy", 1, 0, nullptr);
  edit->insertCommand("Edit", "Paste", "Paste", 2, 0, nullptr);
  // A File command in another menu stays out as well.
  edit->insertCommand("File", "Save As", "Save As...", 3, 0, nullptr);
  auto* view = new UMenu("View");
  view->insertCommand("View", "Zoom In", "Zoom In", 0, 0, nullptr);
  view->insertCommand("View", "Zoom Out", "Zoom Out", 1, 0, nullptr);
  bar->addMenu(file);
  bar->addMenu(edit);
  bar->addMenu(view);
  useMenuBar(bar);

  struct Case {
    const char* before; // an item already in the menu, or null
    uint32 flags;
    const char* expected;
  } cases[] = {
      {nullptr, 0, "Edit[Cut, Copy], View - Zoom In"},
      {"Own", 0, "Own, ~-~, Edit[Cut, Copy], View - Zoom In"},
      {"Own", GEditController::kNoContextCommands, "Own"},
  };
  for (const Case& c : cases) {
    controller->setFlags(c.flags);
    auto* menu = new UContextMenu("Popup Menu", window);
    if (c.before) menu->getMenu()->addCommandItem(c.before, 1, nullptr);
    FMessage collect(UContextMenu::kCollectMessage);
    collect.setObject("ContextMenu", menu, false);
    EXPECT_EQ(controller->handleMessage(collect), 1);
    EXPECT_EQ(describe(menu->getMenu()), c.expected);
    menu->dropReference();
  }
  controller->setFlags(0);
  // An item fires its command.
  auto* menu = new UContextMenu("Popup Menu", window);
  FMessage collect(UContextMenu::kCollectMessage);
  collect.setObject("ContextMenu", menu, false);
  controller->handleMessage(collect);
  UMenuItem* zoom = menu->getMenu()->findItemByTitle("View - Zoom In");
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->getTarget(), GCommandManager::get().findCommand("View", "Zoom In"));
  menu->dropReference();
  useMenuBar(nullptr);
  bar->dropReference();
}

TEST_F(EditControllerTest, ContextMenusFollowTheMenuBarsSubmenusAndLeaveOutHiddenEntries) {
  openWindow();
  unit->answered = {{"Edit", "Cut"},     {"Edit", "Copy"},  {"Arrange", "Front"},
                    {"Arrange", "Back"}, {"Align", "Left"}, {"Align", "Right"},
                    {"Order", "Up"}};
  // A menu of the given commands (all of category `category`), each titled by its name.
  const auto menuOf = [](const char* title, const char* category,
                         std::initializer_list<const char*> names) {
    auto* menu = new UMenu(title);
    int32 i = 0;
    for (const char* name : names) menu->insertCommand(category, name, name, i++, 0, nullptr);
    return menu;
  };
  auto* bar = new UMenuBar;
  // Edit: Cut, a hidden Copy and the submenu Arrange, which holds no submenus itself.
  UMenu* edit = menuOf("Edit", "Edit", {"Cut", "Copy"});
  edit->findItemByTitle("Copy")->setFlags(UMenuItem::kHidden, true);
  edit->addItem(menuOf("Arrange", "Arrange", {"Front", "Back"}));
  // Object: the submenu Shape holds two submenus, so it keeps its own level; Empty holds
  // two submenus of commands nobody enables and is dropped.
  auto* object = new UMenu("Object");
  auto* shape = new UMenu("Shape");
  shape->addItem(menuOf("Align", "Align", {"Left", "Right"}));
  shape->addItem(menuOf("Order", "Order", {"Up", "Down"}));
  object->addItem(shape);
  auto* empty = new UMenu("Empty");
  empty->addItem(menuOf("A", "Nobody", {"One"}));
  empty->addItem(menuOf("B", "Nobody", {"Two"}));
  object->addItem(empty);
  bar->addMenu(edit);
  bar->addMenu(object);
  useMenuBar(bar);

  auto* menu = new UContextMenu("Popup Menu", window);
  FMessage collect(UContextMenu::kCollectMessage);
  collect.setObject("ContextMenu", menu, false);
  EXPECT_EQ(controller->handleMessage(collect), 1);
  EXPECT_EQ(describe(menu->getMenu()),
            "Edit - Cut, Arrange[Front, Back], Shape[Align[Left, Right], Order - Up]");
  menu->dropReference();
  useMenuBar(nullptr);
  bar->dropReference();
}

TEST_F(EditControllerTest, WithoutAMenuBarTheCommandManagersCategoriesFillTheContextMenu) {
  openWindow();
  GCommandManager& commands = GCommandManager::get();
  ASSERT_NE(commands.findOrAddCommand("Edit", "Cut", "Cut"), nullptr);
  ASSERT_NE(commands.findOrAddCommand("File", "Save As", "Save As"), nullptr);
  ASSERT_NE(commands.findOrAddCommand("Tool", "Next Tool", "Next Tool"), nullptr);
  ASSERT_NE(commands.findOrAddCommand("Tool", "Previous Tool", "Previous Tool"), nullptr);
  unit->answered = {{"Edit", "Cut"}, {"File", "Save As"}};
  ASSERT_EQ(UController::get().setMenuBar(nullptr), true);
  auto* menu = new UContextMenu("Popup Menu", window);
  menu->getMenu()->addCommandItem("Own", 1, nullptr);
  FMessage collect(UContextMenu::kCollectMessage);
  collect.setObject("ContextMenu", menu, false);
  EXPECT_EQ(controller->handleMessage(collect), 1);
  const std::string items = describe(menu->getMenu());
  // One separator after the menu's own items; one command of a category is one item, the
  // tool commands (the controller enables them all) a submenu; File commands never.
  EXPECT_EQ(items.find("Own, ~-~, "), 0u) << items;
  EXPECT_NE(items.find("Edit - Cut"), std::string::npos) << items;
  EXPECT_EQ(items.find("~-~", 6), std::string::npos) << items;
  const size_t tools = items.find("Tool[");
  ASSERT_NE(tools, std::string::npos) << items;
  EXPECT_NE(items.find("Next Tool", tools), std::string::npos) << items;
  EXPECT_NE(items.find("Previous Tool", tools), std::string::npos) << items;
  EXPECT_EQ(items.find("Save As"), std::string::npos) << items;
  menu->dropReference();
  // While the right click runs, this controller offers nothing and refuses.
}

TEST_F(EditControllerTest, ThePreferenceIsRegisteredOnceAndSetsThePaletteOnRightClick) {
  EXPECT_FALSE(GEditController::registerPreferences()) << "no preference tree";
  auto* manager = new GPreferenceManager;
  GPreferenceManager::setGlobal(manager);
  EXPECT_TRUE(GEditController::registerPreferences());
  EXPECT_TRUE(GEditController::registerPreferences());
  const char* path[] = {"Editing", "Tools", nullptr};
  CmTArray<GPreference*> found;
  ASSERT_TRUE(manager->getPreferences(path, found));
  ASSERT_EQ(found.count(), 1);
  auto* preference = static_cast<GPrefBoolValue*>(CmObjectCast("GPrefBoolValue", found.at(0)));
  ASSERT_NE(preference, nullptr);
  EXPECT_STREQ(preference->getName().text(), "Popup Toolbox on right Click");
  EXPECT_STREQ(preference->getDefaultsGroup().text(), "GEditor");
  EXPECT_STREQ(preference->getDefaultsKey().text(), "Popup Toolbox");
  // Its value is the setting.
  ASSERT_NE(preference->getValue(), nullptr);
  preference->getValue()->setValueNotifying(1);
  EXPECT_TRUE(GEditController::isPopupToolbox());
  preference->getValue()->setValueNotifying(0);
  EXPECT_FALSE(GEditController::isPopupToolbox());
  GPreferenceManager::setGlobal(nullptr);
  manager->dropReference();
}

TEST_F(EditControllerTest, TheToolMenuListsTheVisibleToolsAsToolCommands) {
  // A hidden tool has no item; neither has one without a command name (the size tool).
  sizeTool->setToolFlags(GTool::kHidden);
  for (bool sizeHidden : {true, false}) {
    sizeTool->setToolFlags(sizeHidden ? GTool::kHidden : 0);
    auto* menu = new UMenu("Tools");
    controller->addToolMenuItems(menu);
    ASSERT_EQ(menu->countItems(), 2) << sizeHidden;
    GTool* tools[] = {selectTool, lineTool};
    for (int32 i = 0; i < 2; ++i) {
      UMenuItem* item = menu->getItem(i);
      auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", item->getTarget()));
      ASSERT_NE(command, nullptr) << i;
      EXPECT_STREQ(command->getCategory().text(), "Tool");
      EXPECT_STREQ(command->getName().text(), tools[i]->getName()) << i;
      EXPECT_STREQ(item->getTitle().text(), tools[i]->getTitle()) << i;
      EXPECT_EQ(item->getIcon(), tools[i]->getIcon()) << i;
    }
    menu->dropReference();
  }
}
} // namespace
