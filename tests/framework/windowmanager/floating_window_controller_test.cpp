// A custom view's floating item in a window of its own, with the window manager's start-up
// hooks run: the item's templates reach the window's own controller by the name
// "floating", so a button bound to "window.close" closes the window under a real click.
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "FMessenger.h"
#include "IController.h"
#include "UControl.h"
#include "UCustomView.h"
#include "UCustomViewSettings.h"
#include "UDocWindow.h"
#include "UIWizard.h"
#include "UWindowController.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace {
// The skin text is loaded into a wizard of the fixture's own, and the host view built from it goes
// into a document window. From there the custom view's settings lead to the floating item and its
// window, whose controller is asked for "floating", the word in the data attribute of fBFrame. The
// button in that frame must share its value with the controller found this way. Rounds reuse one
// wizard, so each ends by closing the host window and removing the stored defaults, and the next
// starts with the item showing again.
const char* const kSkin = R"(<resources>
  <customsettings name="csFloatClose" style="extended">
    <customitem name="wA" title="Alpha"/>
    <customitem name="fB" title="Buttons" style="floating"/>
  </customsettings>
</resources>
<templates>
  <template name="wA" size="0,0,90,40"><label size="8,10,74,20" title="Alpha"/></template>
  <template name="fB" size="0,0,120,50"><view name="fBFrame" data="floating" size="0,0,120,50"/></template>
  <template name="fBFrame" size="0,0,120,50"><switch name="window.close" title="Close" style="push" size="10,10,80,24"/></template>
  <template name="wHost" size="0,0,300,60"><customview name="csFloatClose" size="10,10,0,0"/></template>
</templates>)";

class HostController : public IController {
public:
  // Offers no value for any name, so a "window.close" value found on the button cannot have come
  // from the host's controller.
  UValue* getValue(const char*) override { return nullptr; }
};

class FloatingWindowControllerTest : public controltest::InitializedDialogTest {
protected:
  void SetUp() override {
    controltest::InitializedDialogTest::SetUp();
    // setCurrent hands back the wizard that was current, which TearDown needs to put back.
    previous_ = UIWizard::setCurrent(&wizard_);
    ASSERT_TRUE(wizard_.addDescriptionText(kSkin)) << wizard_.getErrorMessage().text();
    forget();
  }
  // window_ is still set here only when a test stopped early, for instance on a failed assertion.
  // The previous wizard is restored last, while wizard_ still exists, so no pointer to a destroyed
  // member stays current.
  void TearDown() override {
    if (window_) window_->close();
    window_ = nullptr;
    forget();
    controltest::InitializedDialogTest::TearDown();
    UIWizard::setCurrent(previous_);
  }
  // Clears the defaults under two keys, the settings' own and the one for the floating item fB.
  // The doubled backslashes are single ones in the key.
  static void forget() {
    FDefaultPool::get().removeDefaults("csFloatClose", 0);
    FDefaultPool::get().removeDefaults("csFloatClose\\fB\\Floating", 0);
  }
  // The host window, shown and painted, and the custom view in it.
  UCustomView* open() {
    window_ = new UDocWindow(URect(150, 150, 470, 330), UWindow::kResizable, "Host");
    // On a null root window_ is already set, so TearDown still closes the host window.
    UView* root = wizard_.createViewFromTemplate("wHost", &controller_);
    if (!root) return nullptr;
    EXPECT_TRUE(window_->addView(root));
    window_->show();
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
    return root->countSubviews() == 1 && root->getSubview(0)->isTypeOf("UCustomView")
               ? static_cast<UCustomView*>(root->getSubview(0))
               : nullptr;
  }
  // Null when the item is unknown, is not an extended one, has no view, or has a view that is in
  // no window. The test relies on this to see that the window has gone.
  static UWindow* floatingWindow(UCustomView* view) {
    UCustomSettingsItem* item = view->getSettings()->findItem("fB");
    auto* ext = item && item->isTypeOf("UExtCustomSettingsItem")
                    ? static_cast<UExtCustomSettingsItem*>(item)
                    : nullptr;
    return ext && ext->itemView ? ext->itemView->getWindow() : nullptr;
  }
  UIWizard wizard_;
  HostController controller_;
  UWindow* window_ = nullptr;

private:
  UIWizard* previous_ = nullptr;
};

TEST_F(FloatingWindowControllerTest, AFloatingItemsButtonsBindToItsWindowsOwnController) {
  ASSERT_NE(UFloatingItemController::getWindowServices(), nullptr);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    UCustomView* view = open();
    ASSERT_NE(view, nullptr);
    UWindow* buttons = floatingWindow(view);
    ASSERT_NE(buttons, nullptr);
    IController* item = buttons->getController();
    ASSERT_NE(item, nullptr);
    IController* floating = item->getController("floating");
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isTypeOf("UFloatingWindowController"));
    EXPECT_EQ(static_cast<UFloatingWindowController*>(floating)->getWindow(), buttons);
    // Other names stay the settings'.
    EXPECT_EQ(item->getController("csFloatClose"), nullptr);
    auto* close = static_cast<UControl*>(
        controltest::findView(buttons, [](UView* v) { return v->isTypeOf("UControl"); }));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getValue(), floating->getValue("window.close"));
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (buttons->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(buttons);
    if (round == 0) windowtest::screenshot(buttons, "floating_window_buttons");

    // A real click on "Close" closes the floating window, which hides its item.
    UPoint p(close->getWidth() / 2, close->getHeight() / 2);
    close->localToScreen(p);
    windowtest::click(p.h, p.v);
    // The close is awaited by asking the settings afresh, because the window and controller
    // pointers taken above may no longer be valid once it happens.
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return floatingWindow(view) == nullptr; }, 8000));
    EXPECT_TRUE(view->getSettings()->findItem("fB")->isHidden());
    EXPECT_EQ(view->getSettings()->getValue("customview.visible.fB")->getValue(), 0);
    window_->close();
    // Cleared by hand, or TearDown would close the same window a second time.
    window_ = nullptr;
    // The loop runs before forget(), so defaults stored while the windows close are removed as
    // well.
    windowtest::runLoopFor(5);
    forget();
  }
}
} // namespace
