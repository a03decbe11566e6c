// Text views and frames on a test canvas: a text view follows its source value, offers
// "Copy" and the editor only when editable, takes the editor's text and tells its target;
// a frame lays out the inner area of its kind, grows to a content size, gives the right
// background to its subviews and draws its kind with its own brush.
#include "CmString.h"
#include "FMessage.h"
#include "UClipboard.h"
#include "UContextMenu.h"
#include "UFrame.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextView.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace {
using TextViewTest = WindowTest;
using FrameTest = WindowTest;

// An editor that answers as a user would and records what it was given.
class EditedTextView : public UTextView {
public:
  using UTextView::UTextView;
  // Stands in for the user's dialog. The text is written only on acceptance, and the answer tells
  // the view whether to take it.
  bool runEditor(const URect& dialogRect, FString& text) override {
    ++runs;
    shownRect = dialogRect;
    given = text.text();
    if (!accept) return false;
    text = answer.c_str();
    return true;
  }
  int32 runs = 0;
  // The rectangle and the text of the last run are kept even when the edit is cancelled, so a test
  // can check what the editor was offered.
  URect shownRect;
  std::string given;
  bool accept = true;
  std::string answer = "edited";
};

// Records the messages a target hears.
class Target : public CmObject {
public:
  // Answers 1 to every message but records only "Text Edit", so other messages do not disturb the
  // count.
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("Text Edit")) {
      ++edits;
      view = message.getObject("TextView");
    }
    return 1;
  }
  int32 edits = 0;
  // Kept only to compare its address. It takes no reference and must not be used once the view is
  // gone.
  CmObject* view = nullptr;
};

TEST_F(TextViewTest, FollowsItsSourceAndIgnoresOtherObjects) {
  auto* value = new UStringValue("first");
  // With a source value the title argument loses: the view shows "first" from the start.
  auto* view = new UTextView(URect(10, 10, 200, 60), "ignored", 0, value);
  window->addView(view);
  EXPECT_STREQ(view->titleString().text(), "first");
  value->setText("second");
  // The change notices are delivered here, before the title is read.
  deliverChanges();
  EXPECT_STREQ(view->titleString().text(), "second");
  // The same message from another object changes nothing.
  UStringValue other("other");
  // Calls update directly with a value the view does not follow. Its text is "other", so a view
  // that failed to check the sender would show it.
  view->update(&other, 1);
  EXPECT_STREQ(view->titleString().text(), "second");
  window->removeView(view);
  // Taking the view out of the window leaves the test's own reference, which is dropped here. The
  // value is released last, so that it can still change after the view has gone.
  view->dropReference();
  // The view let go of the value: a change reaches nobody.
  value->setText("third");
  deliverChanges();
  value->dropReference();
}

TEST_F(TextViewTest, OnlyAnEditableViewOffersCopyAndTheEditor) {
  struct Case {
    const char* name;
    int32 flags;
    // An editable view answers 2 and adds one item to the menu, a plain one answers 0 and adds
    // none.
    int32 collectAnswer; // to the context menu's question
    int32 items;         // the menu's items afterwards
    int32 editorRuns;    // after a click
  };
  const Case cases[] = {
      {"plain", 0, 0, 0, 0},
      {"editable", UTextView::kEditable, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a source value the view keeps the title it was given. Each case has its own view and
    // menu, so the counts start from zero.
    auto* view = new EditedTextView(URect(10, 10, 200, 60), "text", c.flags, nullptr);
    window->addView(view);
    auto* menu = new UContextMenu("menu", window);
    FMessage collect(UContextMenu::kCollectMessage);
    collect.setObject("ContextMenu", menu, false);
    EXPECT_EQ(view->handleMessage(collect), c.collectAnswer);
    EXPECT_EQ(menu->countItems(), c.items);
    menu->dropReference();
    view->onMouseDown(UPoint(5, 5));
    EXPECT_EQ(view->runs, c.editorRuns);
    window->removeView(view);
    view->dropReference();
  }
}

TEST_F(TextViewTest, CopyPutsTheTextOnTheApplicationClipboard) {
  // The clipboard is shared by the whole application, so what an earlier test left there would
  // spoil the counts.
  TheClipboard().removeAll();
  auto* view = new UTextView(URect(10, 10, 200, 60), "copied text", UTextView::kEditable, nullptr);
  window->addView(view);
  FMessage other(UMenu::kMenuCommand);
  // A menu command with a tag other than kCopyTag is answered with 0 and must leave the clipboard
  // empty.
  other.setInt("Tag", 2);
  EXPECT_EQ(view->handleMessage(other), 0);
  EXPECT_EQ(TheClipboard().count(), 0);
  FMessage copy(UMenu::kMenuCommand);
  copy.setInt("Tag", UTextView::kCopyTag);
  EXPECT_EQ(view->handleMessage(copy), 1);
  ASSERT_EQ(TheClipboard().count(), 1);
  CmObject* item = TheClipboard().getItem(0);
  // The type is checked before the cast below, and the assertion stops the test on a null item.
  ASSERT_TRUE(item && item->isTypeOf("CmString"));
  EXPECT_STREQ(static_cast<CmString*>(item)->text(), "copied text");
  // The clipboard holds the only reference left.
  EXPECT_EQ(item->getRefCount(), 1);
  // The clipboard held the last reference, so item must not be used after this call.
  TheClipboard().removeAll();
}

TEST_F(TextViewTest, TheEditorsTextReplacesTheTitleAndTellsTheTarget) {
  struct Case {
    const char* name;
    // An empty rectangle makes the view offer its own size. Its frame (10, 10, 200, 60) gives (0,
    // 0, 190, 50): the size is kept and the origin moves to zero. A rectangle that is set is
    // passed on unchanged.
    URect editorRect;
    bool accept;
    URect expectedRect;
    const char* expectedTitle;
    int32 edits;
  };
  const Case cases[] = {
      {"accepted, own size", URect(), true, URect(0, 0, 190, 50), "edited", 1},
      {"accepted, editor rectangle", URect(30, 40, 330, 240), true, URect(30, 40, 330, 240),
       "edited", 1},
      {"cancelled", URect(), false, URect(0, 0, 190, 50), "before", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view =
        new EditedTextView(URect(10, 10, 200, 60), "before", UTextView::kEditable, nullptr);
    window->addView(view);
    // The target lives on the stack of this loop pass, and the view is released before the pass
    // ends, so the view does not outlive it.
    Target target;
    view->setMessageTarget(&target);
    view->setEditorRect(c.editorRect);
    view->accept = c.accept;
    EXPECT_TRUE(view->onMouseDown(UPoint(5, 5)));
    EXPECT_EQ(view->shownRect, c.expectedRect);
    // The editor starts from the current title in the cancelled case too. There the title stays
    // "before" and the target hears nothing.
    EXPECT_EQ(view->given, "before");
    EXPECT_STREQ(view->titleString().text(), c.expectedTitle);
    EXPECT_EQ(target.edits, c.edits);
    // After a cancelled edit no message came, so there is no view to compare.
    if (c.edits) {
      EXPECT_EQ(target.view, view);
    }
    window->removeView(view);
    view->dropReference();
  }
}

// Rows of the canvas holding ink inside the area.
int32 inkedRows(TestCanvas& canvas, const URect& area, uint32 background) {
  int32 rows = 0;
  for (int32 y = area.top; y < area.bottom; ++y)
    for (int32 x = area.left; x < area.right; ++x)
      if (canvas.isSet(x, y, background)) {
        ++rows;
        // Leaves only the inner loop: a row counts once however many of its pixels are inked.
        break;
      }
  return rows;
}

TEST_F(TextViewTest, TheTextWrapsToTheWidth) {
  const char* text = "one two three four five six";
  // The same text goes into a view 280 pixels wide and one 50 pixels wide, so any difference in
  // rows comes from wrapping.
  auto* wide = new UTextView(URect(10, 10, 290, 100), text, 0, nullptr);
  auto* narrow = new UTextView(URect(10, 110, 60, 290), text, 0, nullptr);
  window->addView(wide);
  window->addView(narrow);
  window->paint();
  // The window is closed and the canvas finished before any pixel is read.
  closeWindow();
  canvas->finish();
  // Taken near the bottom right corner of the wide view, which a single line starting at the top
  // left does not reach.
  const uint32 background = canvas->pixel(285, 95); // the views' erased background
  UFont::Metrics m;
  UFont::getFontMetrics(UScheme::getCurrent()->getFont(1), m);
  // One line across the wide view; the narrow one needs several lines.
  EXPECT_GT(inkedRows(*canvas, URect(10, 10, 290, 100), background), 0);
  EXPECT_LE(inkedRows(*canvas, URect(10, 10, 290, 100), background), m.height);
  // A line inks at most m.height rows, so more than twice that needs at least three lines.
  EXPECT_GT(inkedRows(*canvas, URect(10, 110, 60, 290), background), 2 * m.height);
}

// The leftmost column holding ink inside the area; area.right when none.
int32 firstInkedColumn(TestCanvas& canvas, const URect& area, uint32 background) {
  // Columns are the outer loop, so the first hit is the leftmost ink, whatever its row.
  for (int32 x = area.left; x < area.right; ++x)
    for (int32 y = area.top; y < area.bottom; ++y)
      if (canvas.isSet(x, y, background)) return x;
  return area.right;
}

TEST_F(TextViewTest, FlagsShortenTheTextAndAlignItEvenWhenEditable) {
  const char* longText = "alpha beta gamma delta epsilon zeta eta";
  struct Case {
    const char* name;
    const char* text;
    // The alignment bits travel in the same value as the view's flags: 0x1 is left and 0x2 is
    // right, combined here with kEditable and kShortenInMiddle.
    int32 flags;
    bool oneLine;  // the text fits one line
    bool farRight; // its ink starts in the right half
  };
  const Case cases[] = {
      {"wrapped, left", longText, 0x1, false, false},
      {"shortened in the middle", longText, UTextView::kShortenInMiddle | 0x1, true, false},
      {"editable, shortened", longText, UTextView::kEditable | UTextView::kShortenInMiddle, true,
       false},
      {"editable, right", "alpha", UTextView::kEditable | 0x2, true, true},
      {"editable, left", "alpha", UTextView::kEditable | 0x1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case paints on a canvas of its own, so no ink is left over from the case before.
    TestCanvas local(300, 300, "text view flags");
    UWindow* w = newShownWindow(local, 300, 300);
    // Wide enough for "alpha", far too narrow for the whole text.
    auto* view = new UTextView(URect(10, 10, 150, 110), c.text, c.flags, nullptr);
    w->addView(view);
    w->paint();
    // The window lets go of the device before it is released. The canvas belongs to this loop pass
    // and is still read afterwards.
    w->setDrawDevice(nullptr);
    w->dropReference();
    local.finish();
    // A pixel close to the view's bottom right corner, clear of text at the top, serves as the
    // background colour.
    const uint32 background = local.pixel(148, 108);
    UFont::Metrics m;
    UFont::getFontMetrics(UScheme::getCurrent()->getFont(1), m);
    const URect area(10, 10, 150, 110);
    const int32 rows = inkedRows(local, area, background);
    // Needed for the check on the column too: without any ink firstInkedColumn answers 150, which
    // would pass as right-aligned.
    EXPECT_GT(rows, 0);
    EXPECT_EQ(rows <= m.height, c.oneLine) << rows;
    // The view spans columns 10 to 150, so 80 is its middle.
    EXPECT_EQ(firstInkedColumn(local, area, background) >= 80, c.farRight);
  }
}

// Measures with scheme font 1, so the expected top follows the font. Callers add 4 for the
// distance between the frame's top and the inner area.
int32 labelTitleHeight(const char* title) {
  URect measured;
  UFont::measureText(UScheme::getCurrent()->getFont(1), title, measured);
  return measured.getHeight();
}

TEST_F(FrameTest, TheInnerAreaLeavesRoomForTheFrameAndTitle) {
  struct Case {
    const char* name;
    const char* keyword;
    const char* title;
    // Only the group and dialog frames with a title move the top down. The invisible frame and the
    // separator have the title "T" and still keep the plain inset of 2.
    bool belowTitle; // top = title height + 4
    URect inner;     // otherwise
  };
  // A 200 x 100 frame.
  const Case cases[] = {
      {"solid rectangle", "solidrect", "T", false, URect(0, 0, 200, 100)},
      {"frame rectangle", "framerect", "", false, URect(0, 0, 200, 100)},
      {"invisible", "invisible", "T", false, URect(2, 2, 198, 98)},
      {"work area", "workarea", "", false, URect(2, 2, 198, 98)},
      {"group frame with title", "groupframe", "Options", true, URect()},
      {"group frame without title", "groupframe", "", false, URect(2, 2, 198, 98)},
      {"dialog frame with title", "dialogframe", "Settings", true, URect()},
      {"separator", "separator", "T", false, URect(2, 2, 198, 98)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start value that the lookup has to overwrite; the assertion stops the test if the keyword
    // is unknown.
    int32 kind = 99;
    ASSERT_TRUE(UFrame::kindOfKeyword(c.keyword, kind));
    auto* frame = new UFrame(URect(10, 10, 210, 110), kind, c.title);
    window->addView(frame);
    // The bounds are in the frame's own coordinates. An inset of 2 on each side of 200 x 100 gives
    // (2, 2, 198, 98), and a title replaces only the top.
    const URect expected =
        c.belowTitle ? URect(2, labelTitleHeight(c.title) + 4, 198, 98) : c.inner;
    EXPECT_EQ(frame->getBounds(), expected) << rectText(frame->getBounds());
    window->removeView(frame);
    frame->dropReference();
  }
  int32 kind = 0;
  // An unknown keyword and a null one are both answered with false.
  EXPECT_FALSE(UFrame::kindOfKeyword("roundrect", kind));
  EXPECT_FALSE(UFrame::kindOfKeyword(nullptr, kind));
}

TEST_F(FrameTest, ATitleLaterMovesTheInnerAreaDown) {
  auto* frame = new UFrame(URect(10, 10, 210, 110), UFrame::kGroupFrame, "");
  window->addView(frame);
  // An empty title takes no room, so the top is just the inset. Setting a title later must lay the
  // inner area out again.
  EXPECT_EQ(frame->getBounds().top, 2);
  frame->setTitle("Options");
  EXPECT_EQ(frame->getBounds().top, labelTitleHeight("Options") + 4);
}

TEST_F(FrameTest, TheContentSizeGrowsOrShrinksTheFrame) {
  // One frame goes through all the cases, so each starts from the size the last one left. The
  // repeated size shows that a second call with the same content adds nothing.
  auto* frame = new UFrame(URect(10, 10, 210, 110), UFrame::kGroupFrame, "Options");
  window->addView(frame);
  const int32 top = labelTitleHeight("Options") + 4;
  struct Case {
    const char* name;
    URect content;
  };
  const Case cases[] = {{"grow", URect(0, 0, 300, 150)},
                        {"shrink", URect(0, 0, 50, 20)},
                        {"same again", URect(0, 0, 50, 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame->setContentSize(c.content, false);
    EXPECT_EQ(frame->getBounds().getWidth(), c.content.getWidth());
    EXPECT_EQ(frame->getBounds().getHeight(), c.content.getHeight());
    // The frame adds 2 on each side and the title above.
    EXPECT_EQ(frame->getFrame(),
              URect(10, 10, 10 + c.content.getWidth() + 4, 10 + top + c.content.getHeight() + 2));
  }
}

TEST_F(FrameTest, NegativeKindsAndOrphansGiveTheirOwnBrush) {
  // Every frame gets this brush, so a frame that answers with the window's brush does so because
  // of its kind and parent, not because it has none of its own.
  const UBrush red(UColor(0xFF0000));
  struct Case {
    const char* name;
    int32 kind;
    bool withParent;
    bool own;
  };
  const Case cases[] = {
      {"group frame in a window", UFrame::kGroupFrame, true, false},
      {"work area in a window", UFrame::kWorkArea, true, false},
      {"solid rectangle in a window", UFrame::kSolidRect, true, true},
      {"invisible in a window", UFrame::kInvisible, true, true},
      {"group frame alone", UFrame::kGroupFrame, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* frame = new UFrame(URect(10, 10, 110, 110), c.kind, "");
    frame->setBrush(red);
    // The frame that is alone has no parent to ask, so even a group frame must fall back on its
    // own brush.
    if (c.withParent) window->addView(frame);
    const UBrush& expected = c.own ? red : window->getBackgroundBrush();
    EXPECT_EQ(frame->getBackgroundBrush().getColor(), expected.getColor());
    if (c.withParent) window->removeView(frame);
    frame->dropReference();
  }
}

TEST_F(FrameTest, KindsDrawWithTheFramesBrush) {
  const uint32 red = 0xFF0000;
  auto* solid = new UFrame(URect(10, 10, 60, 60), UFrame::kSolidRect, "");
  auto* outline = new UFrame(URect(70, 10, 120, 60), UFrame::kFrameRect, "");
  auto* invisible = new UFrame(URect(130, 10, 180, 60), UFrame::kInvisible, "");
  // All three kinds get the same red brush, so what differs on the canvas comes from the kind
  // alone.
  for (UFrame* f : {solid, outline, invisible}) {
    f->setBrush(UBrush(UColor(red)));
    window->addView(f);
  }
  // The invisible frame's subview sits at its inner area (2, 2).
  invisible->addView(new ProbeView(URect(0, 0, 10, 10), "inside", nullptr, 0x0000FF));
  window->paint();
  closeWindow();
  canvas->finish();
  EXPECT_EQ(canvas->pixel(10, 10), red);
  EXPECT_EQ(canvas->pixel(35, 35), red);
  // The right and bottom edges are exclusive: a frame ending at 60 has its last pixel at 59.
  EXPECT_EQ(canvas->pixel(59, 59), red);
  // The frame rectangle: its edge in the brush's colour, its inside left alone.
  EXPECT_EQ(canvas->pixel(70, 30), red);
  EXPECT_EQ(canvas->pixel(95, 10), red);
  EXPECT_NE(canvas->pixel(95, 35), red);
  // Nothing of the invisible frame; its subview drawn 2 pixels in.
  EXPECT_NE(canvas->pixel(130, 10), red);
  // The subview is 10 x 10 and starts at 130 + 2 and 10 + 2, so it covers columns 132 to 141 and
  // rows 12 to 21. The pixels checked are its first and last corners and the ones just outside
  // them.
  EXPECT_NE(canvas->pixel(131, 11), 0x0000FFu);
  EXPECT_EQ(canvas->pixel(132, 12), 0x0000FFu);
  EXPECT_EQ(canvas->pixel(141, 21), 0x0000FFu);
  EXPECT_NE(canvas->pixel(142, 22), 0x0000FFu);
  EXPECT_NE(canvas->pixel(170, 50), red);
}
} // namespace
