// The monitor's toolkit revision on its own: GDI filling, option-menu texts, the file
// dialog's filter and the list's rows and scroll range.
#include "CFileSelector.h"
#include "CListView_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A rectangle fill leaves the top row and the left column.
TEST(LisquantToolkit, FillRectSkipsTheTopRowAndLeftColumn) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 12, 12);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, 12, 12};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        CDrawContext context(nullptr, memory, nullptr);
        context.setFillColor(makeColor(0, 0, 0));
        context.fillRect(CRect(0, 0, 10, 10));
    }
    struct Case {
        int x, y;
        bool filled;
    };
    const Case cases[] = {{0, 0, false}, {0, 5, false}, {5, 0, false}, {1, 1, true},
                          {9, 9, true},  {10, 9, false}, {9, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(GetPixel(memory, c.x, c.y) == RGB(0, 0, 0), c.filled);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(LisquantToolkit, OptionMenuTexts) {
    COptionMenu numbered(CRect(0, 0, 10, 10), nullptr, 1);
    numbered.setPrefixNumbers(3);
    EXPECT_TRUE(numbered.addEntry("first"));
    EXPECT_TRUE(numbered.addEntry("second"));
    EXPECT_STREQ(numbered.getEntry(0), "01 first");
    EXPECT_STREQ(numbered.getEntry(1), "02 second");

    COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1);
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
    EXPECT_EQ(std::strlen(full.getEntry(0)), 255u);
    for (int i = 1; i < COptionMenu::kMaxEntries; i++)
        ASSERT_TRUE(full.addEntry("e"));
    EXPECT_FALSE(full.addEntry("one too many"));
}

TEST(LisquantToolkit, FileDialogFilters) {
    QxmSelectorFileType types[2];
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
    EXPECT_EQ(std::memcmp(filter, "Text File (*.TXT)\0*.TXT\0\0", 25), 0);
    record.nbFileTypes = 2;
    ASSERT_TRUE(CFileSelector::buildFilter(record, false, filter, sizeof(filter)));
    const char expected[] = "Text File (*.TXT)\0*.TXT\0Wave (*.wav;*.wave)\0*.wav;*.wave\0"
                            "All Types: (*.TXT;*.wav;*.wave)\0*.TXT;*.wav;*.wave\0Any Type (*.*)\0*.*\0";
    EXPECT_EQ(std::memcmp(filter, expected, sizeof(expected)), 0);
    record.nbFileTypes = 0;
    ASSERT_TRUE(CFileSelector::buildFilter(record, false, filter, sizeof(filter)));
    EXPECT_EQ(std::memcmp(filter, "Any Type (*.*)\0*.*\0", 20), 0);
    EXPECT_FALSE(CFileSelector::buildFilter(record, false, filter, 8));
}

TEST(LisquantToolkit, ListRowsAndScrollRange) {
    struct Case {
        const char* name;
        int entries;
        bool scrollBar;
        int topIndex;
    };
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
    EXPECT_EQ(empty.onKeyDown(home), 1);
    EXPECT_EQ(empty.getCurrentIndex(), -1);
    CVerticalScrollbar bar(CRect(0, 0, 12, 400), nullptr);
    bar.setPageSize(7);
    bar.setMaximum(1000.0f);
    EXPECT_EQ(bar.getThumbHeight(), 5);
}

} // namespace
