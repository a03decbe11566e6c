// The multi-line text engine of the native build's stand-in, made the way the text editor
// view makes it (a scroll view in the window's content, a text view inside it, the keyboard
// focus on the text view, a window handler that marks keys for it) and driven with real
// keys and clicks on the test display: typing (in any script) and line breaks, the caret's
// moves (over whole characters), clicks, scrolling, wrapping, undo, finding, and copy and
// paste with another X program; Shift with the caret keys and with a click extends the
// selection, and the scroll bars' thumbs follow the mouse.
#include "ControlInput.h"
#include "HIToolbox/MacTextEditor.h"
#include "LayoutKeys.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include "XClipboardPeer.h"
#include <X11/keysym.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// Marks every key for the text view and passes it on, as the editor view's handler does
// with the keys nobody used.
OSStatus markKeys(EventHandlerCallRef, EventRef event, void*) {
  const uint32_t on = 1;
  SetEventParameter(event, qxmFourCC("TXKB"), qxmFourCC("bool"), sizeof on, &on);
  return eventNotHandledErr;
}

std::u16string textOf(TXNObject object) {
  Handle h = nullptr;
  if (TXNGetDataEncoded(object, kTXNStartOffset, kTXNEndOffset, &h, kTXNUnicodeTextData) != noErr ||
      !h)
    return u"(none)";
  std::u16string out(static_cast<size_t>(GetHandleSize(h)) / 2, u'\0');
  if (!out.empty()) std::memcpy(&out[0], *h, out.size() * 2);
  DisposeHandle(h);
  return out;
}

void setText(TXNObject object, const std::u16string& text) {
  TXNSetData(object, kTXNUnicodeTextData, text.data(), text.size() * 2, kTXNStartOffset,
             kTXNEndOffset);
}

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class TextEngineTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(120, 120, 520, 420), UWindow::kResizable, "text engine");
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
    native = static_cast<WindowRef>(window->getNativeHandle());
    const EventTypeSpec keys[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                  {kEventClassKeyboard, kEventRawKeyRepeat},
                                  {kEventClassKeyboard, kEventRawKeyUp}};
    ASSERT_EQ(
        InstallEventHandler(GetWindowEventTarget(native), markKeys, 3, keys, nullptr, &handler),
        noErr);
  }
  void TearDown() override {
    if (handler) RemoveEventHandler(handler);
    if (scroll) HIViewRemoveFromSuperview(scroll);
    if (window) window->close();
    runLoopFor(30);
    UController::get().reset();
  }
  // A scroll view with a text view at (20, 20) of the given size, with the keyboard focus.
  TXNObject open(int32 width, int32 height, bool wrap) {
    EXPECT_EQ(TXNInitTextension(nullptr, 0, 0), noErr);
    EXPECT_EQ(HIScrollViewCreate(wrap ? 5 : 7, &scroll), noErr);
    EXPECT_EQ(HIViewAddSubview(HIViewGetRoot(native), scroll), noErr);
    const HIRect frame = CGRectMake(20, 20, width, height);
    HIViewSetFrame(scroll, &frame);
    HIViewSetVisible(scroll, true);
    HIScrollViewSetScrollBarAutoHide(scroll, false);
    HIRect bounds;
    HIViewGetBounds(scroll, &bounds);
    EXPECT_EQ(bounds.size.width, width);
    HIViewRef text = nullptr;
    EXPECT_EQ(HITextViewCreate(&bounds, 0, wrap ? 0x20808 : 0x2000C, &text), noErr);
    TXNObject object = HITextViewGetTXNObject(text);
    EXPECT_EQ(HIViewAddSubview(scroll, text), noErr);
    HIViewSetVisible(text, true);
    EXPECT_EQ(SetKeyboardFocus(native, text, kControlEditTextPart), noErr);
    view = text;
    return object;
  }
  void type(const char* text) {
    for (const char* c = text; *c; ++c) windowtest::typeKey(*c);
  }
  // Screen point of a view-local point.
  void clickAt(double x, double y) {
    UPoint p(static_cast<int32>(20 + x), static_cast<int32>(20 + y));
    window->localToScreen(p);
    windowtest::click(p.h, p.v);
  }

  UWindow* window = nullptr;
  WindowRef native = nullptr;
  EventHandlerRef handler = nullptr;
  HIViewRef scroll = nullptr;
  HIViewRef view = nullptr;
};

TEST_F(TextEngineTest, TypingAndReturnMakeLinesAndTheArrowsMoveTheCaret) {
  TXNObject object = open(300, 200, true);
  ASSERT_NE(object, nullptr);
  type("one");
  windowtest::pressKey("Return");
  type("two");
  ASSERT_TRUE(runLoopUntil([&] { return textOf(object) == u"one\ntwo"; }))
      << narrow(textOf(object));
  EXPECT_EQ(TXNDataSize(object), 14u); // seven UTF-16 units
  EXPECT_EQ(QxmTextViewLineCount(view), 2);
  struct Step {
    const char* name;
    const char* key;
    TXNOffset caret;
  };
  const Step steps[] = {
      {"up keeps the column", "Up", 3},
      {"left", "Left", 2},
      {"down", "Down", 6},
      {"end", "End", 7},
      {"home", "Home", 0},
      {"right", "Right", 1},
      {"down to the last line", "Down", 5},
      {"down again goes to the end", "Down", 7},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    windowtest::pressKey(s.key);
    EXPECT_TRUE(runLoopUntil([&] {
      TXNOffset a = 99, b = 99;
      TXNGetSelection(object, &a, &b);
      return a == s.caret && b == s.caret;
    }));
  }
  windowtest::pressKey("BackSpace");
  EXPECT_TRUE(runLoopUntil([&] { return textOf(object) == u"one\ntw"; }));
  // Undo brings the character back.
  windowtest::typeShortcut('z');
  EXPECT_TRUE(runLoopUntil([&] { return textOf(object) == u"one\ntwo"; }));
}

// The keys of every script type their characters; a character beyond the first 65536 code
// points is one character to the caret keys and to Backspace (its two UTF-16 units go
// together).
TEST_F(TextEngineTest, KeysOfEveryScriptTypeTheirCharacters) {
  LayoutKeys keys({XK_Greek_alpha, XK_Cyrillic_ya, 0x1010348 /* U+10348 */});
  ASSERT_TRUE(keys.complete(3));
  runLoopFor(200);
  TXNObject object = open(300, 200, true);
  ASSERT_NE(object, nullptr);
  windowtest::pressKey("a Greek_alpha Cyrillic_ya U10348");
  // GREEK SMALL LETTER ALPHA U+03B1, CYRILLIC SMALL LETTER YA U+044F, GOTHIC LETTER HWAIR
  // U+10348 (UTF-16 D800 DF48).
  const std::u16string typed = u"a\u03B1\u044F\xD800\xDF48";
  ASSERT_TRUE(runLoopUntil([&] { return textOf(object) == typed; })) << narrow(textOf(object));
  struct Step {
    const char* name;
    const char* key;
    std::u16string text;
    TXNOffset caret;
  };
  const Step steps[] = {
      {"left steps over the pair", "Left", typed, 3},
      {"right steps over it again", "Right", typed, 5},
      {"backspace takes the whole pair", "BackSpace", u"a\u03B1\u044F", 3},
      {"backspace takes a Cyrillic letter", "BackSpace", u"a\u03B1", 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    windowtest::pressKey(s.key);
    EXPECT_TRUE(runLoopUntil([&] {
      TXNOffset a = 99, b = 99;
      TXNGetSelection(object, &a, &b);
      return textOf(object) == s.text && a == s.caret && b == s.caret;
    }));
  }
}

TEST_F(TextEngineTest, AClickPlacesTheCaretInItsLine) {
  TXNObject object = open(300, 200, true);
  setText(object, u"first line\nsecond line\nthird");
  runLoopFor(50);
  // The stand-in's font: 12 points; its line height is about 14 pixels, the text starts 3
  // pixels in. Left of the second line's first character, in its middle.
  clickAt(3, 3 + 14 * 1.5);
  EXPECT_TRUE(runLoopUntil([&] {
    TXNOffset a = 99, b = 99;
    TXNGetSelection(object, &a, &b);
    return a == 11 && b == 11;
  }));
  type("X");
  EXPECT_TRUE(runLoopUntil([&] { return textOf(object) == u"first line\nXsecond line\nthird"; }))
      << narrow(textOf(object));
}

TEST_F(TextEngineTest, TheViewScrollsToKeepTheCaretInView) {
  TXNObject object = open(300, 100, true);
  std::u16string many;
  for (int i = 0; i < 30; ++i) many += u"line\n";
  setText(object, many); // the caret after the text, at the last line
  runLoopFor(50);
  EXPECT_EQ(QxmTextViewLineCount(view), 31);
  const int32 atEnd = QxmTextViewFirstVisibleLine(view);
  EXPECT_GT(atEnd, 20);
  windowtest::pressKey("Home");
  EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) == 0; }));
  // Typing lines at the bottom of the view scrolls down line by line.
  TXNSetSelection(object, 0, 0);
  for (int i = 0; i < 10; ++i) windowtest::pressKey("Down");
  EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) > 0; }));
  EXPECT_LT(QxmTextViewFirstVisibleLine(view), 10);
}

// The scroll bar has an arrow at each end: a real click on the lower one shows one line
// further down, on the upper one one line back. Before, the bars had no arrows.
TEST_F(TextEngineTest, TheScrollArrowsStepOneLine) {
  TXNObject object = open(300, 100, true);
  std::u16string many;
  for (int i = 0; i < 30; ++i) many += u"line\n";
  setText(object, many);
  runLoopFor(50);
  windowtest::pressKey("Home");
  ASSERT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) == 0; }));
  clickAt(300 - 6, 100 - 6);
  EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) == 1; }));
  clickAt(300 - 6, 100 - 6);
  EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) == 2; }));
  clickAt(300 - 6, 6);
  EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) == 1; }));
  // The arrow is drawn: a dark triangle in the lower arrow's square.
  UPoint mid(20 + 300 - 6, 20 + 100 - 6);
  int32 dark = 0;
  for (int32 dy = -3; dy <= 3; ++dy)
    for (int32 dx = -3; dx <= 3; ++dx)
      dark += (windowtest::clientPixel(window, mid.h + dx, mid.v + dy) & 0xFF) < 0x60 ? 1 : 0;
  EXPECT_GT(dark, 3) << "no arrow";
  windowtest::screenshot(window, "text_view_arrows");
}

TEST_F(TextEngineTest, OnlyAWrappingViewBreaksLongLines) {
  struct Case {
    const char* name;
    bool wrap;
    bool several;
  };
  const Case cases[] = {{"wraps at the edge", true, true}, {"scrolls across", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXNObject object = open(200, 100, c.wrap);
    setText(object, u"a line of words that is much wider than the narrow view around it");
    TXNControlTag tag = kTXNWordWrapStateTag;
    TXNControlData data{};
    ASSERT_EQ(TXNGetTXNObjectControls(object, 1, &tag, &data), noErr);
    EXPECT_EQ(data.uValue, c.wrap ? kTXNAutoWrap : kTXNNoAutoWrap);
    EXPECT_EQ(QxmTextViewLineCount(view) > 1, c.several) << QxmTextViewLineCount(view);
    HIViewRemoveFromSuperview(scroll);
    scroll = nullptr;
  }
}

TEST_F(TextEngineTest, AVeryLongLineIsLaidOutAndClickedInWhole) {
  // Measuring along a line once per character made clicks in long lines take minutes.
  TXNObject object = open(300, 100, false);
  const std::u16string line(20000, u'w');
  setText(object, line);
  TXNSetSelection(object, 0, 0);
  TXNShowSelection(object, true);
  runLoopFor(50);
  EXPECT_EQ(QxmTextViewLineCount(view), 1);
  clickAt(3, 8);
  EXPECT_TRUE(runLoopUntil([&] {
    TXNOffset a = 99, b = 99;
    TXNGetSelection(object, &a, &b);
    return a == 0 && b == 0;
  }));
  EXPECT_EQ(TXNDataSize(object), 40000u);
}

TEST_F(TextEngineTest, FindHonoursCaseWholeWordsAndItsStart) {
  TXNObject object = open(300, 100, true);
  setText(object, u"xx ABC abcd abc");
  struct Case {
    const char* name;
    const char16_t* needle;
    OptionBits options;
    TXNOffset start;
    OSStatus result;
    TXNOffset found;
  };
  const Case cases[] = {
      {"case ignored", u"abc", kTXNIgnoreCaseMask, 0, noErr, 3},
      {"case kept", u"abc", 0, 0, noErr, 7},
      {"whole words skip abcd", u"abc", kTXNEntireWordMask, 0, noErr, 12},
      {"from the end finds nothing", u"abc", kTXNIgnoreCaseMask, 15, kTXNNoMatchErr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string needle(c.needle);
    TXNMatchTextRecord match{needle.data(), static_cast<int32_t>(needle.size()),
                             kTextEncodingUnicodeDefault};
    TXNOffset a = 0, b = 0;
    EXPECT_EQ(TXNFind(object, &match, kTXNUnicodeTextData, c.options, c.start, kTXNEndOffset,
                      nullptr, 0, &a, &b),
              c.result);
    if (c.result == noErr) {
      EXPECT_EQ(a, c.found);
      EXPECT_EQ(b, c.found + 3);
    }
  }
}

TEST_F(TextEngineTest, CopyAndPasteGoThroughTheSystemClipboardWhole) {
  TXNObject object = open(300, 200, false);
  setText(object, u"one\ntwo\nthree");
  TXNSetSelection(object, 4, 7);
  runLoopFor(50);
  testsupport::TempFolder folder("engine");
  auto pump = [] { runLoopFor(10); };
  windowtest::typeShortcut('c');
  EXPECT_TRUE(runLoopUntil([&] { return xclippeer::xclipOut(folder, pump) == "two"; }, 5000));
  // Cut empties the clipboard first and leaves the selection there.
  TXNSetSelection(object, 0, 4);
  windowtest::typeShortcut('x');
  ASSERT_TRUE(runLoopUntil([&] { return textOf(object) == u"two\nthree"; }));
  EXPECT_EQ(xclippeer::xclipOut(folder, pump), "one\n");
  // Another program's text, line breaks and all, however long.
  std::string large;
  for (int i = 0; i < 4000; ++i) large += "pasted line\n";
  {
    xclippeer::Offer offer(folder, large, "UTF8_STRING");
    TXNSetSelection(object, 0, kTXNEndOffset);
    windowtest::typeShortcut('v');
    EXPECT_TRUE(runLoopUntil([&] { return TXNDataSize(object) == large.size() * 2; }, 5000))
        << TXNDataSize(object);
  }
  EXPECT_EQ(narrow(textOf(object)), large);
  EXPECT_EQ(QxmTextViewLineCount(view), 4001);
}

TEST_F(TextEngineTest, ShiftWithTheCaretKeysMovesOnlyTheSelectionsMovingEnd) {
  TXNObject object = open(300, 200, true);
  setText(object, u"one\ntwo\nthree"); // lines start at 0, 4 and 8; the text ends at 13
  TXNSetSelection(object, 5, 5);
  runLoopFor(50);
  struct Step {
    const char* name;
    const char* key;
    bool shift;
    TXNOffset start, end; // as TXNGetSelection answers: the smaller offset first
  };
  const Step steps[] = {
      {"shift right grows to the right", "Right", true, 5, 6},
      {"again", "Right", true, 5, 7},
      {"shift left shrinks it", "Left", true, 5, 6},
      {"back at the anchor", "Left", true, 5, 5},
      {"shift left past the anchor turns it round", "Left", true, 4, 5},
      {"shift down keeps the anchor", "Down", true, 5, 8},
      {"shift end runs to the end of the text", "End", true, 5, 13},
      {"shift home runs back to the start", "Home", true, 0, 5},
      {"shift up on the first line", "Up", true, 0, 5},
      {"a plain arrow collapses it at its end", "Right", false, 5, 5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.shift)
      controltest::pressShifted(s.key);
    else
      windowtest::pressKey(s.key);
    TXNOffset a = 99, b = 99;
    EXPECT_TRUE(runLoopUntil([&] {
      TXNGetSelection(object, &a, &b);
      return a == s.start && b == s.end;
    })) << a
        << ".." << b;
  }
  // What is selected is what a typed character replaces.
  controltest::pressShifted("Right");
  controltest::pressShifted("Right");
  type("x");
  EXPECT_TRUE(runLoopUntil([&] { return textOf(object) == u"one\ntx\nthree"; }))
      << narrow(textOf(object));
}

TEST_F(TextEngineTest, AShiftClickExtendsTheSelectionFromItsAnchor) {
  TXNObject object = open(300, 200, true);
  setText(object, u"first line\nsecond line\nthird");
  runLoopFor(50);
  // Left of the first line's first character, then Shift and a press left of the third
  // line's: everything from the one to the other.
  clickAt(3, 3 + 14 * 0.5);
  EXPECT_TRUE(runLoopUntil([&] {
    TXNOffset a = 99, b = 99;
    TXNGetSelection(object, &a, &b);
    return a == 0 && b == 0;
  }));
  UPoint p(20 + 3, static_cast<int32>(20 + 3 + 14 * 2.5));
  window->localToScreen(p);
  controltest::shiftClick(p);
  TXNOffset a = 99, b = 99;
  EXPECT_TRUE(runLoopUntil([&] {
    TXNGetSelection(object, &a, &b);
    return a == 0 && b == 23;
  })) << a
      << ".." << b;
  // A plain click collapses it again.
  clickAt(3, 3 + 14 * 1.5);
  EXPECT_TRUE(runLoopUntil([&] {
    TXNGetSelection(object, &a, &b);
    return a == 11 && b == 11;
  })) << a
      << ".." << b;
}

TEST_F(TextEngineTest, DraggingAScrollBarsThumbScrollsTheText) {
  // The bars are 12 pixels wide at the right and bottom of the view, with a 12-pixel arrow
  // at each end; a thumb fills the share of the track that is in view.
  TXNObject object = open(300, 100, false);
  std::u16string many;
  for (int i = 0; i < 40; ++i) many += u"line\n";
  many += u"a last line that is much wider than the view around it, wider still";
  setText(object, many);
  TXNSetSelection(object, 0, 0);
  TXNShowSelection(object, true);
  runLoopFor(50);
  ASSERT_EQ(QxmTextViewFirstVisibleLine(view), 0);
  ASSERT_EQ(QxmTextViewScrolledAcross(view), 0);
  const int32 lines = QxmTextViewLineCount(view);
  ASSERT_EQ(lines, 41);
  // The vertical thumb at the top of its track: drag it to the bottom.
  UPoint from(20 + 300 - 6, 20 + 12 + 4), to(20 + 300 - 6, 20 + 100 - 12 + 20);
  window->localToScreen(from);
  window->localToScreen(to);
  controltest::dragGesture(from, UPoint(from.h, (from.v + to.v) / 2), to);
  EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) > lines - 10; }, 5000))
      << QxmTextViewFirstVisibleLine(view);
  runLoopFor(200);
  const int32 bottom = QxmTextViewFirstVisibleLine(view);
  // Pixels: the thumb is drawn at the bottom of the track now, not at its top.
  UPoint at;
  at.h = 20 + 300 - 6;
  EXPECT_EQ(windowtest::clientPixel(window, at.h, 20 + 100 - 12 - 12 - 3), 0x808080u);
  EXPECT_NE(windowtest::clientPixel(window, at.h, 20 + 12 + 3), 0x808080u);
  // The horizontal thumb: dragged to the right, the text follows across.
  UPoint left(20 + 12 + 4, 20 + 100 - 6), right(20 + 300 - 12 + 30, 20 + 100 - 6);
  window->localToScreen(left);
  window->localToScreen(right);
  controltest::dragGesture(left, UPoint((left.h + right.h) / 2, left.v), right);
  EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewScrolledAcross(view) > 0; }, 5000));
  runLoopFor(200);
  EXPECT_EQ(QxmTextViewFirstVisibleLine(view), bottom);
  // A press in the vertical track above the thumb moves one page up.
  UPoint above(20 + 300 - 6, 20 + 12 + 3);
  window->localToScreen(above);
  windowtest::click(above.h, above.v);
  EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) < bottom; }));
  EXPECT_GT(QxmTextViewFirstVisibleLine(view), 0);
}

TEST_F(TextEngineTest, RemovingTheScrollViewTakesTheTextViewAlong) {
  const int32 before = QxmCountControls(native);
  open(300, 100, true);
  EXPECT_EQ(QxmCountControls(native), before + 2);
  EXPECT_EQ(HIViewRemoveFromSuperview(scroll), noErr);
  scroll = nullptr;
  EXPECT_EQ(QxmCountControls(native), before);
}
} // namespace
