// The setup dialog under real input: a right click on a custom view in a document window,
// "Setup..." in its menu, then clicks on the dialog's tables and buttons show a hidden
// item, move it up and close the dialog with OK; the custom view behind follows each step.
// The host window may go while the dialog runs. Screenshots with QXM_SCREENSHOTS.
#include "CustomViewSetupTestSupport.h"
#include "FDefaultPool.h"
#include "MenuTestSupport.h"
#include "UCustomSettingsDlgController.h"
#include "UCustomView.h"
#include "UCustomViewSettings.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "UModalDialog.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using Strings = std::vector<std::string>;
using controltest::buttonTitled;
using controltest::DialogDriver;
using controltest::findView;
// The menu's "Setup..." entry: six items, a separator, "Show All", "Default", a separator.
constexpr int32 kSetupEntry = 10;

class SetupInputTest : public customviewtest::SetupFixture {
protected:
  void TearDown() override {
    if (window_) window_->close();
    window_ = nullptr;
    SetupFixture::TearDown();
  }
  UCustomView* open() {
    window_ = new UDocWindow(URect(120, 120, 620, 220), UWindow::kResizable, "Custom view");
    UView* root = wizard.createViewFromTemplate("sHost", &controller);
    EXPECT_NE(root, nullptr);
    if (!root) return nullptr;
    EXPECT_TRUE(window_->addView(root));
    window_->show();
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window_);
    return root->countSubviews() == 1 && root->getSubview(0)->isTypeOf("UCustomView")
               ? static_cast<UCustomView*>(root->getSubview(0))
               : nullptr;
  }
  static Strings shown(UCustomView* view) {
    Strings out;
    for (int32 i = 0; view && i < view->countSubviews(); ++i) {
      UView* item = view->getSubview(i);
      out.push_back(item->countSubviews() ? item->getSubview(0)->titleString().text() : "");
    }
    return out;
  }
  // The shown dialog's table (0: shown items, 1: hidden items), or null.
  static UMatrixView* table(int32 hidden) {
    UWindow* w = DialogDriver::shownDialog();
    IController* c = w ? w->getController() : nullptr;
    auto* controller = static_cast<UCustomSettingsDlgController*>(
        CmObjectCast("UCustomSettingsDlgController", c ? c->getObject() : nullptr));
    return controller ? controller->getTable(hidden) : nullptr;
  }
  // Steps: a right click on the view, then "Setup..." in the menu it opens.
  DialogDriver::Step rightClick(UCustomView* view) {
    return [view] {
      UPoint p(20, 20);
      view->localToScreen(p);
      windowtest::click(p.h, p.v, 3);
      return true;
    };
  }
  static DialogDriver::Step chooseSetup() {
    return [] {
      URect rect;
      if (!menutest::openItemRect(kSetupEntry, rect)) return false;
      URect menu = rect, other;
      for (int32 i = 0; menutest::openItemRect(i, other); ++i) (void)menu.join(other);
      menu.inset(-4);
      windowtest::screenshotScreen(menu, "custom_view_setup_menu");
      menutest::clickIn(rect);
      return true;
    };
  }
  // A click on the row of the shown dialog's table.
  static DialogDriver::Step clickRow(int32 hidden, int32 row) {
    return [hidden, row] {
      UMatrixView* t = table(hidden);
      UMatrixClient* client = t ? t->getMatrixClient() : nullptr;
      URect cell;
      if (!client || !t->getCellRect(0, row, cell)) return false;
      UPoint p(cell.left + 20, (cell.top + cell.bottom) / 2);
      client->localToScreen(p);
      windowtest::click(p.h, p.v);
      return true;
    };
  }
  static DialogDriver::Step clickButton(const char* title) {
    const std::string t = title;
    return DialogDriver::clickView([t](UWindow* w) { return buttonTitled(w, t.c_str()); });
  }
  static DialogDriver::Step until(std::function<bool()> done) { return done; }
  // Plays the steps while the loop runs until they are done (or the time-out guard).
  static bool play(std::vector<DialogDriver::Step> steps) {
    DialogDriver driver(std::move(steps));
    driver.start();
    const bool done = windowtest::runLoopUntil([&] { return driver.finished(); }, 20000);
    driver.stop();
    return done;
  }

  UWindow* window_ = nullptr;
};

TEST_F(SetupInputTest, TheSetupDialogShowsAndMovesItemsOfTheCustomView) {
  UCustomView* view = open();
  ASSERT_NE(view, nullptr);
  UCustomViewSettings* settings = view->getSettings();
  EXPECT_EQ(shown(view), (Strings{"Alpha", "Fixed", "Beta", "Gamma", "Delta", "Epsilon"}));
  URect shownFrame, hiddenFrame, showFrame;
  bool dialogClosed = false;
  const bool played =
      play({rightClick(view), chooseSetup(), DialogDriver::waitForDialog(),
            [&] {
              UWindow* w = DialogDriver::shownDialog();
              if (!table(0) || !table(1)) return false;
              // Frames in the template's root view.
              shownFrame = table(0)->getFrame();
              hiddenFrame = table(1)->getFrame();
              if (UView* show = buttonTitled(w, "Show")) showFrame = show->getFrame();
              windowtest::screenshot(w, "custom_view_setup_dialog");
              return true;
            },
            clickRow(1, 0), until([] { return table(1) && table(1)->isRowSelected(0); }),
            clickButton("Show"), until([&] { return !settings->findItem("sH")->isHidden(); }),
            // "Hidden" is the shown table's fourth row now; it moves above Gamma.
            clickRow(0, 3), until([] { return table(0) && table(0)->isRowSelected(3); }),
            clickButton("Move Up"), until([] { return table(0) && table(0)->isRowSelected(2); }),
            [&] {
              UWindow* w = DialogDriver::shownDialog();
              if (!w || !(w->getStateFlags() & UWindow::kPainted)) return false;
              windowtest::screenshot(w, "custom_view_setup_moved");
              return true;
            },
            clickButton("OK"), until([&] {
              dialogClosed = !UController::get().getFrontModalWindow();
              return dialogClosed;
            })});
  ASSERT_TRUE(played);
  EXPECT_TRUE(dialogClosed);
  // The template's tables and buttons where it puts them.
  EXPECT_EQ(shownFrame, URect(0, 22, 120, 182));
  EXPECT_EQ(hiddenFrame, URect(240, 22, 360, 182));
  EXPECT_EQ(showFrame.left, 130);
  EXPECT_EQ(showFrame.top, 22);
  EXPECT_EQ(shown(view),
            (Strings{"Alpha", "Fixed", "Beta", "Hidden", "Gamma", "Delta", "Epsilon"}));
  EXPECT_EQ(view->getFrame().getWidth(), 7 * 60);
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return (window_->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::screenshot(window_, "custom_view_after_setup");
}

TEST_F(SetupInputTest, TheDialogOutlivesTheWindowOfItsCustomView) {
  for (int32 round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    FDefaultPool::get().removeDefaults("csSetup", 0);
    UCustomView* view = open();
    ASSERT_NE(view, nullptr);
    UCustomViewSettings* settings = view->getSettings();
    settings->addReference();
    const bool played =
        play({rightClick(view), chooseSetup(), DialogDriver::waitForDialog(),
              [&] {
                // The host goes first; the dialog stays.
                window_->close();
                window_ = nullptr;
                return true;
              },
              until([] { return DialogDriver::shownDialog() != nullptr; }), clickRow(0, 0),
              until([] { return table(0) && table(0)->isRowSelected(0); }), clickButton("Hide"),
              until([&] { return settings->findItem("sA")->isHidden(); }), clickButton("OK"),
              until([] { return !UController::get().getFrontModalWindow(); })});
    EXPECT_TRUE(played);
    EXPECT_EQ(settings->getView(), nullptr);
    settings->dropReference();
  }
}

TEST_F(SetupInputTest, TheDialogOpensAndClosesManyTimes) {
  UCustomView* view = open();
  ASSERT_NE(view, nullptr);
  UCustomViewSettings* settings = view->getSettings();
  const int32 references = settings->getRefCount();
  for (int32 round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    auto* dialog = new UCustomSettingsDlgController(UCustomViewSettings::kSetupTemplate, settings);
    bool ran = false;
    EXPECT_TRUE(drive({DialogDriver::waitForDialog(), clickButton("OK")}, [&] {
      ran = dialog->runDialog(UCustomViewSettings::kSetupDialogFlags, "Setup...");
    }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialog->getDialog(), nullptr);
    dialog->dropReference();
  }
  EXPECT_EQ(settings->getRefCount(), references) << "every dialog lets the settings go";
}
} // namespace
