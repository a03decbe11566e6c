// The open edit field of the native build on the test display, with real input: the I-beam
// shows while the field is open and the pointer is over it, the arrow when the pointer goes
// out of it or the field closes; its tracking area goes with the field. Typed characters
// beyond ASCII (keys of a keyboard layout that has them, of any script) reach the field and
// the value as text input, and a character the framework's strings cannot hold is refused
// whole, typed or pasted from another program (the field's text stays readable).
#include "HIToolbox/Appearance.h"
#include "HIToolbox/Controls.h"
#include "LayoutKeys.h"
#include "UDocWindow.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "WindowTestSupport.h"
#include "XClipboardPeer.h"
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class TextFieldMacTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(160, 160, 520, 400), UWindow::kResizable, "open fields");
    value = new UStringValue("");
    field = new UTextEdit(URect(40, 40, 240, 64), UTextEdit::kSizeDisplay | UTextEdit::kBorder,
                          value, nullptr, -1);
    window->addView(field);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
    // The window's focus may have opened the field: each test opens it itself.
    UController::get().clearFocus();
    ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
  }
  void TearDown() override {
    if (window) window->close();
    runLoopFor(30);
    value->dropReference();
    UController::get().reset();
  }
  // A point of the window's content, in screen coordinates.
  UPoint screenOf(int32 x, int32 y) {
    UPoint p(x, y);
    window->localToScreen(p);
    return p;
  }
  void moveTo(const UPoint& p) {
    windowtest::moveMouse(p.h, p.v);
    runLoopFor(80);
  }
  void openByFocus() {
    ASSERT_TRUE(UController::get().setFocusView(field));
    ASSERT_TRUE(runLoopUntil([&] { return field->getCell().isEditing(); }));
    runLoopFor(50);
  }
  // The field's text in UTF-8.
  std::string fieldText() {
    FString t;
    field->getCell().getText(t);
    if (!t.toUTF8()) return "(not convertible)";
    return t.text();
  }
  // After typing: the open field shows `shown` (UTF-8), Return commits it to the value, and
  // the field is closed again for the next case.
  void expectShownAndCommitted(const char* shown) {
    EXPECT_TRUE(runLoopUntil([&] { return fieldText() == shown; })) << fieldText();
    runLoopFor(150);
    EXPECT_EQ(fieldText(), shown);
    windowtest::pressKey("Return");
    ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
    FString committed = value->getString();
    ASSERT_TRUE(committed.toUTF8());
    EXPECT_STREQ(committed.text(), shown);
    UController::get().clearFocus();
    runLoopFor(50);
  }
  static void typeText(const std::string& utf8) {
    const std::string command = "xdotool type --delay 60 -- '" + utf8 + "'";
    const int rc = std::system(command.c_str());
    (void)rc;
  }

  UWindow* window = nullptr;
  UStringValue* value = nullptr;
  UTextEdit* field = nullptr;
};

TEST_F(TextFieldMacTest, TheIBeamFollowsThePointerOverTheOpenField) {
  UPoint at;
  field->getOffsetInWindow(at);
  const UPoint over = screenOf(at.h + 60, at.v + field->getHeight() / 2);
  const UPoint beside = screenOf(at.h + 60, at.v + field->getHeight() + 40);
  const UPoint outside = screenOf(-40, -40);
  moveTo(beside);
  const int32 areasBefore = QxmCountTrackingAreas();
  InitCursor();

  // Opening the field shows the I-beam at once; it has a tracking area of its own.
  openByFocus();
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeIBeamCursor);
  EXPECT_EQ(QxmCountTrackingAreas(), areasBefore + 1);

  struct Step {
    const char* name;
    UPoint to;
    ThemeCursor cursor;
  };
  const Step steps[] = {
      {"into the field", over, kThemeIBeamCursor},
      {"out of the field, still in the window", beside, kThemeArrowCursor},
      {"back into the field", over, kThemeIBeamCursor},
      {"out of the window", outside, kThemeArrowCursor},
      {"into the field from outside the window", over, kThemeIBeamCursor},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    windowtest::moveMouse(s.to.h, s.to.v);
    EXPECT_TRUE(runLoopUntil([&] { return QxmCurrentThemeCursor() == s.cursor; }, 1500))
        << QxmCurrentThemeCursor();
  }

  // Closing with the pointer over the field gives the arrow back and drops the area; the
  // pointer moving over the closed field changes nothing.
  UController::get().clearFocus();
  ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeArrowCursor);
  EXPECT_EQ(QxmCountTrackingAreas(), areasBefore);
  moveTo(beside);
  moveTo(over);
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeArrowCursor);
}

TEST_F(TextFieldMacTest, TypedTextBeyondAsciiReachesTheValueOrIsRefusedWhole) {
  LayoutKeys keys({XK_eacute, XK_agrave, XK_onehalf, XK_EuroSign});
  ASSERT_TRUE(keys.complete(4));
  runLoopFor(200);
  struct Case {
    const char* name;
    const char* typed; // UTF-8
    const char* shown; // the field's text afterwards, UTF-8
  };
  const Case cases[] = {
      {"accented letters", "d\xC3\xA9j\xC3\xA0", "d\xC3\xA9j\xC3\xA0"},
      {"a sign of the framework's character set beyond Latin-1", "5\xE2\x82\xAC", "5\xE2\x82\xAC"},
      // One half is not in the framework's character set: it is not typed, the rest is.
      {"a character the framework cannot hold",
       "a\xC2\xBD"
       "b",
       "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value->setText("");
    openByFocus();
    typeText(c.typed);
    ASSERT_NO_FATAL_FAILURE(expectShownAndCommitted(c.shown));
  }
}

// Keys of Greek and publishing keysyms (not Latin-1, not the Unicode keysyms): each types its
// character, which reaches the value when the framework's character set holds it.
TEST_F(TextFieldMacTest, KeysOfEveryScriptTypeTheirCharacters) {
  LayoutKeys keys({XK_Greek_pi, XK_Greek_OMEGA, XK_Greek_alpha, 0xaa9 /* emdash */,
                   0xad0 /* leftsinglequotemark */});
  ASSERT_TRUE(keys.complete(5));
  runLoopFor(200);
  struct Case {
    const char* name;
    const char* keys;  // xdotool key names
    const char* shown; // the field's text afterwards, UTF-8
  };
  const Case cases[] = {
      // GREEK SMALL LETTER PI U+03C0, GREEK CAPITAL LETTER OMEGA U+03A9
      {"Greek letters", "Greek_pi Greek_OMEGA", "\xCF\x80\xCE\xA9"},
      // EM DASH U+2014, LEFT SINGLE QUOTATION MARK U+2018
      {"publishing signs", "emdash leftsinglequotemark", "\xE2\x80\x94\xE2\x80\x98"},
      // GREEK SMALL LETTER ALPHA is no character of the framework's strings: refused.
      {"a letter the framework cannot hold", "a Greek_alpha b", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value->setText("");
    openByFocus();
    const std::string command = std::string("xdotool key --delay 60 ") + c.keys;
    const int rc = std::system(command.c_str());
    (void)rc;
    ASSERT_NO_FATAL_FAILURE(expectShownAndCommitted(c.shown));
  }
}

TEST_F(TextFieldMacTest, AMaximumLengthCountsTheFrameworkBytesOfTypedText) {
  LayoutKeys keys({XK_eacute, XK_egrave, XK_ecircumflex, XK_ediaeresis});
  ASSERT_TRUE(keys.complete(4));
  runLoopFor(200);
  field->getCell().setMaxLength(3);
  openByFocus();
  // Each accented letter is one byte of the framework's strings: three fit, the fourth not.
  typeText("\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB");
  EXPECT_TRUE(runLoopUntil([&] { return fieldText() == "\xC3\xA9\xC3\xA8\xC3\xAA"; }))
      << fieldText();
  runLoopFor(150);
  EXPECT_EQ(fieldText(), "\xC3\xA9\xC3\xA8\xC3\xAA");
  // Backspace still works at the limit, and then a letter fits again.
  windowtest::pressKey("BackSpace");
  typeText("x");
  EXPECT_TRUE(runLoopUntil([&] { return fieldText() == "\xC3\xA9\xC3\xA8x"; })) << fieldText();
}

TEST_F(TextFieldMacTest, APasteTheFrameworkCannotHoldIsRefusedWhole) {
  struct Case {
    const char* name;
    const char* offered; // UTF-8, by another program
    const char* shown;   // the field's text afterwards, UTF-8
  };
  const Case cases[] = {
      {"a text of the framework's character set", "gr\xC3\xBC\xC3\x9F", "kept gr\xC3\xBC\xC3\x9F"},
      {"a text with a character beyond it", "one \xC2\xBD", "kept "},
  };
  testsupport::TempFolder folder("fieldclip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value->setText("kept ");
    xclippeer::Offer offer(folder, c.offered, "UTF8_STRING");
    openByFocus();
    field->getCell().setSelection(5, 5);
    runLoopFor(50);
    windowtest::typeShortcut('v');
    EXPECT_TRUE(runLoopUntil([&] { return fieldText() == c.shown; })) << fieldText();
    runLoopFor(200);
    EXPECT_EQ(fieldText(), c.shown);
    windowtest::pressKey("Return");
    ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
    FString committed = value->getString();
    ASSERT_TRUE(committed.toUTF8());
    EXPECT_STREQ(committed.text(), c.shown);
    UController::get().clearFocus();
    runLoopFor(50);
  }
}

TEST_F(TextFieldMacTest, TheFieldsHandlersLiveFromOpeningToClosing) {
  auto target = GetWindowEventTarget(static_cast<WindowRef>(window->getNativeHandle()));
  struct Type {
    const char* name;
    UInt32 eventClass, kind;
  };
  // The event types the open field's window handler takes (the window's own handler takes
  // some of them too).
  const Type types[] = {
      {"menu tracking begins", kEventClassMenu, 1},
      {"menu tracking ends", kEventClassMenu, 2},
      {"key down", kEventClassKeyboard, kEventRawKeyDown},
      {"key repeat", kEventClassKeyboard, kEventRawKeyRepeat},
      {"key up", kEventClassKeyboard, kEventRawKeyUp},
      {"mouse entered", kEventClassMouse, kEventMouseEntered},
      {"mouse exited", kEventClassMouse, kEventMouseExited},
      {"service types", qxmFourCC("serv"), 3},
      {"service copy", qxmFourCC("serv"), 1},
      {"service paste", qxmFourCC("serv"), 2},
  };
  std::vector<int32> closed;
  for (const Type& t : types) closed.push_back(QxmCountHandlers(target, t.eventClass, t.kind));
  openByFocus();
  for (size_t i = 0; i < std::size(types); ++i)
    EXPECT_EQ(QxmCountHandlers(target, types[i].eventClass, types[i].kind), closed[i] + 1)
        << types[i].name;
  auto fieldTarget =
      GetControlEventTarget(static_cast<ControlRef>(field->getCell().getNativeEdit()));
  EXPECT_EQ(QxmCountHandlers(fieldTarget, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent),
            1);

  // While the pointer is in the window (mouse entered), the handler also takes its moves.
  const int32 moves = QxmCountHandlers(target, kEventClassMouse, kEventMouseMoved);
  auto send = [&](UInt32 kind) {
    EventRef e = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassMouse, kind, GetCurrentEventTime(), 0, &e), noErr);
    EXPECT_EQ(SendEventToEventTarget(e, target), eventNotHandledErr);
    ReleaseEvent(e);
  };
  send(kEventMouseEntered);
  EXPECT_EQ(QxmCountHandlers(target, kEventClassMouse, kEventMouseMoved), moves + 1);
  send(kEventMouseExited);
  EXPECT_EQ(QxmCountHandlers(target, kEventClassMouse, kEventMouseMoved), moves);

  // Closing removes the window handler whole.
  UController::get().clearFocus();
  ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
  for (size_t i = 0; i < std::size(types); ++i)
    EXPECT_EQ(QxmCountHandlers(target, types[i].eventClass, types[i].kind), closed[i])
        << types[i].name;
}

// While the field is open, drawing the edit and invalidating its cell ask the field to draw
// itself again; without a field the cell's invalidation answers false.
TEST_F(TextFieldMacTest, DrawingTheOpenEditRedrawsItsField) {
  EXPECT_FALSE(field->getCell().invalidate());
  openByFocus();
  auto edit = static_cast<ControlRef>(field->getCell().getNativeEdit());
  int32 requests = QxmControlDisplayRequests(edit);
  EXPECT_TRUE(field->getCell().invalidate());
  EXPECT_EQ(QxmControlDisplayRequests(edit), requests + 1);
  requests = QxmControlDisplayRequests(edit);
  EXPECT_TRUE(field->drawSubviews(field->getSizeRect()));
  EXPECT_EQ(QxmControlDisplayRequests(edit), requests + 1);
  UController::get().clearFocus();
  ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
  EXPECT_FALSE(field->getCell().invalidate());
}

// The field's place in a display: inset 1 from the sides (3 with alignment bit 0x1),
// placed at the top (bit 0x10) or centred on the font's height; in a display lower than the
// font size + 2 it keeps its top and grows downward to that height.
TEST_F(TextFieldMacTest, AFieldInALowDisplayGrowsDownwardToTheFontSize) {
  struct Case {
    const char* name;
    int32 alignment;
    int32 inset; // from each side, in the field's window
    bool atTop;
  };
  const Case cases[] = {
      {"at the top", 0x10, 1 + 1, true},
      {"at the top, wide inset", 0x11, 3 + 1, true},
      {"centred", 0x00, 1 + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* low =
        new UTextEdit(URect(40, 100, 240, 106), UTextEdit::kSizeDisplay, value, nullptr, -1);
    low->setAlignment(c.alignment);
    window->addView(low);
    ASSERT_TRUE(UController::get().setFocusView(low));
    ASSERT_TRUE(runLoopUntil([&] { return low->getCell().isEditing(); }));
    URect place = low->getSizeRect();
    low->localToWindow(place);
    const UFont font = low->getTextFont();
    UFont::Metrics m;
    UFont::getFontMetrics(font, m);
    const int32 top = c.atTop ? place.top : place.top + (place.getHeight() - m.height) / 2;
    Rect bounds{0, 0, 0, 0};
    GetControlBounds(static_cast<ControlRef>(low->getCell().getNativeEdit()), &bounds);
    EXPECT_EQ(bounds.top, top);
    EXPECT_EQ(bounds.bottom, top + font.getSize() + 2);
    EXPECT_EQ(bounds.left, place.left + c.inset);
    EXPECT_EQ(bounds.right, place.right - c.inset);
    UController::get().clearFocus();
    ASSERT_TRUE(runLoopUntil([&] { return !low->getCell().isEditing(); }));
    window->removeView(low);
    low->dropReference();
  }
}
} // namespace
