// The Mac layer's frame in a window on the test display, with real input (xdotool): the
// button, modifier, wheel and key translation reaching the frame, a text edit control's
// native field taking typed text (the keys of any script), and the drawing of a frame read
// back from the screen.
#include "QxmTestHost.h"

#include "CFrame.h"
#include "MacSupport.h"
#include "NSViewFrame.h"
#include "CFontDesc.h"
#include "controls/CTextEdit.h"

#include "LayoutKeys.h"

#include "qxmeffectx.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

using namespace qxmgui;
using qxmtest::ParentWindow;

namespace {

// Holds copies, since the axis and distance reach the frame as references and the tests read them
// after the call has returned.
struct Wheel {
  CMouseWheelAxis axis;
  float distance;
};

// A frame that records what the platform layer reports.
class RecordingFrame : public CFrame {
public:
  RecordingFrame(const CRect& r, void* parent) : CFrame(r, parent, nullptr) {}
  // Records the press first and then passes it to CFrame, so the frame still acts on it and the
  // tests can rely on its effects, such as the focus moving to a clicked text edit.
  CMouseResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) override {
    // Button, modifier and double-click bits are joined into one number, so a test that compares
    // it exactly also notices an unexpected extra bit.
    downs.push_back(buttons.getButtonState() | (buttons & kAllModifiers) |
                    (buttons & kDoubleClick));
    // The point is taken before the base call, which gets it as a non-const reference and could
    // change it.
    lastDown = where;
    return CFrame::platformOnMouseDown(where, buttons);
  }
  bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                            const CButtonState& buttons) override {
    wheels.push_back(Wheel{axis, distance});
    return CFrame::platformOnMouseWheel(where, axis, distance, buttons);
  }
  bool platformOnKeyDown(QxmKeyCode& key) override {
    keys.push_back(key);
    return CFrame::platformOnKeyDown(key);
  }
  std::vector<int32_t> downs;
  std::vector<Wheel> wheels;
  std::vector<QxmKeyCode> keys;
  CPoint lastDown;
};

class Listener : public CControlListener {
public:
  void valueChanged(CControl*) override { ++changes; }
  int changes = 0;
};

class MacFrame : public ::testing::Test {
protected:
  // The platform is installed before the frame is made, as the frame asks it for its native part.
  // The ASSERT in here keeps the test body from running on a frame without one; TearDown still
  // runs.
  void SetUp() override {
    installMacPlatform();
    window = new ParentWindow(200, 120);
    frame = new RecordingFrame(CRect(0, 0, 200, 120), window->handle());
    frame->setBackgroundColor(CColor(10, 120, 200, 255));
    ASSERT_NE(frame->getPlatformFrame(), nullptr);
    window->pump(100);
  }
  // The frame is closed while its parent window still exists, and the pump lets the window handle
  // what closing caused before it is deleted.
  void TearDown() override {
    frame->close();
    window->pump(30);
    delete window;
  }
  ParentWindow* window = nullptr;
  RecordingFrame* frame = nullptr;
};

TEST_F(MacFrame, PaintsItsBackgroundIntoTheHostWindow) {
  // 0x0A78C8 is the fixture's CColor(10, 120, 200) byte by byte. The points are the centre and two
  // opposite corners, (199, 119) being the last pixel of 200 x 120.
  EXPECT_EQ(window->pixel(100, 60), 0x0A78C8u);
  EXPECT_EQ(window->pixel(0, 0), 0x0A78C8u);
  EXPECT_EQ(window->pixel(199, 119), 0x0A78C8u);
}

TEST_F(MacFrame, ClicksArriveAtTheirPointWithTheirButtons) {
  window->click(30, 40);
  ASSERT_EQ(frame->downs.size(), 1u);
  EXPECT_EQ(frame->downs[0], kLButton);
  EXPECT_EQ(frame->lastDown.x, 30);
  EXPECT_EQ(frame->lastDown.y, 40);
  window->click(60, 20, true);
  // The double click adds two presses to the one before, which makes three; its second press, at
  // index 2, carries the double-click bit.
  ASSERT_EQ(frame->downs.size(), 3u);
  EXPECT_EQ(frame->downs[2], kLButton | kDoubleClick);
}

TEST_F(MacFrame, AControlClickIsARightClickWithTheControlBit) {
  window->click(10, 10);
  // Drops the plain click's press, so that the size of 1 below counts the control click alone.
  frame->downs.clear();
  std::system("xdotool mousemove --sync 90 90 keydown ctrl click 1 keyup ctrl >/dev/null 2>&1");
  window->pump(80);
  ASSERT_EQ(frame->downs.size(), 1u);
  // 136 is 128 + 8, the control key and the right button together. The bit of the left button,
  // which was physically pressed, must be absent.
  EXPECT_EQ(frame->downs[0], 136);
}

TEST_F(MacFrame, WheelStepsArriveOnTheirAxesUnscaled) {
  window->wheel(50, 50, 120);                             // button 4: up
  window->wheel(50, 50, -120);                            // button 5: down
  // These clicks name no point and so happen wherever the pointer was left by the wheel steps
  // before.
  std::system("xdotool click 6 click 7 >/dev/null 2>&1"); // left, right
  window->pump(80);
  ASSERT_EQ(frame->wheels.size(), 4u);
  EXPECT_EQ(frame->wheels[0].axis, kMouseWheelAxisY);
  EXPECT_EQ(frame->wheels[0].distance, 1.f);
  EXPECT_EQ(frame->wheels[1].axis, kMouseWheelAxisY);
  EXPECT_EQ(frame->wheels[1].distance, -1.f);
  EXPECT_EQ(frame->wheels[2].axis, kMouseWheelAxisX);
  EXPECT_EQ(frame->wheels[2].distance, 1.f);
  EXPECT_EQ(frame->wheels[3].axis, kMouseWheelAxisX);
  EXPECT_EQ(frame->wheels[3].distance, -1.f);
}

struct KeyCase {
  const char* name;
  int keysym;
  bool shift;
  int32_t character;
  uint8_t virtualKey;
  uint8_t modifiers;
};

TEST_F(MacFrame, KeysBecomeKeyRecords) {
  const KeyCase cases[] = {
      {"keypad 5", XK_KP_5, false, 0, 29, 0},  {"main 5", XK_5, false, '5', 0, 0},
      {"shift a", XK_a, true, 'a', 0, 1},      {"return", XK_Return, false, 0, 4, 0},
      {"escape", XK_Escape, false, 0, 6, 0},   {"left", XK_Left, false, 0, 11, 0},
      {"F1", XK_F1, false, 0, 40, 0},          {"keypad enter", XK_KP_Enter, false, 0, 19, 0},
      {"page down", XK_Next, false, 0, 16, 0}, {"back space", XK_BackSpace, false, 0, 1, 0},
  };
  window->click(100, 60); // the frame's view becomes first responder
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Emptied for each case, so keys[0] is the first record of this key and not a leftover of the
    // previous one.
    frame->keys.clear();
    window->key(k.keysym, k.shift);
    ASSERT_FALSE(frame->keys.empty());
    EXPECT_EQ(frame->keys[0].character, k.character);
    EXPECT_EQ(frame->keys[0].virtualKey, k.virtualKey);
    EXPECT_EQ(frame->keys[0].modifiers, k.modifiers);
  }
}

TEST_F(MacFrame, ATextEditTakesTypedTextAndReturnAcceptsIt) {
  Listener listener;
  CTextEdit* edit = new CTextEdit(CRect(20, 30, 160, 52), &listener, 7, "old");
  edit->setFont(kNormalFont);
  edit->setFontColor(kBlackCColor);
  edit->setBackColor(kWhiteCColor);
  frame->addView(edit);
  window->pump(50);
  window->click(60, 40);
  window->pump(50);
  ASSERT_EQ(frame->getFocusView(), edit);
  // One back space for each letter of "old". Whatever stayed in the field would turn up in the
  // text compared below.
  for (int i = 0; i < 3; ++i) window->key(XK_BackSpace);
  std::system("xdotool type --delay 30 '4.25' >/dev/null 2>&1");
  window->pump(80);
  window->key(XK_Return);
  window->pump(50);
  EXPECT_STREQ(edit->getText(), "4.25");
  // At least one change is asked for; the test leaves open how many times the edit reports on the
  // way.
  EXPECT_GE(listener.changes, 1);
  EXPECT_FALSE(edit->isEditing());
}

// The keys of every script type their characters into the text edit's native field.
TEST_F(MacFrame, ATextEditTakesTheKeysOfEveryScript) {
  // X11 writes a Unicode character without a keysym of its own as 0x1000000 plus its code point,
  // hence 0x1010348.
  LayoutKeys keys({XK_Greek_alpha, XK_Cyrillic_ya, XK_kana_A, 0x1010348 /* U+10348 */});
  ASSERT_TRUE(keys.complete(4));
  window->pump(100);
  Listener listener;
  CTextEdit* edit = new CTextEdit(CRect(20, 30, 160, 52), &listener, 7, "");
  frame->addView(edit);
  window->pump(50);
  window->click(60, 40);
  window->pump(50);
  ASSERT_EQ(frame->getFocusView(), edit);
  for (const KeySym k :
       {KeySym{XK_a}, KeySym{XK_Greek_alpha}, KeySym{XK_Cyrillic_ya}, KeySym{XK_kana_A}})
    window->key(static_cast<int>(k));
  // GOTHIC LETTER HWAIR, beyond the first 65536 code points.
  std::system("xdotool key U10348 >/dev/null 2>&1");
  // This last letter needs two UTF-16 units where the others need one, so it shows whether a
  // surrogate pair survives the way from the key to the UTF-8 text.
  window->pump(80);
  window->key(XK_Return);
  window->pump(50);
  // GREEK SMALL LETTER ALPHA U+03B1, CYRILLIC SMALL LETTER YA U+044F, KATAKANA LETTER A
  // U+30A2, GOTHIC LETTER HWAIR U+10348, in UTF-8.
  EXPECT_STREQ(edit->getText(), "a\xCE\xB1\xD1\x8F\xE3\x82\xA2\xF0\x90\x8D\x88");
  EXPECT_FALSE(edit->isEditing());
}

TEST_F(MacFrame, EscapeInATextEditKeepsTheOldText) {
  Listener listener;
  CTextEdit* edit = new CTextEdit(CRect(20, 30, 160, 52), &listener, 7, "kept");
  frame->addView(edit);
  window->click(60, 40);
  window->pump(50);
  std::system("xdotool type --delay 30 'xy' >/dev/null 2>&1");
  window->pump(60);
  // Without this check the test would also pass if the field had never opened, because the text
  // would then be "kept" anyway.
  ASSERT_TRUE(edit->isEditing());
  window->key(XK_Escape);
  window->pump(50);
  EXPECT_STREQ(edit->getText(), "kept");
  EXPECT_FALSE(edit->isEditing());
}

} // namespace
