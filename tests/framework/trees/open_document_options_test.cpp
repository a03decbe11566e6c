// The start-up dialog of a document application on the test display: its list of recent
// documents, its buttons and their layout, and under real input what each button asks the
// application to do.
#include "DialogDriver.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "GApplication.h"
#include "GOpenDocumentOptions.h"
#include "GRecentDocumentPaths.h"
#include "UController.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include "UStringList.h"
#include "WindowTestSupport.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::DialogDriver;
using windowtest::runLoopFor;

namespace {
// An application that notes what the dialog asks of it instead of doing it.
class StartupApplication : public GApplication {
public:
  explicit StartupApplication(int32 mode) : GApplication(mode, "Startup Test") {}
  // Counted; shown only while `shows` is set.
  void showStartupDialog() override {
    ++asked;
    if (shows) GApplication::showStartupDialog();
  }
  GDocument* newDocument(CmObject*) override {
    log.push_back("new");
    return nullptr;
  }
  GDocument* openDocument(FNPath* path, bool fresh) override {
    log.push_back(std::string("open ") + (path ? path->getName().text() : "(ask)") +
                  (fresh ? " fresh" : ""));
    return nullptr;
  }
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage(GOpenDocumentOptions::kMessage))
      log.push_back("type " + std::to_string(message.getInt("Type")));
    return GApplication::handleMessage(message);
  }
  void addRecent(const char* path) {
    FNPath p(path, FPath::kFile);
    getRecentDocuments().add(&p);
  }
  std::vector<std::string> log;
  int32 asked = 0;
  bool shows = false;
};

std::string rowsOf(UStringList* list) {
  std::string out;
  for (int32 i = 0; i < list->getCount(); ++i)
    out += (i ? "|" : "") + std::string(list->getString(i).text());
  return out;
}

UView* button(UWindow* dialog, int32 tag) { return UModalDialog::findControlWithTag(dialog, tag); }

class OpenDocumentOptionsTest : public controltest::DialogTest {
protected:
  void TearDown() override {
    if (gMessenger) gMessenger->flush();
    controltest::DialogTest::TearDown();
  }
};
} // namespace

TEST_F(OpenDocumentOptionsTest, TheListAndTheButtonsFollowTheRecentDocumentsAndTheMode) {
  struct Case {
    const char* name;
    int32 mode;
    std::vector<const char*> recent;
    std::string rows;
    const char* lastCaption;
    int32 defaultTag;
    int32 maxWidth;
  };
  const Case cases[] = {
      {"two documents",
       0,
       {"/work/a/Song.qxm", "/work/b/Mix.qxm"},
       "Mix.qxm|Song.qxm",
       "Cancel",
       GOpenDocumentOptions::kOpenSelectionTag,
       500},
      {"two of one name",
       0,
       {"/work/a/Song.qxm", "/work/b/Song.qxm"},
       "(full paths)",
       "Cancel",
       GOpenDocumentOptions::kOpenSelectionTag,
       800},
      {"no documents, one window mode",
       1,
       {},
       "",
       "Quit",
       GOpenDocumentOptions::kNewProjectTag,
       500},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StartupApplication app(k.mode);
    for (const char* path : k.recent) app.addRecent(path);
    auto* d = new GOpenDocumentOptions(&app);
    EXPECT_TRUE(d->isTypeOf("UModalDialog"));
    EXPECT_TRUE(d->hasTitleText("Startup Test Open Document Options"));
    EXPECT_STREQ(d->getStateName().text(), "open options");
    ASSERT_NE(d->getList(), nullptr);
    std::string rows = k.rows;
    if (rows == "(full paths)") {
      // The newest first, each as its full path.
      FString newest, older;
      app.getRecentDocuments().at(0)->getFullPath(newest);
      app.getRecentDocuments().at(1)->getFullPath(older);
      EXPECT_NE(std::string(newest.text()).find("b"), std::string::npos);
      rows = std::string(newest.text()) + "|" + older.text();
    }
    EXPECT_EQ(rowsOf(d->getList()), rows);
    EXPECT_EQ(d->getList()->getAttachment(), 0xF00u) << "the list follows every edge";
    // The buttons one below the other right of the list, the last at the bottom, all as
    // wide as the widest caption needs and at least the scheme's button width.
    const int32 tags[] = {GOpenDocumentOptions::kOpenSelectionTag,
                          GOpenDocumentOptions::kOpenOtherTag, GOpenDocumentOptions::kNewProjectTag,
                          GOpenDocumentOptions::kCancelTag};
    const char* captions[] = {"Open Selection", "Open Other...", "New Project", k.lastCaption};
    const URect list = d->getList()->getFrame();
    int32 width = -1, lastBottom = 0;
    for (int32 i = 0; i < 4; ++i) {
      UView* b = button(d, tags[i]);
      ASSERT_NE(b, nullptr) << captions[i];
      EXPECT_STREQ(b->titleString().text(), captions[i]);
      const URect f = b->getFrame();
      if (width < 0) width = f.getWidth();
      EXPECT_EQ(f.getWidth(), width) << captions[i];
      EXPECT_GT(f.left, list.right) << captions[i];
      EXPECT_GE(f.top, lastBottom) << captions[i];
      lastBottom = f.bottom;
    }
    EXPECT_GE(width, UModalDialog::getDialogScheme()->getMetric(UModalDialog::kMetricButtonWidth));
    EXPECT_EQ(button(d, GOpenDocumentOptions::kCancelTag)->getFrame().bottom + 8, d->getHeight())
        << "at the bottom, one margin up";
    EXPECT_EQ(button(d, GOpenDocumentOptions::kOpenSelectionTag)->isEnabled(), !k.recent.empty());
    EXPECT_EQ(d->getDefaultButton(), button(d, k.defaultTag));
    URect limits;
    d->getSizeLimits(limits);
    EXPECT_EQ(limits.left, width + 3 * 8 + 120);
    EXPECT_EQ(limits.top, 150);
    EXPECT_EQ(limits.right, k.maxWidth);
    d->show();
    runLoopFor(150);
    windowtest::screenshot(d, std::string("open_document_options_") + std::to_string(k.mode) + "_" +
                                  std::to_string(k.recent.size()) +
                                  (k.maxWidth == 800 ? "_paths" : ""));
    d->close();
    d->dropReference();
    if (gMessenger) gMessenger->flush();
    EXPECT_EQ(app.log, (std::vector<std::string>{"type 2"})) << "the dialog's end is posted";
    EXPECT_EQ(app.asked, k.mode == 1 ? 1 : 0) << "in one-window mode it comes back";
  }
}

// Each button under real clicks: what the application is asked afterwards.
TEST_F(OpenDocumentOptionsTest, EachButtonAsksTheApplicationAndCloses) {
  struct Case {
    const char* name;
    int32 row; // clicked first, -1 none
    int32 tag;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"the second document",
       1,
       GOpenDocumentOptions::kOpenSelectionTag,
       {"type 1", "open Song.qxm", "type 2", "type 2"}},
      {"another document",
       -1,
       GOpenDocumentOptions::kOpenOtherTag,
       {"type 1", "open (ask)", "type 2", "type 2"}},
      {"a new document", -1, GOpenDocumentOptions::kNewProjectTag, {"type 0", "new", "type 2"}},
      {"cancelled", 0, GOpenDocumentOptions::kCancelTag, {"type 2"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StartupApplication app(0);
    app.shows = true;
    app.addRecent("/work/a/Song.qxm");
    app.addRecent("/work/b/Mix.qxm");
    bool nestedReturned = false;
    std::vector<DialogDriver::Step> steps{DialogDriver::waitForDialog(), [&] {
                                            // A second request while it is open shows nothing.
                                            app.showStartupDialog();
                                            nestedReturned = app.isStartupDialogShown();
                                            return true;
                                          }};
    if (k.row >= 0)
      steps.push_back([&] {
        UWindow* w = DialogDriver::shownDialog();
        auto* d = static_cast<GOpenDocumentOptions*>(CmObjectCast("GOpenDocumentOptions", w));
        if (!d) return false;
        URect cell;
        if (!d->getList()->getCellRect(0, k.row, cell)) return false;
        UPoint p((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        d->getList()->getMatrixClient()->localToScreen(p);
        windowtest::click(p.h, p.v);
        return true;
      });
    steps.push_back(DialogDriver::clickView([&](UWindow* w) { return button(w, k.tag); }));
    const bool played = drive(std::move(steps), [&] { app.showStartupDialog(); });
    EXPECT_TRUE(played);
    EXPECT_TRUE(nestedReturned);
    EXPECT_FALSE(app.isStartupDialogShown());
    runLoopFor(100);
    if (gMessenger) gMessenger->flush();
    EXPECT_EQ(app.log, k.log);
  }
}

// In one-window mode Ctrl+Q (Command-Q on the Mac) asks the application to quit and closes
// the dialog. The quit is asked of the program's message loop, so it is watched in a
// program of its own; what went wrong there is written to its error output.
namespace {
bool quitsByShortcut(char key) {
  if (!windowtest::ensureDisplay()) return false;
  UController::get().reset();
  if (!UController::get().initPlatform()) return false;
  UController::get().clearQuit();
  bool played = false, closed = false, timedOut = false;
  uint32 sent = 0;
  {
    StartupApplication app(1);
    app.shows = true;
    DialogDriver driver({DialogDriver::waitForDialog(),
                         [&] {
                           if (!DialogDriver::shownDialog()) return false;
                           windowtest::typeShortcut(key);
                           sent = UController::getMilliseconds();
                           return true;
                         },
                         // A dialog still open after a while is left by "New Project",
                         // which does not quit, so that a fault cannot hang the program.
                         [&] {
                           UWindow* w = DialogDriver::shownDialog();
                           if (!w) return true;
                           if (UController::getMilliseconds() - sent < 5000) return false;
                           timedOut = true;
                           UView* b = button(w, GOpenDocumentOptions::kNewProjectTag);
                           UPoint p(b->getWidth() / 2, b->getHeight() / 2);
                           b->localToScreen(p);
                           windowtest::click(p.h, p.v);
                           return true;
                         }});
    driver.start();
    app.showStartupDialog();
    driver.stop();
    // The dialog may end before the guard's first tick.
    played = driver.done() >= 2 && !timedOut;
    closed = !app.isStartupDialogShown() && !DialogDriver::shownDialog();
  }
  const bool quit = UController::get().isQuitRequested();
  std::fprintf(stderr, "played %d closed %d quit %d\n", played, closed, quit);
  UController::get().clearQuit();
  UController::get().reset();
  FDefaultPool::get().reset();
  return played && closed && quit;
}
} // namespace

// The child process sets up the display and the platform itself. The test program leaves
// its own platform first: on Windows a start that finds a running instance of the
// application hands its command line over and ends.
TEST(OpenDocumentOptionsQuitTest, ShortcutQInOneWindowModeQuitsAndCloses) {
  UController::get().exitPlatform();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(quitsByShortcut('q') ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

#include "UTranslator.h"

namespace {
// The title's translation is its format only when it has the original's one "%s": a
// translation with other conversions gives the English title, never reads a missing value.
TEST_F(OpenDocumentOptionsTest, ATitleTranslationWithOtherConversionsIsNotTheFormat) {
  UTranslator& t = UTranslator::global();
  struct Case {
    const char* translation;
    const char* title;
  } const cases[] = {
      {"Optionen von %s", "Optionen von Startup Test"},
      {"%s %d %s Optionen", "Startup Test Open Document Options"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.translation);
    t.reset();
    t.addLanguage("de", "Deutsch");
    t.setCurrentLanguage("de");
    t.addEntry("%s Open Document Options", "de", c.translation);
    StartupApplication app(0);
    auto* d = new GOpenDocumentOptions(&app);
    EXPECT_TRUE(d->hasTitleText(c.title));
    d->dropReference();
    if (gMessenger) gMessenger->flush();
  }
  t.reset();
}
} // namespace
