// The monitor's toolkit revision on its own: GDI filling, option-menu texts, the file
// dialog's filter and the list's rows and scroll range.
#include "CFileSelector.h"
#include "CListView_win.h"
#include "MonitorWindowSupport_win.h"

#include <gtest/gtest.h>

#include <commdlg.h>
#include <dlgs.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>

#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using monitortest::plainWindowProc;
using monitortest::pumpMessages;

// A rectangle fill leaves the top row and the left column.
TEST(LisquantToolkit, FillRectSkipsTheTopRowAndLeftColumn) {
  // A bitmap made compatible with a fresh memory context would be monochrome, because such a
  // context starts with a one-pixel monochrome bitmap. The screen's context is therefore fetched
  // to give the bitmap its colours.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 12, 12);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all = {0, 0, 12, 12};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  {
    // The block ends the drawing context before the pixels are read and before the old bitmap is
    // selected back.
    CDrawContext context(nullptr, memory, nullptr);
    context.setFillColor(makeColor(0, 0, 0));
    context.fillRect(CRect(0, 0, 10, 10));
  }
  struct Case {
    int x, y;
    bool filled;
  };
  // The right and bottom edges are outside the fill, as in GDI, and here the first row and column
  // are too: a rectangle of 0 to 10 colours 1 to 9 on both axes. So (9, 9) is black, while (0, 5)
  // and (10, 9) stay white.
  const Case cases[] = {{0, 0, false}, {0, 5, false},  {5, 0, false}, {1, 1, true},
                        {9, 9, true},  {10, 9, false}, {9, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(GetPixel(memory, c.x, c.y) == RGB(0, 0, 0), c.filled);
  }
  // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
  // first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// Checks the stored texts with their numbers, the two ways of counting the current entry, the cut
// of long texts and the limit on the number of entries.
TEST(LisquantToolkit, OptionMenuTexts) {
  COptionMenu numbered(CRect(0, 0, 10, 10), nullptr, 1);
  // The setting counts the characters of the prefix with its space: 3 gives two digits and a
  // space, numbered from 1, so entry 0 is stored as "01 first".
  numbered.setPrefixNumbers(3);
  EXPECT_TRUE(numbered.addEntry("first"));
  EXPECT_TRUE(numbered.addEntry("second"));
  EXPECT_STREQ(numbered.getEntry(0), "01 first");
  EXPECT_STREQ(numbered.getEntry(1), "02 second");

  // Positions in the full list: the title is 0, "one" is 1, the separator is 2 and "two" is 3.
  // With true, getCurrent answers this position. With false it passes over the title and the
  // separator, so "one" counts as 0 and "two" as 1.
  COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1);
  menu.addEntry("-Ttitle");
  menu.addEntry("one");
  menu.addEntry("-");
  menu.addEntry("two");
  EXPECT_FALSE(menu.setCurrent(2)); // a separator
  EXPECT_TRUE(menu.setCurrent(3));
  EXPECT_EQ(menu.getCurrent(true), 3);
  EXPECT_EQ(menu.getCurrent(false), 1);
  // A text of 400 characters is accepted but cut: 255 characters are kept.
  std::string longText(400, 'x');
  COptionMenu full(CRect(0, 0, 10, 10), nullptr, 1);
  EXPECT_TRUE(full.addEntry(longText.c_str()));
  EXPECT_EQ(std::strlen(full.getEntry(0)), 255u);
  // The long text already holds position 0, so the loop starts at 1 and leaves the menu exactly
  // full. The next entry must be refused.
  for (int i = 1; i < COptionMenu::kMaxEntries; i++) ASSERT_TRUE(full.addEntry("e"));
  EXPECT_FALSE(full.addEntry("one too many"));
}

// The filter is a run of pairs, a shown text and its patterns, each ended by a zero, with one more
// zero after the last pair. It is compared with memcmp because a string comparison would stop at
// the first zero.
TEST(LisquantToolkit, FileDialogFilters) {
  QxmSelectorFileType types[2];
  // Clearing the records leaves the first type without a Unix extension, so it gets one pattern,
  // while the second type lists both of its extensions.
  std::memset(types, 0, sizeof(types));
  std::strcpy(types[0].name, "Text File");
  std::strcpy(types[0].dosType, "TXT");
  std::strcpy(types[1].name, "Wave");
  std::strcpy(types[1].dosType, "wav");
  std::strcpy(types[1].unixType, "wave");
  QxmFileSelect record;
  std::memset(&record, 0, sizeof(record));
  record.fileTypes = types;
  record.nbFileTypes = 1;
  char filter[1024];
  ASSERT_TRUE(CFileSelector::buildFilter(record, true, filter, sizeof(filter)));
  // The 25 bytes are 17 for "Text File (*.TXT)", 5 for "*.TXT", a zero after each and the closing
  // zero. The closing zero shows that no further pair follows.
  EXPECT_EQ(std::memcmp(filter, "Text File (*.TXT)\0*.TXT\0\0", 25), 0);
  record.nbFileTypes = 2;
  ASSERT_TRUE(CFileSelector::buildFilter(record, false, filter, sizeof(filter)));
  // The literal's own hidden terminator serves as the closing zero of the list, and sizeof counts
  // it, so the end of the filter is compared as well.
  const char expected[] =
      "Text File (*.TXT)\0*.TXT\0Wave (*.wav;*.wave)\0*.wav;*.wave\0"
      "All Types: (*.TXT;*.wav;*.wave)\0*.TXT;*.wav;*.wave\0Any Type (*.*)\0*.*\0";
  EXPECT_EQ(std::memcmp(filter, expected, sizeof(expected)), 0);
  record.nbFileTypes = 0;
  ASSERT_TRUE(CFileSelector::buildFilter(record, false, filter, sizeof(filter)));
  // With no types the "Any Type" pair stands alone: 14 + 1 + 3 + 1 bytes and the closing zero make
  // 20.
  EXPECT_EQ(std::memcmp(filter, "Any Type (*.*)\0*.*\0", 20), 0);
  // The same filter needs 20 bytes. A buffer of 8 makes the call answer false instead of passing a
  // shortened filter as good.
  EXPECT_FALSE(CFileSelector::buildFilter(record, false, filter, 8));
}

// Adding an entry makes it the current one and scrolls it into view, so the expected top row
// follows from the number of entries and the seven visible rows.
TEST(LisquantToolkit, ListRowsAndScrollRange) {
  struct Case {
    const char* name;
    int entries;
    bool scrollBar;
    int topIndex;
  };
  // The top index is the number of entries less the 7 visible rows: 8 - 7 = 1 and 100 - 7 = 93.
  // Seven entries fit exactly, so they need neither a scroll bar nor scrolling.
  const Case cases[] = {
      {"seven fit", 7, false, 0}, {"eight scroll", 8, true, 1}, {"a hundred", 100, true, 93}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CListViewEx list(CRect(11, 70, 428, 184), nullptr);
    EXPECT_EQ(list.getVisibleRows(), 7);
    for (int i = 0; i < c.entries; i++) list.addEntry(0, "row", i);
    EXPECT_EQ(list.needsScrollBar(), c.scrollBar);
    EXPECT_EQ(list.getTopIndex(), c.topIndex);
    EXPECT_EQ(list.getCurrentIndex(), c.entries - 1);
  }
  // With no entries the current index is -1. The key is still answered with 1, and it must not
  // move the index to an entry that does not exist.
  CListViewEx empty(CRect(11, 70, 428, 184), nullptr);
  QxmKeyCode home;
  std::memset(&home, 0, sizeof(home));
  home.virtualKey = 10;
  EXPECT_EQ(empty.onKeyDown(home), 1);
  EXPECT_EQ(empty.getCurrentIndex(), -1);
  CVerticalScrollbar bar(CRect(0, 0, 12, 400), nullptr);
  bar.setPageSize(7);
  bar.setMaximum(1000.0f);
  // A thumb in proportion would be about 400 * 7 / 1000 = 2.8 pixels high; the expected height of
  // 5 is larger than that share.
  EXPECT_EQ(bar.getThumbHeight(), 5);
}

// A file dialog driven from a thread timer, which its modal loop runs: each tick finds the
// dialog and runs the next step with real input; a step answers whether it is done.
struct DialogDriver {
  // Gets the dialog and the current stage. While it answers false it is called again with the same
  // stage at the next tick, so a step can wait for the dialog by doing nothing.
  std::function<bool(HWND, int)> step;
  int stage = 0;
  int ticks = 0;
  // A timer procedure gets no pointer from its caller, so the running driver is reached through
  // this static. It allows one driver to run at a time.
  static DialogDriver* current;

  // Runs on the dialog's own thread, from its message loop. Ticks that come before the dialog
  // exists are not counted, so the limit of 400 ticks at 50 ms gives an open dialog at least 20
  // seconds.
  static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
    DialogDriver* d = current;
    HWND dialog = monitortest::findThreadDialog();
    if (!dialog) return;
    // A guard against a dialog the steps cannot close (not a timing of the result).
    if (++d->ticks > 400) {
      // Stopping the timer here reports the failure once. The close message is posted, not sent,
      // so this procedure returns before the dialog handles it.
      KillTimer(nullptr, id);
      ADD_FAILURE() << "dialog left open at stage " << d->stage;
      PostMessageA(dialog, WM_CLOSE, 0, 0);
      return;
    }
    if (d->step(dialog, d->stage)) d->stage++;
  }
  // Blocks until the dialog has closed. `current` is set before the timer starts, since a tick
  // uses it as soon as it finds a dialog, and it is cleared after the timer has ended.
  int32 run(CFileSelector& selector, QxmFileSelect& record) {
    current = this;
    // Without a window the system ignores the id passed in and chooses one itself. The returned id
    // is the one KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, tick);
    int32 count = selector.showDialog(&record);
    KillTimer(nullptr, timer);
    current = nullptr;
    return count;
  }
};
DialogDriver* DialogDriver::current = nullptr;

// Sends a press and a release. With a character the key code is 0 and the character travels in the
// scan field as Unicode input, so the result does not depend on the keyboard layout. Without one
// the virtual key is sent.
void sendKey(WORD virtualKey, wchar_t character = 0) {
  INPUT in[2];
  std::memset(in, 0, sizeof(in));
  for (int i = 0; i < 2; i++) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = character ? 0 : virtualKey;
    in[i].ki.wScan = character;
    in[i].ki.dwFlags = (character ? KEYEVENTF_UNICODE : 0) | (i ? KEYEVENTF_KEYUP : 0);
  }
  // Both events go in with a single call, so no other input can come between the press and the
  // release.
  SendInput(2, in, sizeof(INPUT));
}

// Each byte is widened to one character, so the text has to be plain ASCII.
void typeText(const char* text) {
  for (const char* c = text; *c; c++) sendKey(0, static_cast<wchar_t>(*c));
}

// A real left click at a screen point, or on the middle of a window; with `hold` the
// button is only pressed.
void clickWindow(HWND window, POINT at = POINT{0, 0}, bool hold = false) {
  // A window takes precedence over `at`; a caller that wants the point passes a null window.
  if (window) {
    RECT r;
    GetWindowRect(window, &r);
    at.x = (r.left + r.right) / 2;
    at.y = (r.top + r.bottom) / 2;
  }
  int x = at.x, y = at.y;
  SetCursorPos(x, y);
  INPUT in[3];
  std::memset(in, 0, sizeof(in));
  for (INPUT& i : in) i.type = INPUT_MOUSE;
  // Absolute mouse input runs from 0 to 65535 across the primary screen, whatever its resolution.
  // On a width of 1920, x = 1919 becomes 65535 and x = 960 becomes 32784.
  in[0].mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  in[0].mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // The events are ordered move, press, release, so sending two of them leaves the button down.
  // The caller then has to send the release itself.
  SendInput(hold ? 2 : 3, in, sizeof(INPUT));
}

// The buffer starts empty, so a control that is not there gives an empty string. Longer texts are
// cut at 255 characters.
std::string dialogText(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

// Gives each test its own temporary folder with two small files and a sub-folder, and a cleared
// record that starts the dialog there. The tests set the command and then run the selector through
// a DialogDriver.
class FileDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("qxm_monitor_dialog_" + std::to_string(GetCurrentProcessId()) + "_" +
              std::to_string(counter++));
    // A process id can come back in a later run, so a folder left by an earlier one is removed
    // before the new one is made.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "inner");
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // dialog lists the folder.
    for (const char* name : {"a.txt", "b.txt"}) std::ofstream(folder / name) << name;
    folderText = folder.string();
    std::memset(&record, 0, sizeof(record));
    // The record points into folderText, so that string is a member and must not change while the
    // record is in use.
    record.initialPath = &folderText[0];
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a file that is still held open cannot
    // make the clean-up fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  static bool same(const std::string& a, const std::filesystem::path& b) {
    std::error_code ignored;
    // Compares what the paths lead to on disk, not their spelling: a short name or other letter
    // case still matches. A path that does not exist gives false, since the error is dropped.
    return std::filesystem::equivalent(a, b, ignored);
  }
  // Static because the test framework builds a new fixture object for each test; a plain member
  // would start over and give the same folder name again.
  static int counter;
  std::filesystem::path folder;
  std::string folderText;
  QxmFileSelect record;
};
int FileDialogTest::counter = 0;

// Two names typed into the several-files dialog come back as folder, backslash and name.
TEST_F(FileDialogTest, SeveralFilesAreTypedAndReturned) {
  record.command = 2;
  DialogDriver driver;
  driver.step = [](HWND dialog, int stage) {
    if (stage == 0) {
      // Simulated keys go to the foreground window, so the dialog is brought there before the
      // typing.
      SetForegroundWindow(dialog);
      // Quotes around each name let the dialog's single name box take several files.
      typeText("\"a.txt\" \"b.txt\"");
      sendKey(VK_RETURN);
    }
    // The typing is done once. On later ticks the answer is false and the driver waits for the
    // dialog to go.
    return stage == 0;
  };
  // The names are copied while the selector lives. When it ends, the list in the record is null
  // again, which the last check of the test confirms.
  std::vector<std::string> paths;
  {
    CFileSelector selector(nullptr);
    ASSERT_EQ(driver.run(selector, record), 2);
    ASSERT_NE(record.returnMultiplePaths, nullptr);
    for (int32 i = 0; i < record.nbReturnPath; i++) paths.push_back(record.returnMultiplePaths[i]);
  }
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_TRUE(same(paths[0], folder / "a.txt")) << paths[0];
  EXPECT_TRUE(same(paths[1], folder / "b.txt")) << paths[1];
  EXPECT_EQ(paths[0].find("\\\\"), std::string::npos);
  EXPECT_EQ(record.returnMultiplePaths, nullptr);
}

// The folder dialog: only folders, a "Select" button that keeps its text; a click that
// enters a folder keeps the dialog open, the next click chooses the folder shown.
TEST_F(FileDialogTest, FolderIsEnteredThenSelected) {
  record.command = 3;
  std::string shownAfterEntering;
  bool buttonKeptText = false, nameHidden = false, typesHidden = false;
  std::string lookIn;
  DialogDriver driver;
  // The captured locals are filled in from timer ticks. That works by reference because the
  // driver's run does not return before the dialog has closed.
  driver.step = [&](HWND dialog, int stage) {
    HWND ok = GetDlgItem(dialog, IDOK);
    if (stage == 0) {
      // Tries to rename the button and reads its text back at once: the selector has to hold on to
      // "Select" when something else sets the text.
      SendMessageA(ok, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Open"));
      buttonKeptText = dialogText(dialog, IDOK) == "Select";
      nameHidden =
          !IsWindowVisible(GetDlgItem(dialog, cmb13)) && !IsWindowVisible(GetDlgItem(dialog, stc3));
      typesHidden =
          !IsWindowVisible(GetDlgItem(dialog, cmb1)) && !IsWindowVisible(GetDlgItem(dialog, stc2));
      lookIn = dialogText(dialog, stc4);
      // The name box is hidden; the folder to enter is put there as a double click would.
      SendMessageA(dialog, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>("inner"));
      SetForegroundWindow(dialog);
      // Real input is queued, so the click is handled after this step has returned. Its effect is
      // looked at in the next stage, on a later tick.
      clickWindow(ok);
      return true;
    }
    // By now the first click should have entered "inner". The folder the dialog shows is recorded,
    // then the name is emptied, so that the second click chooses this folder and does not try to
    // enter "inner" once more.
    if (stage == 1) {
      char shown[MAX_PATH] = "";
      SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof(shown), reinterpret_cast<LPARAM>(shown));
      shownAfterEntering = shown;
      SendMessageA(dialog, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(""));
      clickWindow(ok);
      return true;
    }
    return false;
  };
  std::string chosen;
  {
    CFileSelector selector(nullptr);
    ASSERT_EQ(driver.run(selector, record), 1);
    ASSERT_NE(record.returnPath, nullptr);
    // Copied before the selector ends, because its end sets the record's path back to null.
    chosen = record.returnPath;
    EXPECT_EQ(record.reserved, 1);
  }
  EXPECT_TRUE(buttonKeptText);
  EXPECT_TRUE(nameHidden);
  EXPECT_TRUE(typesHidden);
  EXPECT_EQ(lookIn, "Look in");
  EXPECT_TRUE(same(shownAfterEntering, folder / "inner")) << shownAfterEntering;
  EXPECT_TRUE(same(chosen, folder / "inner")) << chosen;
  EXPECT_EQ(record.returnPath, nullptr);
}

// A caller's buffer too small for the folder: no cut path, the answer is 0.
TEST_F(FileDialogTest, FolderDoesNotFitTheCallersBuffer) {
  record.command = 3;
  // Filled beforehand, so that an empty string afterwards proves the buffer was written to. Its 4
  // bytes hold three characters and a terminator, far too few for the temporary folder's path.
  char small[4] = "xyz";
  record.returnPath = small;
  record.sizeReturnPath = sizeof(small);
  DialogDriver driver;
  driver.step = [](HWND dialog, int stage) {
    if (stage == 0) {
      SetForegroundWindow(dialog);
      clickWindow(GetDlgItem(dialog, IDOK));
    }
    return stage == 0;
  };
  CFileSelector selector(nullptr);
  EXPECT_EQ(driver.run(selector, record), 0);
  EXPECT_STREQ(small, "");
}

// A memory device context over a 24-bit bitmap of one colour.
class MemoryCanvas {
public:
  // The screen's context is needed just to choose the pixel format and is released at once; the
  // memory context and its bitmap stay until the destructor.
  MemoryCanvas(int w, int h, COLORREF color) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT all = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    width = w;
    height = h;
  }
  // The order matters: the bitmap must be out of the context before it can be deleted, and the old
  // object needs the context to still exist.
  ~MemoryCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Every pixel, row by row.
  std::vector<COLORREF> pixels() const {
    std::vector<COLORREF> all;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) all.push_back(GetPixel(dc, x, y));
    return all;
  }
  // Counts exact matches, so pixels blended at the edge of a letter are left out.
  int count(COLORREF color) const {
    int n = 0;
    for (COLORREF c : pixels()) n += c == color;
    return n;
  }
  HDC dc;
  int width, height;

private:
  // The handles belong to this object and are freed by its destructor, so a canvas must not be
  // copied: two destructors would free the same handles.
  HBITMAP bitmap;
  HGDIOBJ old;
};

// A bitmap of one colour, for a CBitmap to take over.
HBITMAP solidBitmap(int w, int h, COLORREF color) {
  // The canvas deletes its own bitmap at the end of this function, so the picture is copied into a
  // second one, which the caller then owns.
  MemoryCanvas canvas(w, h, color);
  HDC screen = GetDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  HDC copyDC = CreateCompatibleDC(canvas.dc);
  HGDIOBJ old = SelectObject(copyDC, copy);
  BitBlt(copyDC, 0, 0, w, h, canvas.dc, 0, 0, SRCCOPY);
  // A bitmap can be selected into one context at a time, so the copy is released here before its
  // new owner draws with it.
  SelectObject(copyDC, old);
  DeleteDC(copyDC);
  return copy;
}

// Checks how a sub-menu's entry is stored, who holds the sub-menu and how it is looked up.
TEST(LisquantToolkit, SubMenuEntries) {
  struct Case {
    const char* name;
    int32_t prefixNumbers;
    const char* stored;
  };
  // "-M" stands in front of the number. As with plain entries, the setting counts digits and space
  // together, so the second entry is "2 ", "02 " or "002 " for 2, 3 and 4.
  const Case cases[] = {{"no numbers", 0, "-MMore"},
                        {"numbers 2", 2, "-M2 More"},
                        {"numbers 3", 3, "-M02 More"},
                        {"numbers 4", 4, "-M002 More"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1);
    menu.setPrefixNumbers(c.prefixNumbers);
    // Puts the sub-menu second, so its number is 2. It also shows that getSubMenu counts sub-menus
    // and not entries: the entry is at 1, the sub-menu at 0.
    menu.addEntry("first");
    COptionMenu* sub = new COptionMenu(CRect(0, 0, 10, 10), nullptr, 2);
    EXPECT_TRUE(menu.addEntry(sub, "More"));
    EXPECT_STREQ(menu.getEntry(1), c.stored);
    EXPECT_EQ(menu.getNbSubMenus(), 1);
    EXPECT_EQ(menu.getSubMenu(0), sub);
    // An index past the last sub-menu answers null.
    EXPECT_EQ(menu.getSubMenu(1), nullptr);
    sub->forget(); // the menu keeps its own reference
  }
  COptionMenu self(CRect(0, 0, 10, 10), nullptr, 1);
  // A menu inside itself would never end when opened and would hold a reference to itself, so the
  // call must refuse it.
  EXPECT_FALSE(self.addEntry(&self, "loop"));
}

// The menu's text is drawn without its number, over its bitmap as over its back colour.
TEST(LisquantToolkit, OptionMenuDrawsTheCurrentTextWithoutItsNumber) {
  const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
  // Draws one menu on a fresh canvas and returns its pixels, so that variants can be compared as
  // whole pictures. The bitmap has the same blue as the back colour; a difference can then come
  // from the text alone.
  auto drawn = [&](int32_t prefixNumbers, const char* text, bool withBitmap) {
    CBitmap* bitmap = withBitmap ? new CBitmap(solidBitmap(60, 20, blue)) : nullptr;
    COptionMenu menu(CRect(0, 0, 60, 20), nullptr, 1, bitmap);
    // The menu holds its own reference to the bitmap, so the one from `new` is given up here.
    if (bitmap) bitmap->forget();
    menu.setBackColor(makeColor(0, 0, 255));
    menu.setFontColor(makeColor(255, 0, 0));
    menu.setPrefixNumbers(prefixNumbers);
    menu.addEntry(text);
    MemoryCanvas canvas(60, 20, blue);
    {
      CDrawContext context(nullptr, canvas.dc, nullptr);
      menu.draw(&context);
    }
    return canvas.pixels();
  };
  std::vector<COLORREF> plain = drawn(0, "WWW", false);
  size_t redPixels = 0;
  for (COLORREF c : plain) redPixels += c == red;
  // Without this check the comparisons below would also pass if no text were drawn.
  EXPECT_GT(redPixels, 20u);
  EXPECT_EQ(drawn(3, "WWW", false), plain);
  EXPECT_EQ(drawn(3, "WWW", true), plain);
  EXPECT_EQ(drawn(0, "WWW", true), plain);
  // With numbering off, a text that happens to begin like a number is drawn whole. This also
  // proves that the comparison notices a number that should not be there.
  EXPECT_NE(drawn(0, "01 WWW", true), plain);
}

// A menu with a sub-menu in a frame window: a real click pops it up, the keys open the
// sub-menu and choose its second entry, which becomes the sub-menu's value.
struct MenuListener : CControlListener {
  // Keeps the last report only, so after a choice the tag tells which menu sent it.
  void valueChanged(CDrawContext*, CControl* control) override {
    tag = control->getTag();
    value = control->getValue();
  }
  int32_t tag = 0;
  // Not the position of an entry, so a listener that was never called is told apart from a choice
  // of entry 0.
  float value = -1.0f;
};

// Global because the timer procedure that sends the keys cannot be given data of its own.
std::vector<WORD> menuKeys;
// Started before the click, it runs from the pop-up's own message loop. "#32768" is the window
// class of system menus; until such a window is found the timer is set again for 10 ms, since
// earlier keys would go to the wrong window.
void CALLBACK pressMenuKeys(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  if (!FindWindowA("#32768", nullptr)) {
    SetTimer(window, id, 10, pressMenuKeys);
    return;
  }
  for (WORD vk : menuKeys) sendKey(vk);
}

// Makes a visible window of 300 x 200 without a border, kept on top so that real clicks land on
// it. Registering the class again on later calls simply fails, and the class from the first call
// is used.
HWND makeHostWindow() {
  WNDCLASSA wc;
  std::memset(&wc, 0, sizeof(wc));
  wc.lpfnWndProc = plainWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "LisquantToolkitHost";
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(WS_EX_TOPMOST, "LisquantToolkitHost", "host", WS_POPUP | WS_VISIBLE,
                              60, 60, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(host);
  return host;
}

// Presses the left button at a screen point, runs the messages (the press is handled while
// the button is down), then lets it go.
void pressThenRelease(POINT p) {
  // With no window given, the click goes to the point.
  clickWindow(nullptr, p, true);
  // When the press opens a pop-up, this call lasts until the pop-up has closed, so the keys that
  // choose an entry must come from a timer set earlier.
  pumpMessages();
  INPUT up;
  std::memset(&up, 0, sizeof(up));
  up.type = INPUT_MOUSE;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &up, sizeof(up));
  pumpMessages();
}

TEST(LisquantToolkit, SubMenuEntryIsChosenWithRealInput) {
  HWND host = makeHostWindow();
  ASSERT_NE(host, nullptr);
  MenuListener listener;
  {
    // The block ends the frame, and with it the views, before the host's window is destroyed.
    CFrame frame(CRect(0, 0, 300, 200), host, nullptr);
    ASSERT_NE(frame.getSystemWindow(), nullptr);
    COptionMenu* menu = new COptionMenu(CRect(20, 20, 120, 40), &listener, 7);
    COptionMenu* sub = new COptionMenu(CRect(0, 0, 10, 10), &listener, 8);
    sub->addEntry("a");
    sub->addEntry("b");
    menu->addEntry("one");
    menu->addEntry(sub, "More");
    menu->addEntry("two");
    // The menu keeps the sub-menu alive from here on, so `sub` may still be read below while the
    // frame holds the menu.
    sub->forget();
    frame.addView(menu);
    pumpMessages();
    // down to "More", open it (its first entry is selected), then the second entry
    menuKeys = {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN};
    // In the frame's coordinates, inside the menu's rectangle of 20 to 120 by 20 to 40.
    POINT p = {60, 30};
    ClientToScreen(frame.getSystemWindow(), &p);
    SetCursorPos(p.x, p.y);
    // Must come before the press, which does not return while the pop-up is open.
    SetTimer(host, 1, 0, pressMenuKeys);
    // The menu reads the buttons when the press arrives: they are still down then.
    pressThenRelease(p);
    // The choice is reported by the sub-menu, tag 8, with the position of "b" as its value. The
    // outer menu keeps its value of 0.
    EXPECT_EQ(listener.tag, 8);
    EXPECT_EQ(listener.value, 1.0f);
    EXPECT_EQ(sub->getValue(), 1.0f);
    EXPECT_EQ(menu->getValue(), 0.0f);
  }
  DestroyWindow(host);
  pumpMessages();
}

// A bitmap of 20 x 10: its left half white (the transparent colour), its right half red.
HBITMAP halfWhiteBitmap() {
  // The whole bitmap starts red, then columns 0 to 9 are painted white. The caller owns the
  // result.
  HBITMAP bitmap = solidBitmap(20, 10, RGB(255, 0, 0));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT left = {0, 0, 10, 10};
  FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// Transparent drawing leaves the destination where the image has the transparent colour,
// by each of its three ways.
TEST(LisquantToolkit, TransparentDrawingKeepsTheDestination) {
  HWND host = makeHostWindow();
  ASSERT_NE(host, nullptr);
  {
    CFrame frame(CRect(0, 0, 100, 100), host, nullptr);
    // The last two cases depend on these functions; without them the frame could not lead to the
    // TransparentBlt way.
    EXPECT_NE(frame.getAlphaBlend(), nullptr);
    EXPECT_NE(frame.getTransparentBlt(), nullptr);
    struct Case {
      const char* name;
      CFrame* frame; // none: no drawing library, the mask is made for the drawing
      bool preparedMask;
    };
    const Case cases[] = {{"mask made for the drawing", nullptr, false},
                          {"prepared mask", nullptr, true},
                          {"TransparentBlt", &frame, false},
                          {"prepared mask before TransparentBlt", &frame, true}};
    const COLORREF green = RGB(0, 255, 0), red = RGB(255, 0, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      CBitmap bitmap(halfWhiteBitmap());
      // Set before the mask is prepared, because the mask is made from the pixels that have this
      // colour.
      bitmap.setTransparentColor(makeColor(255, 255, 255));
      if (c.preparedMask) {
        ASSERT_TRUE(bitmap.prepareMask());
      }
      MemoryCanvas canvas(40, 20, green);
      {
        CDrawContext context(c.frame, canvas.dc, nullptr);
        // The offset moves the target from (10, 5)-(25, 15) to (12, 8)-(27, 18), which is where
        // the pixels are read below.
        context.offset = CPoint{2, 3};
        // From (5, 0) of the image: 5 transparent columns, then 10 red ones.
        bitmap.drawTransparent(&context, CRect(10, 5, 25, 15), CPoint{5, 0});
      }
      // Image columns 5 to 9 are white and fall on 12 to 16, which stay green. Columns 10 to 19
      // are red and fall on 17 to 26. Over 10 rows that is exactly 100 red pixels; a wrong origin
      // or a blended edge would change the count.
      EXPECT_EQ(canvas.count(red), 10 * 10);
      for (int x = 12; x < 17; x++) EXPECT_EQ(GetPixel(canvas.dc, x, 10), green) << x;
      for (int x = 17; x < 27; x++) EXPECT_EQ(GetPixel(canvas.dc, x, 10), red) << x;
      EXPECT_EQ(GetPixel(canvas.dc, 27, 10), green);
      EXPECT_EQ(GetPixel(canvas.dc, 20, 7), green);
      EXPECT_EQ(GetPixel(canvas.dc, 20, 8), red);
    }
  }
  DestroyWindow(host);
  pumpMessages();
}

// Alpha drawing blends with the constant alpha through the frame's AlphaBlend; without
// the library nothing is drawn.
TEST(LisquantToolkit, AlphaDrawingBlendsOrDrawsNothing) {
  HWND host = makeHostWindow();
  ASSERT_NE(host, nullptr);
  {
    CFrame frame(CRect(0, 0, 100, 100), host, nullptr);
    struct Case {
      const char* name;
      CFrame* frame;
      uint8_t alpha;
      int expected; // red of a blended pixel over black: 255 * alpha / 255
    };
    // The last case expects 0, so without the library the image must not be drawn opaque in place
    // of the blend.
    const Case cases[] = {{"half", &frame, 128, 128},
                          {"opaque", &frame, 255, 255},
                          {"clear", &frame, 0, 0},
                          {"no library", nullptr, 128, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      CBitmap bitmap(solidBitmap(10, 10, RGB(255, 0, 0)));
      MemoryCanvas canvas(20, 20, RGB(0, 0, 0));
      {
        CDrawContext context(c.frame, canvas.dc, nullptr);
        bitmap.drawAlphaBlend(&context, CRect(5, 5, 15, 15), CPoint{}, c.alpha);
      }
      // One step of difference is allowed for the rounding of the blend. The point (10, 10) lies
      // inside the target; (2, 2) lies outside it and must stay black.
      EXPECT_NEAR(GetRValue(GetPixel(canvas.dc, 10, 10)), c.expected, 1);
      EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(0, 0, 0));
    }
  }
  DestroyWindow(host);
  pumpMessages();
}

// A view that fills its rectangle in a colour and records what reaches it.
struct RecordingView : CView {
  RecordingView(const CRect& r, COLORREF c, std::vector<std::string>* log, const char* n)
      : CView(r), color(c), events(log), name(n) {}
  void draw(CDrawContext* context) override {
    context->setFillColor(makeColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    // A fill leaves out its first row and column, so the rectangle starts one pixel earlier. For a
    // view of 5 to 15 the call gets 4 to 15 and colours 5 to 14, exactly the view's 10 x 10
    // pixels.
    context->fillRect(CRect(size.left - 1, size.top - 1, size.right, size.bottom));
    dirty = false;
  }
  // Writes one line per event, such as "a press 5,5 offset 40,60". A null log records nothing,
  // which suits views that are only drawn; a null context is written as offset -1,-1.
  void note(const char* what, CDrawContext* context, CPoint where) {
    if (events)
      events->push_back(std::string(name) + " " + what + " " + std::to_string(where.x) + "," +
                        std::to_string(where.y) + " offset " +
                        std::to_string(context ? context->offset.x : -1) + "," +
                        std::to_string(context ? context->offset.y : -1));
  }
  void mouse(CDrawContext* context, CPoint where, int32_t) override {
    note("press", context, where);
  }
  bool onWheel(CDrawContext* context, CPoint where, float) override {
    note("wheel", context, where);
    return true;
  }
  void onDragEnter(CDrawContext* c, CDragContainer*, CPoint w) override { note("enter", c, w); }
  void onDragLeave(CDrawContext* c, CDragContainer*, CPoint w) override { note("leave", c, w); }
  void onDragMove(CDrawContext* c, CDragContainer*, CPoint w) override { note("move", c, w); }
  bool onDrop(CDrawContext* c, CDragContainer*, CPoint w) override {
    note("drop", c, w);
    return true;
  }
  COLORREF color;
  std::vector<std::string>* events;
  // The text is not copied, so the caller passes one that outlives the view, such as a literal.
  const char* name;
};

// Checks that an offscreen has its colour from the start and that copying it honours the target
// context's offset.
TEST(LisquantToolkit, OffscreenIsFilledAndCopied) {
  const COLORREF red = RGB(255, 0, 0);
  COffscreenContext offscreen(nullptr, 10, 8, makeColor(255, 0, 0));
  EXPECT_EQ(GetPixel(offscreen.getSystemContext(), 0, 0), red);
  EXPECT_EQ(GetPixel(offscreen.getSystemContext(), 9, 7), red);
  MemoryCanvas canvas(20, 20, RGB(0, 0, 0));
  CDrawContext context(nullptr, canvas.dc, nullptr);
  // Moves the target of (2, 2)-(12, 10) to (3, 3)-(13, 11). The last red pixel is then (12, 10),
  // and 10 x 8 gives the count of 80.
  context.offset = CPoint{1, 1};
  offscreen.copyTo(&context, CRect(2, 2, 12, 10));
  EXPECT_EQ(canvas.count(red), 80);
  EXPECT_EQ(GetPixel(canvas.dc, 3, 3), red);
  EXPECT_EQ(GetPixel(canvas.dc, 12, 10), red);
  EXPECT_EQ(GetPixel(canvas.dc, 13, 10), RGB(0, 0, 0));
}

// A container draws its children at its own origin, directly or through its offscreen
// (black where no child is).
TEST(LisquantToolkit, ContainerDrawsItsChildrenAtItsOrigin) {
  HWND host = makeHostWindow();
  ASSERT_NE(host, nullptr);
  {
    CFrame frame(CRect(0, 0, 100, 100), host, nullptr);
    std::vector<std::vector<COLORREF>> results;
    for (bool offscreen : {false, true}) {
      SCOPED_TRACE(offscreen ? "offscreen" : "direct");
      CViewContainer* container = new CViewContainer(CRect(10, 10, 60, 40));
      // With the container at (10, 10), this child covers 15 to 24 on both axes of the canvas.
      container->addView(new RecordingView(CRect(5, 5, 15, 15), RGB(0, 255, 0), nullptr, "child"));
      container->useOffscreen(offscreen);
      frame.addView(container);
      // Blue is used by neither the child nor the container's background, so a pixel left alone
      // can be told from one painted black.
      MemoryCanvas canvas(80, 60, RGB(0, 0, 255));
      {
        CDrawContext context(&frame, canvas.dc, nullptr);
        container->draw(&context);
        // The container shifts the offset while its children draw and must put it back afterwards.
        EXPECT_EQ(context.offset.x, 0);
      }
      EXPECT_EQ(canvas.count(RGB(0, 255, 0)), 10 * 10);
      EXPECT_EQ(GetPixel(canvas.dc, 15, 15), RGB(0, 255, 0));
      EXPECT_EQ(GetPixel(canvas.dc, 24, 24), RGB(0, 255, 0));
      EXPECT_EQ(GetPixel(canvas.dc, 25, 25), RGB(0, 0, 0));
      EXPECT_EQ(GetPixel(canvas.dc, 9, 9), RGB(0, 0, 255));
      // The container covers 50 x 30 = 1500 pixels; without the child's 100 there are 1400 black
      // ones.
      EXPECT_EQ(canvas.count(RGB(0, 0, 0)), 50 * 30 - 100);
      results.push_back(canvas.pixels());
      frame.removeView(container);
    }
    EXPECT_EQ(results[0], results[1]);
  }
  DestroyWindow(host);
  pumpMessages();
}

// Presses, the wheel and drags reach the child under the point, with the point relative to
// the container and the context's offset moved by its origin for the call.
TEST(LisquantToolkit, ContainerPassesEventsToTheChildUnderThePoint) {
  std::vector<std::string> events;
  // The origins add up: (10, 20) and (30, 40) put the inner container at (40, 60). A press at (45,
  // 65) therefore reaches "a" at (5, 5), and the wheel at (100, 65) reaches "b" at (60, 5).
  CViewContainer outer(CRect(10, 20, 200, 200));
  CViewContainer* inner = new CViewContainer(CRect(30, 40, 150, 150));
  inner->addView(new RecordingView(CRect(0, 0, 20, 20), 0, &events, "a"));
  inner->addView(new RecordingView(CRect(50, 0, 70, 20), 0, &events, "b"));
  outer.addView(inner);
  // Nothing is drawn here; the canvas just gives the context a device to stand on.
  MemoryCanvas canvas(4, 4, 0);
  CDrawContext context(nullptr, canvas.dc, nullptr);
  CDragContainer drag;
  drag.addFile("C:\\x.wav");
  outer.mouse(&context, CPoint{45, 65}, kLButton);
  outer.onWheel(&context, CPoint{100, 65}, 1.0f);
  outer.onDragEnter(&context, &drag, CPoint{45, 65});
  outer.onDragMove(&context, &drag, CPoint{46, 65});
  // Crossing from one child to the other is a leave followed by an enter, with no move. Both get
  // the new point: 95 - 40 = 55.
  outer.onDragMove(&context, &drag, CPoint{95, 65});
  EXPECT_TRUE(outer.onDrop(&context, &drag, CPoint{95, 66}));
  outer.onDragMove(&context, &drag, CPoint{300, 300}); // over no child: nothing
  const std::vector<std::string> expected = {
      "a press 5,5 offset 40,60", "b wheel 60,5 offset 40,60", "a enter 5,5 offset 40,60",
      "a move 6,5 offset 40,60",  "a leave 55,5 offset 40,60", "b enter 55,5 offset 40,60",
      "b drop 55,6 offset 40,60"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(context.offset.x, 0);
  EXPECT_EQ(context.offset.y, 0);
  // The origin is that of the container a view lies in, not of the view itself: (10, 20) for the
  // inner container, (40, 60) for its children.
  EXPECT_EQ(inner->containerOrigin().x, 10);
  EXPECT_EQ(inner->getView(1)->containerOrigin().y, 60);
}

// Sizing without the host's help: each ancestor keeps its margin; the walk stops past a
// margin of 80 pixels, after sizing the window it reached.
TEST(LisquantToolkit, FrameSizingResizesTheAncestors) {
  struct Case {
    const char* name;
    int middleWidth, middleHeight; // around a frame of 200 x 100
    int middleAfterWidth, middleAfterHeight, hostAfterWidth, hostAfterHeight;
  };
  // The host is 300 x 200.
  const Case cases[] = {{"small margins reach the host", 210, 110, 260, 160, 350, 250},
                        {"a wide margin stops the walk", 300, 120, 350, 170, 300, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND host = makeHostWindow();
    // Uses the class that makeHostWindow registers, so the host has to be made first.
    HWND middle = CreateWindowExA(0, "LisquantToolkitHost", "middle", WS_CHILD | WS_VISIBLE, 5, 5,
                                  c.middleWidth, c.middleHeight, host, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(middle, nullptr);
    {
      CFrame frame(CRect(0, 0, 200, 100), middle, nullptr);
      // The size the frame already has counts as no change and answers false.
      EXPECT_FALSE(frame.setSize(200, 100));
      ASSERT_TRUE(frame.setSize(250, 150));
      EXPECT_EQ(frame.getViewSize().width(), 250);
      EXPECT_EQ(frame.getViewSize().height(), 150);
      auto outer = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return std::make_pair(static_cast<int>(r.right - r.left),
                              static_cast<int>(r.bottom - r.top));
      };
      EXPECT_EQ(outer(frame.getSystemWindow()), std::make_pair(250, 150));
      EXPECT_EQ(outer(middle), std::make_pair(c.middleAfterWidth, c.middleAfterHeight));
      EXPECT_EQ(outer(host), std::make_pair(c.hostAfterWidth, c.hostAfterHeight));
    }
    // Takes the middle window, its child, along.
    DestroyWindow(host);
    pumpMessages();
  }
}

// The revision's global colours, the type names its views answer and a control's
// double-click time (the system's, but at least 250 ms).
TEST(LisquantToolkit, GlobalColoursTypeNamesAndDoubleClickTime) {
  struct Colour {
    const char* name;
    CColor colour;
    int red, green, blue, alpha;
  };
  const Colour colours[] = {{"transparent", kTransparentCColor, 255, 255, 255, 0},
                            {"black", kBlackCColor, 0, 0, 0, 255},
                            {"white", kWhiteCColor, 255, 255, 255, 255},
                            {"grey", kGreyCColor, 127, 127, 127, 255},
                            {"red", kRedCColor, 255, 0, 0, 255},
                            {"green", kGreenCColor, 0, 255, 0, 255},
                            {"blue", kBlueCColor, 0, 0, 255, 255}};
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.colour.red, c.red);
    EXPECT_EQ(c.colour.green, c.green);
    EXPECT_EQ(c.colour.blue, c.blue);
    EXPECT_EQ(c.colour.alpha, c.alpha);
  }
  CFrame frame(CRect(0, 0, 10, 10), nullptr, nullptr);
  COnOffButton button(CRect(0, 0, 5, 5), nullptr, 1, nullptr);
  struct Name {
    const char* name;
    bool frame, button;
  };
  // A view answers to its own class name and to those of its bases. The frame says yes to "CView"
  // but no to "CViewContainer".
  const Name names[] = {{"CFrame", true, false},
                        {"CView", true, true},
                        {"CControl", false, true},
                        {"COnOffButton", false, true},
                        {"CViewContainer", false, false}};
  for (const Name& n : names) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(frame.isTypeOf(n.name), n.frame);
    EXPECT_EQ(button.isTypeOf(n.name), n.button);
  }
  // Read before the setting is changed, both as the expected value and to put it back at the end.
  const UINT system = GetDoubleClickTime();
  EXPECT_EQ(button.getDoubleClickTime(), std::max<UINT>(system, 250));
  // This changes the setting for the whole system and not just for this process, so no check that
  // leaves the test early may stand between here and the line that restores it.
  ASSERT_TRUE(SetDoubleClickTime(100));
  // A new button, so the result holds whether the time is read when the button is made or when it
  // is asked for.
  COnOffButton quick(CRect(0, 0, 5, 5), nullptr, 1, nullptr);
  EXPECT_EQ(quick.getDoubleClickTime(), 250u);
  SetDoubleClickTime(system);
}

// The frame's cursors are the system's by number; other numbers, and the frame's end,
// bring back the cursor the first change replaced.
TEST(LisquantToolkit, FrameCursorsAndTheDefaultBroughtBack) {
  HWND host = makeHostWindow();
  ASSERT_NE(host, nullptr);
  HCURSOR kept = nullptr;
  {
    CFrame frame(CRect(0, 0, 100, 100), host, nullptr);
    // Changing the cursor once and going back to the default shows the cursor that was there
    // before; the rest of the test compares with it.
    frame.setCursor(kCursorWait);
    frame.setCursor(kCursorDefault);
    kept = GetCursor();
    struct Case {
      int32_t type;
      LPCSTR id;
    };
    const Case cases[] = {{kCursorWait, IDC_WAIT},         {kCursorHSize, IDC_SIZEWE},
                          {kCursorVSize, IDC_SIZENS},      {kCursorSizeAll, IDC_SIZEALL},
                          {kCursorNESWSize, IDC_SIZENESW}, {kCursorNWSESize, IDC_SIZENWSE},
                          {kCursorNotAllowed, IDC_NO},     {kCursorHand, IDC_HAND}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.type);
      frame.setCursor(c.type);
      // Loading a system cursor by its id gives a shared handle, so comparing handles is enough.
      EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.id));
      EXPECT_NE(GetCursor(), kept);
    }
    // Each number is tried from the wait cursor, as otherwise a call that did nothing would pass
    // too.
    for (int32_t other : {int32_t(kCursorDefault), int32_t(kCursorCopy), int32_t(42)}) {
      frame.setCursor(kCursorWait);
      frame.setCursor(other);
      EXPECT_EQ(GetCursor(), kept) << other;
    }
    // Left set on purpose, so that the end of the frame has a cursor to bring back.
    frame.setCursor(kCursorHand);
  }
  EXPECT_EQ(GetCursor(), kept);
  DestroyWindow(host);
  pumpMessages();
}

// A host that destroys its window before the editor is closed: the last frame still takes
// the window class with it, which must not outlive the library.
TEST(LisquantToolkit, WindowClassGoesWithTheLastFrameAfterTheHostsWindow) {
  HWND host = makeHostWindow();
  ASSERT_NE(host, nullptr);
  // Made with `new` so that the test decides when it ends: after its window has already gone with
  // the host.
  CFrame* frame = new CFrame(CRect(0, 0, 50, 50), host, nullptr);
  ASSERT_TRUE(frame->isOpen());
  char name[64] = "";
  // The class name has to be read while the window exists.
  GetClassNameA(frame->getSystemWindow(), name, sizeof(name));
  DestroyWindow(host);
  pumpMessages();
  EXPECT_FALSE(frame->isOpen());
  WNDCLASSA info;
  // The frame object still lives, so the class must still be registered. It goes with the last
  // frame, so the check after forget() relies on no other frame being alive in the process.
  EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), name, &info));
  frame->forget();
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), name, &info));
}

// An item drawer that records what it was asked and draws each entry in a colour.
struct RecordingDrawer : COptionMenuItemDrawer {
  // The fixed size of 80 x 17 lets the test recognise its own height in the rectangles that
  // drawItem gets later.
  void measureItem(COptionMenu*, int32_t index, int32_t& width, int32_t& height) override {
    measured.push_back(index);
    width = 80;
    height = 17;
  }
  void drawItem(CDrawContext* context, COptionMenu* menu, int32_t index, const CRect& rect,
                bool selected) override {
    drawn.push_back(index);
    if (selected) selectedDrawn.push_back(index);
    heights.push_back(rect.height());
    menus.push_back(menu);
    context->setFillColor(selected ? makeColor(255, 0, 0) : makeColor(0, 0, 255));
    // Starts one pixel early to make up for the row and column a fill leaves out.
    context->fillRect(CRect(rect.left - 1, rect.top - 1, rect.right, rect.bottom));
    HDC dc = context->getSystemContext();
    // Read back while the entry is being drawn, since the context is lent for the call. It shows
    // that the fill reached the device and place the rectangle names.
    pixel = GetPixel(dc, rect.left + 3, rect.top + 3);
  }
  std::vector<int32_t> measured, drawn, selectedDrawn, heights;
  std::vector<COptionMenu*> menus;
  // Neither of the two entry colours, so the final check fails if nothing was ever drawn.
  COLORREF pixel = CLR_INVALID;
};

// The pop-up of a menu with a drawer: its choosable entries are measured and drawn by the
// drawer; the keys choose as with texts.
TEST(LisquantToolkit, ItemDrawerMeasuresAndDrawsTheEntries) {
  HWND host = makeHostWindow();
  ASSERT_NE(host, nullptr);
  MenuListener listener;
  // Declared outside the block so that it outlives the menu that uses it.
  RecordingDrawer drawer;
  {
    CFrame frame(CRect(0, 0, 300, 200), host, nullptr);
    COptionMenu* menu = new COptionMenu(CRect(20, 20, 120, 40), &listener, 9);
    menu->addEntry("zero");
    menu->addEntry("-");
    menu->addEntry("two");
    menu->addEntry("three");
    menu->setItemDrawer(&drawer);
    frame.addView(menu);
    pumpMessages();
    menuKeys = {VK_DOWN, VK_DOWN, VK_RETURN}; // "zero", then "two" (the separator is passed)
    POINT p = {60, 30};
    ClientToScreen(frame.getSystemWindow(), &p);
    SetTimer(host, 1, 0, pressMenuKeys);
    pressThenRelease(p);
    EXPECT_EQ(listener.tag, 9);
    // The value is the position in the full list with the separator counted, so "two" is 2.
    EXPECT_EQ(menu->getValue(), 2.0f);
    std::vector<int32_t> measured = drawer.measured;
    // The system may ask for an entry's size more than once, in an order of its own, so the list
    // is sorted and repeats are dropped before it is compared.
    std::sort(measured.begin(), measured.end());
    measured.erase(std::unique(measured.begin(), measured.end()), measured.end());
    EXPECT_EQ(measured, (std::vector<int32_t>{0, 2, 3}));
    for (int32_t index : {0, 2, 3})
      EXPECT_NE(std::find(drawer.drawn.begin(), drawer.drawn.end(), index), drawer.drawn.end())
          << index;
    EXPECT_EQ(std::find(drawer.drawn.begin(), drawer.drawn.end(), 1), drawer.drawn.end());
    EXPECT_NE(std::find(drawer.selectedDrawn.begin(), drawer.selectedDrawn.end(), 2),
              drawer.selectedDrawn.end());
    for (int32_t h : drawer.heights) EXPECT_EQ(h, 17);
    for (COptionMenu* m : drawer.menus) EXPECT_EQ(m, menu);
    EXPECT_TRUE(drawer.pixel == RGB(255, 0, 0) || drawer.pixel == RGB(0, 0, 255));
  }
  DestroyWindow(host);
  pumpMessages();
}

// A data object holding a list of files, as a file manager's drag gives it.
class FileListData : public IDataObject {
public:
  explicit FileListData(const std::vector<std::string>& names) {
    // A file list is a run of names, each ended by a zero, with one more zero after the last.
    for (const std::string& n : names) list += n + '\0';
    list += '\0';
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the test's stack, so the count is fixed and releasing it frees nothing.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    // GHND gives zeroed memory, so the fields of the header that are not set below are 0. The
    // names follow directly after the header.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(memory));
    // The distance in bytes from the start of the header to the first name; the receiver finds the
    // list through it. fWide tells it that the names have one byte per character.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    // Null hands the memory to the receiver, which frees it. That is why each call allocates a new
    // block.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // The medium field is a set of flags, so it is tested with a mask: a request that accepts
    // other media as well is still served.
    return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
               ? S_OK
               : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

private:
  std::string list;
};

// A drag source that moves the system's mouse from one view to the other (real input),
// then drops.
class MovingSource : public IDropSource {
public:
  MovingSource(POINT first, POINT second) : from(first), to(second) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropSource)) {
      *object = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The drag loop calls this again and again, and the count serves as its clock: the first call
  // moves the pointer to the first point, the sixth to the second, and the twelfth drops. The
  // calls between give the target time to see the pointer. The key state is ignored, since no
  // button is really held.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    calls++;
    if (escape || calls > 200) return DRAGDROP_S_CANCEL;
    if (calls == 1) moveMouse(from);
    if (calls == 6) moveMouse(to);
    return calls >= 12 ? DRAGDROP_S_DROP : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
  static void moveMouse(POINT p) { monitortest::moveSystemMouse(p); }
  int calls = 0;

private:
  POINT from, to;
};

struct DropView : RecordingView {
  using RecordingView::RecordingView;
  bool onDrop(CDrawContext* c, CDragContainer* drag, CPoint w) override {
    // The names are copied during the call, so the test can compare them once the drag is over.
    // The base then logs the event and accepts the drop.
    for (int32_t i = 0; i < drag->getCount(); i++) files.push_back(drag->getFile(i));
    return RecordingView::onDrop(c, drag, w);
  }
  std::vector<std::string> files;
};

// A drag of two files over the frame's registered drop target: the views under the pointer
// hear of it, the drop reaches the view it ends on with the names, and the answer is a copy.
TEST(LisquantToolkit, FilesDroppedOnTheFrameReachTheViewUnderThePointer) {
  HWND host = makeHostWindow();
  ASSERT_NE(host, nullptr);
  std::vector<std::string> events;
  {
    CFrame frame(CRect(0, 0, 300, 200), host, nullptr);
    // Nothing here turned dropping on: a frame with a window registers itself as a target.
    ASSERT_TRUE(frame.isDropActive());
    DropView* left = new DropView(CRect(10, 10, 100, 100), 0, &events, "left");
    DropView* right = new DropView(CRect(150, 10, 250, 100), 0, &events, "right");
    frame.addView(left);
    frame.addView(right);
    pumpMessages();
    POINT a = {50, 50}, b = {200, 60};
    ClientToScreen(frame.getSystemWindow(), &a);
    ClientToScreen(frame.getSystemWindow(), &b);
    // The pointer is on the left view before the drag begins, so the first thing heard must be an
    // enter there.
    MovingSource::moveMouse(a);
    pumpMessages();
    FileListData data({"C:\\music\\one.wav", "C:\\music\\two.wav"});
    MovingSource source(a, b);
    DWORD effect = DROPEFFECT_NONE;
    // Returns once the source has answered with a drop or a cancel. Until then the frame's target
    // is called on this same thread, so the events are complete when the checks begin.
    HRESULT result = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    EXPECT_EQ(result, DRAGDROP_S_DROP);
    // The source offers both copy and move; the frame has to settle on copy, so that the sender
    // does not remove its files.
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(right->files, (std::vector<std::string>{"C:\\music\\one.wav", "C:\\music\\two.wav"}));
    EXPECT_TRUE(left->files.empty());
    ASSERT_FALSE(events.empty());
    // rfind with position 0 tests whether the text starts this way, so the offset at the end of
    // the line is left out of the comparison.
    EXPECT_EQ(events.front().rfind("left enter 50,50", 0), 0u) << events.front();
    EXPECT_NE(std::find_if(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("left leave", 0) == 0; }),
              events.end());
    EXPECT_EQ(events.back().rfind("right drop 200,60", 0), 0u) << events.back();
    frame.setDropActive(false);
    EXPECT_FALSE(frame.isDropActive());
  }
  DestroyWindow(host);
  pumpMessages();
}

} // namespace
