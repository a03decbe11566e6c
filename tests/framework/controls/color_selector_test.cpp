// The colour selector without a display: setting the colour tells the dependents, and the
// native dialog's place in the defaults (300, 300 until one is stored).
#include "FClassRegistry.h"
#include "FDefaultPool.h"
#include "UColorSelector.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// Checks UColorSelector without ever running its dialog. Watcher collects the messages a selector
// sends to its dependents, and ColorSelectorTest empties the shared FDefaultPool around each test.
// That matters because the window place is read and written through static calls, so a place
// stored by one test would otherwise show up in the next.
class Watcher : public CmObject {
public:
  void update(CmObject*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

class ColorSelectorTest : public ::testing::Test {
protected:
  void SetUp() override { FDefaultPool::get().reset(); }
  void TearDown() override { FDefaultPool::get().reset(); }
};

TEST_F(ColorSelectorTest, SettingTheColourTellsTheDependents) {
  UColorSelector selector(UColor(0x102030), false);
  // The mask keeps the low 24 bits, so anything getRGB() holds above the colour does not affect
  // the comparison.
  EXPECT_EQ(selector.getColor().getRGB() & 0xFFFFFF, 0x102030);
  Watcher watcher;
  selector.addDependent(&watcher);
  selector.setColor(UColor(0xA0B0C0));
  // The watcher is declared after the selector and so is destroyed first; it has to be taken off
  // while both still exist.
  selector.removeDependent(&watcher);
  EXPECT_EQ(watcher.messages, std::vector<int32>{1});
  EXPECT_EQ(selector.getColor().getRGB() & 0xFFFFFF, 0xA0B0C0);
  EXPECT_FALSE(selector.isNative());
}

TEST_F(ColorSelectorTest, TheDialogPlaceComesFromTheDefaults) {
  struct Case {
    const char* name;
    bool storeFirst;
    UPoint stored;
    UPoint expected;
  };
  const Case cases[] = {
      {"nothing stored", false, UPoint(), UPoint(300, 300)},
      {"a stored place", true, UPoint(420, 260), UPoint(420, 260)},
      {"negative places are kept (screens left of the main one)", true, UPoint(-800, 20),
       UPoint(-800, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so the place stored by one row cannot answer for the next.
    FDefaultPool::get().reset();
    if (c.storeFirst) UColorSelector::setWindowLocation(c.stored);
    const UPoint p = UColorSelector::getWindowLocation();
    EXPECT_EQ(p.h, c.expected.h);
    EXPECT_EQ(p.v, c.expected.v);
  }
}

TEST_F(ColorSelectorTest, TheStartUpPlaceIsGivenOnlyToAnEmptyGroup) {
  UColorSelector::addDefaultLocation();
  FDefaults* group = FDefaultPool::get().findDefaults("UColorSelector", 0, false);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group->getObject("Window Location", "UPoint"), nullptr);
  UColorSelector::setWindowLocation(UPoint(10, 20));
  // The group already holds (10, 20) here, so this second call must not put the start-up place
  // over it.
  UColorSelector::addDefaultLocation();
  EXPECT_EQ(UColorSelector::getWindowLocation().h, 10) << "a stored place stays";
}

TEST_F(ColorSelectorTest, TheClassRecordMakesAFrameworkDialogSelector) {
  CmObject* o = FClassRegistry::instance(true)->createObject("UColorSelector");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->isTypeOf("CmObject"));
  EXPECT_FALSE(static_cast<UColorSelector*>(o)->isNative());
  o->dropReference();
}
} // namespace
