// A custom view in a document window on the test display with real input: a right click
// opens its settings' menu, and choosing an item there shows or hides that item's view in
// the window. Screenshots before and after (QXM_SCREENSHOTS).
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "IController.h"
#include "IViewServices.h"
#include "MenuTestSupport.h"
#include "UController.h"
#include "UCustomView.h"
#include "UCustomViewSettings.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UIWizard.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {
// Settings and templates are matched by name: a customitem shows the template of the same name,
// and a customview takes the customsettings of its own name. Sizes read as x, y, width, height.
// The item templates wA, wB, wC, gR and gS are 90 by 40, and the frames expected in the tests are
// sums of these numbers. Two items beside each other at (10, 10) give (10, 10, 190, 50), for
// instance, so a changed template size changes the expectations too.
const char* const kWindowSkin = R"(<resources>
  <customsettings name="csWindow" title="Window">
    <customitem name="wA" title="Alpha"/>
    <customitem name="wB" title="Beta" style="hidden"/>
    <customitem name="wC" title="Gamma"/>
  </customsettings>
  <customsettings name="csWinGroups" style="extended">
    <customitem name="wA" title="Alpha" group="main"/>
    <customitem name="wB" title="Beta" group="side"/>
    <customitem name="wC" title="Gamma" group="side"/>
    <customgroup name="main"/>
    <customgroup name="side" parent="main" style="vertical"/>
  </customsettings>
  <customsettings name="csFloat" style="extended">
    <customitem name="wA" title="Alpha"/>
    <customitem name="fP" title="Palette" style="floating"/>
    <customitem name="fS" title="Sizer" style="floating hidden"/>
    <customitem name="wC" title="Gamma"/>
  </customsettings>
  <customsettings name="csFloatGroups" style="extended">
    <customitem name="wA" title="Alpha" group="main"/>
    <customitem name="fP" title="Palette" group="main" style="floating"/>
    <customitem name="wC" title="Gamma" group="main"/>
    <customgroup name="main"/>
  </customsettings>
  <customsettings name="csWinGrow" style="extended">
    <customitem name="gR" title="Growing" group="main" style="sizable"/>
    <customitem name="wA" title="Alpha" group="main" style="hidden"/>
    <customgroup name="main" attach="all"/>
  </customsettings>
  <customsettings name="csWinBeside" style="extended">
    <customitem name="wA" title="Alpha" group="main"/>
    <customitem name="gR" title="Growing" group="side" style="sizable"/>
    <customitem name="gS" title="Stretching" group="side" style="sizable"/>
    <customgroup name="main" attach="all"/>
    <customgroup name="side" parent="main" style="vertical"/>
  </customsettings>
  <customsettings name="csFloatButtons" style="extended">
    <customitem name="wA" title="Alpha"/>
    <customitem name="fB" title="Buttons" style="floating"/>
  </customsettings>
  <customsettings name="csSized" style="sizewindow">
    <customitem name="wA" title="Alpha"/>
    <customitem name="wC" title="Gamma"/>
  </customsettings>
</resources>
<templates>
  <template name="wA" size="0,0,90,40"><label size="8,10,74,20" title="Alpha"/></template>
  <template name="wB" size="0,0,90,40"><label size="8,10,74,20" title="Beta"/></template>
  <template name="wC" size="0,0,90,40"><label size="8,10,74,20" title="Gamma"/></template>
  <template name="fP" size="0,0,120,50"><label size="8,10,104,20" title="Palette"/></template>
  <template name="fS" size="40,60,200,120" title="Sizer window" style="panelstyle sizable"><label size="8,10,104,20" title="Sizer"/></template>
  <template name="wFloat" size="0,0,300,60"><customview name="csFloat" size="10,10,0,0"/></template>
  <template name="wFloatGroups" size="0,0,300,60"><customview name="csFloatGroups" size="10,10,0,0"/></template>
  <template name="gR" size="0,0,90,40" attach="right|bottom"><label size="8,10,74,20" title="Growing"/></template>
  <template name="gS" size="0,0,90,40" attach="right|bottom"><label size="8,10,74,20" title="Stretching"/></template>
  <template name="wBeside" size="0,0,300,60"><customview name="csWinBeside" size="10,10,0,0" attach="all"/></template>
  <template name="fB" size="0,0,120,50"><view name="fBFrame" data="floating" size="0,0,120,50"/></template>
  <template name="fBFrame" size="0,0,120,50"><switch name="window.close" title="Close" style="push" size="10,10,80,24"/></template>
  <template name="wFloatButtons" size="0,0,300,60"><customview name="csFloatButtons" size="10,10,0,0"/></template>
  <template name="wGrow" size="0,0,300,60"><customview name="csWinGrow" size="10,10,0,0" attach="all"/></template>
  <template name="wHost" size="0,0,300,60"><customview name="csWindow" size="10,10,0,0"/></template>
  <template name="wGroups" size="0,0,300,120"><customview name="csWinGroups" size="10,10,0,0"/></template>
  <template name="wSized" size="0,0,300,60"><customview name="csSized" size="0,0,300,60"/></template>
</templates>)";

// Serves the host templates as a controller that knows no values: it answers null for every name.
// What the tests switch on and off comes from the custom view's settings, not from here.
class WindowController : public IController {
public:
  UValue* getValue(const char*) override { return nullptr; }
};

// Keeps one host window at a time in window_. A test that closes the window itself must set
// window_ to null afterwards, because TearDown closes whatever is still there and open()
// overwrites the pointer without closing.
class CustomViewWindowTest : public controltest::DialogTest {
protected:
  // The wizard becomes the current one before the skin is added. If the skin does not parse, the
  // ASSERT ends SetUp, and googletest then skips the test's body but still runs TearDown, which
  // copes with a null window_.
  void SetUp() override {
    controltest::DialogTest::SetUp();
    previous_ = UIWizard::setCurrent(&wizard_);
    ASSERT_TRUE(wizard_.addDescriptionText(kWindowSkin)) << wizard_.getErrorMessage().text();
  }
  // The order matters: the window goes first, while the wizard that built its views is still the
  // current one and the controller is alive. The former wizard comes back last, so that no pointer
  // to wizard_ stays behind once the fixture is destroyed.
  void TearDown() override {
    if (window_) window_->close();
    window_ = nullptr;
    controltest::DialogTest::TearDown();
    UIWizard::setCurrent(previous_);
  }
  // The host template in a shown, painted and active window; the custom view in it.
  // A stretching host follows the window's size; the window has the style given.
  UCustomView* open(const char* host = "wHost", bool stretching = false,
                    uint32 style = UWindow::kResizable) {
    // The window is 320 by 180 at (150, 150), larger than the host templates. It is kept in
    // window_ before anything can fail, so that TearDown closes it also when this method returns
    // early.
    window_ = new UDocWindow(URect(150, 150, 470, 330), style, "Custom view");
    UView* root = wizard_.createViewFromTemplate(host, &controller_);
    EXPECT_NE(root, nullptr);
    if (!root) return nullptr;
    // Attached to all sides, the root follows each change of the window's size; without this a
    // resize would leave the custom view inside it as it was.
    if (stretching) root->setAttachment(static_cast<uint16>(UView::kAttachAll));
    EXPECT_TRUE(window_->addView(root));
    window_->show();
    // A window that is never painted is recorded as a failure, but the method goes on, so the
    // caller still gets its view and can report more.
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window_);
    windowtest::runLoopFor(50);
    // The cast is made only after the count and the type are checked. A host with another
    // structure gives null, which the tests catch with an ASSERT before they use the view.
    return root->countSubviews() == 1 && root->getSubview(0)->isTypeOf("UCustomView")
               ? static_cast<UCustomView*>(root->getSubview(0))
               : nullptr;
  }
  // Reads the title of each item's first subview, which is the label in the skin's item templates;
  // an item without subviews gives an empty string. It looks one level deep, so it suits settings
  // without groups, where the items are direct children of the custom view. The order is that of
  // the subviews.
  static std::vector<std::string> titles(UCustomView* view) {
    std::vector<std::string> out;
    for (int32 i = 0; i < view->countSubviews(); ++i) {
      UView* item = view->getSubview(i);
      out.push_back(item->countSubviews() ? item->getSubview(0)->titleString().text() : "");
    }
    return out;
  }
  // Right-clicks the custom view at (x, y) and chooses the open menu's entry.
  bool choose(UCustomView* view, int32 x, int32 y, int32 entry) {
    // Shared by the steps below: the second one fills it with the rectangle of the chosen entry
    // and clicks there, the last one only uses it to ask whether a menu is still open.
    URect rect;
    controltest::DialogDriver driver({[&] {
                                        UPoint p(x, y);
                                        // The click needs screen coordinates, while x and y are
                                        // relative to the custom view.
                                        view->localToScreen(p);
                                        windowtest::click(p.h, p.v, 3);
                                        return true;
                                      },
                                      [&] {
                                        // As long as no menu is open there is no rectangle for the
                                        // entry, and the step reports that it is not done. Entries
                                        // count from 0, so entry 1 is the second item of the
                                        // settings.
                                        if (!menutest::openItemRect(entry, rect)) return false;
                                        // The whole menu: its entries' rectangles together.
                                        URect menu = rect, other;
                                        // The menu's length is not known here; the loop ends at
                                        // the first index that has no rectangle.
                                        for (int32 i = 0; menutest::openItemRect(i, other); ++i)
                                          (void)menu.join(other);
                                        // A negative inset enlarges the rectangle, here by 4 on
                                        // each side, so that the picture takes in the menu's edge.
                                        // The picture must be taken before the click, which closes
                                        // the menu.
                                        menu.inset(-4);
                                        windowtest::screenshotScreen(
                                            menu, "custom_view_menu_" + std::to_string(entry));
                                        menutest::clickIn(rect);
                                        return true;
                                      },
                                      [&] { return !menutest::openItemRect(0, rect); }});
    driver.start();
    // The limit keeps a menu that never opens from hanging the test: the result is then false, and
    // the caller's ASSERT reports it.
    const bool done = windowtest::runLoopUntil([&] { return driver.finished(); }, 8000);
    // The steps hold references to locals of this method, so the driver is stopped before they go
    // out of scope, also after a timeout.
    driver.stop();
    windowtest::runLoopFor(100);
    return done;
  }
  // The floating item's window, or null.
  static UWindow* floatingWindow(UCustomView* view, const char* item) {
    // Null covers several cases: an unknown item, an item of plain settings, which has no view
    // pointer of this kind, and an extended item without a view, such as a hidden one. The type is
    // checked before the cast.
    UCustomSettingsItem* found = view->getSettings()->findItem(item);
    auto* ext = found && found->isTypeOf("UExtCustomSettingsItem")
                    ? static_cast<UExtCustomSettingsItem*>(found)
                    : nullptr;
    return ext && ext->itemView ? ext->itemView->getWindow() : nullptr;
  }
  static bool painted(UWindow* window) {
    return windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; });
  }
  // Reads the value by which an item is shown or hidden, 1 for visible and 0 for hidden. The item
  // must exist in the settings, since the value found is used without a check.
  static int32 visibleValue(UCustomView* view, const char* item) {
    return static_cast<int32>(view->getSettings()
                                  ->getValue(("customview.visible." + std::string(item)).c_str())
                                  ->getValue());
  }
  UIWizard wizard_;
  WindowController controller_;
  // Null while no window is open. The fixture ends a window with close() and never deletes it.
  UWindow* window_ = nullptr;

private:
  // The wizard that was current before SetUp, put back by TearDown.
  UIWizard* previous_ = nullptr;
};

TEST_F(CustomViewWindowTest, TheContextMenuOfARightClickShowsAndHidesItems) {
  // State stored earlier under this name would override the skin's start state. With it removed,
  // Beta begins hidden as its style says.
  FDefaultPool::get().removeDefaults("csWindow", 0);
  UCustomView* view = open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Alpha", "Gamma"}));
  // Two items of 90 by 40 in a row: 10 + 2 * 90 = 190 and 10 + 40 = 50. The view takes its size
  // from its items, as the host template gives it none.
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 50));
  windowtest::screenshot(window_, "custom_view_two_items");

  // "Beta" is the menu's second entry.
  ASSERT_TRUE(choose(view, 20, 20, 1));
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  // The third item makes the view 90 wider: 10 + 3 * 90 = 280.
  EXPECT_EQ(view->getFrame(), URect(10, 10, 280, 50));
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::runLoopFor(50);
  windowtest::screenshot(window_, "custom_view_three_items");

  // "Alpha" hides again, with a click on the item's own view.
  ASSERT_TRUE(choose(view, 200, 30, 0));
  // The click at x = 200 falls into the third item, which spans 180 to 270, so the menu opens from
  // any item's area and not just from the item it is about to hide.
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Beta", "Gamma"}));
  // A hidden item loses its view but stays in the settings at its old index, so the menu can offer
  // it again.
  EXPECT_TRUE(view->getSettings()->getItem(0)->isHidden());
}

// A right click opens the settings menu unless Alt and Ctrl are both held; other buttons
// never do.
TEST_F(CustomViewWindowTest, ARightClickWithAltAndCtrlHeldOpensNoMenu) {
  FDefaultPool::get().removeDefaults("csWindow", 0);
  UCustomView* view = open();
  ASSERT_NE(view, nullptr);
  IViewServices& services = IViewServices::get();
  struct Case {
    const char* name;
    int32 buttons;
    int32 modifiers;
    bool menu;
  };
  // Each modifier is tried alone as well as both together, so that a check for either key instead
  // of both would fail here.
  const Case cases[] = {
      {"right", IViewServices::kRightButton, 0, true},
      {"right with Alt", IViewServices::kRightButton, IViewServices::kAlt, true},
      {"right with Ctrl", IViewServices::kRightButton, IViewServices::kCtrl, true},
      {"right with Alt and Ctrl", IViewServices::kRightButton,
       IViewServices::kAlt | IViewServices::kCtrl, false},
      {"left", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool opened = false;
    URect rect;
    // The single step both notes that a menu came up and dismisses it with Escape, so that no item
    // changes and each case starts from the same two items.
    controltest::DialogDriver driver({[&] {
      if (!menutest::openItemRect(0, rect)) return false;
      opened = true;
      windowtest::pressKey("Escape");
      return true;
    }});
    // The driver has to be running before the press, because nothing else closes a menu that opens
    // in the course of onMouseDown.
    driver.start();
    // The handler is called directly, so the button and modifier state it looks at is set by hand
    // first.
    services.setLastMouseButtons(c.buttons);
    services.setModifierFlags(c.modifiers);
    (void)view->onMouseDown(UPoint(20, 20));
    // Reset at once, so that the pretended keys and button do not carry over into the next case or
    // into real input.
    services.setModifierFlags(0);
    services.setLastMouseButtons(0);
    // Gives a menu time to show up; in the cases that expect none, this wait is what makes the
    // missing menu count.
    windowtest::runLoopFor(200);
    // In a case without a menu the step never finishes, and it refers to opened and rect, which
    // end with this round.
    driver.stop();
    EXPECT_EQ(opened, c.menu);
    EXPECT_EQ(titles(view), (std::vector<std::string>{"Alpha", "Gamma"})) << "nothing chosen";
  }
}

TEST_F(CustomViewWindowTest, SizeWindowSettingsGiveTheWindowTheSizeOfTheContent) {
  FDefaultPool::get().removeDefaults("csSized", 0);
  UCustomView* view = open("wSized");
  ASSERT_NE(view, nullptr);
  // The sizewindow style makes the window as large as the two items, 2 * 90 by 40, instead of the
  // 320 by 180 it was created with or the 300 by 60 of the template.
  EXPECT_EQ(window_->getSize(), UPoint(180, 40));
  // Item commands count from 1, unlike the menu entries used by choose(), which count from 0:
  // command 1 hides Alpha, and Gamma alone leaves a window of 90 by 40.
  view->getSettings()->handleMenuCommand(1);
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Gamma"}));
  EXPECT_EQ(window_->getSize(), UPoint(90, 40));
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::screenshot(window_, "custom_view_sized_window");
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csSized", 0);
}

// Extended settings keep the place of their window with their state: restoring the state
// when the view is built moves the window there, and storing it records where the window is
// now. Plain settings store no place.
TEST_F(CustomViewWindowTest, ExtendedSettingsStoreAndRestoreTheirWindowsPlace) {
  FDefaultPool::get().removeDefaults("csWinGroups", 0);
  FDefaultPool::get().removeDefaults("csWindow", 0);
  // The place has to be in the pool before the window is opened, as it is read while the view is
  // being built. It differs from the (150, 150) that open() uses, so the next check can only pass
  // if the stored place was applied.
  FDefaultPool::get().setObject("csWinGroups", "WindowPos", new UPoint(230, 210), 0);
  UCustomView* view = open("wGroups");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(window_->getPosition(), UPoint(230, 210));
  ASSERT_TRUE(window_->moveTo(UPoint(260, 240)));
  // Read back rather than assumed to be (260, 240), so that the comparison holds also if the
  // system places the window a little differently.
  const UPoint now = window_->getPosition();
  view->getSettings()->saveState();
  // The entry is asked for with its type name, which is what allows the cast; a missing entry
  // gives null, checked before it is used.
  auto* stored =
      static_cast<UPoint*>(FDefaultPool::get().getObject("csWinGroups", "WindowPos", "UPoint", 0));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(*stored, now);
  EXPECT_NE(FDefaultPool::get().getObject("csWinGroups", "Setup", "FAttributes", 0), nullptr);
  window_->close();
  window_ = nullptr;

  UCustomView* plain = open("wHost");
  ASSERT_NE(plain, nullptr);
  plain->getSettings()->saveState();
  EXPECT_EQ(FDefaultPool::get().getObject("csWindow", "WindowPos", "UPoint", 0), nullptr);
  // Both kinds of settings store their items' state as "Setup", so the missing place above is not
  // just the result of nothing having been saved.
  EXPECT_NE(FDefaultPool::get().getObject("csWindow", "Setup", "FAttributes", 0), nullptr);
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csWinGroups", 0);
  FDefaultPool::get().removeDefaults("csWindow", 0);
}

TEST_F(CustomViewWindowTest, GroupsShowTheirItemsInRowsAndColumns) {
  FDefaultPool::get().removeDefaults("csWinGroups", 0);
  UCustomView* view = open("wGroups");
  ASSERT_NE(view, nullptr);
  // Alpha beside a column of Beta over Gamma.
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 90));
  windowtest::screenshot(window_, "custom_view_groups");
  // Gamma goes when its value is switched off.
  view->getSettings()->getValue("customview.visible.wC")->setValueNotifying(0);
  // The change of the value reaches the settings through the messenger. Delivering the pending
  // messages here lets the checks that follow see the result without running the event loop.
  gMessenger->flush();
  EXPECT_TRUE(view->getSettings()->findItem("wC")->isHidden());

  // Beta still holds the column's width, so only the height shrinks, from 80 to 40.
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 50));
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::runLoopFor(50);
  windowtest::screenshot(window_, "custom_view_groups_hidden");
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csWinGroups", 0);
}

TEST_F(CustomViewWindowTest, GroupsGiveTheirWindowItsSizeLimitsAndResizeIt) {
  FDefaultPool::get().removeDefaults("csWinGroups", 0);
  UCustomView* view = open("wGroups");
  ASSERT_NE(view, nullptr);
  const UPoint before = window_->getSize();
  // The limits pack four numbers into a rectangle: left and top are the smallest width and height,
  // right and bottom the largest. Equal pairs mean that the window cannot be resized in that
  // direction.
  URect limits;
  window_->getSizeLimits(limits);
  EXPECT_EQ(limits, URect(before.h, before.v, before.h, before.v)) << "items of fixed size";
  view->getSettings()->getValue("customview.visible.wC")->setValueNotifying(0);
  gMessenger->flush();
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 50));
  // The window follows the groups by the difference and not by their total size: without Gamma it
  // loses the 40 of one item, and it gets them back below.
  EXPECT_EQ(window_->getSize(), UPoint(before.h, before.v - 40));
  window_->getSizeLimits(limits);
  EXPECT_EQ(limits, URect(before.h, before.v - 40, before.h, before.v - 40));
  view->getSettings()->getValue("customview.visible.wC")->setValueNotifying(1);
  gMessenger->flush();
  EXPECT_EQ(window_->getSize(), before);
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csWinGroups", 0);
}

TEST_F(CustomViewWindowTest, AUserResizeStretchesTheSizableItemsOfGroups) {
  FDefaultPool::get().removeDefaults("csWinBeside", 0);
  UCustomView* view = open("wBeside", true, UWindow::kResizable | UWindow::kSizeGrip);
  ASSERT_NE(view, nullptr);
  // The views are nested: the custom view holds the group main, which holds Alpha and the group
  // side, which holds the two sizable items. Each count is asserted before the next level is
  // fetched by index.
  ASSERT_EQ(view->countSubviews(), 1);
  UView* main = view->getSubview(0);
  ASSERT_EQ(main->countSubviews(), 2);
  UView* side = main->getSubview(1);
  ASSERT_EQ(side->countSubviews(), 2);
  // Alpha beside the column of the two sizable items.
  EXPECT_EQ(side->getFrame(), URect(90, 0, 180, 80));
  URect limits;
  window_->getSizeLimits(limits);
  EXPECT_EQ(limits.right, UCustomGroupView::kUnlimited) << "the column may grow";
  windowtest::screenshot(window_, "custom_view_resize_before");
  // Taken once before the loop, so that the expected width is always reckoned from the first size,
  // while the wanted size is reckoned from the current one.
  const UPoint before = window_->getSize();
  // Wider by the user's hand, then back: the column's items stretch (they do not move), and
  // Alpha keeps its place and size.
  for (int32 dw : {60, -60}) {
    SCOPED_TRACE(dw);
    const UPoint want(window_->getSize().h + dw, before.v);
    windowtest::resizeBy(window_, dw, 0);
    // The resize is done by input and takes effect some time later, so the loop runs until the
    // window has exactly the wanted width and its old height.
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return window_->getSize() == want; }, 8000))
        << window_->getSize().h << "x" << window_->getSize().v;
    // The whole change goes to the column: 60 wider gives 90 + 60 = 150, so side ends at 90 + 150
    // = 240. After -60 the window is back at its first width, and the column is 90 wide again.
    const int32 width = 90 + (want.h - before.h);
    // Alpha is as high as the row, 80, though its template says 40.
    EXPECT_EQ(main->getSubview(0)->getFrame(), URect(0, 0, 90, 80));
    EXPECT_EQ(side->getFrame(), URect(90, 0, 90 + width, 80));
    // These frames are relative to side, so they start at 0 and not at 90.
    EXPECT_EQ(side->getSubview(0)->getFrame(), URect(0, 0, width, 40));
    EXPECT_EQ(side->getSubview(1)->getFrame(), URect(0, 40, width, 80));
    ASSERT_TRUE(painted(window_));
    windowtest::runLoopFor(50);
    if (dw > 0) windowtest::screenshot(window_, "custom_view_resize_wider");
  }
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csWinBeside", 0);
}

TEST_F(CustomViewWindowTest, FloatingItemsOpenInWindowsOfTheirOwn) {
  FDefaultPool::get().removeDefaults("csFloat", 0);
  // Each floating window keeps its state under a name of its own, made of the settings and the
  // item. It is cleared separately, as a remembered place would replace the template's, which is
  // checked further down.
  FDefaultPool::get().removeDefaults("csFloat\\fP\\Floating", 0);
  FDefaultPool::get().removeDefaults("csFloat\\fS\\Floating", 0);
  UCustomView* view = open("wFloat");
  ASSERT_NE(view, nullptr);
  // The floating item takes no room in the custom view.
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 50));
  UWindow* palette = floatingWindow(view, "fP");
  ASSERT_NE(palette, nullptr);
  EXPECT_NE(palette, window_);
  EXPECT_EQ(visibleValue(view, "fP"), 1);
  EXPECT_EQ(visibleValue(view, "fS"), 0);
  // A hidden floating item has no window at all, not merely an invisible one.
  EXPECT_EQ(floatingWindow(view, "fS"), nullptr);
  ASSERT_TRUE(painted(palette));
  windowtest::screenshot(palette, "custom_view_floating_palette");

  // Showing the hidden one through its value opens its window too.
  view->getSettings()->getValue("customview.visible.fS")->setValueNotifying(1);
  gMessenger->flush();
  UWindow* sizer = floatingWindow(view, "fS");
  ASSERT_NE(sizer, nullptr);
  EXPECT_EQ(visibleValue(view, "fS"), 1);
  ASSERT_TRUE(painted(sizer));
  windowtest::screenshot(sizer, "custom_view_floating_sizer");

  // Without a title of its own a window is titled with the application and the item; the
  // style is the template's (a panel's without one), its place always remembered and its
  // size when it can be sized; a template placed away from (0, 0) puts its window there.
  struct Case {
    UWindow* window;
    std::string title;
    uint32 style;
    std::string stateName;
    UPoint size;
  };
  const std::string application = FNPath::getApplicationName().text();
  // The palette's template has neither title nor style, so it gets the composed title and does not
  // store its size. The sizer's template has both: its sizable style adds kResizable and with it
  // kStoreSize. The sizes are those of the templates.
  const Case cases[] = {
      {palette, application + " - Palette", 0xD2 | UWindow::kStoreLocation, "csFloat\\fP\\Floating",
       UPoint(120, 50)},
      {sizer, "Sizer window",
       0xD2 | UWindow::kResizable | UWindow::kStoreLocation | UWindow::kStoreSize,
       "csFloat\\fS\\Floating", UPoint(200, 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stateName);
    EXPECT_EQ(c.window->titleString().text(), c.title);
    EXPECT_EQ(c.window->getStyle(), c.style);
    EXPECT_EQ(c.window->getStateName().text(), c.stateName);
    EXPECT_EQ(c.window->getSize(), c.size);
    // The item's views ask their controller whether they float; the custom view's do not.
    IController* floating = c.window->getController();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->testCondition("isFloatingItem"));
    EXPECT_FALSE(view->getSettings()->testCondition("isFloatingItem"));
  }
  // The place comes from the x and y of the template's size, 40 and 60.
  EXPECT_EQ(sizer->getPosition(), UPoint(40, 60));

  // A rebuild of the custom view keeps the floating windows open.
  view->getSettings()->handleMenuCommand(UCustomViewSettings::kShowAll);
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Alpha", "Gamma"}));
  // The windows are looked up anew through their items, which also proves that the items still
  // refer to them after the rebuild.
  EXPECT_NE(floatingWindow(view, "fP"), nullptr);
  EXPECT_NE(floatingWindow(view, "fS"), nullptr);
  EXPECT_EQ(visibleValue(view, "fP"), 1);
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csFloat", 0);
}

// The window's own controller comes from the window manager above; without it "floating"
// is the settings' name like any other, and the item's buttons bind to nothing of the
// window.
TEST_F(CustomViewWindowTest, WithoutTheWindowManagerAFloatingWindowHasNoControllerOfItsOwn) {
  // The program links the window manager, whose start-up installs the services when a test
  // before this one ran the initializers: take them away for this test.
  struct NoServices {
    // The initializer runs before the constructor's body, so the services are saved before they
    // are taken away. The destructor puts them back however the test ends, also when an ASSERT
    // returns early.
    IFloatingWindowServices* saved = UFloatingItemController::getWindowServices();
    NoServices() { UFloatingItemController::setWindowServices(nullptr); }
    ~NoServices() { UFloatingItemController::setWindowServices(saved); }
  } noServices;
  FDefaultPool::get().removeDefaults("csFloatButtons", 0);
  FDefaultPool::get().removeDefaults("csFloatButtons\\fB\\Floating", 0);
  UCustomView* view = open("wFloatButtons");
  ASSERT_NE(view, nullptr);
  UWindow* buttons = floatingWindow(view, "fB");
  ASSERT_NE(buttons, nullptr);
  IController* floating = buttons->getController();
  ASSERT_NE(floating, nullptr);
  // The template asks for a controller named "floating" for its inner view. Without the services
  // there is none, and the value behind the button is not found either.
  EXPECT_EQ(floating->getController("floating"), nullptr);
  EXPECT_EQ(floating->getValue("window.close"), nullptr);
  // Finds the button by type, as its value is missing and cannot lead to it.
  UView* close = controltest::findView(buttons, [](UView* v) { return v->isTypeOf("UControl"); });
  ASSERT_NE(close, nullptr) << "the button is built all the same";
  ASSERT_TRUE(painted(buttons));
  windowtest::screenshot(buttons, "custom_view_floating_buttons_unbound");
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csFloatButtons", 0);
}

TEST_F(CustomViewWindowTest, ClosingAFloatingWindowHidesItsItemAndItsPlaceIsRemembered) {
  FDefaultPool::get().removeDefaults("csFloat", 0);
  FDefaultPool::get().removeDefaults("csFloat\\fP\\Floating", 0);
  UCustomView* view = open("wFloat");
  ASSERT_NE(view, nullptr);
  UWindow* palette = floatingWindow(view, "fP");
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(palette->moveTo(UPoint(230, 240)));
  // The place actually reached is kept for the comparison with the window that opens later.
  const UPoint moved = palette->getPosition();
  palette->close();
  // Closing takes effect at once: the item, its view and its value are checked without a flush,
  // unlike a change made through the value.
  EXPECT_TRUE(view->getSettings()->findItem("fP")->isHidden());
  EXPECT_EQ(floatingWindow(view, "fP"), nullptr);
  EXPECT_EQ(visibleValue(view, "fP"), 0);

  view->getSettings()->getValue("customview.visible.fP")->setValueNotifying(1);
  gMessenger->flush();
  // Showing the item makes a new window, so the old pointer must be replaced and not used again.
  // The place comes back through the state that the window stores under its name.
  palette = floatingWindow(view, "fP");
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->getPosition(), moved);
  EXPECT_FALSE(view->getSettings()->findItem("fP")->isHidden());
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csFloat", 0);
  FDefaultPool::get().removeDefaults("csFloat\\fP\\Floating", 0);
}

TEST_F(CustomViewWindowTest, AFloatingWindowOffersTheSettingsMenuOnARightClick) {
  FDefaultPool::get().removeDefaults("csFloat", 0);
  UCustomView* view = open("wFloat");
  ASSERT_NE(view, nullptr);
  UWindow* palette = floatingWindow(view, "fP");
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(painted(palette));
  windowtest::activate(palette);
  // The window's menu holds the settings' menu; its second entry is the palette itself.
  URect rect;
  controltest::DialogDriver driver({[&] {
                                      // A point inside the palette of 120 by 50 but below its
                                      // label, which ends at 30.
                                      UPoint p(60, 40);
                                      palette->localToScreen(p);
                                      windowtest::click(p.h, p.v, 3);
                                      return true;
                                    },
                                    [&] {
                                      if (!menutest::openItemRect(0, rect)) return false;
                                      menutest::clickIn(rect);
                                      return true;
                                    },
                                    [&] {
                                      // The settings' menu is open: four items and more.
                                      if (!menutest::openItemRect(4, rect)) return false;
                                      URect menu, other;
                                      // The first rectangle is assigned and the others are joined
                                      // to it, so the empty starting rectangle does not count. The
                                      // comma expression gives both branches a value of the same
                                      // type.
                                      for (int32 i = 0; menutest::openItemRect(i, other); ++i)
                                        (void)(i == 0 ? (menu = other, true) : menu.join(other));
                                      menu.inset(-4);
                                      windowtest::screenshotScreen(menu,
                                                                   "custom_view_floating_menu");
                                      if (!menutest::openItemRect(1, rect)) return false;
                                      menutest::clickIn(rect);
                                      return true;
                                    },
                                    [&] { return !menutest::openItemRect(0, rect); }});
  driver.start();
  // Waits for the closed menu and for the window's end together, because the menu can be gone
  // before the chosen command has hidden the item.
  const bool done = windowtest::runLoopUntil(
      [&] { return driver.finished() && floatingWindow(view, "fP") == nullptr; }, 8000);
  driver.stop();
  EXPECT_TRUE(done);
  EXPECT_TRUE(view->getSettings()->findItem("fP")->isHidden());
  EXPECT_EQ(visibleValue(view, "fP"), 0);
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csFloat", 0);
}

TEST_F(CustomViewWindowTest, FloatingItemsOfGroupsTakeNoPlaceInTheirGroup) {
  FDefaultPool::get().removeDefaults("csFloatGroups", 0);
  UCustomView* view = open("wFloatGroups");
  ASSERT_NE(view, nullptr);
  // Only Alpha and Gamma count for the row, 2 * 90 wide, although Palette stands between them in
  // the same group. The same frame is expected again at the end, after the item was hidden and
  // shown.
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 50));
  UWindow* palette = floatingWindow(view, "fP");
  ASSERT_NE(palette, nullptr);
  // Hidden and shown again, it comes back in a window, not in the group.
  view->getSettings()->getValue("customview.visible.fP")->setValueNotifying(0);
  gMessenger->flush();
  EXPECT_EQ(floatingWindow(view, "fP"), nullptr);
  view->getSettings()->getValue("customview.visible.fP")->setValueNotifying(1);
  gMessenger->flush();
  EXPECT_NE(floatingWindow(view, "fP"), nullptr);
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 50));
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csFloatGroups", 0);
}

TEST_F(CustomViewWindowTest, FloatingWindowsCloseWhenTheirSettingsGo) {
  // The host's window goes first, many times over: its settings take their floating
  // windows with them.
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    FDefaultPool::get().removeDefaults("csFloat", 0);
    // Counted anew in each round, so that other windows on the desktop do not matter and a window
    // left over from one round is not blamed on the next.
    const size_t before = UDesktop::get().getWindows().size();
    UCustomView* view = open("wFloat");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(floatingWindow(view, "fP"), nullptr);
    // Two more: the host and the palette. The sizer is hidden in the skin and opens none.
    EXPECT_EQ(UDesktop::get().getWindows().size(), before + 2);
    window_->close();
    window_ = nullptr;
    // Checked before the loop runs again: the floating window must be gone by the time close()
    // returns.
    EXPECT_EQ(UDesktop::get().getWindows().size(), before);
    // Gives anything still queued for the closed windows a chance to run, so that a late use of
    // them would show up within the round.
    windowtest::runLoopFor(5);
  }
  FDefaultPool::get().removeDefaults("csFloat", 0);
}

TEST_F(CustomViewWindowTest, OnlyAWindowOfUnlimitedSizeMayBeMaximised) {
  FDefaultPool::get().removeDefaults("csWinGrow", 0);
  UCustomView* view = open("wGrow", true);
  ASSERT_NE(view, nullptr);
  URect limits;
  window_->getSizeLimits(limits);
  EXPECT_EQ(limits.right, UCustomGroupView::kUnlimited);
  EXPECT_EQ(limits.bottom, UCustomGroupView::kUnlimited);
  EXPECT_NE(window_->getStyle() & UWindow::kMayMaximize, 0u);
  ASSERT_TRUE(window_->setMaximized(true));
  // The new state may arrive only with later events, so the test waits for it instead of checking
  // at once.
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return window_->isMaximized(); }));
  ASSERT_TRUE(painted(window_));
  // The screen position of the window's origin while maximised, noted now because the restored
  // frame is compared with it below.
  UPoint maximizedCorner(0, 0);
  window_->localToScreen(maximizedCorner);

  // Alpha's fixed height limits the window: it leaves the maximised state where it was
  // and may not be maximised again.
  view->getSettings()->getValue("customview.visible.wA")->setValueNotifying(1);
  gMessenger->flush();
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return !window_->isMaximized(); }));
  EXPECT_EQ(window_->getStyle() & UWindow::kMayMaximize, 0u);
  window_->getSizeLimits(limits);
  EXPECT_EQ(limits.right, UCustomGroupView::kUnlimited);
  // The width stays unlimited because the growing item can still stretch beside Alpha; only the
  // height of the row is bounded.
  EXPECT_LT(limits.bottom, UCustomGroupView::kUnlimited);
  EXPECT_LE(window_->getHeight(), limits.bottom);
  // The frame keeps the maximised frame's corner as far as the screen lets it (a
  // maximised Windows frame starts outside the screen by its border).
  UPoint corner(0, 0);
  window_->localToScreen(corner);
  const UPoint at = window_->getPosition();
  URect screen;
  UDesktop::getMainScreenRect(screen);
  // corner - at is the offset from the frame's position to the window's origin. Taking it from the
  // maximised origin gives the expected frame, held inside the screen. With an origin of (0, 23),
  // an offset of (8, 31) and a screen starting at (0, 0), this is (-8, -8), which becomes (0, 0).
  EXPECT_EQ(at, UPoint(std::max<int32>(screen.left, maximizedCorner.h - (corner.h - at.h)),
                       std::max<int32>(screen.top, maximizedCorner.v - (corner.v - at.v))));
  // Asks for a repaint directly, so that the picture shows the window in its new size.
  FMessage redraw("redrawWindow");
  (void)window_->handleMessage(redraw);
  ASSERT_TRUE(painted(window_));
  windowtest::screenshot(window_, "custom_view_left_maximized");

  // Without Alpha the window may be maximised again.
  view->getSettings()->getValue("customview.visible.wA")->setValueNotifying(0);
  gMessenger->flush();
  EXPECT_NE(window_->getStyle() & UWindow::kMayMaximize, 0u);
  ASSERT_TRUE(window_->setMaximized(true));
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return window_->isMaximized(); }));
  // A grouped build sizes the window: a maximised one is restored first, also when its
  // limits stay unlimited (the default shows the growing item alone).
  view->getSettings()->handleMenuCommand(UCustomViewSettings::kRestoreDefault);
  EXPECT_TRUE(view->getSettings()->findItem("wA")->isHidden());
  // Checked without a wait: the restore happens within the command itself, and the window may be
  // maximised again afterwards because Alpha is hidden by default.
  EXPECT_FALSE(window_->isMaximized());
  EXPECT_NE(window_->getStyle() & UWindow::kMayMaximize, 0u);
  window_->close();
  window_ = nullptr;
  FDefaultPool::get().removeDefaults("csWinGrow", 0);
}

TEST_F(CustomViewWindowTest, WindowsWithCustomViewsOpenAndCloseManyTimes) {
  // The stored state is cleared only after the last round, so each round also builds on whatever
  // the one before left under this name and must still show the same two items.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    UCustomView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->countSubviews(), 2);
    window_->close();
    window_ = nullptr;
    windowtest::runLoopFor(5);
  }
  FDefaultPool::get().removeDefaults("csWindow", 0);
}
} // namespace
