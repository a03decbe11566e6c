// The monitor's toolkit revision on its own: GDI filling, option-menu texts, the file
// dialog's filter and the list's rows and scroll range.
#include "CFileSelector.h"
#include "CListView_win.h"

#include <gtest/gtest.h>

#include <commdlg.h>
#include <dlgs.h>

#include <filesystem>
#include <fstream>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A rectangle fill leaves the top row and the left column.
TEST(LisquantToolkit, FillRectSkipsTheTopRowAndLeftColumn) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not with the memory DC: a new memory DC holds
    // a one-pixel monochrome bitmap, and one compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 12, 12);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, 12, 12};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        // The context lives in its own block, so it is gone before the pixels are read and before
        // its DC is deleted.
        CDrawContext context(nullptr, memory, nullptr);
        context.setFillColor(makeColor(0, 0, 0));
        context.fillRect(CRect(0, 0, 10, 10));
    }
    struct Case {
        int x, y;
        bool filled;
    };
    // For the rectangle 0, 0, 10, 10 the filled pixels run from 1 to 9 both ways: (1, 1) and (9,
    // 9) are the black corners, while 0 and 10 stay white. The bitmap is 12 pixels wide and high,
    // so that the pixels at 10 exist and can be read.
    const Case cases[] = {{0, 0, false}, {0, 5, false}, {5, 0, false}, {1, 1, true},
                          {9, 9, true},  {10, 9, false}, {9, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(GetPixel(memory, c.x, c.y) == RGB(0, 0, 0), c.filled);
    }
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(LisquantToolkit, OptionMenuTexts) {
    COptionMenu numbered(CRect(0, 0, 10, 10), nullptr, 1);
    // The number is stored as part of the entry's text: it counts from one with two digits, so
    // index 0 reads "01 first".
    numbered.setPrefixNumbers(3);
    EXPECT_TRUE(numbered.addEntry("first"));
    EXPECT_TRUE(numbered.addEntry("second"));
    EXPECT_STREQ(numbered.getEntry(0), "01 first");
    EXPECT_STREQ(numbered.getEntry(1), "02 second");

    COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1);
    // The four entries take the indexes 0 to 3, title and separator included. With true,
    // getCurrent answers that index, 3 for "two"; with false it leaves out the title and the
    // separator, so "one" is 0 and "two" is 1.
    menu.addEntry("-Ttitle");
    menu.addEntry("one");
    menu.addEntry("-");
    menu.addEntry("two");
    EXPECT_FALSE(menu.setCurrent(2)); // a separator
    EXPECT_TRUE(menu.setCurrent(3));
    EXPECT_EQ(menu.getCurrent(true), 3);
    EXPECT_EQ(menu.getCurrent(false), 1);
    std::string longText(400, 'x');
    COptionMenu full(CRect(0, 0, 10, 10), nullptr, 1);
    EXPECT_TRUE(full.addEntry(longText.c_str()));
    // A text of 400 characters is accepted but cut to 255.
    EXPECT_EQ(std::strlen(full.getEntry(0)), 255u);
    // The long text already holds slot 0, so the loop starts at 1 and fills the menu exactly; the
    // next entry must be refused.
    for (int i = 1; i < COptionMenu::kMaxEntries; i++)
        ASSERT_TRUE(full.addEntry("e"));
    EXPECT_FALSE(full.addEntry("one too many"));
}

TEST(LisquantToolkit, FileDialogFilters) {
    QxmSelectorFileType types[2];
    // Zeroing leaves unixType of the first type empty, and an empty one adds no second pattern to
    // the filter.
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
    // The filter holds zero bytes between its parts, so strcmp would stop after the first one. The
    // 25 bytes are 17 for the label, 5 for the pattern, a zero after each and the one that ends
    // the whole list.
    EXPECT_EQ(std::memcmp(filter, "Text File (*.TXT)\0*.TXT\0\0", 25), 0);
    record.nbFileTypes = 2;
    ASSERT_TRUE(CFileSelector::buildFilter(record, false, filter, sizeof(filter)));
    // Two types with the flag false also give a combined "All Types:" entry and a closing "Any
    // Type". The literal's own terminator is the second zero at the end of the list, and sizeof
    // takes it into the comparison.
    const char expected[] = "Text File (*.TXT)\0*.TXT\0Wave (*.wav;*.wave)\0*.wav;*.wave\0"
                            "All Types: (*.TXT;*.wav;*.wave)\0*.TXT;*.wav;*.wave\0Any Type (*.*)\0*.*\0";
    EXPECT_EQ(std::memcmp(filter, expected, sizeof(expected)), 0);
    record.nbFileTypes = 0;
    ASSERT_TRUE(CFileSelector::buildFilter(record, false, filter, sizeof(filter)));
    EXPECT_EQ(std::memcmp(filter, "Any Type (*.*)\0*.*\0", 20), 0);
    // Eight bytes cannot hold even the "Any Type" entry, and the call answers false.
    EXPECT_FALSE(CFileSelector::buildFilter(record, false, filter, 8));
}

TEST(LisquantToolkit, ListRowsAndScrollRange) {
    struct Case {
        const char* name;
        int entries;
        bool scrollBar;
        int topIndex;
    };
    // The last entry added becomes the current row and the list scrolls to keep it in view, so the
    // top index is the entries less the seven visible rows: 8 - 7 = 1 and 100 - 7 = 93. Seven
    // entries need neither bar nor scrolling.
    const Case cases[] = {{"seven fit", 7, false, 0}, {"eight scroll", 8, true, 1}, {"a hundred", 100, true, 93}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CListViewEx list(CRect(11, 70, 428, 184), nullptr);
        EXPECT_EQ(list.getVisibleRows(), 7);
        for (int i = 0; i < c.entries; i++)
            list.addEntry(0, "row", i);
        EXPECT_EQ(list.needsScrollBar(), c.scrollBar);
        EXPECT_EQ(list.getTopIndex(), c.topIndex);
        EXPECT_EQ(list.getCurrentIndex(), c.entries - 1);
    }
    CListViewEx empty(CRect(11, 70, 428, 184), nullptr);
    QxmKeyCode home;
    std::memset(&home, 0, sizeof(home));
    home.virtualKey = 10;
    // The key counts as handled even in an empty list, but there is no row to go to and the
    // current index stays -1.
    EXPECT_EQ(empty.onKeyDown(home), 1);
    EXPECT_EQ(empty.getCurrentIndex(), -1);
    CVerticalScrollbar bar(CRect(0, 0, 12, 400), nullptr);
    bar.setPageSize(7);
    bar.setMaximum(1000.0f);
    // In proportion the thumb would get less than 3 pixels, since 7 of 1000 over the full 400
    // pixels is 2.8; 5 is the lower limit.
    EXPECT_EQ(bar.getThumbHeight(), 5);
}

// A file dialog driven from a thread timer, which its modal loop runs: each tick finds the
// dialog and runs the next step with real input; a step answers whether it is done.
struct DialogDriver {
    // Gets the dialog and the current stage. After false the same stage runs again at the next
    // tick, so a step can wait for something by answering false.
    std::function<bool(HWND, int)> step;
    int stage = 0;
    int ticks = 0;
    // A timer procedure gets no pointer of the caller's, so the running driver is found here; only
    // one can run at a time.
    static DialogDriver* current;

    static BOOL CALLBACK findDialog(HWND window, LPARAM found) {
        char name[16] = "";
        GetClassNameA(window, name, sizeof(name));
        // "#32770" is the system's class for dialogs. One that is not visible yet is passed over,
        // so that no step sends input to it too early.
        if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
        DialogDriver* d = current;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&dialog));
        // Ticks before the dialog shows or after it has closed do nothing and do not count towards
        // the limit below.
        if (!dialog)
            return;
        // A guard against a dialog the steps cannot close (not a timing of the result).
        if (++d->ticks > 400) {
            // The timer stops first, so the failure is reported once. Closing the dialog ends its
            // modal loop and lets run() return; 400 ticks of 50 ms are about 20 seconds.
            KillTimer(nullptr, id);
            ADD_FAILURE() << "dialog left open at stage " << d->stage;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            return;
        }
        if (d->step(dialog, d->stage))
            d->stage++;
    }
    // showDialog returns only when the dialog has closed, so the driver and its timer must be in
    // place before the call. A timer without a window gets its id from the system, and KillTimer
    // needs that returned id.
    int32 run(CFileSelector& selector, QxmFileSelect& record) {
        current = this;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, tick);
        int32 count = selector.showDialog(&record);
        KillTimer(nullptr, timer);
        current = nullptr;
        return count;
    }
};
DialogDriver* DialogDriver::current = nullptr;

void sendKey(WORD virtualKey, wchar_t character = 0) {
    INPUT in[2];
    std::memset(in, 0, sizeof(in));
    for (int i = 0; i < 2; i++) {
        in[i].type = INPUT_KEYBOARD;
        // A character is sent as Unicode input, which wants a zero virtual key and the character
        // in wScan; otherwise the virtual key is sent. The second record is the release of the
        // first.
        in[i].ki.wVk = character ? 0 : virtualKey;
        in[i].ki.wScan = character;
        in[i].ki.dwFlags = (character ? KEYEVENTF_UNICODE : 0) | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, in, sizeof(INPUT));
}

void typeText(const char* text) {
    // Each char is widened by its value alone, which is right for the ASCII texts typed here.
    for (const char* c = text; *c; c++)
        sendKey(0, static_cast<wchar_t>(*c));
}

void clickWindow(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    SetCursorPos(x, y);
    INPUT in[3];
    std::memset(in, 0, sizeof(in));
    for (INPUT& i : in)
        i.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the screen, whatever its size: on a screen
    // 1024 pixels wide, x = 512 becomes 512 * 65535 / 1023 = 32799. The move goes first in the
    // batch, so the press and the release land on the window's centre.
    in[0].mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in[0].mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
}

std::string dialogText(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side apart, the counter the tests
        // within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("qxm_monitor_dialog_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "inner");
        for (const char* name : {"a.txt", "b.txt"})
            std::ofstream(folder / name) << name;
        folderText = folder.string();
        std::memset(&record, 0, sizeof(record));
        // The record points into folderText, which therefore must stay unchanged as long as the
        // record is in use.
        record.initialPath = &folderText[0];
    }
    void TearDown() override {
        std::error_code ignored;
        // The form with an error code does not throw when something in the folder cannot be
        // removed.
        std::filesystem::remove_all(folder, ignored);
    }
    static bool same(const std::string& a, const std::filesystem::path& b) {
        std::error_code ignored;
        // This compares the files themselves, not the spelling, so short names or other letter
        // case do not matter. A path that does not exist gives false.
        return std::filesystem::equivalent(a, b, ignored);
    }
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
            SetForegroundWindow(dialog);
            // Quotes around each name are how the system's dialog tells several names apart.
            typeText("\"a.txt\" \"b.txt\"");
            sendKey(VK_RETURN);
        }
        return stage == 0;
    };
    std::vector<std::string> paths;
    {
        CFileSelector selector(nullptr);
        ASSERT_EQ(driver.run(selector, record), 2);
        ASSERT_NE(record.returnMultiplePaths, nullptr);
        // The paths are copied while the selector lives: its end takes them back and sets the
        // record's pointer to null, as the last check shows.
        for (int32 i = 0; i < record.nbReturnPath; i++)
            paths.push_back(record.returnMultiplePaths[i]);
    }
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(same(paths[0], folder / "a.txt")) << paths[0];
    EXPECT_TRUE(same(paths[1], folder / "b.txt")) << paths[1];
    // The folder and the name are joined by one backslash, not two.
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
    driver.step = [&](HWND dialog, int stage) {
        HWND ok = GetDlgItem(dialog, IDOK);
        if (stage == 0) {
            // Another text is sent to the button, as the dialog itself may do while folders
            // change, and "Select" must survive it.
            SendMessageA(ok, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Open"));
            buttonKeptText = dialogText(dialog, IDOK) == "Select";
            // cmb13 and stc3 are the name box and its label, cmb1 and stc2 the same for the file
            // types. The results are only noted here and checked after the dialog has closed.
            nameHidden = !IsWindowVisible(GetDlgItem(dialog, cmb13)) && !IsWindowVisible(GetDlgItem(dialog, stc3));
            typesHidden = !IsWindowVisible(GetDlgItem(dialog, cmb1)) && !IsWindowVisible(GetDlgItem(dialog, stc2));
            lookIn = dialogText(dialog, stc4);
            // The name box is hidden; the folder to enter is put there as a double click would.
            SendMessageA(dialog, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>("inner"));
            SetForegroundWindow(dialog);
            clickWindow(ok);
            return true;
        }
        if (stage == 1) {
            char shown[MAX_PATH] = "";
            SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof(shown), reinterpret_cast<LPARAM>(shown));
            shownAfterEntering = shown;
            // With the name box empty, the click means the folder shown and not an entry inside
            // it.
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
        // Copied before the selector ends, because returnPath is null afterwards.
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
    // The buffer starts with a text, so the empty string at the end proves that the selector
    // cleared it. Three characters and a terminator are too few for the path of the test's folder.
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

} // namespace
