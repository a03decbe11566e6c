// A custom view in a document window on the test display with real input: a right click
// opens its settings' menu, and choosing an item there shows or hides that item's view in
// the window. Screenshots before and after (QXM_SCREENSHOTS).
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "FMessenger.h"
#include "IController.h"
#include "MenuTestSupport.h"
#include "UController.h"
#include "UCustomView.h"
#include "UCustomViewSettings.h"
#include "UDocWindow.h"
#include "UIWizard.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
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
  <customsettings name="csSized" style="sizewindow">
    <customitem name="wA" title="Alpha"/>
    <customitem name="wC" title="Gamma"/>
  </customsettings>
</resources>
<templates>
  <template name="wA" size="0,0,90,40"><label size="8,10,74,20" title="Alpha"/></template>
  <template name="wB" size="0,0,90,40"><label size="8,10,74,20" title="Beta"/></template>
  <template name="wC" size="0,0,90,40"><label size="8,10,74,20" title="Gamma"/></template>
  <template name="wHost" size="0,0,300,60"><customview name="csWindow" size="10,10,0,0"/></template>
  <template name="wGroups" size="0,0,300,120"><customview name="csWinGroups" size="10,10,0,0"/></template>
  <template name="wSized" size="0,0,300,60"><customview name="csSized" size="0,0,300,60"/></template>
</templates>)";

class WindowController : public IController {
public:
  UValue* getValue(const char*) override { return nullptr; }
};

class CustomViewWindowTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    controltest::DialogTest::SetUp();
    previous_ = UIWizard::setCurrent(&wizard_);
    ASSERT_TRUE(wizard_.addDescriptionText(kWindowSkin)) << wizard_.getErrorMessage().text();
  }
  void TearDown() override {
    if (window_) window_->close();
    window_ = nullptr;
    controltest::DialogTest::TearDown();
    UIWizard::setCurrent(previous_);
  }
  // The host template in a shown, painted and active window; the custom view in it.
  UCustomView* open(const char* host = "wHost") {
    window_ = new UDocWindow(URect(150, 150, 470, 330), UWindow::kResizable, "Custom view");
    UView* root = wizard_.createViewFromTemplate(host, &controller_);
    EXPECT_NE(root, nullptr);
    if (!root) return nullptr;
    EXPECT_TRUE(window_->addView(root));
    window_->show();
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window_);
    windowtest::runLoopFor(50);
    return root->countSubviews() == 1 && root->getSubview(0)->isTypeOf("UCustomView")
               ? static_cast<UCustomView*>(root->getSubview(0))
               : nullptr;
  }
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
    URect rect;
    controltest::DialogDriver driver({[&] {
                                        UPoint p(x, y);
                                        view->localToScreen(p);
                                        windowtest::click(p.h, p.v, 3);
                                        return true;
                                      },
                                      [&] {
                                        if (!menutest::openItemRect(entry, rect)) return false;
                                        // The whole menu: its entries' rectangles together.
                                        URect menu = rect, other;
                                        for (int32 i = 0; menutest::openItemRect(i, other); ++i)
                                          (void)menu.join(other);
                                        menu.inset(-4);
                                        windowtest::screenshotScreen(
                                            menu, "custom_view_menu_" + std::to_string(entry));
                                        menutest::clickIn(rect);
                                        return true;
                                      },
                                      [&] { return !menutest::openItemRect(0, rect); }});
    driver.start();
    const bool done = windowtest::runLoopUntil([&] { return driver.finished(); }, 8000);
    driver.stop();
    windowtest::runLoopFor(100);
    return done;
  }
  UIWizard wizard_;
  WindowController controller_;
  UWindow* window_ = nullptr;

private:
  UIWizard* previous_ = nullptr;
};

TEST_F(CustomViewWindowTest, TheContextMenuOfARightClickShowsAndHidesItems) {
  FDefaultPool::get().removeDefaults("csWindow", 0);
  UCustomView* view = open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 50));
  windowtest::screenshot(window_, "custom_view_two_items");

  // "Beta" is the menu's second entry.
  ASSERT_TRUE(choose(view, 20, 20, 1));
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(view->getFrame(), URect(10, 10, 280, 50));
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::runLoopFor(50);
  windowtest::screenshot(window_, "custom_view_three_items");

  // "Alpha" hides again, with a click on the item's own view.
  ASSERT_TRUE(choose(view, 200, 30, 0));
  EXPECT_EQ(titles(view), (std::vector<std::string>{"Beta", "Gamma"}));
  EXPECT_TRUE(view->getSettings()->getItem(0)->isHidden());
}

TEST_F(CustomViewWindowTest, SizeWindowSettingsGiveTheWindowTheSizeOfTheContent) {
  FDefaultPool::get().removeDefaults("csSized", 0);
  UCustomView* view = open("wSized");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(window_->getSize(), UPoint(180, 40));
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

TEST_F(CustomViewWindowTest, GroupsShowTheirItemsInRowsAndColumns) {
  FDefaultPool::get().removeDefaults("csWinGroups", 0);
  UCustomView* view = open("wGroups");
  ASSERT_NE(view, nullptr);
  // Alpha beside a column of Beta over Gamma.
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 90));
  windowtest::screenshot(window_, "custom_view_groups");
  // Gamma goes when its value is switched off.
  view->getSettings()->getValue("customview.visible.wC")->setValueNotifying(0);
  gMessenger->flush();
  EXPECT_TRUE(view->getSettings()->findItem("wC")->isHidden());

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
  URect limits;
  window_->getSizeLimits(limits);
  EXPECT_EQ(limits, URect(before.h, before.v, before.h, before.v)) << "items of fixed size";
  view->getSettings()->getValue("customview.visible.wC")->setValueNotifying(0);
  gMessenger->flush();
  EXPECT_EQ(view->getFrame(), URect(10, 10, 190, 50));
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

TEST_F(CustomViewWindowTest, WindowsWithCustomViewsOpenAndCloseManyTimes) {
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
