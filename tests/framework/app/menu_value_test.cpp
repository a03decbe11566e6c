// Menu values: the range, text and steps follow the menu, by flat index and by command id,
// with the figures of the menus the value is made over.
#include "FClassRegistry.h"
#include "UMenu.h"
#include "UMenuValue.h"
#include "ValueTestSupport.h"
#include <gtest/gtest.h>

namespace {

// The string starts out as `before`, so a toString that writes nothing hands that seed back. This
// lets a test tell text that was left alone from text that was written.
std::string textOf(const UValue& v, const char* before = "unchanged") {
  FString t(before);
  v.toString(t);
  return t.text();
}

TEST(MenuValueTest, ByIndexTheRangeCountsItemsAcrossSubmenus) {
  struct Case {
    const char* name;
    int32 value;
    const char* text;
  };
  {
    // 'first', "~", 'last': 0..2; 1 shows " - ".
    UMenu* menu = new UMenu("m");
    // The ids run 1 to 3 while the values tested run 0 to 2: by index, the ids play no part in the
    // range or the text.
    menu->addCommandItem("first", 1, nullptr);
    menu->addCommandItem("~", 2, nullptr);
    menu->addCommandItem("last", 3, nullptr);
    UMenuValue* v = new UMenuValue(menu, false);
    // The test gives up its own reference here, so from now on the menu lives only through the
    // value.
    menu->dropReference();
    EXPECT_EQ(v->getMin(), 0);
    EXPECT_EQ(v->getMax(), 2);
    const Case cases[] = {{"first", 0, "first"}, {"tilde", 1, " - "}, {"last", 2, "last"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      v->setValue(c.value);
      EXPECT_EQ(textOf(*v), c.text);
    }
    v->dropReference();
  }
  {
    // 'one' plus a submenu with 'two' and 'three': 0..2, 2 shows 'three'.
    UMenu* menu = new UMenu("m");
    menu->addCommandItem("one", 1, nullptr);
    UMenu* sub = new UMenu("sub");
    sub->addCommandItem("two", 2, nullptr);
    sub->addCommandItem("three", 3, nullptr);
    menu->addItem(sub);
    UMenuValue* v = new UMenuValue(menu, false);
    menu->dropReference();
    EXPECT_EQ(v->getMax(), 2);
    // The submenu's own entry takes no index: 'one' is 0, then counting goes straight into the
    // submenu with 'two' at 1 and 'three' at 2.
    const Case cases[] = {
        {"top item", 0, "one"}, {"in the submenu", 1, "two"}, {"last in the submenu", 2, "three"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      v->setValue(c.value);
      EXPECT_EQ(textOf(*v), c.text);
    }
    v->dropReference();
  }
}

TEST(MenuValueTest, ByIdTheRangeAndStepsFollowTheCommandIds) {
  UMenu* menu = new UMenu("m");
  menu->addCommandItem("ten", 10, nullptr);
  menu->addCommandItem("twenty", 20, nullptr);
  menu->addCommandItem("thirty", 30, nullptr);
  UMenuValue* v = new UMenuValue(menu, true);
  menu->dropReference();
  RecordingCommand* command = new RecordingCommand;
  v->setCommand(command, 0, false);
  EXPECT_EQ(v->getMin(), 10);
  EXPECT_EQ(v->getMax(), 30);

  // Setting the value directly does not reach the command. The count of 1 below comes from the
  // increment alone, which goes to the next item's id, 20 to 30, and not to 21.
  v->setValue(20);
  v->increment();
  EXPECT_EQ(v->getValue(), 30);
  EXPECT_EQ(command->updates(), 1) << "the step tells the command";
  EXPECT_EQ(textOf(*v), "thirty");
  v->increment();
  EXPECT_EQ(v->getValue(), 30) << "nothing after the last item";
  EXPECT_EQ(command->updates(), 1);
  // Two steps back through the items: 30 to 20, then 20 to 10.
  v->decrement();
  v->decrement();
  EXPECT_EQ(v->getValue(), 10);
  v->decrement();
  EXPECT_EQ(v->getValue(), 10) << "nothing before the first item";

  // 25 lies inside 10..30, so the range lets it stand, but a step needs a current item to start
  // from and therefore does not move on to 30.
  v->setValue(25); // no item has it
  v->increment();
  EXPECT_EQ(v->getValue(), 25);
  EXPECT_EQ(textOf(*v, "kept"), "kept") << "no item: the text is left";
  v->setCommand(nullptr, 0, false);
  v->dropReference();
  command->dropReference();
}

TEST(MenuValueTest, WithoutAMenuItHasAnEmptyOneUntilItemsComeAndTheRangeIsUpdated) {
  UMenuValue* v = new UMenuValue;
  ASSERT_NE(v->getMenu(), nullptr);
  EXPECT_EQ(v->getMin(), 0);
  // By index the maximum is the item count less one, so no items give 0 - 1 = -1, below the
  // minimum.
  EXPECT_EQ(v->getMax(), -1);
  EXPECT_EQ(v->getValue(), -1) << "the maximum wins";
  EXPECT_TRUE(v->getMenu()->getFlags() & UMenuItem::kFixedMnemonic);
  v->getMenu()->addCommandItem("a", 5, nullptr);
  v->getMenu()->addCommandItem("b", 7, nullptr);
  EXPECT_EQ(v->getMax(), -1) << "the value does not watch the menu";
  void* asOption = nullptr;
  TUID id;
  IID_IOptionMenu.toTUID(id);
  // The interface comes with a reference of its own, which the release below gives back.
  ASSERT_EQ(v->queryInterface(id, &asOption), kResultOk);
  IOptionMenu* option = static_cast<IOptionMenu*>(asOption);
  option->updateRange();
  EXPECT_EQ(v->getMax(), 1);
  // The option side hands out the menu's own interface, over the same items.
  ASSERT_EQ(option->getMenu(), v->getMenu()->getMenuInterface());
  EXPECT_EQ(option->getMenu()->countAllItems(), 2);
  // Only the mode changes here. The range stays 0..1 from the indexes until updateRange reads the
  // ids 5 and 7.
  option->setUseIds(true);
  EXPECT_TRUE(option->getUseIds());
  EXPECT_EQ(v->getMax(), 1) << "switching does not recompute";
  option->updateRange();
  EXPECT_EQ(v->getMin(), 5);
  EXPECT_EQ(v->getMax(), 7);
  option->release();

  // By id, a menu without items: 0..0.
  UMenuValue* empty = new UMenuValue(nullptr, true);
  EXPECT_EQ(empty->getMin(), 0);
  EXPECT_EQ(empty->getMax(), 0);
  empty->dropReference();
  v->dropReference();
}

TEST(MenuValueTest, ACloneSharesTheMenuAndTheClassIsRegistered) {
  UMenuValue* v = new UMenuValue(nullptr, true);
  UMenuValue* copy = static_cast<UMenuValue*>(v->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getMenu(), v->getMenu());
  EXPECT_TRUE(copy->getUseIds());
  v->dropReference(); // the clone keeps the menu alive
  // The item is added after the original is gone, and its id 3 becomes the maximum because the
  // clone also counts by id.
  copy->getMenu()->addCommandItem("x", 3, nullptr);
  copy->updateRange();
  EXPECT_EQ(copy->getMax(), 3);
  copy->dropReference();

  CmObject* made = FClassRegistry::instance()->createObject("UMenuValue");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("UIntValue"));
  // An object made by the registry gets the default mode, by index. The caller owns it and has to
  // drop it.
  EXPECT_FALSE(static_cast<UMenuValue*>(made)->getUseIds());
  made->dropReference();
}

} // namespace
