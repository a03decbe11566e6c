// The Mac file selector on the test display: the open and save panels of the AppKit
// stand-in driven by real input (xdotool): a typed file name, entries picked from the list,
// a folder opened by a double click, Cancel; as an application-modal panel and as a sheet
// on the editor's window. Also the one X connection of the process.
#include "QxmTestHost.h"

#include "CFileSelector.h"
#include "CFrame.h"
#include "CocoaFileSelector.h"
#include "MacSupport.h"
#include "X11Connection/X11Connection.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace qxmgui;
using qxmtest::ParentWindow;
namespace fs = std::filesystem;

namespace {
// Four characters packed into one number, the first in the top byte, as Mac file types are
// written.
constexpr int32_t kTextType = 'T' << 24 | 'E' << 16 | 'X' << 8 | 'T';

// Returns once xdotool has exited, but the events it sent may still wait in the queue, so callers
// pump the window or leave the check to a later step.
void xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    // Missing input shows up in the checks.
  }
}

// A point of the running panel's window, in top-left screen pixels.
std::string screenPoint(NSSavePanel* panel, int x, int y) {
  // AppKit measures from the bottom left corner of the screen, X from the top left, so the
  // vertical position is flipped: on a screen 768 high, a panel 300 high with origin y 200 has its
  // top at 768 - 200 - 300 = 268.
  const NSRect f = panel->panelWindow()->frame();
  const double screenHeight = NSScreen::screens()[0]->frame().size.height;
  const int left = static_cast<int>(f.origin.x);
  const int top = static_cast<int>(screenHeight - f.origin.y - f.size.height);
  return std::to_string(left + x) + " " + std::to_string(top + y);
}

void clickAt(NSSavePanel* panel, int x, int y, bool twice = false) {
  xdotool("mousemove --sync " + screenPoint(panel, x, y));
  xdotool(std::string("click ") + (twice ? "--repeat 2 --delay 60 " : "") + "1");
}

// Index into the whole list, counting the ".." entry, or -1. Folders are listed with a trailing
// slash, so sub has to be asked for as sub/.
int rowOf(NSSavePanel* panel, const std::string& name) {
  const std::vector<std::string>& names = panel->listedNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Subtracting firstRow allows for scrolling, so a name that is absent or above the visible part
// gives a negative row. The assertion then returns from this function only, and its caller goes on
// without the click. With a modifier, twice has no effect.
void clickRow(NSSavePanel* panel, const std::string& name, bool twice = false,
              const char* modifier = nullptr) {
  const int row = rowOf(panel, name) - panel->firstRow();
  ASSERT_GE(row, 0) << name;
  const int y = NSSavePanel::kListTop + row * NSSavePanel::kRowHeight + NSSavePanel::kRowHeight / 2;
  if (modifier) {
    xdotool("mousemove --sync " + screenPoint(panel, 60, y));
    // One command presses the key, clicks and lets go again, so the modifier is not left down for
    // later input.
    xdotool(std::string("keydown ") + modifier + " click 1 keyup " + modifier);
    return;
  }
  clickAt(panel, 60, y, twice);
}

void clickButton(NSSavePanel* panel, int left) {
  clickAt(panel, left + NSSavePanel::kButtonWidth / 2,
          NSSavePanel::kButtonTop + NSSavePanel::kButtonHeight / 2);
}

// Runs the steps against the panel once it runs and has the keyboard (from the event loop,
// while a modal panel blocks its caller). Each step is given the running panel.
class PanelDriver {
public:
  // The driver has to exist before runModal is called, since that call blocks until the panel
  // ends; the timer then fires inside the event loop every 0.05 seconds.
  explicit PanelDriver(std::vector<std::function<void(NSSavePanel*)>> steps)
      : pending(std::move(steps)) {
    timer = NSTimer::scheduledTimer(0.05, true, [this](NSTimer*) { step(); });
  }
  // The timer's callback holds this, so it must not outlive the driver; the pointer is null if
  // stop has already invalidated it.
  ~PanelDriver() {
    if (timer) timer->invalidate();
  }
  PanelDriver(const PanelDriver&) = delete;
  PanelDriver& operator=(const PanelDriver&) = delete;
  // True as soon as the last step has begun, since next is advanced before the step is called.
  bool finished() const { return next >= pending.size(); }

private:
  // One tick runs at most one step. XSync brings in the events caused so far, and the tick is
  // skipped while some are queued, so a click is processed before the next step reads the list it
  // changed.
  void step() {
    // What the last step sent is handled first.
    auto* d = static_cast<Display*>(NSApplication::display());
    XSync(d, False);
    if (XEventsQueued(d, QueuedAlready) > 0) return;
    NSSavePanel* panel = NSSavePanel::currentPanel();
    if (!panel || !panel->panelWindow() || !panel->panelWindow()->isKeyWindow()) {
      // A panel that never comes (or has ended) is cancelled by the tests' own checks.
      if (++idle > 100 && timer) stop();
      return;
    }
    // The steps have run out and the panel is still open, so stop cancels it; otherwise runModal
    // would go on blocking.
    if (finished()) return stop();
    pending[next++](panel);
  }
  void stop() {
    timer->invalidate();
    timer = nullptr;
    // Whatever did not end the panel ends it now.
    if (NSSavePanel* panel = NSSavePanel::currentPanel()) panel->cancel(nullptr);
  }
  std::vector<std::function<void(NSSavePanel*)>> pending;
  size_t next = 0;
  int idle = 0;
  NSTimer* timer = nullptr;
};

// Records what a selector reports when it ends. The paths are copied into strings during the
// notification, because the selector may be gone afterwards: one sheet test drops its own
// reference while the panel is open.
class EndListener : public CBaseObject {
public:
  CMessageResult notify(CBaseObject* sender, CMessage message) override {
    if (message == CNewFileSelector::kSelectEndMessage) {
      ++ends;
      auto* selector = static_cast<CNewFileSelector*>(sender);
      files.clear();
      for (uint32_t i = 0; i < selector->getNumSelectedFiles(); ++i)
        files.push_back(selector->getSelectedFile(i));
      return kNotifyHandled;
    }
    return kNotifyUnhandled;
  }
  int ends = 0;
  std::vector<std::string> files;
};

class MacFileSelector : public ::testing::Test {
protected:
  // The process id in the folder's name keeps parallel runs apart, and remove_all clears what an
  // earlier run with the same id left. The listings checked below depend on exactly these files.
  void SetUp() override {
    installMacPlatform();
    folder =
        fs::temp_directory_path() / ("qxm-panel-" + std::to_string(static_cast<long>(::getpid())));
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    for (const char* name : {"a.wav", "b.txt", "c.wav", "sub/d.wav"})
      std::ofstream(folder / name) << "x";
    listener = new EndListener();
  }
  void TearDown() override {
    listener->forget();
    fs::remove_all(folder);
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  fs::path folder;
  EndListener* listener = nullptr;
};

} // namespace

TEST(MacDisplayConnection, TheWindowsOfTheProcessShareOneConnection) {
  // Two null pointers would compare equal, so the connection has to be real before it is compared.
  ASSERT_NE(QxmX11Display(), nullptr);
  EXPECT_EQ(NSApplication::display(), QxmX11Display());
  EXPECT_EQ(QxmX11Display(), QxmX11Display());
}

TEST_F(MacFileSelector, ASavePanelTakesATypedNameAndAddsTheOfferedExtension) {
  CNewFileSelector* selector = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
  ASSERT_NE(selector, nullptr);
  EXPECT_NE(
      std::string(CocoaFileSelector::delegateClassName()).find("QXMGUI_FileSelector_Delegate"),
      std::string::npos);
  selector->setTitle("Export take");
  selector->setInitialDirectory(folder.c_str());
  selector->addFileExtension(CFileExtension("Wave", "wav"));
  std::vector<std::string> allowed;
  std::string title;
  // The types and the title are read here because the panel is current only while runModal blocks.
  // Return is a step of its own, so the typed name is in the field before it confirms.
  PanelDriver driver({[&](NSSavePanel* p) {
                        allowed = p->allowedFileTypes();
                        title = p->title();
                        xdotool("type --delay 30 take1");
                      },
                      [](NSSavePanel*) { xdotool("key Return"); }});
  EXPECT_TRUE(selector->runModal());
  EXPECT_TRUE(driver.finished());
  // Neither a MIME type nor a Mac type: the identifier of the file-name extension.
  EXPECT_EQ(allowed, std::vector<std::string>{"com.microsoft.waveform-audio"});
  EXPECT_EQ(title, "Export take");
  ASSERT_EQ(selector->getNumSelectedFiles(), 1u);
  EXPECT_EQ(std::string(selector->getSelectedFile(0)), path("take1.wav"));
  // An index past the last file answers null.
  EXPECT_EQ(selector->getSelectedFile(1), nullptr);
  selector->forget();
}

TEST_F(MacFileSelector, AnOpenPanelListsTheFolderAndTakesAPickedEntry) {
  CNewFileSelector* selector = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
  ASSERT_NE(selector, nullptr);
  selector->setInitialDirectory(folder.c_str());
  std::vector<std::string> listed;
  PanelDriver driver({[&](NSSavePanel* p) {
                        listed = p->listedNames();
                        clickRow(p, "b.txt");
                      },
                      [](NSSavePanel* p) { clickButton(p, NSSavePanel::kOKLeft); }});
  EXPECT_TRUE(selector->runModal());
  // The parent entry comes first, then folders, then files. No extension was added, so b.txt is
  // listed too.
  EXPECT_EQ(listed, (std::vector<std::string>{"..", "sub/", "a.wav", "b.txt", "c.wav"}));
  ASSERT_EQ(selector->getNumSelectedFiles(), 1u);
  EXPECT_EQ(std::string(selector->getSelectedFile(0)), path("b.txt"));
  selector->forget();
}

TEST_F(MacFileSelector, CancellingAModalPanelAnswersFalseAndStillNotifies) {
  CNewFileSelector* selector = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
  ASSERT_NE(selector, nullptr);
  selector->setInitialDirectory(folder.c_str());
  PanelDriver driver({[](NSSavePanel* p) { clickRow(p, "a.wav"); },
                      [](NSSavePanel* p) { clickButton(p, NSSavePanel::kCancelLeft); }});
  // Without a Mac frame there is no window for a sheet: the panel runs modally.
  EXPECT_FALSE(selector->run(listener));
  EXPECT_TRUE(driver.finished());
  // The listener hears of the end once, with an empty list: the row picked before Cancel does not
  // count.
  EXPECT_EQ(listener->ends, 1);
  EXPECT_TRUE(listener->files.empty());
  EXPECT_EQ(selector->getNumSelectedFiles(), 0u);
  selector->forget();
}

// run returns while the sheet is open, so no PanelDriver is needed: the test pumps the window
// itself after each input, before it checks the result.
TEST_F(MacFileSelector, ASheetOnTheEditorWindowPicksSeveralFilesOfTheOfferedType) {
  ParentWindow window(300, 200);
  CFrame* frame = new CFrame(CRect(0, 0, 300, 200), window.handle(), nullptr);
  window.pump(50);
  CNewFileSelector* selector = CNewFileSelector::create(frame, CNewFileSelector::kSelectFile);
  ASSERT_NE(selector, nullptr);
  selector->setInitialDirectory(folder.c_str());
  selector->setAllowMultiFileSelection(true);
  selector->addFileExtension(CFileExtension("Wave", "wav", "audio/wav"));
  EXPECT_TRUE(selector->run(listener)); // a sheet: answers at once
  selector->forget();                   // the sheet keeps it alive
  EXPECT_EQ(listener->ends, 0);
  window.pump(100);
  NSSavePanel* panel = NSSavePanel::currentPanel();
  ASSERT_NE(panel, nullptr);
  // The offered type hides b.txt but not the folders, which puts a.wav and c.wav on neighbouring
  // rows for the shift click.
  EXPECT_EQ(panel->listedNames(), (std::vector<std::string>{"..", "sub/", "a.wav", "c.wav"}));
  clickRow(panel, "a.wav");
  window.pump(80);
  clickRow(panel, "c.wav", false, "shift");
  window.pump(80);
  xdotool("key Return");
  window.pump(150);
  EXPECT_EQ(NSSavePanel::currentPanel(), nullptr);
  EXPECT_EQ(listener->ends, 1);
  EXPECT_EQ(listener->files, (std::vector<std::string>{path("a.wav"), path("c.wav")}));
  frame->close();
  window.pump(30);
}

// Each type comes from the first source that is known: image/png wins over the Mac type beside it,
// no/such-type gives way to the text type, and abc has neither and gets an identifier made from
// the extension. The all-files entry adds nothing, so four extensions give three types.
TEST_F(MacFileSelector, TheOfferedTypesFollowMimeTypeThenMacTypeThenExtension) {
  ParentWindow window(300, 200);
  CFrame* frame = new CFrame(CRect(0, 0, 300, 200), window.handle(), nullptr);
  CNewFileSelector* selector = CNewFileSelector::create(frame, CNewFileSelector::kSelectSaveFile);
  ASSERT_NE(selector, nullptr);
  selector->addFileExtension(CFileExtension("Picture", "foo", "image/png", kTextType));
  selector->addFileExtension(CFileExtension("Text", "xyz", "no/such-type", kTextType));
  selector->addFileExtension(CFileExtension("Own", "abc"));
  selector->addFileExtension(CNewFileSelector::getAllFilesExtension());
  EXPECT_TRUE(selector->run(listener));
  window.pump(50);
  NSSavePanel* panel = NSSavePanel::currentPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->allowedFileTypes(),
            (std::vector<std::string>{"public.png", "public.plain-text", "dyn.ext.abc"}));
  // cancel ends the sheet as Cancel does: the delegate hears of it, with no file.
  selector->cancel();
  window.pump(80);
  EXPECT_EQ(listener->ends, 1);
  EXPECT_TRUE(listener->files.empty());
  // Kept until now because the test itself calls cancel on it.
  selector->forget();
  frame->close();
  window.pump(30);
}

TEST_F(MacFileSelector, ADirectorySelectorOpensAFolderByDoubleClickAndChoosesIt) {
  CNewFileSelector* selector =
      CNewFileSelector::create(nullptr, CNewFileSelector::kSelectDirectory);
  ASSERT_NE(selector, nullptr);
  selector->setInitialDirectory(folder.c_str());
  std::vector<std::string> inside;
  PanelDriver driver({[](NSSavePanel* p) { clickRow(p, "sub/", true); },
                      [&](NSSavePanel* p) {
                        // The double click has entered sub, so its contents are listed, files
                        // included. OK with no row picked then chooses the open folder, and its
                        // path comes back without the slash of the list entry.
                        inside = p->listedNames();
                        clickButton(p, NSSavePanel::kOKLeft);
                      }});
  EXPECT_TRUE(selector->runModal());
  EXPECT_EQ(inside, (std::vector<std::string>{"..", "d.wav"}));
  ASSERT_EQ(selector->getNumSelectedFiles(), 1u);
  EXPECT_EQ(std::string(selector->getSelectedFile(0)), path("sub"));
  selector->forget();
}

TEST_F(MacFileSelector, EscapeInTheNameFieldCancelsASheet) {
  ParentWindow window(300, 200);
  CFrame* frame = new CFrame(CRect(0, 0, 300, 200), window.handle(), nullptr);
  CNewFileSelector* selector = CNewFileSelector::create(frame, CNewFileSelector::kSelectSaveFile);
  ASSERT_NE(selector, nullptr);
  selector->setInitialDirectory(folder.c_str());
  selector->setDefaultSaveName("first");
  EXPECT_TRUE(selector->run(listener));
  window.pump(80);
  NSSavePanel* panel = NSSavePanel::currentPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->nameFieldValue(), "first");
  xdotool("key Escape");
  window.pump(150);
  EXPECT_EQ(listener->ends, 1);
  // The name in the field was not confirmed, so it must not be reported as a file.
  EXPECT_TRUE(listener->files.empty());
  selector->forget();
  frame->close();
  window.pump(30);
}
