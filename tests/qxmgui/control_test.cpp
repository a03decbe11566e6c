/*
 * Checks the base behaviour shared by controls: clamped values, dirty tracking, default value
 * clicks, edit and tag notifications, and copying. A minimal control supplies the methods a
 * concrete class must have. Changes go out on two ways, to the listener and to dependents as
 * messages, and edits also reach the editor once the control is attached to a frame.
 */
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct PlainControl : CControl {
  PlainControl(CControlListener* l = nullptr, int32_t t = 7)
      : CControl(CRect(0, 0, 10, 10), l, t) {}
  // Draws nothing but still clears the dirty state, as a real control must after drawing.
  void draw(CDrawContext*) override { setDirty(false); }
  // Goes through the copy constructor, so the copy test sees what the base class copies.
  CBaseObject* newCopy() const override { return new PlainControl(*this); }
};

struct MessageCounter : CBaseObject {
  // Keeps the messages in order and answers them as handled.
  CMessageResult notify(CBaseObject*, CMessage message) override {
    messages.push_back(message);
    return kNotifyHandled;
  }
  size_t count(CMessage m) const { return std::count(messages.begin(), messages.end(), m); }
  std::vector<CMessage> messages;
};

TEST(Control, NewControlDefaults) {
  auto* c = new PlainControl();
  EXPECT_EQ(c->getValue(), 0.f);
  EXPECT_EQ(c->getValueNormalized(), 0.f);
  EXPECT_EQ(c->getDefaultValue(), 0.5f);
  // The old value starts outside the normal range, so it differs from the value 0 and a new
  // control counts as dirty until its first draw.
  EXPECT_EQ(c->getOldValue(), -1.f);
  EXPECT_TRUE(c->isDirty());
  EXPECT_FALSE(c->wantsFocus());
  EXPECT_TRUE(c->isTypeOf("CControl"));
  c->forget();
}

TEST(Control, ValuesAreClampedAndChangesCounted) {
  auto* c = new PlainControl();
  MessageCounter counter;
  c->addDependency(&counter);
  c->setValue(2.f);
  EXPECT_EQ(c->getValue(), 1.f);
  c->setValue(1.f);
  // 2 is clamped to 1 and sends one message. Setting 1 again changes nothing and sends none.
  EXPECT_EQ(counter.count(kMessageValueChanged), 1u);
  c->setMin(20);
  c->setMax(40);
  // Held at 1 before it is scaled, which gives the maximum, 40. In the other direction 25 is (25 -
  // 20) / (40 - 20) = 0.25.
  c->setValueNormalized(1.5f);
  EXPECT_EQ(c->getValue(), 40.f);
  c->setValue(25);
  EXPECT_EQ(c->getValueNormalized(), 0.25f);
  c->forget();
}

TEST(Control, DirtyMarkingOfMinusOne) {
  auto* c = new PlainControl();
  c->setMin(-2);
  c->setValue(-1);
  c->setDirty(true);
  // Dirty is normally marked by an old value of -1. Here the value itself is -1, so that mark
  // would look like no change, and 0 is used instead.
  EXPECT_EQ(c->getOldValue(), 0.f);
  EXPECT_TRUE(c->isDirty());
  c->setDirty(false);
  EXPECT_FALSE(c->isDirty());
  c->forget();
}

TEST(Control, DefaultValueClick) {
  struct Case {
    const char* name;
    int32_t buttons;
    float start;
    bool applies;
    size_t events;
  } cases[] = {
      {"command and shift", kLButton | kControl | kShift, 0.f, true, 3},
      {"right with command", kRButton | kControl, 0.f, false, 0},
      {"already default", kLButton | kControl, 0.5f, true, 0},
      {"plain left", kLButton, 0.f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestListener listener;
    auto* control = new PlainControl(&listener);
    // Setting the value in code sends nothing to the listener, so the events counted below come
    // from the click alone.
    control->setValue(c.start);
    // The click needs the left button with kControl, and an added shift does not matter. It sends
    // begin, value and end. If the default is already set the click is still taken, but nothing is
    // sent.
    EXPECT_EQ(control->checkDefaultValue(c.buttons), c.applies);
    EXPECT_EQ(listener.events.size(), c.events);
    control->forget();
  }
}

TEST(Control, TagChangeAlwaysNotifies) {
  TestListener listener;
  auto* c = new PlainControl(&listener, 3);
  MessageCounter counter;
  c->addDependency(&counter);
  // The tag is already 3. Both notifications are sent nevertheless.
  c->setTag(3);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"tagWill", "tagDid"}));
  EXPECT_EQ(counter.count(kMessageTagWillChange), 1u);
  EXPECT_EQ(counter.count(kMessageTagDidChange), 1u);
  c->forget();
}

TEST(Control, EditOrderWithTheFrame) {
  TestEditor editor;
  FrameFixture f(CRect(0, 0, 100, 100), &editor);
  TestListener listener;
  auto* c = new PlainControl(&listener, 4);
  MessageCounter counter;
  c->addDependency(&counter);
  c->endEdit(); // not attached: listener and dependents still told
  EXPECT_EQ(listener.events, (std::vector<std::string>{"end"}));
  EXPECT_EQ(counter.count(kMessageEndEdit), 1u);
  EXPECT_TRUE(editor.edits.empty());
  // From here on the editor hears of edits too, under the control's tag, and the frame is
  // responsible for releasing the control.
  f.frame->addView(c);
  c->beginEdit();
  c->endEdit();
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 4", "end 4"}));
}

TEST(Control, KeyModifierMapping) {
  struct Case {
    const char* name;
    int32_t key;
    int32_t buttons;
  } cases[] = {
      {"none", 0, 0},           {"shift", 1, kShift},
      {"alt", 2, kAlt},         {"mac control", 4, kApple},
      {"command", 8, kControl}, {"all", 15, kShift | kAlt | kApple | kControl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The names cross over: the command key becomes kControl and the control key of a Mac becomes
    // kApple. 15 is 1 + 2 + 4 + 8, so the bits are mapped independently.
    EXPECT_EQ(CControl::mapQxmKeyModifier(c.key), c.buttons);
  }
}

TEST(Control, CopyKeepsTheSettingsButNoDependents) {
  TestListener listener;
  auto* c = new PlainControl(&listener, 9);
  MessageCounter counter;
  c->addDependency(&counter);
  c->setValue(0.3f);
  auto* copy = static_cast<CControl*>(c->newCopy());
  EXPECT_EQ(copy->getTag(), 9);
  EXPECT_EQ(copy->getValue(), 0.3f);
  EXPECT_EQ(copy->getListener(), &listener);
  // Setting 0.3 on the original has already been counted, so it is dropped before the copy
  // changes.
  counter.messages.clear();
  copy->setValue(0.6f);
  EXPECT_TRUE(counter.messages.empty());
  copy->forget();
  c->forget();
}

} // namespace
} // namespace qxmtest
