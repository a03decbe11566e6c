// The Mac file dialogs on the test display, answered with real clicks and keys: the type
// popup and the filter it drives, several files coming back sorted, the messages to the
// added view, the save name without its extension and the replacement question, a name
// typed with the keys of any script, the folder dialog, the folder remembered per type, and
// the panel in the dialog's custom area (drawn there, taking clicks, following the dialog's
// resizing, gone with the dialog).
#include "SolidBmp.h"
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "IFileSystem.h"
#include "HIToolbox/Navigation.h"
#include "LayoutKeys.h"
#include "TempFolder.h"
#include "UAddedWindow.h"
#include "UController.h"
#include "UDIBitmap.h"
#include "UDesktop.h"
#include "UFileSelector.h"
#include "UBitmap.h"
#include "UDrawPort.h"
#include "UGraphicFileSelector.h"
#include "UImage.h"
#include "UImagePreview.h"
#include "UPathController.h"
#include "UPathSelectorView.h"
#include "UStringValue.h"
#include "UView.h"
#include "WindowTestSupport.h"
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::DialogDriver;
using Step = DialogDriver::Step;

namespace {
class RecordingView : public UView {
public:
  int32 handleMessage(FMessage& message) override {
    if (message.getId() != FMessage("FileSelector").getId()) return 0;
    const char* type = message.getString("Type");
    types.push_back(type ? type : "");
    return 1;
  }
  int32 countOf(const char* type) const {
    return static_cast<int32>(std::count(types.begin(), types.end(), type));
  }
  std::vector<std::string> types;
};

CmLinkedList* makeTypes(const std::vector<const char*>& extensions) {
  static const char* const kNames[] = {"Text", "XML", "PNG", "Data"};
  CmLinkedList* list = new CmLinkedList();
  list->setOwnership(CmContainer::kOwning);
  for (size_t i = 0; i < extensions.size(); ++i)
    list->append(new FFileType(kNames[i % 4], nullptr, extensions[i], nullptr, nullptr));
  return list;
}

bool navState(QxmNavDialogState& state) { return QxmRunningNavDialog(&state); }

void clickSelectorRect(const Rect& r) {
  windowtest::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The screen rectangle of the listed entry, false when it is not listed.
bool rowOf(const QxmNavDialogState& state, const std::string& name, Rect& out) {
  for (size_t i = 0; i < state.rows.size(); ++i)
    if (state.rows[i] == name) {
      out = state.rowBounds[i];
      return true;
    }
  return false;
}

void xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
}

// Steps on the running file dialog.
Step whenShown(std::function<bool(const QxmNavDialogState&)> check = nullptr) {
  return [check] {
    QxmNavDialogState s;
    return navState(s) && (!check || check(s));
  };
}
Step clickEntry(const std::string& name, const char* modifier = nullptr, int32 clicks = 1) {
  return [name, modifier, clicks] {
    QxmNavDialogState s;
    Rect r;
    if (!navState(s) || !rowOf(s, name, r)) return false;
    const int32 x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    std::string command = "mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (modifier) command += std::string(" keydown ") + modifier;
    command += " click --repeat " + std::to_string(clicks) + " --delay 60 1";
    if (modifier) command += std::string(" keyup ") + modifier;
    xdotool(command);
    return true;
  };
}
Step clickPopup() {
  return [] {
    QxmNavDialogState s;
    if (!navState(s) || s.popup.empty()) return false;
    clickSelectorRect(s.popupBounds);
    return true;
  };
}
Step key(const char* name) {
  const std::string k = name;
  return [k] {
    QxmNavDialogState s;
    if (!navState(s)) return false;
    windowtest::pressKey(k.c_str());
    return true;
  };
}
Step typeText(const std::string& text) {
  return [text] {
    QxmNavDialogState s;
    if (!navState(s)) return false;
    xdotool("type --delay 20 '" + text + "'");
    return true;
  };
}
// Lets the time of a double-click pass, so that the next click starts a new one.
Step pause() {
  auto since = std::make_shared<uint32>(0);
  return [since] {
    if (*since == 0) *since = UController::getMilliseconds() | 1;
    return UController::getMilliseconds() - *since > 600;
  };
}
// Waits until the dialog is gone (or another one runs).
Step closed() {
  return [] {
    QxmNavDialogState s;
    return !navState(s);
  };
}
// Waits until the dialog has ended by itself; after two seconds Escape ends it (the test
// then fails on what was chosen, rather than waiting for ever).
Step closedOrCancelled() {
  auto since = std::make_shared<uint32>(0);
  return [since] {
    QxmNavDialogState s;
    if (!navState(s)) return true;
    if (*since == 0) *since = UController::getMilliseconds() | 1;
    if (UController::getMilliseconds() - *since > 2000) windowtest::pressKey("Escape");
    return false;
  };
}
Step answerAlert(std::string* text, int32 button) {
  return [text, button] {
    controltest::ShownAlert a;
    if (!controltest::shownAlert(&a)) return false;
    *text = a.text;
    const URect& f = a.frames[button];
    windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
    return true;
  };
}

class MacFileSelectorTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    controltest::DialogTest::SetUp();
    for (const char* name : {"a.txt", "b.xml", "c.png", "d.bin", "memo.txt", "sub/e.txt"}) {
      std::filesystem::create_directories(folder_.at(name).parent_path());
      std::ofstream(folder_.file(name)) << "x";
    }
  }
  std::string real(const std::string& relative = "") const {
    return std::filesystem::canonical(folder_.at(relative)).string();
  }
  // A selector of the kind without a start path, with the text type's folder remembered
  // as the temporary folder: it starts there, enters "sub", chooses with the step, and
  // "sub" is remembered afterwards.
  void expectTheRememberedFolderFollows(int32 kind, Step choose) {
    const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
    FNPath inFolder(real("a.txt").c_str(), FPath::kFile);
    UFileSelector::rememberFolder(text, inFolder);
    UFileSelector selector(kind, "Choose", &text, nullptr);
    QxmNavDialogState seen;
    int32 count = -1;
    EXPECT_TRUE(drive({whenShown([&seen](const QxmNavDialogState& s) {
                         seen = s;
                         return true;
                       }),
                       clickEntry("sub", nullptr, 2), whenShown([this](const QxmNavDialogState& s) {
                         return s.folder == real("sub");
                       }),
                       choose, key("Return")},
                      [&] { count = selector.run(); }));
    EXPECT_EQ(seen.folder, real());
    ASSERT_EQ(count, 1);
    FNPath remembered(FPath::kFolder);
    ASSERT_TRUE(UFileSelector::getRememberedFolder(text, remembered));
    std::string folder = remembered.getNativePath().text();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    EXPECT_EQ(folder, real("sub"));
  }
  testsupport::TempFolder folder_{"navdialog"};
};

TEST_F(MacFileSelectorTest, ThePopupPicksTheTypeTheListShows) {
  struct Case {
    const char* name;
    int32 popupClicks; // from the selected type (XML, entry 2)
    int popupIndex;
    std::vector<std::string> rows;
    std::vector<std::string> messages; // before the outcome
  };
  const Case cases[] = {
      {"the selected type first", 0, 2, {"sub", "b.xml"}, {"NewSelectedFolder"}},
      {"the next type", 1, 3, {"sub", "c.png"}, {"NewSelectedFolder", "NewFileType"}},
      {"All Readable Documents: every listed type",
       2,
       0,
       {"sub", "a.txt", "b.xml", "c.png", "memo.txt"},
       {"NewSelectedFolder", "NewFileType", "NewFileType"}},
      {"round to the first type",
       3,
       1,
       {"sub", "a.txt", "memo.txt"},
       {"NewSelectedFolder", "NewFileType", "NewFileType", "NewFileType"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmLinkedList* types = makeTypes({"txt", "xml", "png"});
    FNPath start((real() + "/").c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpenFile, "Open", types, 1, &start);
    types->dropReference();
    RecordingView* view = new RecordingView();
    selector.setAddedWindow(view);
    QxmNavDialogState seen;
    std::vector<Step> steps = {whenShown()};
    for (int32 i = 0; i < c.popupClicks; ++i) {
      const int expected = (2 + i) % 4;
      steps.push_back(
          whenShown([expected](const QxmNavDialogState& s) { return s.popupIndex == expected; }));
      steps.push_back(clickPopup());
    }
    steps.push_back(whenShown([&seen, &c](const QxmNavDialogState& s) {
      seen = s;
      return s.popupIndex == c.popupIndex;
    }));
    steps.push_back(key("Escape"));
    int32 count = -1;
    EXPECT_TRUE(drive(steps, [&] { count = selector.run(); }));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(seen.popup,
              (std::vector<std::string>{"All Readable Documents", "Text", "XML", "PNG"}));
    EXPECT_EQ(seen.folder, real());
    EXPECT_EQ(seen.rows, c.rows);
    // Cancelling tells the view twice: from the dialog and from the outcome.
    std::vector<std::string> expected = c.messages;
    expected.push_back("CancelClicked");
    expected.push_back("CancelClicked");
    EXPECT_EQ(view->types, expected);
    view->dropReference();
  }
}

// A folder path too long for its place shows its end, where the folder itself is named:
// two folders that differ only in their last name look different in the dialog.
TEST_F(MacFileSelectorTest, ALongFolderPathShowsItsEnd) {
  const std::string deep(70, 'p');
  std::vector<std::vector<uint32>> bands;
  for (const char* last : {"alpha", "omega"}) {
    const std::string relative = deep + "/" + deep + "/" + last;
    std::filesystem::create_directories(folder_.at(relative));
    const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
    FNPath start((real(relative) + "/").c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpenFile, "Open", &text, &start);
    std::vector<uint32> band;
    std::string folder;
    const auto read = [&](const QxmNavDialogState& s) {
      folder = s.folder;
      Rect frame;
      GetWindowBounds(s.window, kWindowContentRgn, &frame);
      windowtest::screenshotScreen(URect(frame.left, frame.top, frame.right, frame.bottom),
                                   std::string("open_dialog_long_path_") + last);
      for (int32 y = s.upBounds.top + 2; y < s.upBounds.bottom - 2; ++y)
        for (int32 x = s.upBounds.right + 8; x < frame.right - 16; ++x)
          band.push_back(windowtest::screenPixel(x, y));
      return true;
    };
    EXPECT_TRUE(
        drive({whenShown(), pause(), whenShown(read), key("Escape")}, [&] { selector.run(); }));
    EXPECT_EQ(folder, real(relative));
    bands.push_back(band);
  }
  ASSERT_EQ(bands.size(), 2u);
  ASSERT_FALSE(bands[0].empty());
  EXPECT_NE(bands[0], bands[1]) << "the end of the path is not shown";
}

TEST_F(MacFileSelectorTest, OneTypeHasNoPopupAndListsItsFiles) {
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath start((real() + "/").c_str(), FPath::kFolder);
  UFileSelector selector(UFileSelector::kOpenFile, "Open", &text, &start);
  QxmNavDialogState seen;
  int32 count = -1;
  int32 runningMeanwhile = 0;
  EXPECT_TRUE(drive({whenShown([&seen, &runningMeanwhile](const QxmNavDialogState& s) {
                       seen = s;
                       runningMeanwhile = UFileSelector::dialogRunning;
                       return true;
                     }),
                     clickEntry("a.txt"), key("Return")},
                    [&] { count = selector.run(); }));
  // The controller holds back documents while this is 1.
  EXPECT_EQ(runningMeanwhile, 1);
  EXPECT_EQ(UFileSelector::dialogRunning, 0);
  EXPECT_TRUE(seen.popup.empty());
  EXPECT_EQ(seen.title, "Open");
  EXPECT_EQ(seen.rows, (std::vector<std::string>{"sub", "a.txt", "memo.txt"}));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(selector.getSelectedPath(0)->getNativePath().text()), real("a.txt"));
  EXPECT_FALSE(selector.getSelectedPath(0)->isFolder());
}

TEST_F(MacFileSelectorTest, SeveralFilesComeBackSortedAndTheViewHearsTheSelection) {
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath start((real() + "/").c_str(), FPath::kFolder);
  UFileSelector selector(UFileSelector::kOpenFiles, "Open several", &text, &start);
  RecordingView* view = new RecordingView();
  selector.setAddedWindow(view);
  int32 count = -1;
  // memo.txt is picked first: the dialog lists the choice in that order.
  EXPECT_TRUE(drive(
      {whenShown(), clickEntry("memo.txt"), clickEntry("a.txt", "shift"),
       whenShown([](const QxmNavDialogState& s) { return s.selected.size() == 2; }), key("Return")},
      [&] { count = selector.run(); }));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(selector.getSelectedPath(0)->getNativePath().text()), real("a.txt"));
  EXPECT_EQ(std::string(selector.getSelectedPath(1)->getNativePath().text()), real("memo.txt"));
  // One file selected tells its path; two selected tell none; the outcome comes last.
  EXPECT_EQ(view->countOf("NewSelectedPath"), 1);
  ASSERT_FALSE(view->types.empty());
  EXPECT_EQ(view->types.back(), "OkClicked");
  view->dropReference();
}

TEST_F(MacFileSelectorTest, AFolderIsToldWhenEnteredNotWhenSelected) {
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath start((real() + "/").c_str(), FPath::kFolder);
  UFileSelector selector(UFileSelector::kOpenFile, "Open", &text, &start);
  RecordingView* view = new RecordingView();
  selector.setAddedWindow(view);
  std::vector<std::string> afterSelect;
  int32 count = -1;
  EXPECT_TRUE(
      drive({whenShown(), clickEntry("sub"),
             whenShown([](const QxmNavDialogState& s) { return s.selected.size() == 1; }),
             [&] {
               afterSelect = view->types;
               return true;
             },
             pause(), clickEntry("sub", nullptr, 2),
             whenShown([this](const QxmNavDialogState& s) { return s.folder == real("sub"); }),
             clickEntry("e.txt", nullptr, 2)},
            [&] { count = selector.run(); }));
  EXPECT_EQ(afterSelect, std::vector<std::string>{"NewSelectedFolder"});
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(selector.getSelectedPath(0)->getNativePath().text()), real("sub/e.txt"));
  EXPECT_EQ(view->types, (std::vector<std::string>{"NewSelectedFolder", "NewSelectedFolder",
                                                   "NewSelectedPath", "OkClicked"}));
  view->dropReference();
}

TEST_F(MacFileSelectorTest, SaveProposesTheNameWithoutItsExtensionAndAsksBeforeReplacing) {
  struct Case {
    const char* name;
    int16 hideExtensions;
    const char* proposed; // the name the dialog starts with
    const char* typed;
    int32 alertButton; // -1: no question expected
    int32 count;
    const char* chosen;
  };
  const Case cases[] = {
      {"a new name gets the type's extension", 1, "report", "fresh", -1, 1, "fresh.txt"},
      {"replacing is confirmed", 1, "report", "memo", 0, 1, "memo.txt"},
      {"declining the replacement cancels", 1, "report", "memo", 1, 0, nullptr},
      {"extensions shown: the name is taken as typed", 0, "report.txt", "fresh", -1, 1, "fresh"},
      // The dialog's own question is off: replacing is still confirmed, never done unasked.
      {"extensions shown: replacing is still confirmed", 0, "report.txt", "memo.txt", 1, 0,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UFileSelector::hideExtensions = c.hideExtensions;
    const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
    FNPath start((real() + "/report.txt").c_str(), FPath::kFile);
    start.setFileType(text);
    UFileSelector selector(UFileSelector::kSaveFile, "Save", &text, &start);
    RecordingView* view = new RecordingView();
    selector.setAddedWindow(view);
    QxmNavDialogState seen;
    std::string question;
    std::vector<Step> steps = {whenShown([&seen](const QxmNavDialogState& s) {
      seen = s;
      return true;
    })};
    for (size_t i = 0; i < std::string(c.proposed).size(); ++i) steps.push_back(key("BackSpace"));
    steps.push_back(whenShown([](const QxmNavDialogState& s) { return s.name.empty(); }));
    steps.push_back(typeText(c.typed));
    steps.push_back(whenShown([&c](const QxmNavDialogState& s) { return s.name == c.typed; }));
    steps.push_back(key("Return"));
    if (c.alertButton >= 0) {
      // The question comes once the dialog has gone.
      steps.push_back(closed());
      steps.push_back(answerAlert(&question, c.alertButton));
    }
    int32 count = -1;
    EXPECT_TRUE(drive(steps, [&] { count = selector.run(); }));
    UFileSelector::hideExtensions = 1;
    EXPECT_EQ(seen.folder, real());
    EXPECT_EQ(seen.name, c.proposed);
    EXPECT_EQ(seen.extensionHidden, c.hideExtensions != 0);
    EXPECT_EQ(seen.popup, std::vector<std::string>{"Text"});
    if (c.alertButton >= 0) {
      EXPECT_EQ(question, "Do you want to replace memo.txt?");
    }
    ASSERT_EQ(count, c.count);
    EXPECT_EQ(view->types.back(), c.count ? "OkClicked" : "CancelClicked");
    if (c.chosen) {
      EXPECT_EQ(std::string(selector.getSelectedPath(0)->getNativePath().text()),
                real() + "/" + c.chosen);
    }
    view->dropReference();
  }
}

// Keys of every script type their characters into the name, in UTF-8 (a Latin-1 letter was
// once added as its Latin-1 byte, and the keys of other scripts typed nothing).
TEST_F(MacFileSelectorTest, TheNameTakesTheKeysOfEveryScript) {
  LayoutKeys keys(
      {XK_eacute, XK_Greek_pi, XK_Greek_OMEGA, XK_Greek_alpha, XK_Cyrillic_ya, XK_hebrew_aleph});
  ASSERT_TRUE(keys.complete(6));
  windowtest::runLoopFor(200);
  struct Case {
    const char* name;
    const char* keys;  // xdotool's key names
    const char* typed; // the dialog's name afterwards, UTF-8
    const char* last;  // the key that ends the dialog
    int32 count;
  };
  const Case cases[] = {
      // LATIN SMALL LETTER E WITH ACUTE U+00E9, GREEK SMALL LETTER PI U+03C0, GREEK CAPITAL
      // LETTER OMEGA U+03A9: characters of the framework's names too.
      {"letters the framework's names hold", "a eacute Greek_pi Greek_OMEGA",
       "a\xC3\xA9\xCF\x80\xCE\xA9", "Return", 1},
      // GREEK SMALL LETTER ALPHA U+03B1, CYRILLIC SMALL LETTER YA U+044F, HEBREW LETTER ALEF
      // U+05D0.
      {"letters of other scripts", "Greek_alpha Cyrillic_ya hebrew_aleph",
       "\xCE\xB1\xD1\x8F\xD7\x90", "Escape", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
    FNPath start((real() + "/report.txt").c_str(), FPath::kFile);
    start.setFileType(text);
    UFileSelector selector(UFileSelector::kSaveFile, "Save", &text, &start);
    std::vector<Step> steps = {whenShown()};
    for (int i = 0; i < 6; ++i) steps.push_back(key("BackSpace"));
    steps.push_back(whenShown([](const QxmNavDialogState& s) { return s.name.empty(); }));
    steps.push_back(key(c.keys));
    std::string seen;
    steps.push_back(whenShown([&](const QxmNavDialogState& s) {
      seen = s.name;
      return s.name == c.typed;
    }));
    steps.push_back(key(c.last));
    int32 count = -1;
    EXPECT_TRUE(drive(steps, [&] { count = selector.run(); })) << seen;
    ASSERT_EQ(count, c.count);
    if (c.count) {
      EXPECT_EQ(std::string(selector.getSelectedPath(0)->getNativePath().text()),
                real() + "/" + c.typed + ".txt");
    }
  }
}

TEST_F(MacFileSelectorTest, TheFolderDialogListsFoldersAndChoosesOne) {
  FNPath start((real() + "/").c_str(), FPath::kFolder);
  UFileSelector selector(UFileSelector::kChooseFolder, "Folder", &start);
  QxmNavDialogState seen;
  int32 count = -1;
  EXPECT_TRUE(drive({whenShown([&seen](const QxmNavDialogState& s) {
                       seen = s;
                       return true;
                     }),
                     clickEntry("sub"), key("Return")},
                    [&] { count = selector.run(); }));
  EXPECT_EQ(seen.rows, std::vector<std::string>{"sub"});
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(selector.getSelectedPath(0)->isFolder());
  FString chosen = selector.getSelectedPath(0)->getNativePath();
  std::string text = chosen.text();
  if (!text.empty() && text.back() == '/') text.pop_back();
  EXPECT_EQ(text, real("sub"));
}

// The browse button of a path selector runs the folder dialog at its path: a chosen folder
// becomes the path and the field's text, Escape leaves both as they were. The path
// controller's "browse" does the same.
TEST_F(MacFileSelectorTest, ThePathSelectorsBrowseWithTheFolderDialog) {
  const std::string start = real() + "/";
  auto textOf = [](FNPath* p) {
    std::string t = p->getNativePath().text();
    if (!t.empty() && t.back() == '/') t.pop_back();
    return t;
  };
  struct Case {
    const char* name;
    bool choose;
  };
  for (const Case c : {Case{"chosen", true}, Case{"cancelled", false}}) {
    SCOPED_TRACE(c.name);
    auto* path = new FNPath(start.c_str(), FPath::kFolder);
    UPathSelectorView view(URect(0, 0, 300, 30), UPathSelectorView::kMustExist, path, nullptr,
                           "Browse", nullptr);
    path->dropReference();
    QxmNavDialogState seen;
    std::vector<Step> steps{whenShown([&seen](const QxmNavDialogState& s) {
      seen = s;
      return true;
    })};
    if (c.choose) {
      steps.push_back(clickEntry("sub"));
      steps.push_back(key("Return"));
    } else {
      steps.push_back(key("Escape"));
    }
    UValue* pressed = view.getButton()->getValue();
    EXPECT_TRUE(drive(steps, [&] {
      pressed->setValue(1);
      view.update(pressed, UValue::kChanged);
    }));
    EXPECT_EQ(seen.kind, 2) << "the folder dialog";
    EXPECT_EQ(seen.folder, real());
    const std::string want = c.choose ? real("sub") : real();
    EXPECT_EQ(textOf(view.getPath()), want);
    EXPECT_STREQ(view.getTextValue()->getString().text(), view.getPath()->getFullPath().text());

    auto* controlled = new FNPath(start.c_str(), FPath::kFolder);
    UPathController controller(controlled);
    controlled->dropReference();
    UValue* browse = controller.getValue("browse");
    ASSERT_NE(browse, nullptr);
    seen = QxmNavDialogState();
    EXPECT_TRUE(drive(steps, [&] {
      browse->setValue(1);
      controller.update(browse, UValue::kChanged);
    }));
    EXPECT_EQ(seen.kind, 2);
    EXPECT_EQ(textOf(controller.getPath()), want);
  }
}

TEST_F(MacFileSelectorTest, WithoutAStartPathTheFolderOfTheTypeIsRememberedAndUsed) {
  expectTheRememberedFolderFollows(UFileSelector::kOpenFile, clickEntry("e.txt"));
}

// Saving without a start path starts in the folder remembered for the type as well, and
// the folder the file is saved into becomes the remembered one.
TEST_F(MacFileSelectorTest, SavingWithoutAStartPathRemembersTheFolderOfTheType) {
  expectTheRememberedFolderFollows(UFileSelector::kSaveFile, typeText("fresh"));
}

// A package (a bundle, such as an application) is one item: chosen as a file where the
// dialog supports packages (one type), entered only where the selector shows packages, and
// not listed where packages are not supported (several types), though its type is chosen.
TEST_F(MacFileSelectorTest, APackageIsChosenAsAFileUnlessPackagesMayBeOpened) {
  std::filesystem::create_directories(folder_.at("Editor.app/Contents/MacOS"));
  std::ofstream(folder_.file("Editor.app/Contents/Info.plist")) << "<plist/>";
  const FFileType application("Application", "APP", "app", nullptr, nullptr);
  struct Case {
    const char* name;
    bool oneType;
    bool showPackages;
    std::vector<std::string> rows;
    bool chosen; // a double-click chooses the package (else it enters it, or it is absent)
  };
  const Case cases[] = {
      {"one type: the package is a file", true, false, {"sub", "Editor.app"}, true},
      {"packages shown: a folder to enter", true, true, {"Editor.app", "sub"}, false},
      {"several types: not listed", false, false, {"sub"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath start((real() + "/").c_str(), FPath::kFolder);
    CmLinkedList* types = makeTypes({"txt", "app"});
    std::unique_ptr<UFileSelector> selector(
        c.oneType ? new UFileSelector(UFileSelector::kOpenFile, "Open", &application, &start)
                  : new UFileSelector(UFileSelector::kOpenFile, "Open", types, 1, &start));
    types->dropReference();
    selector->setShowPackages(c.showPackages);
    QxmNavDialogState seen, after;
    std::vector<Step> steps = {whenShown([&seen](const QxmNavDialogState& s) {
      seen = s;
      return true;
    })};
    if (c.chosen) {
      steps.push_back(clickEntry("Editor.app", nullptr, 2));
      steps.push_back(closedOrCancelled());
    } else if (c.showPackages) {
      steps.push_back(clickEntry("Editor.app", nullptr, 2));
      steps.push_back(whenShown([&after, this](const QxmNavDialogState& s) {
        after = s;
        return s.folder == real("Editor.app");
      }));
      steps.push_back(key("Escape"));
    } else {
      steps.push_back(key("Escape"));
    }
    int32 count = -1;
    const bool played = drive(steps, [&] { count = selector->run(); });
    // A chosen package ends the dialog before the last step, which is only there to end it
    // when the package is entered instead.
    if (!c.chosen) {
      EXPECT_TRUE(played);
    }
    EXPECT_EQ(seen.rows, c.rows);
    if (c.chosen) {
      ASSERT_EQ(count, 1);
      std::string chosen = selector->getSelectedPath(0)->getNativePath().text();
      if (!chosen.empty() && chosen.back() == '/') chosen.pop_back();
      EXPECT_EQ(chosen, real("Editor.app"));
    } else {
      EXPECT_EQ(count, 0);
    }
    if (c.showPackages) {
      EXPECT_EQ(after.rows, std::vector<std::string>{"Contents"});
    }
  }
}

// A dialog given no location starts in the folder where the last one ended (here cancelled
// there), not in the working folder.
TEST_F(MacFileSelectorTest, ADialogGivenNoLocationStartsWhereTheLastOneEnded) {
  CmLinkedList* types = makeTypes({"txt", "xml"});
  FNPath start((real() + "/").c_str(), FPath::kFolder);
  UFileSelector first(UFileSelector::kOpenFile, "First", types, 0, &start);
  EXPECT_TRUE(
      drive({whenShown(), clickEntry("sub", nullptr, 2),
             whenShown([this](const QxmNavDialogState& s) { return s.folder == real("sub"); }),
             key("Escape")},
            [&] { first.run(); }));
  // No type chosen beforehand: nothing the selector remembers sets the place.
  UFileSelector second(UFileSelector::kOpenFile, "Second", types, -1, nullptr);
  types->dropReference();
  QxmNavDialogState seen;
  EXPECT_TRUE(drive({whenShown([&seen](const QxmNavDialogState& s) {
                       seen = s;
                       return true;
                     }),
                     key("Escape")},
                    [&] { second.run(); }));
  EXPECT_EQ(seen.title, "Second");
  EXPECT_EQ(seen.folder, real("sub"));
}

// The file system's component face offers the dialogs: one file of the record's type,
// starting in the folder remembered for it, and a folder from the given start; a cancelled
// dialog answers false with no path.
TEST_F(MacFileSelectorTest, TheComponentFaceOffersTheFileAndFolderDialogs) {
  IFileSystem* face = FNFileSystem::global().getInterface();
  FileTypeRecord record{};
  std::strcpy(record.extension, "txt");
  std::strcpy(record.name, "Text");
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath inSub(real("sub/e.txt").c_str(), FPath::kFile);
  UFileSelector::rememberFolder(text, inSub);
  const auto nativeOf = [](IPath2* path) {
    auto* object = static_cast<FNPath*>(CmObjectFromUnknown(path, "FNPath"));
    std::string t = object ? object->getNativePath().text() : "";
    if (t.size() > 1 && t.back() == '/') t.pop_back();
    return t;
  };
  IPath2* chosen = nullptr;
  tresult result = -1;
  QxmNavDialogState seen;
  EXPECT_TRUE(drive({whenShown([&seen](const QxmNavDialogState& s) {
                       seen = s;
                       Rect frame;
                       if (GetWindowBounds(s.window, kWindowStructureRgn, &frame) == noErr)
                         windowtest::screenshotScreen(
                             URect(frame.left, frame.top, frame.right, frame.bottom),
                             "component_face_file_dialog");
                       return true;
                     }),
                     clickEntry("e.txt"), key("Return")},
                    [&] { result = face->selectFile(false, "Pick one", &record, &chosen); }));
  EXPECT_EQ(seen.title, "Pick one");
  EXPECT_EQ(seen.folder, real("sub"));
  ASSERT_EQ(result, kResultOk);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(nativeOf(chosen), real("sub/e.txt"));
  chosen->release();

  chosen = nullptr;
  EXPECT_TRUE(drive({whenShown(), key("Escape")},
                    [&] { result = face->selectFile(false, "Pick one", &record, &chosen); }));
  EXPECT_EQ(result, kResultFalse);
  EXPECT_EQ(chosen, nullptr);

  FNPath start((real() + "/").c_str(), FPath::kFolder);
  EXPECT_TRUE(drive(
      {whenShown([this](const QxmNavDialogState& s) { return s.folder == real(); }),
       clickEntry("sub"), key("Return")},
      [&] { result = face->selectFolder(false, "Folder", start.getPathInterface(), &chosen); }));
  ASSERT_EQ(result, kResultOk);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(nativeOf(chosen), real("sub"));
  chosen->release();
  EXPECT_EQ(face->selectFile(false, "Pick one", nullptr, &chosen), kInvalidArgument);
}

// A panel of one colour that notes where it is pressed.
class PressedView : public UView {
public:
  static constexpr uint32 kColor = 0x2A9D5C;
  explicit PressedView(const URect& frame) : UView(frame, nullptr) {}
  bool draw(const URect&) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(static_cast<int32>(kColor))));
    port.fillRect(getSizeRect());
    return true;
  }
  bool onMouseDown(const UPoint& p) override {
    presses.push_back(p);
    inactiveInPress = UController::get().isInactive();
    return true;
  }
  std::vector<UPoint> presses;
  bool inactiveInPress = true;
};

using selectortest::writeSolidBmp;

TEST_F(MacFileSelectorTest, ThePreviewPanelLiesInTheCustomAreaAndGetsTheSelectedPicture) {
  writeSolidBmp(folder_.file("plum.bmp"), 8, 6, 0xB0287C);
  UFileSelector* selector = NewGraphicOpenSelector("Open Picture", true);
  ASSERT_NE(selector, nullptr);
  // The bitmap type is chosen, whichever types other handlers add before it.
  int32 bitmap = 0;
  while (bitmap < selector->countFileTypes() &&
         !selector->getFileType(bitmap)->isEqual(&gFileTypeBitmap))
    ++bitmap;
  ASSERT_LT(bitmap, selector->countFileTypes());
  selector->setSelectedType(bitmap);
  FNPath file(real("plum.bmp").c_str(), FPath::kFile);
  UFileSelector::rememberFolder(*selector->getFileType(bitmap), file);
  UScaledImage* image = static_cast<UImagePreview*>(selector->getAddedView())->getImage();
  QxmNavDialogState seen;
  bool addedDuring = false, emptyBefore = false;
  uint32 before = 0, centre = 0, beside = 0;
  int32 count = -1;
  // The 8 x 6 picture is shown unscaled in the middle of the preview, in the lower part of
  // the custom area (below the height the dialog's window had before it grew for the area).
  // Regression: the panel's window kept that old height and clipped its views to it.
  const auto middle = [](const QxmNavDialogState& s, int32 dx = 0) {
    return windowtest::screenPixel((s.customBounds.left + s.customBounds.right) / 2 + dx,
                                   (s.customBounds.top + s.customBounds.bottom) / 2);
  };
  EXPECT_TRUE(drive({whenShown([&](const QxmNavDialogState& s) {
                       seen = s;
                       emptyBefore = image->getCurrent() == nullptr;
                       addedDuring = UAddedWindow::getCurrent() == selector->getAddedWindow() &&
                                     UAddedWindow::getCurrent() != nullptr;
                       before = middle(s);
                       return true;
                     }),
                     clickEntry("plum.bmp"),
                     // Looks until the picture is on screen, at most 100 times, so that a
                     // preview that never shows it still lets the dialog close.
                     [&, tries = 0]() mutable {
                       QxmNavDialogState s;
                       if (!navState(s)) return false;
                       centre = middle(s);
                       beside = middle(s, 8);
                       return centre == 0xB0287Cu || ++tries >= 100;
                     },
                     pause(), key("Escape")},
                    [&] { count = selector->run(); }));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(addedDuring) << "the selector's added window is the one that exists";
  // The 200 x 150 preview asked for its size; the area lies between the list and the
  // buttons.
  EXPECT_EQ(seen.customBounds.right - seen.customBounds.left, 200);
  EXPECT_EQ(seen.customBounds.bottom - seen.customBounds.top, 150);
  ASSERT_FALSE(seen.rowBounds.empty());
  EXPECT_GT(seen.customBounds.top, seen.rowBounds.back().bottom);
  EXPECT_LT(seen.customBounds.bottom, seen.okBounds.top);
  EXPECT_TRUE(emptyBefore) << "nothing selected: no picture yet";
  UBitmap* shown = image->getCurrent();
  ASSERT_NE(shown, nullptr) << "the selection reached the preview";
  EXPECT_EQ(shown->getWidth(), 8);
  EXPECT_EQ(shown->getHeight(), 6);
  EXPECT_NE(before, 0xB0287Cu) << "no picture before the selection";
  EXPECT_EQ(centre, 0xB0287Cu) << "the selected picture is shown in the preview";
  EXPECT_NE(beside, 0xB0287Cu) << "the picture keeps its size of 8 pixels";
  EXPECT_EQ(selector->getAddedWindow(), nullptr);
  EXPECT_EQ(UAddedWindow::getCurrent(), nullptr);
  selector->dropReference();
}

TEST_F(MacFileSelectorTest, APressInTheCustomAreaReachesThePanelAtItsPoint) {
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath start((real() + "/").c_str(), FPath::kFolder);
  UFileSelector selector(UFileSelector::kOpenFile, "Open", &text, &start);
  PressedView* view = new PressedView(URect(0, 0, 120, 40));
  selector.setAddedWindow(view);
  QxmNavDialogState seen;
  uint32 shown = 0;
  UWindow* found = nullptr;
  UWindow* added = nullptr;
  int32 count = -1;
  EXPECT_TRUE(drive({whenShown([&seen, &shown, &found, &added](const QxmNavDialogState& s) {
                       seen = s;
                       added = UAddedWindow::getCurrent();
                       found = UDesktop::get().findWindowAt(
                           UPoint(s.customBounds.left + 30, s.customBounds.top + 10));
                       shown = windowtest::screenPixel(s.customBounds.left + 60,
                                                       s.customBounds.top + 20);
                       windowtest::click(s.customBounds.left + 30, s.customBounds.top + 10);
                       return true;
                     }),
                     pause(), key("Escape")},
                    [&] { count = selector.run(); }));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(seen.customBounds.right - seen.customBounds.left, 120);
  EXPECT_EQ(seen.customBounds.bottom - seen.customBounds.top, 40);
  EXPECT_EQ(shown, PressedView::kColor) << "the panel is drawn in the area";
  EXPECT_NE(added, nullptr);
  EXPECT_EQ(found, added) << "the desktop finds the added window under the point";
  ASSERT_EQ(view->presses.size(), 1u);
  EXPECT_EQ(view->presses[0].h, 30);
  EXPECT_EQ(view->presses[0].v, 10);
  view->dropReference();
}

// The panel takes the press as the program's own even while the program counts as
// inactive, and even when the dialog was opened from inside a press (the tracking off);
// both states are as before once the dialog has ended.
TEST_F(MacFileSelectorTest, APanelPressIsTakenWhateverTheTrackingStateAndLeavesItAsItWas) {
  struct Case {
    const char* name;
    bool inactive;
    bool suspended;
  };
  const Case cases[] = {
      {"active, tracking on", false, false},
      {"inactive, tracking off", true, true},
  };
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath start((real() + "/").c_str(), FPath::kFolder);
  UController& c = UController::get();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UFileSelector selector(UFileSelector::kOpenFile, "Open", &text, &start);
    PressedView* view = new PressedView(URect(0, 0, 120, 40));
    selector.setAddedWindow(view);
    c.setInactive(k.inactive);
    c.suspendMouseTracking(k.suspended);
    EXPECT_TRUE(drive({whenShown([](const QxmNavDialogState& s) {
                         windowtest::click(s.customBounds.left + 30, s.customBounds.top + 10);
                         return true;
                       }),
                       pause(), key("Escape")},
                      [&] { selector.run(); }));
    EXPECT_EQ(view->presses.size(), 1u);
    EXPECT_FALSE(view->inactiveInPress);
    EXPECT_EQ(c.isInactive(), k.inactive);
    EXPECT_EQ(c.isMouseTrackingSuspended(), k.suspended);
    c.setInactive(false);
    c.suspendMouseTracking(false);
    view->dropReference();
  }
}
} // namespace

namespace {
// Gives up on a dialog that never reaches the state: the failure is noted and the dialog
// cancelled, so that a fault cannot hang the program.
Step waitFor(const char* what, std::function<bool(const QxmNavDialogState&)> check) {
  auto ticks = std::make_shared<int32>(0);
  return [what, check, ticks] {
    QxmNavDialogState s;
    if (navState(s) && check(s)) return true;
    if (++*ticks < 400) return false;
    ADD_FAILURE() << "the dialog never showed " << what;
    windowtest::pressKey("Escape");
    return true;
  };
}

int32 widthOf(const Rect& r) { return r.right - r.left; }
int32 heightOf(const Rect& r) { return r.bottom - r.top; }

TEST_F(MacFileSelectorTest, ResizingTheDialogResizesThePanelInItsCustomArea) {
  // The panel opens 120 x 60 (reaching below the dialog's first size of 400); the dialog never gets smaller than it opened.
  struct Drag {
    int32 dx, dy;        // the grow box's drag (outside: the size change asked from outside)
    int32 width, height; // the custom area afterwards
    bool outside = false;
  };
  struct Case {
    const char* name;
    std::vector<Drag> drags;
  };
  const Case cases[] = {
      {"a larger dialog widens and heightens the area", {{100, 60, 220, 120}}},
      {"only wider", {{50, 0, 170, 60}}},
      {"a resize from outside, as a window manager's", {{60, 40, 180, 100, true}}},
      {"back below the opening size the dialog keeps it",
       {{80, 30, 200, 90}, {-300, -300, 120, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
    FNPath start((real() + "/").c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpenFile, "Open", &text, &start);
    PressedView* view = new PressedView(URect(0, 0, 120, 60));
    selector.setAddedWindow(view);
    QxmNavDialogState before, after;
    URect frame, window;
    Rect nativeBefore{0, 0, 0, 0}, nativeAfter{0, 0, 0, 0};
    uint32 inside = 0, outsideRight = 0, outsideBelow = 0;
    uint32 cornerBefore = 0;
    std::vector<Step> steps = {whenShown([&before, &nativeBefore,
                                          &cornerBefore](const QxmNavDialogState& s) {
      before = s;
      GetWindowBounds(s.window, kWindowContentRgn, &nativeBefore);
      cornerBefore = windowtest::screenPixel(s.customBounds.right - 3, s.customBounds.bottom - 3);
      return true;
    })};
    for (const Drag& d : c.drags) {
      steps.push_back([d] {
        QxmNavDialogState s;
        if (!navState(s)) return false;
        if (d.outside) {
          Rect r;
          GetWindowBounds(s.window, kWindowContentRgn, &r);
          xdotool("windowsize " + std::to_string(QxmWindowXID(s.window)) + " " +
                  std::to_string(widthOf(r) + d.dx) + " " + std::to_string(heightOf(r) + d.dy));
          return true;
        }
        const int32 x = (s.growBounds.left + s.growBounds.right) / 2;
        const int32 y = (s.growBounds.top + s.growBounds.bottom) / 2;
        windowtest::drag(x, y, x + d.dx, y + d.dy);
        return true;
      });
      steps.push_back(waitFor("the new custom area", [&, d](const QxmNavDialogState& s) {
        const Rect& a = s.customBounds;
        if (widthOf(a) != d.width || heightOf(a) != d.height) return false;
        // The panel is drawn over the whole new area, and not beyond it.
        inside = windowtest::screenPixel(a.right - 3, a.bottom - 3);
        outsideRight = windowtest::screenPixel(a.right + 3, (a.top + a.bottom) / 2);
        outsideBelow = windowtest::screenPixel((a.left + a.right) / 2, a.bottom + 3);
        if (inside != PressedView::kColor) return false;
        after = s;
        GetWindowBounds(s.window, kWindowContentRgn, &nativeAfter);
        frame = view->getFrame();
        if (UAddedWindow* added = UAddedWindow::getCurrent()) window = added->getFrame();
        return true;
      }));
    }
    // A press near the new area's far corner reaches the panel at its point there.
    steps.push_back([&after] {
      windowtest::click(after.customBounds.right - 5, after.customBounds.bottom - 5);
      return true;
    });
    steps.push_back(waitFor("the press on the panel",
                            [view](const QxmNavDialogState&) { return !view->presses.empty(); }));
    steps.push_back(pause());
    steps.push_back(key("Escape"));
    int32 count = -1;
    EXPECT_TRUE(drive(steps, [&] { count = selector.run(); }));
    EXPECT_EQ(count, 0);
    ASSERT_EQ(view->presses.size(), 1u);
    EXPECT_EQ(view->presses[0], UPoint(c.drags.back().width - 5, c.drags.back().height - 5));
    EXPECT_EQ(widthOf(before.customBounds), 120);
    EXPECT_EQ(heightOf(before.customBounds), 60);
    EXPECT_EQ(cornerBefore, PressedView::kColor) << "the panel is drawn to its bottom corner";
    // The dialog grew by the drags (never below its opening size), its buttons with it.
    const Drag& last = c.drags.back();
    EXPECT_EQ(after.okBounds.right - before.okBounds.right, last.width - 120);
    EXPECT_EQ(after.okBounds.top - before.okBounds.top, last.height - 60);
    EXPECT_EQ(after.customBounds.left, before.customBounds.left);
    EXPECT_EQ(after.customBounds.top, before.customBounds.top);
    EXPECT_EQ(inside, PressedView::kColor);
    EXPECT_NE(outsideRight, PressedView::kColor);
    EXPECT_NE(outsideBelow, PressedView::kColor);
    // The panel's frame is the area, in the coordinates of the dialog's window, which the
    // added window follows.
    EXPECT_EQ(frame.getWidth(), last.width);
    EXPECT_EQ(frame.getHeight(), last.height);
    EXPECT_EQ(window.left + frame.left, after.customBounds.left);
    EXPECT_EQ(window.top + frame.top, after.customBounds.top);
    EXPECT_EQ(widthOf(nativeAfter) - widthOf(nativeBefore), last.width - 120);
    EXPECT_EQ(heightOf(nativeAfter) - heightOf(nativeBefore), last.height - 60);
    EXPECT_EQ(window,
              URect(nativeAfter.left, nativeAfter.top, nativeAfter.right, nativeAfter.bottom));
    view->dropReference();
  }
}
} // namespace
