// Colour themes: the channel conversion both ways for every 8-bit value, the items and
// their stored state, the manager's current theme and dependents, presets, and the
// tinting of theme bitmaps.
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "UColor.h"
#include "UColorTheme.h"
#include "UDIBitmap.h"
#include "UScheme.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {
// A channel is clamped to 0..1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127,
// 0.999 gives 254.7 and so 254. Rounding would answer 128 and 255 here. NaN has no place in the
// range and must come out as 0.
TEST(ColorTheme, ChannelToByte) {
  const struct {
    float x;
    int32 byte;
  } cases[] = {{-0.1f, 0},
               {1.5f, 255},
               {0.5f, 127},
               {1.0f, 255},
               {0.0f, 0},
               {0.999f, 254},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(ColorChannelToByte(c.x), c.byte) << c.x;
}

// Every 8-bit value of every channel survives the conversion to the item and back.
TEST(ColorTheme, EveryChannelValueRoundTrips) {
  // One item serves all the rounds, so each setColor must also overwrite the channels of the round
  // before. All 256 values are tried because a fraction that lands just below v / 255 would be cut
  // to v - 1 on the way back.
  UColorThemeItem item("x");
  for (int32 channel = 0; channel < 3; ++channel)
    for (int32 v = 0; v < 256; ++v) {
      // Channel 0 is shifted by 16 bits (red), 1 by 8 (green) and 2 by 0 (blue): value 0x80 in
      // channel 1 is 0x008000.
      const int32 rgb = v << (16 - 8 * channel);
      item.setColor(UColor(rgb));
      UColor back;
      item.getColor(back);
      ASSERT_EQ(back.getRGB(), rgb) << "channel " << channel << " value " << v;
    }
  item.setColor(UColor(0xFF8000));
  UColor back;
  item.getColor(back);
  EXPECT_EQ(back.getRGB(), 0xFF8000);
  EXPECT_EQ(back.getKind(), UColor::kDirect);
}

// The second argument of findItem decides whether a missing item is made. Asking again for the
// same name gives the same item, so the count stays at 1.
TEST(ColorTheme, ItemsAreFoundOrMade) {
  UColorTheme theme("T");
  EXPECT_EQ(theme.findItem("a", false), nullptr);
  UColorThemeItem* a = theme.findItem("a", true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(theme.findItem("a", true), a);
  EXPECT_EQ(theme.countItems(), 1);
  a->setColor(UColor(0x102030));
  UColor c(0xFFFFFF);
  EXPECT_TRUE(theme.getItemColor(c, "a"));
  EXPECT_EQ(c.getRGB(), 0x102030);
  // Starts with a colour of its own, so that a write by the failing lookup would show. itemColor
  // has no such result to report and answers black for a missing item.
  UColor untouched(0x123456);
  EXPECT_FALSE(theme.getItemColor(untouched, "b"));
  EXPECT_EQ(untouched.getRGB(), 0x123456);
  EXPECT_EQ(theme.itemColor("b").getRGB(), 0);
  auto* copy = static_cast<UColorTheme*>(theme.clone());
  ASSERT_NE(copy, nullptr);
  // The clone has items of its own with equal colours: a deep copy, not a second list of the same
  // pointers.
  EXPECT_NE(copy->itemAt(0), a);
  EXPECT_EQ(copy->itemColor("a").getRGB(), 0x102030);
  copy->release();
}

// Loading stored state sets the items it names and keeps the others.
TEST(ColorTheme, StoredStateLoadsWithoutClearing) {
  // State is saved to a pool shared by the whole process. It is emptied before and after, so that
  // neither leftovers of other tests nor this one's state are loaded elsewhere.
  FDefaultPool::get().reset();
  UColorTheme theme("Stored");
  theme.findItem("scheme.buttonface", true)->setColor(UColor(0xFF0000));
  theme.saveState();
  // After saving, one item is added and the saved one is changed. Loading must turn the saved one
  // back to red and leave the added one alone, which makes two items.
  theme.findItem("added", true)->setColor(UColor(0x00FF00));
  theme.findItem("scheme.buttonface", false)->setColor(UColor(0x0000FF));
  theme.loadState();
  EXPECT_EQ(theme.countItems(), 2);
  EXPECT_EQ(theme.itemColor("scheme.buttonface").getRGB(), 0xFF0000);
  EXPECT_EQ(theme.itemColor("added").getRGB(), 0x00FF00);
  // The state is kept under the theme's name: a theme of another name finds nothing to load,
  // although the pool still holds that of "Stored".
  UColorTheme other("Other");
  other.loadState();
  EXPECT_EQ(other.countItems(), 0);
  FDefaultPool::get().reset();
}

TEST(ColorTheme, AttributesHoldItemsWithTheirIds) {
  UColorTheme theme("A");
  UColorThemeItem* item = theme.findItem("led", true);
  item->red = 0.25f;
  item->green = 0.5f;
  item->blue = 1.0f;
  FAttributes attributes;
  ASSERT_TRUE(theme.storeAttributes(attributes));
  EXPECT_EQ(attributes.getListCount("Items"), 1);
  // The list is read through a position kept in the attributes, so it is rewound before reading,
  // and again below before the second theme loads from it.
  attributes.rewindList("Items");
  FAttributes* set = attributes.nextSubAttributes("Items");
  ASSERT_NE(set, nullptr);
  FString id;
  EXPECT_TRUE(set->getString("id", id));
  EXPECT_STREQ(id.text(), "led");
  float green = 0;
  EXPECT_TRUE(set->getFloat("green", green));
  EXPECT_FLOAT_EQ(green, 0.5f);
  set->release();
  attributes.rewindList("Items");
  UColorTheme back("B");
  ASSERT_TRUE(back.loadAttributes(attributes));
  ASSERT_NE(back.findItem("led", false), nullptr);
  EXPECT_FLOAT_EQ(back.findItem("led", false)->red, 0.25f);
}

// Writes its name, and the item's name after a colon when one is given, to a log shared by
// reference. One log for several recorders is what makes the order between them visible; it has to
// outlive them.
struct Recorder : IColorThemeDependent {
  Recorder(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
  void themeChanged(UColorTheme*, UColorThemeItem* item) override {
    log_.push_back(name_ + (item ? ":" + std::string(item->name.text()) : ""));
  }
  std::vector<std::string>& log_;
  std::string name_;
};

// Selecting an unknown name makes a theme of that name, and removing the current theme falls back
// to the default one. The manager is shared by the process, so the test ends with the default
// theme current.
TEST(ColorTheme, SelectingAnEmptyNameSelectsTheDefaultTheme) {
  UColorThemeManager& m = UColorThemeManager::get();
  m.selectTheme("");
  EXPECT_STREQ(m.getCurrentTheme()->getName().text(), "UColorTheme");
  m.selectTheme("Dark");
  EXPECT_STREQ(m.getCurrentTheme()->getName().text(), "Dark");
  m.removeTheme("Dark");
  EXPECT_STREQ(m.getCurrentTheme()->getName().text(), "UColorTheme");
  FDefaultPool::get().reset();
}

// Applying tells the dependents in ascending order, equal orders as they came, and
// recolours the application scheme from the "scheme." items.
TEST(ColorTheme, ApplyingRecoloursTheSchemeAndTellsDependentsInOrder) {
  UColorThemeManager& m = UColorThemeManager::get();
  std::vector<std::string> log;
  Recorder a(log, "a"), b(log, "b"), c(log, "c");
  // Orders 5, -1 and 5 give b, a, c: b has the lowest order, and a was added before c.
  m.addDependent(&a, 5);
  m.addDependent(&b, -1);
  m.addDependent(&c, 5);
  UColorTheme theme("Apply");
  theme.findItem("scheme.buttonface", true)->setColor(UColor(0x336699));
  theme.findItem("free", true)->setColor(UColor(0x000001));
  UScheme* scheme = UScheme::getDefault();
  scheme->resetToDefaults();
  // The item passed is "free", yet the scheme's button face changes too: the scheme is recoloured
  // from the theme's items, whichever item the dependents are told about.
  m.applyTheme(&theme, theme.findItem("free", false));
  EXPECT_EQ(scheme->getColor(UScheme::colorIndexOf("buttonface")).getRGB(), 0x336699);
  EXPECT_EQ(log, (std::vector<std::string>{"b:free", "a:free", "c:free"}));
  // The recorders live on the stack, so the manager must forget them before the test returns. The
  // empty log after the next applyTheme shows that it has.
  m.removeDependent(&a);
  m.removeDependent(&b);
  m.removeDependent(&c);
  log.clear();
  m.applyTheme(&theme, nullptr);
  EXPECT_TRUE(log.empty());
  scheme->resetToDefaults();
}

TEST(ColorTheme, PresetsAreThemesOnly) {
  UColorThemeManager& m = UColorThemeManager::get();
  UColorTheme theme("P");
  theme.findItem("x", true)->setColor(UColor(0x804020));
  FAttributes* preset = m.storePreset(&theme);
  ASSERT_NE(preset, nullptr);
  UColor notATheme;
  EXPECT_EQ(m.storePreset(&notATheme), nullptr);
  UColorTheme target("Q");
  EXPECT_TRUE(m.restorePreset(&target, preset));
  EXPECT_EQ(target.itemColor("x").getRGB(), 0x804020);
  // An object of the wrong type, as target or as preset, is passed over and still answered with
  // true. The result alone does not tell that colours were loaded; the item's colour above does.
  EXPECT_TRUE(m.restorePreset(&notATheme, preset));
  EXPECT_TRUE(m.restorePreset(&target, &notATheme));
  preset->release();
}

// A 1 by 1 source picture as a theme bitmap of an item of the current theme.
struct Tinted {
  // The bytes of a 32-bit pixel lie in the order blue, green, red, alpha. The theme bitmap looks
  // its item up in the current theme, so a theme has to be selected before one of these is made.
  Tinted(uint8 b, uint8 g, uint8 r, uint8 a, const char* item) {
    source = new UDIBitmap(UPoint(1, 1), 32, nullptr);
    uint8* p = source->rowFromTop(0);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
    bitmap = new UColorThemeBitmap(source, item);
  }
  ~Tinted() {
    bitmap->release();
    source->release();
  }
  const uint8* pixel() const {
    // The delegate is asked for at each call, so a tint that replaces the picture is not read
    // through an old pointer.
    return static_cast<UDIBitmap*>(bitmap->getDelegate())->rowFromTop(0);
  }
  UDIBitmap* source;
  UColorThemeBitmap* bitmap;
};

TEST(ColorTheme, ThemeBitmapsTakeTheItemsColour) {
  UColorThemeManager& m = UColorThemeManager::get();
  m.selectTheme("Tint");
  UColorTheme* theme = m.getCurrentTheme();
  Tinted white(255, 255, 255, 128, "led");
  // A new item is black: the picture is black with the source's alpha.
  EXPECT_EQ(white.pixel()[0] | white.pixel()[1] | white.pixel()[2], 0);
  EXPECT_EQ(white.pixel()[3], 128);
  // Found without being made here: creating the theme bitmap has already added the missing item to
  // the theme.
  UColorThemeItem* led = theme->findItem("led", false);
  ASSERT_NE(led, nullptr);
  led->red = 1.0f;
  led->green = 0.5f;
  led->blue = 0.0f;
  // Writing the item's fields tells nobody; the picture is tinted anew only when the theme is
  // applied. A null theme stands for the current one. White times green 0.5 is 127.5, cut to 127.
  m.applyTheme(nullptr, led);
  EXPECT_EQ(white.pixel()[2], 255);
  EXPECT_EQ(white.pixel()[1], 127);
  EXPECT_EQ(white.pixel()[0], 0);
  EXPECT_EQ(white.pixel()[3], 128);
  // A grey of a third keeps a third of the colour; an item of another name is ignored.
  Tinted grey(85, 85, 85, 255, "led");
  EXPECT_EQ(grey.pixel()[2], 85);
  UColorThemeItem* other = theme->findItem("other", true);
  other->red = 0.0f;
  led->red = 0.0f;
  // The item "led" already has red 0, but only "other" is announced, so the picture keeps its old
  // red of 255. The null item in the next call concerns every item and brings the change in.
  m.applyTheme(nullptr, other);
  EXPECT_EQ(white.pixel()[2], 255);
  m.applyTheme(nullptr, nullptr);
  EXPECT_EQ(white.pixel()[2], 0);
  // A copy shares the tinted picture and is not a dependent of its own.
  const int32 before = m.countDependents();
  CmObject* copy = white.bitmap->clone();
  EXPECT_EQ(m.countDependents(), before);
  copy->release();
  m.removeTheme("Tint");
  UScheme::getDefault()->resetToDefaults();
  FDefaultPool::get().reset();
}
} // namespace
