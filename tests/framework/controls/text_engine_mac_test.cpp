// The multi-line text engine of the native build's stand-in, made the way the text editor
// view makes it (a scroll view in the window's content, a text view inside it, the keyboard
// focus on the text view, a window handler that marks keys for it) and driven with real
// keys and clicks on the test display: typing (in any script) and line breaks, the caret's
// moves (over whole characters, by words, to the ends of paragraphs and of the text),
// clicks, double and triple clicks, scrolling, wrapping, five hundred steps of undo and
// redo, finding, fonts and colours, and copy and paste with another X program; Shift with
// the caret keys and with a click extends the selection, and the scroll bars' thumbs follow
// the mouse. A run of random edits keeps the text and its lines as a plain string has them.
#include "ControlInput.h"
#include "HIToolbox/MacTextEditor.h"
#include "LayoutKeys.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include "XClipboardPeer.h"
#include <X11/keysym.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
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

std::u16string engineTextOf(TXNObject object) {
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
    apartFromTheLastPress(p);
    windowtest::click(p.h, p.v);
    pressed(p);
  }
  // A press near the last one within the double-click time counts as its next click, as on
  // the system, in a new window too: a test's press near the one before it (or the last one
  // of the test before) first lets that time pass, so a single click stays single however
  // slowly the machine runs.
  static void apartFromTheLastPress(const UPoint& p) {
    if (!havePress || std::abs(p.h - lastPress.h) >= 4 || std::abs(p.v - lastPress.v) >= 4) return;
    const auto apart = std::chrono::milliseconds(GetDblTime() * 1000 / 60 + 100);
    const auto since = std::chrono::steady_clock::now() - lastPressTime;
    if (since < apart)
      runLoopFor(static_cast<uint32>(
          std::chrono::duration_cast<std::chrono::milliseconds>(apart - since).count()));
  }
  static void pressed(const UPoint& p) {
    havePress = true;
    lastPress = p;
    lastPressTime = std::chrono::steady_clock::now();
  }
  static inline bool havePress = false;
  static inline UPoint lastPress;
  static inline std::chrono::steady_clock::time_point lastPressTime;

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
  ASSERT_TRUE(runLoopUntil([&] { return engineTextOf(object) == u"one\ntwo"; }))
      << narrow(engineTextOf(object));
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
  EXPECT_TRUE(runLoopUntil([&] { return engineTextOf(object) == u"one\ntw"; }));
  // Undo brings the character back.
  windowtest::typeShortcut('z');
  EXPECT_TRUE(runLoopUntil([&] { return engineTextOf(object) == u"one\ntwo"; }));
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
  ASSERT_TRUE(runLoopUntil([&] { return engineTextOf(object) == typed; }))
      << narrow(engineTextOf(object));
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
      return engineTextOf(object) == s.text && a == s.caret && b == s.caret;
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
  EXPECT_TRUE(runLoopUntil([&] {
    return engineTextOf(object) == u"first line\nXsecond line\nthird";
  })) << narrow(engineTextOf(object));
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

// The wheel scrolls three lines a notch, never past the ends, and leaves the caret.
TEST_F(TextEngineTest, TheWheelScrollsTheText) {
  TXNObject object = open(300, 100, true);
  std::u16string many;
  for (int i = 0; i < 40; ++i) many += u"line\n";
  setText(object, many);
  TXNSetSelection(object, 0, 0);
  TXNShowSelection(object, true);
  runLoopFor(50);
  ASSERT_EQ(QxmTextViewFirstVisibleLine(view), 0);
  UPoint p(20 + 100, 20 + 50);
  window->localToScreen(p);
  struct Step {
    int32 notches;
    int32 first;
  };
  const Step steps[] = {{-2, 6}, {1, 3}, {5, 0}, {-30, 41 - 6}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.notches);
    windowtest::wheel(p.h, p.v, s.notches);
    EXPECT_TRUE(runLoopUntil([&] { return QxmTextViewFirstVisibleLine(view) == s.first; }))
        << QxmTextViewFirstVisibleLine(view);
  }
  TXNOffset a = 99, b = 99;
  TXNGetSelection(object, &a, &b);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 0u);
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

// Case is folded beyond ASCII, a character beyond the first 65536 code points is compared
// whole, and a word of other scripts is a word.
TEST_F(TextEngineTest, FindFoldsTheCaseOfEveryScript) {
  TXNObject object = open(300, 100, true);
  // "ÄÖx ДОМ домик \U00010400x" (U+10400 DESERET CAPITAL LONG I, lower case U+10428).
  setText(object, u"\u00C4\u00D6x \u0414\u041E\u041C \u0434\u043E\u043C\u0438\u043A \xD801\xDC00x");
  struct Case {
    const char* name;
    std::u16string needle;
    OptionBits options;
    OSStatus result;
    TXNOffset found, end;
  };
  const Case cases[] = {
      {"Latin letters with marks", u"\u00E4\u00F6", kTXNIgnoreCaseMask, noErr, 0, 2},
      {"Cyrillic, case ignored", u"\u0434\u043E\u043C", kTXNIgnoreCaseMask, noErr, 4, 7},
      {"Cyrillic whole words skip the longer word", u"\u0434\u043E\u043C",
       kTXNIgnoreCaseMask | kTXNEntireWordMask, noErr, 4, 7},
      {"Cyrillic, case kept", u"\u0434\u043E\u043C", 0, noErr, 8, 11},
      {"a pair, case ignored", u"\xD801\xDC28", kTXNIgnoreCaseMask, noErr, 14, 16},
      {"a pair, case kept", u"\xD801\xDC28", 0, kTXNNoMatchErr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXNMatchTextRecord match{c.needle.data(), static_cast<int32_t>(c.needle.size()),
                             kTextEncodingUnicodeDefault};
    TXNOffset a = 0, b = 0;
    EXPECT_EQ(TXNFind(object, &match, kTXNUnicodeTextData, c.options, 0, kTXNEndOffset, nullptr, 0,
                      &a, &b),
              c.result);
    if (c.result == noErr) {
      EXPECT_EQ(a, c.found);
      EXPECT_EQ(b, c.end);
    }
  }
}

// Separate edits are separate steps: the last 500 of them are undone one by one, the 501st
// undo does nothing, and redo brings them all back.
TEST_F(TextEngineTest, UndoGoesBackFiveHundredStepsAndRedoForwardAgain) {
  TXNObject object = open(300, 100, false);
  std::u16string text;
  for (int i = 0; i < 600; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  setText(object, text);
  for (int i = 0; i < 510; ++i) {
    TXNSetSelection(object, 0, 1);
    ASSERT_EQ(TXNClear(object), noErr);
  }
  ASSERT_EQ(engineTextOf(object), text.substr(510));
  for (int i = 0; i < 501; ++i) TXNUndo(object);
  EXPECT_EQ(engineTextOf(object), text.substr(10));
  for (int i = 0; i < 501; ++i) TXNRedo(object);
  EXPECT_EQ(engineTextOf(object), text.substr(510));
  // New data starts the history afresh.
  setText(object, u"fresh");
  TXNUndo(object);
  EXPECT_EQ(engineTextOf(object), u"fresh");
}

// Typing is one step until the caret moves another way, and so is a run of Backspace; the
// keys of undo and redo undo and redo whole steps.
TEST_F(TextEngineTest, ARunOfTypingOrDeletingIsOneStepOfTheUndoKeys) {
  TXNObject object = open(300, 200, true);
  type("one");
  windowtest::pressKey("space");
  type("two");
  ASSERT_TRUE(runLoopUntil([&] { return engineTextOf(object) == u"one two"; }));
  windowtest::pressKey("Left");
  type("x");
  windowtest::pressKey("End");
  windowtest::pressKey("BackSpace BackSpace");
  ASSERT_TRUE(runLoopUntil([&] { return engineTextOf(object) == u"one tw"; }))
      << narrow(engineTextOf(object));
  struct Step {
    const char* name;
    const char* key;
    std::u16string text;
  };
  const Step steps[] = {
      {"undo the two backspaces", "super+z", u"one twxo"},
      {"undo the x", "super+z", u"one two"},
      {"undo the typing", "super+z", u""},
      {"nothing more to undo", "super+z", u""},
      {"redo the typing", "super+shift+z", u"one two"},
      {"redo the x", "super+shift+z", u"one twxo"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    windowtest::pressKey(s.key);
    EXPECT_TRUE(runLoopUntil([&] { return engineTextOf(object) == s.text; }))
        << narrow(engineTextOf(object));
  }
  // A new edit drops what could be redone.
  type("q");
  windowtest::pressKey("super+shift+z");
  EXPECT_TRUE(runLoopUntil([&] { return engineTextOf(object) == u"one twxqo"; }))
      << narrow(engineTextOf(object));
}

TEST_F(TextEngineTest, WordsParagraphsAndPagesMoveTheCaret) {
  TXNObject object = open(300, 100, false);
  // Paragraphs start at 0, 20 and 23; 40 lines follow for the page keys.
  std::u16string text = u"alpha beta_2, gamma\nxy\n\u0434\u043E\u043C \u0434\u0430";
  for (int i = 0; i < 40; ++i) text += u"\nline";
  setText(object, text);
  TXNSetSelection(object, 8, 8);
  runLoopFor(50);
  struct Step {
    const char* name;
    const char* key;
    TXNOffset start, end;
  };
  const Step steps[] = {
      {"option right to the end of the word", "alt+Right", 12, 12},
      {"again past the comma to the next word's end", "alt+Right", 19, 19},
      {"on into the next paragraph", "alt+Right", 22, 22},
      {"over a Cyrillic word", "alt+Right", 26, 26},
      {"option left to its start", "alt+Left", 23, 23},
      {"and back to the word before", "alt+Left", 20, 20},
      {"command left: the paragraph's start", "super+Left", 20, 20},
      {"command right: its end", "super+Right", 22, 22},
      {"shift and command left select back to its start", "super+shift+Left", 20, 22},
      {"command up: the start of the text", "super+Up", 0, 0},
      {"option backspace at the start does nothing", "alt+BackSpace", 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    windowtest::pressKey(s.key);
    TXNOffset a = 99, b = 99;
    EXPECT_TRUE(runLoopUntil([&] {
      TXNGetSelection(object, &a, &b);
      return a == s.start && b == s.end;
    })) << a
        << ".." << b;
  }
  // Page Down moves the caret a page's lines down and scrolls with it.
  windowtest::pressKey("Next");
  TXNOffset a = 0, b = 0;
  EXPECT_TRUE(runLoopUntil([&] {
    TXNGetSelection(object, &a, &b);
    return a > 23 && QxmTextViewFirstVisibleLine(view) > 0;
  })) << a;
  // Option and Backspace take the word before the caret.
  TXNSetSelection(object, 12, 12);
  windowtest::pressKey("alt+BackSpace");
  EXPECT_TRUE(runLoopUntil([&] {
    return engineTextOf(object).substr(0, 14) == u"alpha , gamma\n";
  })) << narrow(engineTextOf(object).substr(0, 14));
}

TEST_F(TextEngineTest, DoubleAndTripleClicksSelectAWordAndAParagraph) {
  TXNObject object = open(300, 200, true);
  setText(object, u"first line\nsecond words here\nthird");
  runLoopFor(50);
  UPoint p(20 + 3 + 2, static_cast<int32>(20 + 3 + 14 * 1.5)); // in "second"
  window->localToScreen(p);
  windowtest::moveMouse(p.h, p.v);
  struct Case {
    const char* name;
    int clicks;
    TXNOffset start, end;
  };
  const Case cases[] = {
      {"a double click selects the word", 2, 11, 17},
      {"a triple click the paragraph with its line break", 3, 11, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apartFromTheLastPress(p);
    std::string clicks = "xdotool click --repeat " + std::to_string(c.clicks) + " --delay 60 1";
    ASSERT_EQ(std::system(clicks.c_str()), 0);
    pressed(p);
    TXNOffset a = 99, b = 99;
    EXPECT_TRUE(runLoopUntil([&] {
      TXNGetSelection(object, &a, &b);
      return a == c.start && b == c.end;
    })) << a
        << ".." << b;
  }
}

// The font's size sets the line height (the lines that fit), its colour the text's pixels,
// and a wrapping view wraps again when it is made narrower.
TEST_F(TextEngineTest, TheFontSizeColourAndWidthLayTheTextOut) {
  TXNObject object = open(300, 200, true);
  setText(object, u"mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm");
  TXNSetSelection(object, 0, 0);
  runLoopFor(50);
  const int32 linesAt12 = QxmTextViewLineCount(view);
  const Fixed size = 24 << 16;
  const RGBColor red{0xFFFF, 0, 0};
  const TXNTypeAttributes attributes[] = {{kTXNQDFontSizeAttribute, sizeof size, &size},
                                          {kTXNQDFontColorAttribute, 6, &red}};
  ASSERT_EQ(TXNSetTypeAttributes(object, 2, attributes, kTXNStartOffset, kTXNEndOffset), noErr);
  runLoopFor(50);
  EXPECT_GT(QxmTextViewLineCount(view), linesAt12);
  int32 redPixels = 0;
  for (int32 y = 23; y < 60; ++y)
    for (int32 x = 23; x < 200; ++x) {
      const uint32 p = windowtest::clientPixel(window, x, y);
      if (((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40) ++redPixels;
    }
  EXPECT_GT(redPixels, 100);
  windowtest::screenshot(window, "text_engine_large_red");
  const int32 linesAt300 = QxmTextViewLineCount(view);
  const HIRect narrow = CGRectMake(20, 20, 150, 200);
  HIViewSetFrame(scroll, &narrow);
  EXPECT_GT(QxmTextViewLineCount(view), linesAt300);
}

// Random replacements of random ranges, with line breaks of every kind among the text: the
// engine's text, its lines (without wrapping one a paragraph) and its finds agree with a
// plain string's.
TEST_F(TextEngineTest, RandomEditsKeepTheTextAndItsLinesWhole) {
  TXNObject object = open(300, 100, false);
  std::u16string model;
  std::mt19937 random(47);
  const char16_t alphabet[] = {u'a', u'b', u' ', u'\n', u'\r', u'\t'};
  auto lines = [](const std::u16string& s) {
    int32 n = 1;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      if (s[i] == u'\n' || s[i] == u'\r') ++n;
    }
    return n;
  };
  for (int round = 0; round < 1500; ++round) {
    const size_t a = model.empty() ? 0 : random() % (model.size() + 1);
    const size_t b = std::min(model.size(), a + random() % 6);
    std::u16string with;
    for (size_t n = random() % 5; n > 0; --n) with += alphabet[random() % 6];
    TXNSetData(object, kTXNUnicodeTextData, with.data(), with.size() * 2, static_cast<TXNOffset>(a),
               static_cast<TXNOffset>(b));
    model.replace(a, b - a, with);
    ASSERT_EQ(engineTextOf(object), model) << "round " << round;
    ASSERT_EQ(QxmTextViewLineCount(view), lines(model)) << "round " << round;
  }
  const std::u16string needle = u"ab";
  TXNMatchTextRecord match{needle.data(), 2, kTextEncodingUnicodeDefault};
  TXNOffset a = 0, b = 0;
  const size_t expected = model.find(needle);
  EXPECT_EQ(TXNFind(object, &match, kTXNUnicodeTextData, 0, 0, kTXNEndOffset, nullptr, 0, &a, &b),
            expected == std::u16string::npos ? kTXNNoMatchErr : noErr);
  if (expected != std::u16string::npos) {
    EXPECT_EQ(a, expected);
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
  ASSERT_TRUE(runLoopUntil([&] { return engineTextOf(object) == u"two\nthree"; }));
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
  EXPECT_EQ(narrow(engineTextOf(object)), large);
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
  EXPECT_TRUE(runLoopUntil([&] { return engineTextOf(object) == u"one\ntx\nthree"; }))
      << narrow(engineTextOf(object));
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
  apartFromTheLastPress(p);
  controltest::shiftClick(p);
  pressed(p);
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
  apartFromTheLastPress(above);
  windowtest::click(above.h, above.v);
  pressed(above);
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
