/*
 * Drives an option menu inside a frame whose platform layer is scripted. Each test gets a new
 * editor, frame and listener, and menu() adds a menu with tag 4. The test fills it, acts by value,
 * key or mouse, then checks the chosen entry and the recorded calls. A popup's answer must be set
 * before the press, because the choice is made during that call.
 */
#include "TestViews.h"
#include "controls/COptionMenu.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct MenuTest : ::testing::Test {
  // Declared before f, which takes its address: members are built in this order and destroyed in
  // reverse.
  TestEditor editor;
  FrameFixture f{CRect(0, 0, 300, 300), &editor};
  TestListener listener;
  COptionMenu* menu(int32_t style = 0) {
    auto* m = new COptionMenu(CRect(10, 10, 110, 30), &listener, 4, nullptr, nullptr, style);
    f.frame->addView(m);
    return m;
  }
};

TEST_F(MenuTest, ShowsTheFirstEntryBeforeAnyValue) {
  COptionMenu* m = menu();
  m->addEntry("One");
  m->addEntry("Two");
  auto* context = new RecordingDrawContext(CRect(0, 0, 300, 300));
  m->draw(context);
  const auto texts = context->callsOf("drawString");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "One");
  context->forget();
  EXPECT_TRUE(m->addEntry("-", -1, CMenuItem::kChecked)->isSeparator());
}

// An empty menu reported 2^64 as its maximum.
TEST_F(MenuTest, EmptyMenuRange) {
  COptionMenu* m = menu();
  EXPECT_EQ(m->getMax(), 0.f);
  EXPECT_EQ(m->getCurrent(), nullptr);
  m->setValue(0);
  EXPECT_EQ(m->getCurrentIndex(true), -1);
  m->addEntry("a");
  m->addEntry("b");
  m->addEntry("c");
  EXPECT_EQ(m->getMax(), 2.f);
  // Three entries give a maximum of 2, so 2.7 and 3 both end at 2, and the value reads back whole.
  m->setValue(2.7f);
  EXPECT_EQ(m->getCurrentIndex(true), 2);
  EXPECT_EQ(m->getValue(), 2.f);
  m->setValue(3.f);
  EXPECT_EQ(m->getValue(), 2.f);
}

TEST_F(MenuTest, KeysSkipTitles) {
  COptionMenu* m = menu();
  m->addEntry("Header", -1, CMenuItem::kTitle);
  m->addEntry("a");
  m->addEntry("b");
  QxmKeyCode up = key(12), down = key(14);
  m->setValue(1);
  EXPECT_EQ(m->onKeyDown(up), 1);
  EXPECT_EQ(m->getValue(), 1.f);
  m->setValue(0);
  EXPECT_EQ(m->onKeyDown(down), 1);
  EXPECT_EQ(m->getValue(), 1.f);
  // Up from 1 would land on the title at 0, so it changed nothing and left no edit; this pair
  // comes from Down.
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 4", "end 4"}));
}

TEST_F(MenuTest, SeparatorIndexes) {
  COptionMenu* m = menu();
  m->addEntry("a");
  m->addSeparator();
  m->addEntry("c");
  // Without separators "c" is entry 1; counting them it is entry 2, and index 1 is the separator,
  // which is refused.
  EXPECT_TRUE(m->setCurrent(1, false));
  EXPECT_EQ(m->getCurrentIndex(true), 2);
  EXPECT_EQ(m->getCurrentIndex(false), 1);
  EXPECT_EQ(m->getValue(), 0.f);
  EXPECT_FALSE(m->setCurrent(1, true));
  m->setPrefixNumbers(3);
  m->setPrefixNumbers(5);
  m->setPrefixNumbers(-1);
  EXPECT_EQ(m->getPrefixNumbers(), 3);
}

TEST_F(MenuTest, PopupChoosesInASubMenu) {
  COptionMenu* m = menu();
  auto* sub = new COptionMenu();
  sub->addEntry("x");
  sub->addEntry("y");
  m->addEntry(sub, "More");
  sub->forget(); // the item holds it
  m->addEntry("z");
  f.platform->menuAnswer = PlatformOptionMenuResult{sub, 1};
  CPoint p(20, 20);
  EXPECT_EQ(f.frame->onMouseDown(p, kLButton), kMouseHandledNoMoreEvents);
  // The choice fell in the submenu, so the outer menu reports its own unchanged 0.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "value 0.000000", "end"}));
  int32_t index = -1;
  EXPECT_EQ(m->getLastItemMenu(index), sub);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(sub->getValue(), 1.f);
  EXPECT_EQ(m->getValue(), 0.f);

  f.platform->offersMenu = false;
  listener.events.clear();
  EXPECT_FALSE(m->popup());
  EXPECT_EQ(m->getLastItemMenu(index), nullptr);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(MenuTest, MultipleCheckTogglesAndFreeMenusPopUp) {
  COptionMenu* m = menu(COptionMenu::kMultipleCheckStyle);
  m->addEntry("a");
  m->addEntry("b");
  m->setValue(1);
  EXPECT_TRUE(m->isCheckEntry(1));
  // In this style setting a value flips that entry's check, so 1 set twice ends unchecked.
  m->setValue(1);
  EXPECT_FALSE(m->isCheckEntry(1));

  auto* loose = new COptionMenu();
  loose->addEntry("p");
  f.platform->menuAnswer = PlatformOptionMenuResult{loose, 0};
  EXPECT_TRUE(loose->popup(f.frame, CPoint(50, 50)));
  // The menu is attached to the frame just for the popup; afterwards the creator's reference is
  // the one left.
  EXPECT_FALSE(loose->isAttached());
  EXPECT_EQ(loose->getNbReference(), 1);
  loose->forget();
}

} // namespace
} // namespace qxmtest
