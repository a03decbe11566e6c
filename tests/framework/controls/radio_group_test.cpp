// Radio buttons and radio groups on a test canvas: members kept exclusive, the index value
// following the member that is on and the other way round, disabling, the members a group
// control builds from a string list, and the value group's names.
#include "FClass.h"
#include "UBitmap.h"
#include "UBitmapCollection.h"
#include "UCheckBox.h"
#include "URadioGroup.h"
#include "URadioValueGroup.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "USwitch.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
using RadioGroupTest = WindowTest;

// Counts what a command is told.
class Told : public CmObject {
public:
  // Counts value changes only; other messages a value may send are ignored.
  void update(CmObject*, int32 message) override {
    if (message == UValue::kChanged) ++count;
  }
  int32 count = 0;
};

// Three radio buttons (own values 0..1) in a fresh group without a command.
struct Three {
  // Without groupValue the group works on a value of its own. The buttons go into the group before
  // the group goes into the window.
  explicit Three(UWindow* window, UValue* groupValue = nullptr, const bool on[3] = nullptr) {
    group = new URadioGroup(URect(10, 10, 200, 80), "group", groupValue);
    for (int32 i = 0; i < 3; ++i) {
      buttons[i] = new URadioButton(URect(0, 20 * i, 100, 20 * i + 20), nullptr, "r");
      // Switched on before it is added, so that the group meets a member that is already on;
      // setting it afterwards would test a click instead.
      if (on && on[i]) buttons[i]->getValue()->setValue(buttons[i]->getMaximum());
      group->addView(buttons[i]);
    }
    window->addView(group);
  }
  // Bit i stands for button i, so 0b100 means that the third is on and the other two are off. One
  // comparison thus checks both the member that is on and the exclusiveness.
  int32 onMask() const {
    int32 m = 0;
    for (int32 i = 0; i < 3; ++i)
      if (buttons[i]->getControlValue() == buttons[i]->getMaximum()) m |= 1 << i;
    return m;
  }
  // A test that takes the group out of the window also drops its reference; the others leave it to
  // the window.
  URadioGroup* group;
  URadioButton* buttons[3];
};

// The maximum is the last index, 3 - 1 = 2. With the first and last on, the buttons arrive in
// order and the last one wins, giving index 2. Index 0 stands both for no button on and for the
// first.
TEST_F(RadioGroupTest, TheMaximumGrowsAndTheGroupAdoptsTheLastButtonThatArrivesOn) {
  struct Case {
    const char* name;
    bool on[3];
    int32 index;
  };
  const Case cases[] = {{"none on", {false, false, false}, 0},
                        {"first on", {true, false, false}, 0},
                        {"middle on", {false, true, false}, 1},
                        {"first and last on", {true, false, true}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Three t(window, nullptr, c.on);
    EXPECT_EQ(t.group->getMaximum(), 2);
    EXPECT_EQ(t.group->getControlValue(), c.index);
    EXPECT_EQ(t.group->countMembers(), 3);
    // Each case takes its group away again, so the next one starts in an empty window.
    window->removeView(t.group);
    t.group->dropReference();
  }
}

TEST_F(RadioGroupTest, TurningAMemberOnTurnsTheOthersOffAndTellsTheGroupsCommand) {
  UIntValue* v = new UIntValue(0, 2);
  Told told;
  // The command has to be set before the group is built, because the group looks for one when its
  // members arrive.
  v->setCommand(&told, 1, false);
  Three t(window, v);
  deliverChanges();
  EXPECT_EQ(t.onMask(), 0b001) << "with a command the member at the index arrives on";
  t.buttons[2]->toggle(); // a click that is released inside
  deliverChanges();
  EXPECT_EQ(v->getValue(), 2);
  EXPECT_EQ(t.onMask(), 0b100);
  // One message in all: building the group sent none, and the click sent one although two buttons
  // changed.
  EXPECT_EQ(told.count, 1);
  t.buttons[2]->toggle(); // the button that is on stays on
  deliverChanges();
  EXPECT_EQ(t.onMask(), 0b100);
  EXPECT_EQ(told.count, 1);
  window->removeView(t.group);
  t.group->dropReference();
  // The command is a local object, so the value has to let go of it before the test ends.
  v->setCommand(nullptr, 0, false);
  v->dropReference();
}

TEST_F(RadioGroupTest, SettingTheIndexSwitchesTheMembersButNotADisabledOne) {
  Three t(window);
  t.group->setControlValue(1);
  deliverChanges();
  EXPECT_EQ(t.onMask(), 0b010);
  t.buttons[2]->getValue()->setEnabled(false);
  // The member asked for cannot come on, so the one before it is not switched off either and the
  // group is not left empty.
  t.group->setControlValue(2);
  deliverChanges();
  EXPECT_EQ(t.onMask(), 0b010) << "a disabled member is not switched on";
}

// The state travels from the group's value to the members when the changes are delivered, and the
// same way back when it is enabled again.
TEST_F(RadioGroupTest, DisablingTheGroupsValueDisablesEveryMember) {
  Three t(window);
  t.group->getValue()->setEnabled(false);
  deliverChanges();
  EXPECT_FALSE(t.group->isEnabled());
  for (URadioButton* b : t.buttons) EXPECT_FALSE(b->getValue()->isEnabled());
  auto* late = new URadioButton(URect(0, 60, 100, 80), nullptr, "late");
  // No delivery follows: a new member takes on the group's disabled state while it is being added.
  t.group->addView(late);
  EXPECT_FALSE(late->getValue()->isEnabled()) << "a member added to a disabled group";
  t.group->getValue()->setEnabled(true);
  deliverChanges();
  for (URadioButton* b : t.buttons) EXPECT_TRUE(b->getValue()->isEnabled());
}

// Positions count from 0 in the order of adding. A position outside 0 to 2, negative ones
// included, and an unknown tag both give null.
TEST_F(RadioGroupTest, MembersAreFoundByPositionAndTag) {
  Three t(window);
  t.buttons[1]->setTag(42);
  EXPECT_EQ(t.group->memberAt(0), t.buttons[0]);
  EXPECT_EQ(t.group->memberAt(2), t.buttons[2]);
  EXPECT_EQ(t.group->memberAt(3), nullptr);
  EXPECT_EQ(t.group->memberAt(-1), nullptr);
  EXPECT_EQ(t.group->memberWithTag(42), t.buttons[1]);
  EXPECT_EQ(t.group->memberWithTag(7), nullptr);
  // A control whose value is already a member is not counted twice.
  auto* twin = new URadioButton(URect(0, 0, 50, 20), t.buttons[0]->getValue(), "twin");
  t.group->addView(twin);
  EXPECT_EQ(t.group->countMembers(), 3);
}

// With a height of 61 each item gets 61 / 3 = 20 pixels, and the one left over stays unused at the
// bottom.
TEST_F(RadioGroupTest, AGroupControlBuildsOneButtonPerString) {
  struct Case {
    const char* name;
    int32 orientation;
    URect frame;
    URect expected[3];
  };
  // Items share the axis by integer division; across the axis they take the whole frame.
  const Case cases[] = {{"vertical, height 60",
                         URadioGroupControl::kVertical,
                         URect(0, 0, 80, 60),
                         {URect(0, 0, 80, 20), URect(0, 20, 80, 40), URect(0, 40, 80, 60)}},
                        {"horizontal, width 90",
                         URadioGroupControl::kHorizontal,
                         URect(0, 0, 90, 24),
                         {URect(0, 0, 30, 24), URect(30, 0, 60, 24), URect(60, 0, 90, 24)}},
                        {"vertical, height 61",
                         URadioGroupControl::kVertical,
                         URect(0, 0, 80, 61),
                         {URect(0, 0, 80, 20), URect(0, 20, 80, 40), URect(0, 40, 80, 60)}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* texts[] = {"One", "Two", "Three", nullptr};
    UStringListValue* list = new UStringListValue(texts);
    // Set before the control is built: its second button must be on straight after construction,
    // with no change delivered.
    list->setValue(1);
    auto* control = new URadioGroupControl(c.frame, c.orientation, list, nullptr);
    ASSERT_EQ(control->countSubviews(), 3);
    for (int32 i = 0; i < 3; ++i) {
      UControl* m = control->memberAt(i);
      ASSERT_NE(m, nullptr);
      EXPECT_TRUE(m->isTypeOf("URadioButton"));
      EXPECT_STREQ(m->titleString().text(), texts[i]);
      // The button keeps the item's height; its width is sized to mark and title.
      EXPECT_EQ(m->getFrame().left, c.expected[i].left);
      EXPECT_EQ(m->getFrame().top, c.expected[i].top);
      EXPECT_EQ(m->getFrame().bottom, c.expected[i].bottom);
      EXPECT_EQ(m->getControlValue(), i == 1 ? m->getMaximum() : 0)
          << "the member at the index is on";
    }
    window->addView(control);
    deliverChanges();
    // Works from member to list: the button's value changes, the list's index follows to 2, and
    // the member that was on goes off. These buttons run to 100, not to 1 like those in Three.
    control->memberAt(2)->getValue()->getInterface()->setValue(100);
    deliverChanges();
    EXPECT_EQ(list->getValue(), 2);
    EXPECT_EQ(control->memberAt(1)->getControlValue(), 0);
    // The other direction, from the list's index to the members, as when other code sets the list.
    list->setValue(0);
    deliverChanges();
    EXPECT_EQ(control->memberAt(0)->getControlValue(), 100);
    EXPECT_EQ(control->memberAt(2)->getControlValue(), 0);
    window->removeView(control);
    control->dropReference();
    list->dropReference();
  }
}

// Both a missing list and one without strings must give no members; the second would otherwise
// divide the frame's width by 0. A control made with no arguments still has a maximum of 1.
TEST_F(RadioGroupTest, AGroupControlWithoutStringsBuildsNothing) {
  URadioGroupControl none(URect(0, 0, 90, 60), URadioGroupControl::kVertical, nullptr, nullptr);
  EXPECT_EQ(none.countSubviews(), 0);
  UStringListValue* empty = new UStringListValue;
  URadioGroupControl emptyList(URect(0, 0, 90, 60), URadioGroupControl::kHorizontal, empty,
                               nullptr);
  EXPECT_EQ(emptyList.countSubviews(), 0) << "no division by an empty count";
  empty->dropReference();
  URadioGroupControl byDefault;
  EXPECT_EQ(byDefault.getMaximum(), 1);
}

// Given bitmaps, the control makes switches in place of radio buttons. Two items share the width
// of 100, so they start at 0 and 50.
TEST_F(RadioGroupTest, AGroupControlWithBitmapsMakesOnOffSwitches) {
  UBitmapCollection* bitmaps = new UBitmapCollection;
  bitmaps->add(new UBitmap(16, 32));
  bitmaps->add(new UBitmap(16, 32));
  const char* texts[] = {"a", "b", nullptr};
  UStringListValue* list = new UStringListValue(texts);
  URadioGroupControl control(URect(0, 0, 100, 40), URadioGroupControl::kHorizontal, list, bitmaps);
  ASSERT_EQ(control.countSubviews(), 2);
  for (int32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    UControl* m = control.memberAt(i);
    ASSERT_TRUE(m->isTypeOf("USwitch"));
    EXPECT_EQ(static_cast<USwitch*>(m)->getKind(), USwitchBase::kOnOff);
    EXPECT_EQ(m->getFrame().left, 50 * i) << "at the item's top-left corner";
    EXPECT_EQ(m->getFrame().top, 0);
  }
  // Only the test's own references end here. The control is a local object and lives on until the
  // function returns.
  list->dropReference();
  bitmaps->dropReference();
}

// The group ties plain values together without any views. Names are stored as strings of the index
// value, so a control bound to it can list them; a null name is replaced by the number just like
// an empty one.
TEST_F(RadioGroupTest, AValueGroupNamesItsMembersAndKeepsThemExclusive) {
  URadioValueGroup group;
  UIntValue* members[3];
  const char* names[] = {"", "Two", nullptr};
  for (int32 i = 0; i < 3; ++i) {
    members[i] = new UIntValue(0, 1);
    EXPECT_TRUE(group.addMember(members[i], names[i]));
  }
  EXPECT_FALSE(group.addMember(members[1], "again")) << "a member is listed once";
  EXPECT_FALSE(group.addMember(nullptr, "none"));
  UStringListValue* index = group.getIndexValue();
  ASSERT_EQ(index->countStrings(), 3);
  EXPECT_STREQ(index->getString(0), "0") << "an empty name becomes the member's number";
  EXPECT_STREQ(index->getString(1), "Two");
  EXPECT_STREQ(index->getString(2), "2");
  EXPECT_EQ(index->getTag(), 100);
  // The group is the command of its own index value, which is how it hears that a control has
  // chosen another index.
  EXPECT_EQ(index->getCommand(), &group);

  struct Lookup {
    const char* name;
    UValue* expected;
  };
  // A member is found by its number written in full as digits: 1x and the empty string find
  // nothing, nor does 3, one past the last. The names given to members play no part here, while
  // the word index gives the index value.
  const Lookup lookups[] = {{"index", index}, {"1", members[1]}, {"x", nullptr}, {"3", nullptr},
                            {"-1", nullptr},  {"1x", nullptr},   {"", nullptr}};
  for (const Lookup& l : lookups) EXPECT_EQ(group.getValue(l.name), l.expected) << l.name;

  // Delivered before the next member is set, so that the group handles one change at a time: first
  // the index goes to 2, then to 0 with member 2 switched off.
  members[2]->setValue(1);
  deliverChanges();
  EXPECT_EQ(index->getValue(), 2);
  members[0]->setValue(1);
  deliverChanges();
  EXPECT_EQ(index->getValue(), 0);
  EXPECT_EQ(members[2]->getValue(), 0);
  index->getInterface()->setValue(1); // a control bound to "index"
  deliverChanges();
  EXPECT_EQ(members[1]->getValue(), 1);
  EXPECT_EQ(members[0]->getValue(), 0);

  // The copy refers to the same index value and the same members, so releasing it must leave the
  // original working.
  CmObject* copy = group.clone();
  EXPECT_EQ(static_cast<URadioValueGroup*>(copy)->getIndexValue(), index) << "shared";
  EXPECT_EQ(static_cast<URadioValueGroup*>(copy)->countMembers(), 3);
  copy->dropReference();
  for (UIntValue* m : members) m->dropReference();
}

// Checks for each class its name, the types it answers to by name, and that its record can create
// a new object of the same class.
TEST_F(RadioGroupTest, ClassRecords) {
  struct Case {
    const char* name;
    CmObject* object;
    std::vector<const char*> types;
  };
  URadioButton radio(URect(0, 0, 50, 20), nullptr, "r");
  URadioGroup group(URect(0, 0, 50, 50), "g", nullptr);
  URadioGroupControl control;
  URadioValueGroup values;
  const Case cases[] = {
      {"URadioButton", &radio, {"URadioButton", "UCustomRadioButton", "UCheckBoxBase", "UControl"}},
      {"URadioGroup", &group, {"URadioGroup", "UControl"}},
      {"URadioGroupControl", &control, {"URadioGroupControl", "UControl"}},
      {"URadioValueGroup", &values, {"URadioValueGroup", "CmObject"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.object->getClassName(), c.name);
    for (const char* t : c.types) EXPECT_TRUE(c.object->isTypeOf(t)) << t;
    CmObject* made = c.object->getClass()->createInstance();
    ASSERT_NE(made, nullptr) << "registered with a factory";
    EXPECT_STREQ(made->getClassName(), c.name);
    // Made on the heap by the factory, so it is released here, unlike the objects of the table,
    // which are locals.
    made->dropReference();
  }
  EXPECT_TRUE(radio.isRadio());
  EXPECT_FALSE(group.isTypeOf("UCheckBoxBase"));
}

// The right edge of 200 is only a start: the button keeps left, top and bottom and sets its width
// to mark, a gap of 10 and title. Without a title it is one pixel wider than the mark, which makes
// 14 for a mark of 13.
TEST_F(RadioGroupTest, ARadioButtonSizesItselfToMarkAndTitle) {
  URadioButton titled(URect(10, 10, 200, 30), nullptr, "Loop");
  // The framework's mark is 13 wide; the Mac's theme radio button the theme's 15.
  const int32 mark = kWindowsDevice ? 13 : 15;
  EXPECT_EQ(titled.getMarkWidth(), mark);
  // Measured with the scheme's own font, since the width of the text differs between platforms and
  // fonts.
  const int32 title = UFont::getStringWidth(UScheme::getCurrent()->getFont(1), "Loop");
  EXPECT_EQ(titled.getFrame(), URect(10, 10, 10 + mark + 10 + title, 30));
  URadioButton untitled(URect(10, 10, 200, 30), nullptr, "");
  EXPECT_EQ(untitled.getFrame().getWidth(), mark + 1);
}
} // namespace
