// Keys typed for real on the test display become Carbon raw key events: the key's characters
// (kEventParamKeyUnicodes) are the keysym's character in every script, and its Mac character
// code (kEventParamKeyMacCharCodes) is that character in Mac Roman, or 0 when Mac Roman has
// none. The Mac Roman codes are those of the Mac Roman character set's published table.
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIToolbox.h"
#include "LayoutKeys.h"
#include "X11Connection/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
// The edit field draws its text: in the test fonts only. No font list of the stand-ins is
// made here (the lists let go of the font libraries' caches at the end), so the test does.
struct FontConfiguration {
  FontConfiguration() { setenv("FONTCONFIG_FILE", QXM_TEST_FONTCONFIG, 1); }
  ~FontConfiguration() {
    cairo_debug_reset_static_data();
    FcFini();
  }
} gFontConfiguration;

struct TypedKey {
  bool seen = false;
  unsigned char macChar = 0;
  std::u16string unicodes;
};

// Takes the window's events until a raw key down arrives (a bounded number of tries).
TypedKey nextKeyDown() {
  TypedKey k;
  for (int tries = 0; tries < 60 && !k.seen; ++tries) {
    EventRef e = nullptr;
    if (ReceiveNextEvent(0, nullptr, 0.05, true, &e) != noErr || !e) continue;
    if (GetEventClass(e) == kEventClassKeyboard && GetEventKind(e) == kEventRawKeyDown) {
      k.seen = true;
      char c = 0;
      GetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &c);
      k.macChar = static_cast<unsigned char>(c);
      ByteCount size = 0;
      if (GetEventParameter(e, kEventParamKeyUnicodes, typeUnicodeText, nullptr, 0, &size,
                            nullptr) == noErr) {
        k.unicodes.resize(size / sizeof(UniChar));
        GetEventParameter(e, kEventParamKeyUnicodes, typeUnicodeText, nullptr, size, nullptr,
                          k.unicodes.data());
      }
    }
    ReleaseEvent(e);
  }
  return k;
}

class CarbonKeys : public ::testing::Test {
protected:
  void SetUp() override {
    display_ = static_cast<Display*>(QxmX11Display());
    ASSERT_NE(display_, nullptr);
    const Rect r{120, 120, 220, 320};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &r, &window_), noErr);
    ShowWindow(window_);
    const Window xid = QxmWindowXID(window_);
    bool viewable = false;
    for (int tries = 0; tries < 100 && !viewable; ++tries) {
      EventRef e = nullptr;
      if (ReceiveNextEvent(0, nullptr, 0.02, true, &e) == noErr && e) ReleaseEvent(e);
      XWindowAttributes a;
      viewable = XGetWindowAttributes(display_, xid, &a) && a.map_state == IsViewable;
    }
    ASSERT_TRUE(viewable);
    XSetInputFocus(display_, xid, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  void TearDown() override {
    if (window_) DisposeWindow(window_);
  }
  Display* display_ = nullptr;
  WindowRef window_ = nullptr;
};

TEST_F(CarbonKeys, EveryKeysymGivesItsCharacterAndItsMacRomanCode) {
  LayoutKeys keys({XK_eacute, XK_Greek_pi, XK_Greek_alpha, XK_EuroSign, XK_kana_A,
                   0xad0 /* leftsinglequotemark */, 0x1010348 /* U+10348 */});
  ASSERT_TRUE(keys.complete(7));
  struct Case {
    const char* name;
    const char* key; // xdotool's name of the key
    std::u16string unicodes;
    unsigned char macChar;
  };
  const Case cases[] = {
      {"an ASCII letter", "a", u"a", 'a'},
      // LATIN SMALL LETTER E WITH ACUTE: Mac Roman 0x8E (not its Latin-1 value 0xE9).
      {"a Latin-1 letter", "eacute", u"\u00E9", 0x8E},
      // GREEK SMALL LETTER PI: Mac Roman 0xB9.
      {"a Greek letter Mac Roman has", "Greek_pi", u"\u03C0", 0xB9},
      // GREEK SMALL LETTER ALPHA: not in Mac Roman.
      {"a Greek letter Mac Roman lacks", "Greek_alpha", u"\u03B1", 0},
      {"the euro sign", "EuroSign", u"\u20AC", 0xDB},
      // LEFT SINGLE QUOTATION MARK: Mac Roman 0xD4.
      {"a publishing keysym", "leftsinglequotemark", u"\u2018", 0xD4},
      {"a kana letter", "kana_A", u"\u30A2", 0},
      // GOTHIC LETTER HWAIR, beyond the first 65536 code points: a surrogate pair.
      {"a character beyond the basic plane", "U10348", std::u16string{0xD800, 0xDF48}, 0},
      // Keys without a character keep their control codes.
      {"Return", "Return", u"\r", 13},
      {"a function key", "F1", std::u16string(1, 16), 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string command = std::string("xdotool key ") + c.key + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const TypedKey k = nextKeyDown();
    ASSERT_TRUE(k.seen);
    EXPECT_EQ(k.unicodes, c.unicodes);
    EXPECT_EQ(k.macChar, c.macChar);
  }
}

// The field's text in UTF-16.
std::u16string fieldText(ControlRef field) {
  CFStringRef s = nullptr;
  if (GetControlData(field, kControlEditTextPart, kControlEditTextCFStringTag, sizeof s, &s,
                     nullptr) != noErr ||
      !s)
    return u"(none)";
  std::u16string out;
  for (CFIndex i = 0; i < CFStringGetLength(s); ++i)
    out.push_back(CFStringGetCharacterAtIndex(s, i));
  CFRelease(s);
  return out;
}

TEST_F(CarbonKeys, AnEditFieldTypesTheCharactersOfTheKeys) {
  LayoutKeys keys({XK_Greek_alpha, XK_kana_A});
  ASSERT_TRUE(keys.complete(2));
  const Rect bounds{10, 10, 30, 180};
  ControlRef field = nullptr;
  ASSERT_EQ(CreateEditUnicodeTextControl(window_, &bounds, nullptr, false, nullptr, &field), noErr);
  ASSERT_EQ(SetKeyboardFocus(window_, field, kControlFocusNextPart), noErr);
  ASSERT_EQ(std::system("xdotool key a Greek_alpha kana_A >/dev/null 2>&1"), 0);
  // GREEK SMALL LETTER ALPHA U+03B1, KATAKANA LETTER A U+30A2.
  const std::u16string typed = u"a\u03B1\u30A2";
  for (int tries = 0; tries < 100 && fieldText(field) != typed; ++tries) {
    EventRef e = nullptr;
    if (ReceiveNextEvent(0, nullptr, 0.02, true, &e) != noErr || !e) continue;
    SendEventToEventTarget(e, GetEventDispatcherTarget());
    ReleaseEvent(e);
  }
  EXPECT_EQ(fieldText(field), typed);

  // A key event that carries only a Mac character code: the code is Mac Roman (0x8E is
  // LATIN SMALL LETTER E WITH ACUTE, 0xB9 GREEK SMALL LETTER PI).
  for (const unsigned char code : {0x8E, 0xB9}) {
    EventRef e = nullptr;
    ASSERT_EQ(
        CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, GetCurrentEventTime(), 0, &e),
        noErr);
    const char c = static_cast<char>(code);
    SetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, 1, &c);
    const UInt32 noKey = 0xFF;
    SetEventParameter(e, kEventParamKeyCode, typeUInt32, sizeof noKey, &noKey);
    SendEventToEventTarget(e, GetWindowEventTarget(window_));
    ReleaseEvent(e);
  }
  EXPECT_EQ(fieldText(field), typed + u"\u00E9\u03C0");
}

TEST_F(CarbonKeys, ALetterWithTheControlKeyIsItsControlCode) {
  ASSERT_EQ(std::system("xdotool key ctrl+c >/dev/null 2>&1"), 0);
  const TypedKey k = nextKeyDown();
  ASSERT_TRUE(k.seen);
  EXPECT_EQ(k.macChar, 3);
  EXPECT_EQ(k.unicodes, u"c");
}

// The window that had the keyboard is disposed (a dialog that ran and closed): the keys typed
// afterwards reach the window under the pointer, which the X server gives them to. Before,
// they went to the disposed window and were lost.
TEST_F(CarbonKeys, KeysReachTheWindowLeftAfterTheKeyWindowGoes) {
  int keys = 0;
  const EventTypeSpec keyDown{kEventClassKeyboard, kEventRawKeyDown};
  EventHandlerRef handler = nullptr;
  ASSERT_EQ(InstallEventHandler(
                GetWindowEventTarget(window_),
                [](EventHandlerCallRef, EventRef, void* data) -> OSStatus {
                  ++*static_cast<int*>(data);
                  return noErr;
                },
                1, &keyDown, &keys, &handler),
            noErr);
  const auto pump = [](const std::function<bool()>& done) {
    for (int tries = 0; tries < 100 && !done(); ++tries) {
      EventRef e = nullptr;
      if (ReceiveNextEvent(0, nullptr, 0.02, true, &e) != noErr || !e) continue;
      SendEventToEventTarget(e, GetEventDispatcherTarget());
      ReleaseEvent(e);
    }
    return done();
  };
  const Rect r{300, 400, 380, 560};
  WindowRef dialog = nullptr;
  ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &r, &dialog), noErr);
  ShowWindow(dialog);
  XSync(display_, False);
  ASSERT_TRUE(pump([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(display_, QxmWindowXID(dialog), &a) && a.map_state == IsViewable;
  }));
  XSetInputFocus(display_, QxmWindowXID(dialog), RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  ASSERT_TRUE(pump([&] { return IsWindowHilited(dialog); }));
  DisposeWindow(dialog);
  ASSERT_EQ(std::system("xdotool mousemove 200 160 key b >/dev/null 2>&1"), 0);
  EXPECT_TRUE(pump([&] { return keys > 0; }));
  RemoveEventHandler(handler);
}
} // namespace
