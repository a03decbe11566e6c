// The Mac colour dialog on the test display, answered with real keys and clicks: it opens
// centred on the main screen with the selector's colour, a chosen colour comes back as a
// direct colour with 16-bit channels, the field takes the digits of any key and nothing else,
// and cancelling changes nothing and tells nobody.
#include "DialogDriver.h"
#include "HIToolbox/ColorPicker.h"
#include "LayoutKeys.h"
#include "UColorSelector.h"
#include "UDesktop.h"
#include "WindowTestSupport.h"
#include <X11/keysym.h>
#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::DialogDriver;
using Step = DialogDriver::Step;

namespace {
// Records the change messages of a selector, so a test can check both that dependents were told
// and how often.
class Watcher : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  void update(CmObject*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

// Answers false while no colour dialog is running; the steps pass that on, so none of them acts
// before the dialog is there.
bool pickerState(QxmColorPickerState& s) { return QxmRunningColorPicker(&s); }

// Clicks the middle of a rectangle given in screen coordinates, as the dialog state reports them.
void clickRect(const Rect& r) { windowtest::click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class MacColorPickerDialogTest : public controltest::DialogTest {};

TEST_F(MacColorPickerDialogTest, TheChosenColourComesBackAsADirectColour) {
  struct Case {
    const char* name;
    UColor start;
    const char* typed; // hex digits typed over the field; null: none
    bool clickOk;      // else Return (or Escape when cancel)
    bool cancel;
    bool chosen;
    int16 kind;              // afterwards
    uint16 red, green, blue; // afterwards
  };
  UColor palette;
  palette.kind = 5; // an index into the display palette
  // Typed digits give 8 bits per channel, and the 16-bit channel repeats the byte: 80 becomes
  // 0x8080 and FF becomes 0xFFFF = 65535. The unchanged case uses 0x1234, which would come back as
  // 0x1212 if it went through the digits of the field.
  const Case cases[] = {
      {"typed and Return: 8-bit FF is 65535", UColor(0x102030), "ff8001", false, false, true,
       UColor::kDirect, 65535, 0x8080, 0x0101},
      {"typed and OK clicked", UColor(0x102030), "00ff00", true, false, true, UColor::kDirect, 0,
       65535, 0},
      {"a palette colour becomes a direct colour", palette, "123456", false, false, true,
       UColor::kDirect, 0x1212, 0x3434, 0x5656},
      {"accepted unchanged: the 16-bit channels come back exactly", UColor(0x1234, 0x5678, 0x9ABC),
       nullptr, false, false, true, UColor::kDirect, 0x1234, 0x5678, 0x9ABC},
      {"cancel keeps the palette colour and its kind", palette, "abcdef", false, true, false, 5,
       palette.red, palette.green, palette.blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UColorSelector selector(c.start, true);
    Watcher watcher;
    selector.addDependent(&watcher);
    QxmColorPickerState shown;
    std::vector<Step> steps = {[&shown] { return pickerState(shown); }};
    if (c.typed) {
      const std::string typed = c.typed;
      for (char ch : typed)
        steps.push_back([ch] {
          QxmColorPickerState s;
          if (!pickerState(s)) return false;
          windowtest::typeKey(ch);
          return true;
        });
      // Waits until the field shows the whole text, in capitals, before the dialog is answered;
      // otherwise Return could overtake the last digits. The text is captured by value because the
      // string ends with this block, before the steps run.
      steps.push_back([typed] {
        QxmColorPickerState s;
        std::string upper = typed;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return pickerState(s) && s.text == upper;
      });
    }
    steps.push_back([&c] {
      QxmColorPickerState s;
      if (!pickerState(s)) return false;
      if (c.clickOk)
        clickRect(s.ok);
      else
        windowtest::pressKey(c.cancel ? "Escape" : "Return");
      return true;
    });
    // Starts as the opposite of the expected answer, so the check below fails if run() never
    // delivers one.
    bool answer = !c.chosen;
    EXPECT_TRUE(drive(steps, [&] { answer = selector.run(); }));
    // Locals are destroyed in reverse order, so the watcher would go first and leave the selector
    // with a dangling dependent.
    selector.removeDependent(&watcher);
    EXPECT_EQ(answer, c.chosen);
    EXPECT_EQ(selector.getColor().getKind(), c.kind);
    EXPECT_EQ(selector.getColor().red, c.red);
    EXPECT_EQ(selector.getColor().green, c.green);
    EXPECT_EQ(selector.getColor().blue, c.blue);
    // Accepting sends one message, 1, even when the colour was left unchanged; cancelling sends
    // none.
    EXPECT_EQ(watcher.messages, c.chosen ? std::vector<int32>{1} : std::vector<int32>{});
  }
}

// The field takes the hexadecimal digits of any key (the keypad's too); letters of other
// scripts and letters typed with the control key are no digits.
TEST_F(MacColorPickerDialogTest, TheFieldTakesOnlyTheDigitsOfTheKeys) {
  LayoutKeys keys({XK_KP_1, XK_KP_9, XK_Greek_alpha});
  ASSERT_TRUE(keys.complete(3));
  windowtest::runLoopFor(200);
  UColorSelector selector(UColor(0x102030), true);
  std::vector<Step> steps = {[] {
    QxmColorPickerState s;
    return pickerState(s);
  }};
  // Of these eight keys, the Greek letter and ctrl+a must leave no trace. The other six fill the
  // field as 19ABCD, replacing the 102030 it opened with.
  for (const char* key : {"KP_1", "KP_9", "Greek_alpha", "ctrl+a", "a", "b", "c", "d"})
    steps.push_back([key] {
      QxmColorPickerState s;
      if (!pickerState(s)) return false;
      windowtest::pressKey(key);
      return true;
    });
  // Keeps the last text the field showed, so that a failed run prints it.
  std::string seen;
  steps.push_back([&seen] {
    QxmColorPickerState s;
    if (!pickerState(s)) return false;
    seen = s.text;
    return s.text == "19ABCD";
  });
  steps.push_back([] {
    windowtest::pressKey("Return");
    return true;
  });
  bool answer = false;
  EXPECT_TRUE(drive(steps, [&] { answer = selector.run(); })) << seen;
  EXPECT_TRUE(answer);
  // Each pair of digits is repeated to fill 16 bits: 19 gives 0x1919.
  EXPECT_EQ(selector.getColor().red, 0x1919);
  EXPECT_EQ(selector.getColor().green, 0xABAB);
  EXPECT_EQ(selector.getColor().blue, 0xCDCD);
}

TEST_F(MacColorPickerDialogTest, ItOpensCentredWithTheSelectorsColour) {
  UColorSelector selector(UColor(0x3366CC), true);
  QxmColorPickerState shown;
  uint32 swatch = 0;
  // The state and the swatch pixel are taken in the first step, while the dialog is on the screen;
  // Escape then closes it, and the checks below work on the saved copies.
  EXPECT_TRUE(drive({[&] {
                       if (!pickerState(shown)) return false;
                       swatch =
                           windowtest::screenPixel((shown.swatch.left + shown.swatch.right) / 2,
                                                   (shown.swatch.top + shown.swatch.bottom) / 2);
                       return true;
                     },
                     [] {
                       windowtest::pressKey("Escape");
                       return true;
                     }},
                    [&] { selector.run(); }));
  URect screen;
  UDesktop::getDesktopRect(screen);
  // Compares midpoints rather than edges, so the test does not depend on the size of the dialog.
  EXPECT_EQ((shown.window.left + shown.window.right) / 2, (screen.left + screen.right) / 2);
  EXPECT_EQ((shown.window.top + shown.window.bottom) / 2, (screen.top + screen.bottom) / 2);
  EXPECT_EQ(shown.text, "3366CC");
  EXPECT_EQ(swatch, 0x3366CCu);
}
} // namespace
