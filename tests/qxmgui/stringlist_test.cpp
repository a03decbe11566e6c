/*
 * Types into a data browser fed by a string list and checks which row the collected characters
 * select. The fake clock sets the gaps between keys, and the log keeps the rows reported. The
 * names and the log are passed by address, so they are declared outside the scope that holds the
 * frame and browser.
 */
#include "GenericStringListDataBrowserSource.h"
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct SelectionLog : IGenericStringListDataBrowserSourceSelectionChanged {
  void dbSelectionChanged(int32_t row, GenericStringListDataBrowserSource*) override {
    rows.push_back(row);
  }
  std::vector<int32_t> rows;
};

TEST(StringListSource, TypeAheadFindsTheFirstMatch) {
  FakeClock::get().reset();
  const GenericStringListDataBrowserSource::StringVector names{"Apple", "Banana", "Bar"};
  SelectionLog log;
  auto* source = new GenericStringListDataBrowserSource(&names, &log);
  {
    FrameFixture f;
    auto* browser =
        new CDataBrowser(CRect(0, 0, 200, 100), f.frame, source, CDataBrowser::kDrawRowLines, 16);
    source->forget(); // the browser holds it
    f.frame->addView(browser);
    QxmKeyCode b = key(0, 0, 'b'), a = key(0, 0, 'a'), arrow = key(12);
    EXPECT_EQ(browser->onKeyDown(b), 1);
    FakeClock::get().advance(500);
    EXPECT_EQ(browser->onKeyDown(a), 1);
    // "BA" fits both Banana (1) and Bar (2), and the first one wins.
    EXPECT_EQ(browser->getSelectedRow(), 1);
    EXPECT_EQ(source->getTypeAheadText(), "BA");
    FakeClock::get().advance(1000);
    // The collected text is dropped after a second without a key, so the next "a" starts afresh
    // and finds Apple.
    EXPECT_EQ(source->getTypeAheadText(), "");
    EXPECT_EQ(browser->onKeyDown(a), 1);
    EXPECT_EQ(browser->getSelectedRow(), 0);
    // The second key kept row 1, so it added no entry.
    EXPECT_EQ(log.rows, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(browser->onKeyDown(arrow), 1); // not a character: the browser's own arrow handling
    // rows are one pixel taller than the font's height (12-point test font: 9 + 3 + 2 + 1)
    EXPECT_EQ(browser->getRowHeight(), 15 + 1);
  }
  FakeClock::get().reset();
}

} // namespace
} // namespace qxmtest
