// Alerts on the test display: the layout against the figures of the scheme's metrics
// (margin 8, button height 22, button width 80, check-box height 20, icon 48, text at most
// 450 wide), and the answers to real clicks and keys (Return, Escape), from the main thread
// and from a worker thread; the host interface; the XML file helpers' question.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "FException.h"
#include "FHostClassEntry.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "FResourceArchive.h"
#include "FXmlFile.h"
#include "IAlert.h"
#include "UAlert.h"
#include "UAlertImp.h"
#include "UApplication.h"
#include "UCheckBox.h"
#include "UController.h"
#include "UCustomAlert.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UScheme.h"
#include "UTextLayout.h"
#include "TempFolder.h"
#include "UThreadUI.h"
#include "UTimer.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using controltest::DialogDriver;
using controltest::kDialogButtonHeight;
using controltest::kDialogButtonWidth;
using controltest::kDialogMargin;

namespace {
constexpr int32 checkBoxHeight = 20, icon = 48;

class AlertTest : public controltest::DialogTest {
protected:
  // Runs the alert of show/showWithDontAsk while the driver plays its steps.
  static int32 answer(std::vector<DialogDriver::Step> steps, const std::function<int32()>& show) {
    int32 result = 0;
    EXPECT_TRUE(drive(std::move(steps), [&] { result = show(); }));
    return result;
  }
  // The alert of show on the screen (then activated).
  static DialogDriver::Step waitForShownAlert() {
    return [] {
      controltest::ShownAlert a;
      if (!controltest::shownAlert(&a)) return false;
      if (UWindow* w = DialogDriver::shownDialog()) windowtest::activate(w);
      return true;
    };
  }
  static DialogDriver::Step clickShownButton(int32 index) {
    return [index] {
      controltest::ShownAlert a;
      if (!controltest::shownAlert(&a) || a.frames[index].isEmpty()) return false;
      const URect& f = a.frames[index];
      windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
      return true;
    };
  }
  static DialogDriver::Step pressKeyOnShownAlert(const char* key) {
    return [key] {
      controltest::ShownAlert a;
      if (!controltest::shownAlert(&a)) return false;
      windowtest::pressKey(key);
      return true;
    };
  }
  // A picture of the alert's window under QXM_SCREENSHOTS.
  static void screenshotShown(const controltest::ShownAlert& a, const std::string& name) {
    if (!a.window.isEmpty()) windowtest::screenshotScreen(a.window, name);
  }
  static UView* alertButton(UWindow* w, int32 index) {
    auto* alert = static_cast<UAlert*>(CmObjectCast("UAlert", w));
    return alert ? alert->getButton(index) : nullptr;
  }
};

TEST_F(AlertTest, SchemeHoldsTheLayoutMetrics) {
  UScheme* s = UModalDialog::getDialogScheme();
  EXPECT_EQ(s->getMetric(UModalDialog::kMetricMargin), kDialogMargin);
  EXPECT_EQ(s->getMetric(UModalDialog::kMetricButtonHeight), kDialogButtonHeight);
  EXPECT_EQ(s->getMetric(UModalDialog::kMetricButtonWidth), kDialogButtonWidth);
  EXPECT_EQ(s->getMetric(UModalDialog::kMetricCheckBoxHeight), checkBoxHeight);
}

TEST_F(AlertTest, LayoutFollowsTextAndButtons) {
  const std::string longLine(300, 'W');
  struct Case {
    const char* name;
    std::string text;
    const char* b1;
    const char* b2;
    const char* b3;
    bool dontAsk;
    int32 width;  // client width; 0: not fixed by the figures
    int32 height; // client height; 0: not fixed by the figures
    int32 textWidth;
    const char* firstCaption;
  };
  const Case cases[] = {
      // Three buttons of 80: 240 + 3m + 48; the one-line text is lower than the icon.
      {"three buttons set the width", "Go?", "Yes", "No", "Cancel", false, 312, 94, 240, "Yes"},
      {"no button text gives OK", "Saved.", nullptr, nullptr, nullptr, false, 0, 94, 0, "OK"},
      {"check box adds its height", "Go?", "Yes", "No", "Cancel", true, 312, 94 + 4 + 20, 240,
       "Yes"},
      {"long line is 450 wide", longLine, "OK", nullptr, nullptr, false,
       450 + 3 * kDialogMargin + icon, 0, 450, "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool dontAsk = false;
    int32 result = 0;
    auto* alert =
        new UAlert(&result, c.text.c_str(), c.b1, c.b2, c.b3, c.dontAsk ? &dontAsk : nullptr, 0);
    if (c.width) {
      EXPECT_EQ(alert->getWidth(), c.width);
    }
    if (c.height) {
      EXPECT_EQ(alert->getHeight(), c.height);
    }
    EXPECT_GE(alert->getHeight(), icon + kDialogButtonHeight + 3 * kDialogMargin);
    ASSERT_NE(alert->getTextFrame(), nullptr);
    const URect text = alert->getTextFrame()->getFrame();
    EXPECT_EQ(text.left, 2 * kDialogMargin + icon);
    EXPECT_EQ(text.top, kDialogMargin);
    if (c.textWidth) {
      EXPECT_EQ(text.getWidth(), c.textWidth);
    }
    EXPECT_STREQ(alert->getButtonText(0), c.firstCaption);
    EXPECT_EQ(alert->getCheckBox() != nullptr, c.dontAsk);
    // Buttons left to right in argument order, m apart, the last m from the right edge.
    int32 right = -1;
    UView* last = nullptr;
    for (int32 i = 0; i < 3; ++i) {
      UView* b = alert->getButton(i);
      if (!b) continue;
      const URect f = b->getFrame();
      EXPECT_EQ(f.top, alert->getHeight() - kDialogMargin - kDialogButtonHeight);
      EXPECT_EQ(f.bottom, alert->getHeight() - kDialogMargin);
      EXPECT_EQ(f.getWidth(), kDialogButtonWidth);
      if (right >= 0) {
        EXPECT_EQ(f.left, right + kDialogMargin);
      }
      right = f.right;
      last = b;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(right, alert->getWidth() - kDialogMargin);
    EXPECT_EQ(alert->getDefaultButton(), alert->getButton(0));
    alert->dropReference();
  }
}

// The alert's parts and their attachments: the text frame to the left and right, the check
// box to the bottom, below the text frame (m/2 apart) and reaching m from the right edge,
// the buttons to the right and bottom with the tags 1 to 3 and the check box's tag 4; the
// first button has the focus and the alert is attached on all sides.
TEST_F(AlertTest, ThePartsAreAttachedAndTaggedAndTheCheckBoxSitsBelowTheText) {
  bool dontAsk = true;
  int32 result = 0;
  auto* alert = new UAlert(&result, "Go?", "Yes", "No", "Cancel", &dontAsk, 0);
  EXPECT_EQ(alert->getAttachment(), UView::kAttachAll);
  ASSERT_NE(alert->getTextFrame(), nullptr);
  const URect text = alert->getTextFrame()->getFrame();
  EXPECT_EQ(alert->getTextFrame()->getAttachment(), UView::kAttachLeft | UView::kAttachRight);
  auto* box = static_cast<UControl*>(CmObjectCast("UControl", alert->getCheckBox()));
  ASSERT_NE(box, nullptr);
  const URect f = box->getFrame();
  EXPECT_EQ(f.left, text.left);
  EXPECT_EQ(f.top, text.bottom + kDialogMargin / 2);
  EXPECT_EQ(f.right, alert->getWidth() - kDialogMargin);
  EXPECT_EQ(f.getHeight(), checkBoxHeight);
  EXPECT_EQ(box->getAttachment(), UView::kAttachBottom);
  EXPECT_EQ(box->getTag(), 4);
  for (int32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* button = static_cast<UControl*>(CmObjectCast("UControl", alert->getButton(i)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getAttachment(), UView::kAttachRight | UView::kAttachBottom);
    EXPECT_EQ(button->getTag(), i + 1);
  }
  EXPECT_EQ(alert->getFocusView(), alert->getButton(0));
  alert->dropReference();
}

// A short text with two buttons leaves less room than the check box's title needs: the
// alert widens so that the title is whole (before, "Do not show this message again" was cut
// off at the alert's edge).
TEST_F(AlertTest, TheCheckBoxTitleFitsAShortAlert) {
  bool dontAsk = false;
  int32 result = 0;
  auto* alert = new UAlert(&result, "Again?", "Yes", "No", nullptr, &dontAsk, 0);
  UView* box = alert->getCheckBox();
  ASSERT_NE(box, nullptr);
  auto* probe = new UCheckBox(URect(0, 0, 10, 20), nullptr, "Do not show this message again");
  ASSERT_TRUE(probe->sizeToFit(0, 0));
  EXPECT_GE(box->getFrame().getWidth(), probe->getFrame().getWidth());
  EXPECT_LE(box->getFrame().right, alert->getWidth() - kDialogMargin);
  probe->dropReference();
  alert->dropReference();
}

TEST_F(AlertTest, LongTextWrapsInsideItsArea) {
  int32 result = 0;
  const std::string words = [] {
    std::string t;
    for (int i = 0; i < 60; ++i) t += "wrapping ";
    return t;
  }();
  auto* one = new UAlert(&result, "wrapping", nullptr, nullptr, nullptr, nullptr, 0);
  auto* many = new UAlert(&result, words.c_str(), nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(many->getTextFrame()->getWidth(), 450);
  EXPECT_GT(many->getTextFrame()->getHeight(), one->getTextFrame()->getHeight());
  EXPECT_GT(many->getHeight(), one->getHeight());
  one->dropReference();
  many->dropReference();
}

// The rows of the alert's text frame that hold ink (dark pixels where its lines start, at
// the left inside the frame's margin), counted as bands of rows one after the other: the
// lines drawn. Each line of left-aligned text starts with a character there (the test's
// texts start no line with a dotted letter, whose dot would count as a line of its own).
int32 inkLines(UAlert* alert, int32* lowestInk) {
  const URect f = alert->getTextFrame()->getFrame();
  int32 lines = 0;
  bool inLine = false;
  *lowestInk = -1;
  for (int32 y = f.top + kDialogMargin; y < f.bottom - kDialogMargin / 2; ++y) {
    bool ink = false;
    for (int32 x = f.left + kDialogMargin; x < f.left + kDialogMargin + 12 && !ink; ++x) {
      const uint32 p = windowtest::clientPixel(alert, x, y);
      ink = ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
    }
    if (ink && !inLine) ++lines;
    if (ink) *lowestInk = y;
    inLine = ink;
  }
  return lines;
}

// Shows the alert (not modal) until it is painted: the face beside the icon and its text;
// then its picture, once the native button has painted too (bounded, never part of the
// result). The lowest row of ink of the text goes to lowestInk.
bool showPainted(UAlert* alert, const char* picture, int32* lowestInk) {
  alert->UWindow::show();
  const URect frame = alert->getTextFrame()->getFrame();
  const bool painted = windowtest::runLoopUntil([&] {
    return (alert->getStateFlags() & UWindow::kPainted) != 0 &&
           (windowtest::clientPixel(alert, 2, frame.bottom - 2) & 0xFF) >= 0x80 &&
           inkLines(alert, lowestInk) > 0;
  });
  windowtest::runLoopUntil([] { return !UController::get().hasPendingMessage(); }, 1000);
  windowtest::screenshot(alert, picture);
  return painted;
}

// While it lives, the dialogs' scheme has the font table's faces, as an application gives
// its schemes at start-up (the test's own schemes have none).
struct FacedDialogScheme {
  FacedDialogScheme() {
    auto* scheme = new UScheme(*UModalDialog::getDialogScheme());
    EXPECT_TRUE(scheme->initDefaultFonts());
    UModalDialog::setDialogScheme(scheme);
    scheme->dropReference();
  }
  ~FacedDialogScheme() { UModalDialog::setDialogScheme(nullptr); }
};

// A path wider than the alert's text is broken at the text's edge into as many lines as it
// needs, all inside the frame (before, it kept one line and its end was cut off).
TEST_F(AlertTest, ALongPathIsBrokenIntoLinesThatAllShow) {
  const std::string path = "C:\\Users\\Someone\\" + std::string(150, 'x') + "\\skins\\other.xml";
  const std::string text = "'" + path + "' was not found as a skin.";
  const FacedDialogScheme faced;
  int32 result = 0;
  auto* alert = new UAlert(&result, text.c_str(), nullptr, nullptr, nullptr, nullptr, 0);
  const URect frame = alert->getTextFrame()->getFrame();
  EXPECT_EQ(frame.getWidth(), 450);
  const UFont& font = UModalDialog::getDialogScheme()->getFont(0);
  const int32 inner = frame.getWidth() - kDialogMargin - kDialogMargin / 2;
  const int32 pathWidth = UFont::getStringWidth(font, ("'" + path + "'").c_str());
  ASSERT_GT(pathWidth, 2 * inner) << "the path must need three lines";
  int32 lowest = -1;
  ASSERT_TRUE(showPainted(alert, "alert_long_path", &lowest));
  // At least the lines the path needs (the words after it may share its last line).
  EXPECT_GE(inkLines(alert, &lowest), (pathWidth + inner - 1) / inner);
  EXPECT_LT(lowest, frame.bottom - kDialogMargin / 2);

  alert->UWindow::hide();
  alert->dropReference();
}

// The text is drawn in the message font it was measured in: a one-line text ends where its
// measured width ends, well before the frame's edge (before, it was drawn in the port's own
// font, on Windows the wider bold system font, and cut off at the edge).
TEST_F(AlertTest, TheTextIsDrawnInTheFontItWasMeasuredIn) {
  const FacedDialogScheme faced;
  const char* text = "Failed to extract Plug-In Parameters!";
  int32 result = 0;
  auto* alert = new UAlert(&result, text, nullptr, nullptr, nullptr, nullptr, 0);
  const URect f = alert->getTextFrame()->getFrame();
  const UFont& font = UModalDialog::getDialogScheme()->getFont(0);
  const int32 measured = UFont::getStringWidth(font, text);
  int32 lowest = -1;
  ASSERT_TRUE(showPainted(alert, "alert_one_line", &lowest));
  // The rightmost column with ink, from the frame's inner edge leftwards.
  int32 rightmost = -1;
  for (int32 x = f.right - kDialogMargin / 2 - 1; x > f.left + kDialogMargin && rightmost < 0; --x)
    for (int32 y = f.top + kDialogMargin; y <= lowest && rightmost < 0; ++y) {
      const uint32 p = windowtest::clientPixel(alert, x, y);
      if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80) rightmost = x;
    }
  EXPECT_EQ(inkLines(alert, &lowest), 1);
  EXPECT_LE(rightmost, f.left + kDialogMargin + measured + 1);
  EXPECT_LT(rightmost, f.right - kDialogMargin / 2 - kDialogMargin)
      << "the text reaches the frame's edge";
  alert->UWindow::hide();
  alert->dropReference();
}

TEST_F(AlertTest, WideButtonCaptionsRoundToTheMargin) {
  const char* caption = "Replace the existing document now";
  int32 result = 0;
  auto* alert = new UAlert(&result, "?", caption, "No", nullptr, nullptr, 0);
  UPoint size;
  getTextExtent(caption, UModalDialog::getDialogScheme()->getFont(1), &size);
  const int32 w = alert->getButtonWidth(0);
  EXPECT_EQ(w % kDialogMargin, 0);
  EXPECT_GE(w, size.h + 20);
  EXPECT_LT(w, size.h + 20 + kDialogMargin);
  EXPECT_EQ(alert->getButtonWidth(1), kDialogButtonWidth);
  EXPECT_EQ(alert->getButtonWidth(2), 0);
  alert->dropReference();
}

TEST_F(AlertTest, RealInputAnswers) {
  struct Case {
    const char* name;
    const char* b1;
    const char* b2;
    const char* b3;
    int32 press; // the button clicked (0-based), or -1 for a key
    const char* key;
    int32 expected;
  };
  const Case cases[] = {
      {"OK clicked", nullptr, nullptr, nullptr, 0, nullptr, 1},
      {"Return presses OK", nullptr, nullptr, nullptr, -1, "Return", 1},
      {"Escape answers 0", nullptr, nullptr, nullptr, -1, "Escape", 0},
      {"second of three", "Yes", "No", "Cancel", 1, nullptr, 2},
      {"third of three", "Yes", "No", "Cancel", 2, nullptr, 3},
      {"Return presses the first of three", "Yes", "No", "Cancel", -1, "Return", 1},
      {"Escape with three buttons", "Yes", "No", "Cancel", -1, "Escape", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver::Step act =
        c.key ? DialogDriver::key(c.key)
              : DialogDriver::clickView([&](UWindow* w) { return alertButton(w, c.press); });
    const int32 result = answer({DialogDriver::waitForDialog(), act}, [&] {
      return UAlert::run("Question?", c.b1, c.b2, c.b3, nullptr);
    });
    EXPECT_EQ(result, c.expected);
  }
}

TEST_F(AlertTest, DontAskBoxReportsItsState) {
  struct Case {
    const char* name;
    bool tick;
    int32 press;
    int32 expected;
    bool dontAsk;
  };
  const Case cases[] = {
      {"ticked, second button", true, 1, 2, true},
      {"left alone, first button", false, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool dontAsk = !c.dontAsk; // the alert clears it first
    std::vector<DialogDriver::Step> steps{DialogDriver::waitForDialog()};
    if (c.tick)
      steps.push_back(DialogDriver::clickView([](UWindow* w) {
        return static_cast<UAlert*>(CmObjectCast("UAlert", w))->getCheckBox();
      }));
    steps.push_back(DialogDriver::clickView([&](UWindow* w) { return alertButton(w, c.press); }));
    const int32 result = answer(std::move(steps), [&] {
      return UAlert::showWithDontAsk("Again?", "Yes", "No", nullptr, &dontAsk);
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(dontAsk, c.dontAsk);
  }
}

TEST_F(AlertTest, WorkerThreadGetsThePressedButton) {
  DialogDriver driver({waitForShownAlert(), clickShownButton(1)});
  driver.start();
  std::atomic<int32> result{-1};
  std::atomic<bool> onMain{true};
  std::thread worker([&] {
    onMain = UController::isMainThread();
    result = UAlert::show("From a worker?", "Yes", "No", nullptr);
  });
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return result.load() != -1; }, 15000));
  worker.join();
  driver.stop();
  EXPECT_FALSE(onMain.load());
  EXPECT_TRUE(UController::isMainThread());
  EXPECT_EQ(result.load(), 2);
}

TEST_F(AlertTest, WorkerDontAskGoesThroughTheMainThread) {
  DialogDriver driver({DialogDriver::waitForDialog(), DialogDriver::clickView([](UWindow* w) {
                         return static_cast<UAlert*>(CmObjectCast("UAlert", w))->getCheckBox();
                       }),
                       DialogDriver::key("Return")});
  driver.start();
  std::atomic<int32> result{-1};
  bool dontAsk = false;
  std::thread worker(
      [&] { result = UAlert::showWithDontAsk("Remember?", "Yes", "No", nullptr, &dontAsk); });
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return result.load() != -1; }, 15000));
  worker.join();
  driver.stop();
  EXPECT_EQ(result.load(), 1);
  EXPECT_TRUE(dontAsk);
}

TEST_F(AlertTest, WorkerIsReleasedWhenTheMessengerIsCleared) {
  FMessenger* saved = gMessenger;
  auto* local = new FMessenger;
  gMessenger = local;
  std::atomic<int32> result{-1};
  std::thread worker([&] { result = UThreadUI::showAlert("Never shown", "OK", nullptr, nullptr); });
  while (!local->hasMessages(nullptr)) std::this_thread::yield();
  // Shut-down clears the messenger with the request still queued.
  local->release();
  worker.join();
  gMessenger = saved;
  EXPECT_EQ(result.load(), 0);
}

TEST_F(AlertTest, WorkerIsReleasedWithoutAMessenger) {
  FMessenger* saved = gMessenger;
  gMessenger = nullptr;
  std::atomic<int32> result{-1};
  std::thread worker([&] { result = UAlert::show("Never shown", "OK", nullptr, nullptr); });
  worker.join();
  gMessenger = saved;
  EXPECT_EQ(result.load(), 0);
}

TEST_F(AlertTest, ThreadUIAnswersOnlyItsOwnMessages) {
  auto* ui = new UThreadUI;
  FMessage other("other");
  EXPECT_EQ(ui->handleMessage(other), 0);
  FMessage empty("runModal"); // no dialog: handled, nothing run
  EXPECT_EQ(ui->handleMessage(empty), 1);
  ui->release();
  UThreadUI::runModal(nullptr); // returns at once
}

TEST_F(AlertTest, HostInterfaceReachesTheAlert) {
  // The application's construction registers the host classes.
  FHostClassInit::runPending();
  FUnknown* made = FHostClasses::createObject(IID_IAlert);
  ASSERT_NE(made, nullptr);
  void* obj = nullptr;
  ASSERT_EQ(made->queryInterface(IID_IAlert.data(), &obj), kResultOk);
  auto* alert = static_cast<IAlert*>(obj);
  EXPECT_EQ(alert, static_cast<IAlert*>(&UAlertImp::get()));
  EXPECT_EQ(alert->addRef(), 1);
  EXPECT_EQ(alert->release(), 1);
  void* none = &obj;
  const FUID otherId(1, 2, 3, 4);
  EXPECT_EQ(made->queryInterface(otherId.data(), &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  const int32 result = answer({waitForShownAlert(), pressKeyOnShownAlert("Return")}, [&] {
    return alert->show("Through the host?", "Sure", "No", nullptr);
  });
  EXPECT_EQ(result, 1);
}

// The XML file helpers ask "Do you want to replace <path>?" with "Replace" and "Cancel".
TEST_F(AlertTest, XmlFileQuestionUsesTheAlert) {
  const testsupport::TempFolder folder("alert_xmlfile");
  const std::filesystem::path& root = folder.path();
  FNPath::setLocationOverride(FNPath::kUserDataFolder, root.string().c_str());
  FAttributes set;
  set.setInt("n", 1);
  ASSERT_TRUE(SaveAttributesToXmlFile("Answers", "Answers", set, true)); // new file: no question
  struct Case {
    const char* name;
    int32 press;
    bool saved;
  };
  const Case cases[] = {{"Cancel keeps the file", 1, false}, {"Replace writes", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controltest::ShownAlert seen;
    DialogDriver::Step look = [&] { return controltest::shownAlert(&seen); };
    bool saved = !c.saved;
    answer({waitForShownAlert(), look, clickShownButton(c.press)}, [&] {
      saved = SaveAttributesToXmlFile("Answers", "Answers", set, true);
      return 0;
    });
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(seen.text, "Do you want to replace Answers?");
    EXPECT_EQ(seen.buttons[0], "Replace");
    EXPECT_EQ(seen.buttons[1], "Cancel");
    EXPECT_EQ(seen.buttons[2], "");
  }
  FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
}
// The About command of an application without an about box of its own shows the
// application's name in an alert.
TEST_F(AlertTest, AnApplicationsAboutShowsItsNameInAnAlert) {
  UApplication app("About Test");
  controltest::ShownAlert seen;
  DialogDriver::Step look = [&] { return controltest::shownAlert(&seen); };
  int32 handled = 0;
  answer({waitForShownAlert(), look, clickShownButton(0)}, [&] {
    FMessage about(static_cast<uint32>(UApplication::kMenuCommand));
    about.setInt("Tag", UApplication::kAboutTag);
    handled = app.handleMessage(about);
    return 0;
  });
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(seen.text, "About Test");
}

// An alert shows the icon of its kind (show tells with the information icon, showWithDontAsk
// warns, a caller's question shows the question icon) and lies over the window the user
// works in: across its middle and within it, wherever the window is; without a window, across
// the middle of the screen.
TEST_F(AlertTest, AnAlertShowsTheIconOfItsKindOverItsWindow) {
  URect screen;
  UDesktop::getMainScreenRect(screen);
  auto* window =
      new UDocWindow(URect(screen.left + 20, screen.top + 40, screen.left + 540, screen.top + 460),
                     0, "works here");
  window->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(window);
  windowtest::runLoopFor(50);
  struct Case {
    const char* name;
    std::function<int32()> show;
    int kind;
    bool overWindow;
  };
  std::vector<Case> cases = {
      {"show tells", [] { return UAlert::show("Done.", nullptr, nullptr, nullptr); }, UAlert::kNote,
       true},
      {"showWithDontAsk warns",
       [] { return UAlert::showWithDontAsk("Really?", "Yes", "No", nullptr, nullptr); },
       UAlert::kWarning, true},
  };
#ifdef _WIN32
  // The framework's own alert (the Mac shows the system's for the two above).
  cases.push_back({"a caller's question",
                   [] {
                     int32 result = 1;
                     auto* alert = new UAlert(&result, "Which?", "A", "B", nullptr, nullptr, 0);
                     alert->runModal();
                     alert->dropReference();
                     return result;
                   },
                   UAlert::kQuestion, true});
#endif
  cases.push_back({"no window: the screen's middle",
                   [window] {
                     window->hide();
                     // Without a window the framework's alert goes where the last one was
                     // left: nothing is stored here.
                     FDefaultPool::get().reset();
                     return UAlert::show("Alone.", nullptr, nullptr, nullptr);
                   },
                   UAlert::kNote, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controltest::ShownAlert seen;
    answer(
        {waitForShownAlert(), [&] { return controltest::shownAlert(&seen); }, clickShownButton(0)},
        c.show);
    screenshotShown(
        seen, std::string("alert_kind_") + std::to_string(c.kind) + (c.overWindow ? "" : "_alone"));
    EXPECT_EQ(seen.kind, c.kind);
    const URect over = c.overWindow ? window->getFrame() : screen;
    const int32 middle = (seen.window.left + seen.window.right) / 2;
    EXPECT_NEAR(middle, (over.left + over.right) / 2, 2);
    EXPECT_GE(seen.window.top, over.top);
    EXPECT_LE(seen.window.bottom, over.bottom);
  }
  window->close();
}

// An archive's error reaches the user in an alert with its text and one button.
TEST_F(AlertTest, AnArchivesErrorIsShownInAnAlert) {
  FResourceArchive::AlertHook hook = FResourceArchive::getAlertHook();
  ASSERT_NE(hook, nullptr);
  controltest::ShownAlert seen;
  answer({waitForShownAlert(), [&] { return controltest::shownAlert(&seen); }, clickShownButton(0)},
         [&] {
           hook("Resource File Error: Compression not supported!");
           return 0;
         });
  EXPECT_EQ(seen.text, "Resource File Error: Compression not supported!");
  EXPECT_TRUE(seen.frames[1].isEmpty());
}

// A custom view goes below the text at the text frame's corner, at least as wide as the
// frame; the buttons move down by its height and the margin.
TEST_F(AlertTest, CustomViewSitsBelowTheText) {
  struct Case {
    const char* name;
    const char* text;
    int32 viewWidth;
    bool textShown;
  };
  const Case cases[] = {
      {"narrow view widened to the frame", "With a view", 40, true},
      {"wide view keeps its width", "With a view", 600, true},
      {"no text hides the frame", "", 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32 result = 0;
    auto* plain = new UAlert(&result, c.text, "Yes", "No", nullptr, nullptr, 0);
    const URect textFrame = plain->getTextFrame()->getFrame();
    const URect yesBefore = plain->getButton(0)->getFrame();
    auto* view = new UView(URect(0, 0, c.viewWidth, 30), "Extra");
    UCustomAlert::insertView(plain, view);
    EXPECT_EQ(view->getFrame().getTopLeft(), textFrame.getTopLeft());
    EXPECT_EQ(view->getFrame().getWidth(), std::max(c.viewWidth, textFrame.getWidth()));
    EXPECT_EQ(view->getFrame().getHeight(), 30);
    EXPECT_EQ(plain->getTextFrame()->isVisible(), c.textShown);
    const URect yes = plain->getButton(0)->getFrame();
    EXPECT_EQ(yes.top, yesBefore.top + 30 + kDialogMargin);
    EXPECT_EQ(yes.getWidth(), kDialogButtonWidth);
    // The alert fits its views with the margin.
    EXPECT_EQ(plain->getHeight(), yes.bottom + kDialogMargin);
    EXPECT_GE(plain->getWidth(), view->getFrame().right + kDialogMargin);
    plain->dropReference();
  }
}

TEST_F(AlertTest, CustomAlertAnswersLikeTheAlert) {
  UCustomAlert custom(new UView(URect(0, 0, 100, 30), "Extra"));
  int32 shownViews = 0;
  const int32 result =
      answer({DialogDriver::waitForDialog(),
              [&] {
                shownViews = custom.getAlert() ? custom.getAlert()->countSubviews() : 0;
                return true;
              },
              DialogDriver::clickView([](UWindow* w) { return alertButton(w, 1); })},
             [&] { return custom.run("Custom?", "Yes", "No", nullptr); });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(custom.getAlert(), nullptr);
  // Icon, text frame, the view and two buttons.
  EXPECT_EQ(shownViews, 5);
}
} // namespace

namespace {
// A timer's receiver whose first tick throws a framework exception.
class ThrowingTicker : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    if (m.getId() != static_cast<uint32>(UTimer::kTimerMessage)) return 0;
    if (++ticks == 1) throw FException(7, "The disk is full");
    return 1;
  }
  int32 ticks = 0;
};
} // namespace

// A framework exception out of a message step is shown in an alert with its text, and the
// loop goes on: the timer whose receiver threw keeps ticking.
TEST_F(AlertTest, AFrameworkExceptionOutOfAMessageStepIsShownInAnAlert) {
  UController& c = UController::get();
  ThrowingTicker ticker;
  UTimer* timer = c.addTimer(&ticker, 0, 20);
  ASSERT_NE(timer, nullptr);
  std::string shown;
  EXPECT_TRUE(drive(
      {[&] {
        controltest::ShownAlert a;
        if (!controltest::shownAlert(&a)) return false;
        shown = a.text;
        windowtest::pressKey("Return");
        return true;
      }},
      [&] { windowtest::runLoopUntil([&] { return !shown.empty() && ticker.ticks >= 5; }); }));
  c.removeTimer(timer);
  EXPECT_EQ(shown, "The disk is full");
  EXPECT_GE(ticker.ticks, 5);
}
