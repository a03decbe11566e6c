// The text stream viewer: its line table for every kind of line end (also where a CR LF
// pair falls across the blocks the index reads), the lines of real files for
// stream_lines_check.py to hold against Python's universal newlines and wc -l, and on a test
// canvas: the baselines, the tab, keywords coloured as whole tokens, the indent, the size
// it takes, the search, the click that marks the line it hits; the keyword list and the
// string wrapper it looks words up with; the controller of its window.
#include "CmTmpString.h"
#include "FFileStream.h"
#include "FMessage.h"
#include "FMemoryStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FViewNode.h"
#include "TempFolder.h"
#include "UKeywordList.h"
#include "UScheme.h"
#include "UScrollValue.h"
#include "UScrollView.h"
#include "UTextEditController.h"
#include "UTextStreamViewer.h"
#include "ViewTestSupport.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A memory stream with its own copy of the bytes.
FMemoryStream* streamOf(const std::string& bytes) {
  auto* s = new FMemoryStream;
  if (!bytes.empty()) s->write(bytes.data(), static_cast<int64>(bytes.size()));
  s->seek(0, 0);
  return s;
}

std::vector<int64> startsOf(const std::string& bytes) {
  FMemoryStream* s = streamOf(bytes);
  UTextStreamViewer::LineTable table;
  EXPECT_TRUE(UTextStreamViewer::indexLines(s, table));
  s->dropReference();
  std::vector<int64> out;
  for (int32 i = 0; i < table.count(); ++i) out.push_back(table.at(i));
  return out;
}

TEST(TextStreamLines, EachKindOfLineEndEndsOneLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int64> starts;
  };
  const Case cases[] = {
      {"LF", "a\nbc\nd", {0, 2, 5}},
      {"CR LF", "a\r\nbc\r\nd", {0, 3, 7}},
      {"lone CR", "a\rbc\rd", {0, 2, 5}},
      {"LF CR", "a\n\rbc\n\rd", {0, 3, 7}},
      {"a, CR, CR, b: the middle line empty", "a\r\rb", {0, 2, 3}},
      {"LF LF", "a\n\nb", {0, 2, 3}},
      {"CR LF CR LF: one empty line between", "a\r\n\r\nb", {0, 3, 5}},
      {"LF CR LF: a pair, then a line end", "a\n\r\nb", {0, 3, 4}},
      {"a line end at the end starts no line", "a\nb\n", {0, 2}},
      {"a pair at the end neither", "a\r\n", {0}},
      {"only a line end", "\n", {0}},
      {"an empty stream has its one line", "", {0}},
      {"no line end", "abc", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(startsOf(c.bytes), c.starts);
  }
}

// The index reads 256 KiB at a time: a pair split across two reads is still one line end,
// and a lone CR at the end of a read is not paired with the next read's first byte.
TEST(TextStreamLines, LineEndsAcrossTheBlocksOfTheIndex) {
  constexpr size_t kChunk = 1 << 18;
  struct Case {
    const char* name;
    std::string around;       // placed so that its first byte ends the first block
    std::vector<int64> after; // the line starts after the first one (relative to the block)
  };
  const Case cases[] = {
      {"CR | LF", "\r\nx", {1}},
      {"LF | CR", "\n\rx", {1}},
      {"CR | x", "\rx", {0}},
      {"CR | CR", "\r\rx", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(kChunk - 1, 'a');
    bytes += c.around;
    std::vector<int64> expected{0};
    for (int64 a : c.after) expected.push_back(static_cast<int64>(kChunk) + a);
    EXPECT_EQ(startsOf(bytes), expected);
  }
}

// A million lines: the table grows by doubling (and holds every start).
TEST(TextStreamLines, AMillionLinesAreAllIndexed) {
  std::string bytes;
  for (int i = 0; i < 1000000; ++i) bytes += (i % 3 == 0) ? "ab\r\n" : (i % 3 == 1 ? "c\n" : "d\r");
  const std::vector<int64> starts = startsOf(bytes);
  ASSERT_EQ(starts.size(), 1000000u);
  EXPECT_EQ(starts[1], 4);
  EXPECT_EQ(starts[2], 6);
  EXPECT_EQ(starts.back(), static_cast<int64>(bytes.size()) - 4); // the last "ab\r\n"
}

// Driven by stream_lines_check.py: the line count of every file of the folder it names.
TEST(TextStreamLines, FilesOfTheLineCheck) {
  const char* folder = std::getenv("QXM_STREAM_LINES");
  if (!folder || !*folder) GTEST_SKIP() << "run by stream_lines_check.py";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".txt")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  std::ofstream out(std::filesystem::path(folder) / "counts.out");
  for (const std::string& name : names) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    auto* stream = new FFileStream(FFileStream::kRead);
    ASSERT_TRUE(stream->openNative(path.c_str(), false)) << path;
    UTextStreamViewer::LineTable table;
    ASSERT_TRUE(UTextStreamViewer::indexLines(stream, table));
    out << name << " " << table.count() << "\n";
    stream->dropReference();
  }
}

TEST(TextStreamKeywords, TheListFindsWholeWordsExactlyWithoutCopying) {
  const char* words[] = {"keyword", "Other", nullptr};
  UKeywordList list(words);
  EXPECT_EQ(list.count(), 2);
  EXPECT_TRUE(list.getColor() == UColor::standard(18));
  struct Case {
    const char* text;
    bool found;
  };
  const Case cases[] = {{"keyword", true},   {"Other", true}, {"other", false},
                        {"keywords", false}, {"key", false},  {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(list.contains(c.text), c.found);
  }
  UKeywordList copy(list);
  EXPECT_TRUE(copy.contains("Other"));
  EXPECT_EQ(copy.count(), 2);
  // The wrapper looks at the caller's text and leaves it alone; its clone owns a copy.
  char text[] = "wrapped";
  CmObject* clone = nullptr;
  {
    CmTmpString probe(text);
    EXPECT_EQ(static_cast<const char*>(probe.text()), static_cast<const char*>(text));
    EXPECT_TRUE(probe.isTypeOf("CmString"));
    EXPECT_STREQ(probe.getClassName(), "CmTmpString");
    clone = probe.clone();
    CmTmpString empty("");
    EXPECT_TRUE(empty.isEmpty());
  }
  EXPECT_STREQ(text, "wrapped");
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(static_cast<CmString*>(clone)->text(), "wrapped");
  EXPECT_NE(static_cast<CmString*>(clone)->text(), static_cast<const char*>(text));
  clone->dropReference();
}

// The viewer in a window on a canvas, inside a scroll view as its controller puts it.
class TextStreamViewerTest : public WindowTest {
protected:
  UTextStreamViewer* show(const std::string& bytes, UKeywordList* keywords = nullptr) {
    FMemoryStream* s = streamOf(bytes);
    viewer = new UTextStreamViewer(URect(0, 0, 280, 280), s);
    s->dropReference();
    if (keywords) viewer->setKeywords(keywords);
    scroll = new UScrollView(URect(0, 0, 300, 300), 147, viewer, 16);
    window->addView(scroll);
    window->paint();
    return viewer;
  }
  // 0xRRGGBB pixels that are dark (text), blue (keywords) in a window area.
  int32 count(const URect& area, bool (*is)(uint32)) const {
    UPoint at;
    viewer->localToWindow(at);
    int32 n = 0;
    for (int32 y = area.top; y < area.bottom; ++y)
      for (int32 x = area.left; x < area.right; ++x)
        if (x + at.h >= 0 && y + at.v >= 0 && x + at.h < 300 && y + at.v < 300 &&
            is(canvas->pixel(x + at.h, y + at.v)))
          ++n;
    return n;
  }
  static bool dark(uint32 p) {
    return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
  }
  static bool blue(uint32 p) {
    return (p & 0xFF) > 0xA0 && ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60;
  }
  // The lowest row in the band with dark pixels (-1: none).
  int32 lowestInk(int32 top, int32 bottom, int32 left, int32 right) const {
    int32 lowest = -1;
    for (int32 y = top; y < bottom; ++y)
      if (count(URect(left, y, right, y + 1), dark) > 0) lowest = y;
    return lowest;
  }
  int32 space() const { return UFont::getStringWidth(viewer->getFont(), " "); }
  int32 width(const char* text) const { return UFont::getStringWidth(viewer->getFont(), text); }
  UTextStreamViewer* viewer = nullptr;
  UScrollView* scroll = nullptr;
};

// Line i has its baseline at (i + 1) x 14 (the font's size): the bottom of an H stands on
// the row above it.
TEST_F(TextStreamViewerTest, EachLineStandsOnItsBaseline) {
  show("H\nH\nH\nH");
  canvas->finish();
  EXPECT_EQ(viewer->getLineHeight(), 14);
  EXPECT_EQ(viewer->getFont().getSize(), 14);
  const int32 left = space(), right = space() + width("H");
  for (int32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lowestInk(i * 14 + 2, (i + 1) * 14 + 2, left, right), (i + 1) * 14 - 1);
  }
  // The area around the text is the scheme's work area.
  const UColor work = UScheme::getCurrent()->getColor(UScheme::kWorkArea);
  UPoint at;
  viewer->localToWindow(at);
  EXPECT_EQ(canvas->pixel(at.h + 200, at.v + 100) & 0xFFFFFF,
            static_cast<uint32>(work.getRGB()) & 0xFFFFFF);
}

// Keywords are coloured as whole word tokens only: the word "keyword", the letters of
// "keyword2" (a token before the digit), not "keywords"; a tab advances four spaces from
// wherever it stands; the indent is in spaces.
TEST_F(TextStreamViewerTest, KeywordsAreWholeTokensAndATabIsFourSpaces) {
  const char* words[] = {"keyword", nullptr};
  auto* keywords = new UKeywordList(words);
  show("keyword keywords keyword2\na\tkeyword\naaaa\tkeyword", keywords);
  keywords->dropReference();
  canvas->finish();
  const int32 s = space(), k = width("keyword");
  struct Band {
    const char* name;
    int32 line, left, right;
    bool blueInk;
  };
  const int32 second = s + k + s, third = second + width("keywords") + s;
  const Band bands[] = {
      {"the keyword", 0, s, s + k, true},
      {"keywords stays plain", 0, second, second + width("keywords"), false},
      {"the letters of keyword2", 0, third, third + k, true},
      {"its digit", 0, third + k, third + k + width("2"), false},
      {"after a and a tab", 1, s + width("a") + 4 * s, s + width("a") + 4 * s + k, true},
      {"after aaaa and a tab", 2, s + width("aaaa") + 4 * s, s + width("aaaa") + 4 * s + k, true},
  };
  for (const Band& b : bands) {
    SCOPED_TRACE(b.name);
    const URect area(b.left + 1, b.line * 14 + 1, b.right - 1, (b.line + 1) * 14 + 3);
    EXPECT_EQ(count(area, blue) > 0, b.blueInk);
    if (!b.blueInk) {
      EXPECT_GT(count(area, dark), 0) << "plain text is drawn in the text colour";
    }
  }
  // No keyword ink before the tab's end on the tab lines.
  EXPECT_EQ(count(URect(0, 19, s + width("a") + 4 * s - 1, 28), blue), 0);
  // Two spaces of indent move the first line right by one space.
  viewer->setIndent(2);
  window->paint();
  canvas->finish();
  EXPECT_EQ(count(URect(s + 1, 1, 2 * s, 14), blue), 0);
  EXPECT_GT(count(URect(2 * s + 1, 1, 2 * s + k - 1, 16), blue), 0);
}

// The viewer is as tall as its lines plus one, at least 2500 wide and at least its parent's
// size; a line wider than that widens it when drawn.
TEST_F(TextStreamViewerTest, ItsSizeFollowsTheLines) {
  show("short\nlines");
  EXPECT_EQ(viewer->getWidth(), 2500);
  EXPECT_GE(viewer->getHeight(), 3 * 14);
  EXPECT_EQ(viewer->getHeight(), std::max(3 * 14, scroll->getClient()->getHeight()));
  std::string many;
  for (int i = 0; i < 100; ++i) many += "line\n";
  many += std::string(400, 'w');
  FMemoryStream* s = streamOf(many);
  viewer->setStream(s);
  s->dropReference();
  EXPECT_EQ(viewer->getLineCount(), 101);
  EXPECT_EQ(viewer->getHeight(), 102 * 14);
  EXPECT_EQ(viewer->getMarkedLine(), -1);
  // The last line drawn, scrolled into view, widens the viewer to its end.
  viewer->scrollToLine(100);
  deliverChanges();
  window->paint();
  EXPECT_EQ(viewer->getWidth(), space() + width(std::string(400, 'w').c_str()));
  FMessage size("UpdateSize");
  EXPECT_EQ(viewer->handleMessage(size), 1);
}

TEST_F(TextStreamViewerTest, FindInLinesScrollsToTheFirstLineHoldingTheText) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "filler\n";
  text += "alpha beta\nBeta\ngamma beta";
  show(text);
  struct Case {
    const char* text;
    int32 from;
    bool found;
    int32 line;
  };
  const Case cases[] = {{"beta", 0, true, 60},
                        {"beta", 61, true, 62},
                        {"Beta", 0, true, 61},
                        {"zeta", 0, false, 0},
                        {"beta", 63, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from));
    scroll->setVerticalPosition(0);
    EXPECT_EQ(viewer->findInLines(c.text, c.from), c.found);
    if (c.found) {
      EXPECT_EQ(scroll->getVerticalPosition(),
                std::min(c.line * 14, scroll->getVScrollValue()->getMax()));
    }
  }
}

// A click marks the line it hits (start and length) and tells the dependents; a click
// below the lines changes nothing. Either is consumed.
TEST_F(TextStreamViewerTest, AClickMarksTheLineItHits) {
  show("one\r\ntwo\nthree\rfour");
  ChangeCounter counter;
  viewer->addDependent(&counter);
  struct Case {
    int32 y;
    int32 line;
    int64 start, length;
  };
  const Case cases[] = {
      {14 * 2 + 5, 2, 9, 6}, {3, 0, 0, 5}, {14 * 3 + 1, 3, 15, 4}, {14 * 9, 3, 15, 4}};
  int32 notices = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_TRUE(viewer->onMouseDown(UPoint(30, c.y)));
    EXPECT_EQ(viewer->getMarkedLine(), c.line);
    EXPECT_EQ(viewer->getMarkStart(), c.start);
    EXPECT_EQ(viewer->getMarkLength(), c.length);
    if (c.y < 4 * 14) ++notices;
    EXPECT_EQ(static_cast<int32>(counter.messages.size()), notices);
  }
  viewer->removeDependent(&counter);
}

TEST_F(TextStreamViewerTest, TheControllerMakesTheViewerOfItsTemplatesEditView) {
  FMemoryStream* s = streamOf("one\ntwo");
  auto* controller = new UTextEditController(s);
  s->dropReference();
  EXPECT_EQ(controller->getFileTypes().count(), 1);
  EXPECT_EQ(controller->getValue("openFile")->getTag(), UTextEditController::kOpenFile);
  EXPECT_EQ(controller->getValue("saveFile")->getTag(), UTextEditController::kSaveFile);
  FViewNode other, edit;
  other.setName("other");
  edit.setName("editView");
  edit.setPosition(UPoint(10, 20));
  edit.setSize(200, 100);
  EXPECT_EQ(controller->createView(&other, nullptr), nullptr);
  UView* made = controller->createView(&edit, nullptr);
  auto* madeScroll = static_cast<UScrollView*>(CmObjectCast("UScrollView", made));
  ASSERT_NE(madeScroll, nullptr);
  EXPECT_EQ(madeScroll->getFrame(), URect(10, 20, 210, 120));
  ASSERT_NE(controller->getViewer(), nullptr);
  EXPECT_EQ(madeScroll->getContentView(), controller->getViewer());
  EXPECT_EQ(controller->getViewer()->getLineCount(), 2);
  window->addView(made);
  controller->dropReference();
}
} // namespace
