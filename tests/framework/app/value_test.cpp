// Values and their kinds: text entry, steps, normalised positions, precisions, fractions,
// durations, colours, lists, defaults and the two kinds of notification (dependents and
// the command object).
#include "CmDate.h"
#include "CmString.h"
#include "CmTime.h"
#include "CmVariant.h"
#include "FClass.h"
#include "FClassRegistry.h"
#include "FHostClassEntry.h"
#include "UFloatValue.h"
#include "UFormatedValue.h"
#include "URationalValue.h"
#include "USecondsValue.h"
#include "UStringValue.h"
#include "ValueTestSupport.h"
#include "ValueText.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The text is copied into a std::string because t ends with this function; it also lets EXPECT_EQ
// compare contents instead of pointers.
std::string text(const UValue& v) {
  FString t;
  v.toString(t);
  return t.text();
}

// A trailing operator applies the number to the current value, so the cases build on each other:
// 10, 10 + 5 = 15, 15 * 2 = 30, 30 / 4 = 7, unchanged for "0/", then 7 - 3 = 4. A leading minus is
// a sign, so "-3" is a plain number clamped to 0. Reordering or inserting cases changes the
// expected values.
TEST(IntValueTest, TextWithOperatorsAppliesToTheCurrentValue) {
  UIntValue* v = new UIntValue(0, 100);
  RecordingCommand* command = new RecordingCommand;
  v->setCommand(command, 7, false);
  struct Case {
    const char* input;
    int32 expected;
  };
  const Case cases[] = {{"10", 10}, {"5+", 15}, {"2*", 30}, {"4/", 7},   {"0/", 7},
                        {"3-", 4},  {"-3", 0},  {"abc", 0}, {"2,5*", 0}, {"150", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    int32 before = command->updates();
    v->getInterface()->setText(c.input);
    EXPECT_EQ(v->getValue(), c.expected);
    // Division by zero leaves the value and tells nobody.
    EXPECT_EQ(command->updates(), before + (std::strcmp(c.input, "0/") == 0 ? 0 : 1));
  }
  v->dropReference();
  command->dropReference();
}

// A position is scaled to the range and rounded: 0.44 gives 4.4 and so 4, 0.46 gives 4.6 and so 5,
// and 0.05 gives 0.5, which goes up to 1.
TEST(IntValueTest, NormalisedPositionsRoundHalfUp) {
  UIntValue* v = new UIntValue(0, 10);
  struct Case {
    float x;
    int32 expected;
  };
  const Case cases[] = {{0.44f, 4}, {0.46f, 5}, {0.f, 0}, {1.f, 10}, {0.05f, 1}};
  for (const Case& c : cases) {
    v->setNormalized(c.x);
    EXPECT_EQ(v->getValue(), c.expected) << c.x;
  }
  v->setValue(5);
  EXPECT_FLOAT_EQ(v->getInterface()->getNormalized(), 0.5f);
  v->dropReference();
}

// A bound takes the value along with it. The maximum 5 pulls the 8 down; the minimum 20 then lies
// above that maximum, so it raises the maximum and the value to 20 instead of leaving an inverted
// range.
TEST(IntValueTest, RangeChangesPullTheValue) {
  UIntValue* v = new UIntValue(0, 10);
  v->setValue(8);
  v->setMax(5);
  EXPECT_EQ(v->getValue(), 5);
  v->setMin(20);
  EXPECT_EQ(v->getMin(), 20);
  EXPECT_EQ(v->getMax(), 20);
  EXPECT_EQ(v->getValue(), 20);
  v->dropReference();
}

TEST(ValueBaseTest, BooleanValueEdges) {
  UValue* v = new UValue;
  EXPECT_EQ(v->getFlags(), 0x201u);
  EXPECT_EQ(v->getStyle(), UValue::kToggle);
  // Unlike UIntValue, which rounds, the base value cuts the fraction off, so nothing short of 1.0
  // switches it on.
  v->setNormalized(0.99f);
  EXPECT_EQ(v->getValue(), 0) << "truncated";
  v->setNormalized(1.0f);
  EXPECT_EQ(v->getValue(), 1);
  EXPECT_EQ(text(*v), "On");
  // The value is on at this point, so reading "on" as no match is visible as a change to 0.
  v->getInterface()->setText("on");
  EXPECT_EQ(v->getValue(), 0) << "only the exact text turns it on";
  v->getInterface()->setText("On");
  EXPECT_EQ(v->getValue(), 1);
  FString yes;
  v->yesNoText(yes);
  EXPECT_STREQ(yes.text(), "Yes");
  EXPECT_EQ(v->getInterface()->getKind(), 0);
  v->dropReference();

  // The constructor takes bounds in the wrong order as they are. Neither bound accepts 5, and
  // clamp settles on 0 rather than 10.
  UIntValue* inverted = new UIntValue(10, 0);
  EXPECT_EQ(inverted->clamp(5), 0) << "the maximum wins";
  inverted->dropReference();
  // A range without width would mean a division by zero; the normalised position is 0 instead.
  UIntValue* empty = new UIntValue(3, 3);
  EXPECT_EQ(empty->getInterface()->getNormalized(), 0.f);
  empty->dropReference();
}

// getText has no size argument and writes at most 127 characters and the terminator, so its
// callers need 128 bytes. getTextSized takes the buffer size, and with a null buffer it reports
// the size needed: 300 characters and the terminator make 301.
TEST(ValueBaseTest, TextBuffersAreBounded) {
  UStringValue* v = new UStringValue(std::string(300, 'x').c_str());
  IValue* i = v->getInterface();
  char buffer[200];
  // The filler has no terminator and does not occur in the text, so bytes that were not written
  // stay recognisable.
  std::memset(buffer, '#', sizeof buffer);
  i->getText(buffer);
  EXPECT_EQ(std::strlen(buffer), 127u);
  int32 size = 0;
  i->getTextSized(nullptr, &size);
  EXPECT_EQ(size, 301);
  char small[10];
  // The size goes in as the room available: 10 bytes hold nine characters and the terminator.
  size = 10;
  i->getTextSized(small, &size);
  EXPECT_STREQ(small, "xxxxxxxxx");
  // A buffer without a size is taken to be the getText buffer, not the whole text.
  std::memset(buffer, '#', sizeof buffer);
  i->getTextSized(buffer, nullptr);
  EXPECT_EQ(std::strlen(buffer), 127u);
  // Index 150 lies inside the array but beyond the 128 bytes of the getText form, so it must still
  // hold the filler.
  EXPECT_EQ(buffer[150], '#');
  v->setText("");
  i->getTextSized(nullptr, &size);
  EXPECT_EQ(size, 1);
  v->dropReference();
}

// Dependents are told through two switches. Immediate notification sends a message within each
// set, otherwise one message waits for the delivery; muting wins over both and loses the changes.
TEST(NotificationTest, DeferredImmediateAndMuted) {
  UIntValue* v = new UIntValue(0, 10);
  RecordingDependent* d = new RecordingDependent(v);
  struct Case {
    const char* name;
    bool immediate;
    bool muted;
    int32 heardBeforeDelivery;
    int32 heardAfterDelivery;
  };
  // Three changes within one message: deferred ones collapse into one delivery.
  const Case cases[] = {{"deferred", false, false, 0, 1},
                        {"immediate", true, false, 3, 3},
                        {"muted", false, true, 0, 0},
                        {"muted immediate", true, true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One value serves the whole table, so a message left over from the previous case is delivered
    // and cleared before the switches are changed.
    deliverDeferred();
    d->messages.clear();
    v->setImmediateNotify(c.immediate);
    v->setNotify(!c.muted);
    // The first set picks whichever of 1 and 2 differs from the current value, so the three calls
    // are three real changes. From 0 or 5 they run 1, 4, 5, which also stays clear of the maximum
    // of 10.
    v->setValue(v->getValue() == 1 ? 2 : 1);
    v->setValue(v->getValue() + 3);
    v->setValue(v->getValue() + 1);
    EXPECT_EQ(d->count(UValue::kChanged), c.heardBeforeDelivery);
    deliverDeferred();
    EXPECT_EQ(d->count(UValue::kChanged), c.heardAfterDelivery);
  }
  // Unmuting does not announce what happened meanwhile.
  d->messages.clear();
  v->setNotify(true);
  deliverDeferred();
  EXPECT_TRUE(d->messages.empty());
  v->dropReference();
  EXPECT_EQ(d->count(UValue::kDestroyed), 1) << "told at once when the value goes";
  d->dropReference();
}

// The plain setters change the value without telling the command; the calls through the interface,
// the steps, setFrom and the reset tell it once. The Notify forms let the caller decide. A step
// that cannot move at the end of the range tells nobody, while an interface set to the same value
// still does.
TEST(NotificationTest, OnlyTheNotifyingOperationsTellTheCommand) {
  struct Case {
    const char* name;
    void (*run)(UIntDefValue& v);
    int32 commandUpdates;
  };
  const Case cases[] = {
      {"setValue", [](UIntDefValue& v) { v.setValue(5); }, 0},
      {"setMin", [](UIntDefValue& v) { v.setMin(2); }, 0},
      {"setNormalized", [](UIntDefValue& v) { v.setNormalized(0.5f); }, 0},
      {"IValue setValue", [](UIntDefValue& v) { v.getInterface()->setValue(5); }, 1},
      {"IValue setValue, same value", [](UIntDefValue& v) { v.getInterface()->setValue(3); }, 1},
      {"IValue setText", [](UIntDefValue& v) { v.getInterface()->setText("4"); }, 1},
      {"setTextNotify without notify",
       [](UIntDefValue& v) { v.getInterface()->setTextNotify("4", false); }, 0},
      {"setValueNotify", [](UIntDefValue& v) { v.getInterface()->setValueNotify(4, true); }, 1},
      {"setValueNotify without",
       [](UIntDefValue& v) { v.getInterface()->setValueNotify(4, false); }, 0},
      {"setNormalizedNotify",
       [](UIntDefValue& v) { v.getInterface()->setNormalizedNotify(0.2f, true); }, 1},
      {"increment", [](UIntDefValue& v) { v.increment(); }, 1},
      {"decrement", [](UIntDefValue& v) { v.decrement(); }, 1},
      {"increment at the maximum",
       [](UIntDefValue& v) {
         // Moving to the maximum with the plain setter tells no command, so the expected 0 speaks
         // for the increment alone. The minimum case below works the same way.
         v.setValue(10);
         v.increment();
       },
       0},
      {"decrement at the minimum",
       [](UIntDefValue& v) {
         v.setValue(0);
         v.decrement();
       },
       0},
      {"setFrom",
       [](UIntDefValue& v) {
         UIntValue other(0, 10);
         other.setValue(9);
         v.setFrom(&other);
       },
       1},
      {"resetToDefault", [](UIntDefValue& v) { v.resetToDefault(); }, 1},
      {"notifyCommand", [](UIntDefValue& v) { v.notifyCommand(); }, 1},
      {"textForValue",
       [](UIntDefValue& v) {
         FString t;
         v.textForValue(8, t);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new value at 3 with the default 6, so the reset has something to change
    // and no case depends on another.
    UIntDefValue* v = new UIntDefValue(0, 10, 6);
    v->setValue(3);
    RecordingCommand* command = new RecordingCommand;
    v->setCommand(command, 0, false);
    c.run(*v);
    EXPECT_EQ(command->updates(), c.commandUpdates);
    v->dropReference();
    command->dropReference();
  }
}

TEST(NotificationTest, TextForValueIsSilentAndLeavesTheValue) {
  UIntValue* v = new UIntValue(0, 100);
  // With immediate notification, a change that was made for the formatting and then undone would
  // show up in the dependent's log, which a single deferred message could not tell apart.
  v->setImmediateNotify(true);
  v->setValue(12);
  RecordingDependent* d = new RecordingDependent(v);
  FString t;
  v->textForValue(42, t);
  EXPECT_STREQ(t.text(), "42");
  v->textForNormalized(0.5f, t);
  EXPECT_STREQ(t.text(), "50");
  EXPECT_EQ(v->getValue(), 12);
  // A mute left behind by the two calls would swallow later announcements of this value.
  EXPECT_FALSE(v->isMuted());
  deliverDeferred();
  EXPECT_TRUE(d->messages.empty());
  d->dropReference();
  v->dropReference();
}

// The log shows the value at the moment of each message. A plain reset tells the command once,
// with the new 6. A wrapped one tells it when the edit opens, still with 3, again after the set
// and once more at the end. With edit messages, BeginEdit comes before the first update and
// EndEdit before the last.
TEST(NotificationTest, ResetOrderWithEditWrap) {
  struct Case {
    const char* name;
    bool wrapped;
    bool sendsEdits;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"plain", false, false, {"update 6 msg 1"}},
      {"wrapped", true, false, {"update 3 msg 1", "update 6 msg 1", "update 6 msg 1"}},
      {"wrapped with edit messages",
       true,
       true,
       {"BeginEdit", "update 3 msg 1", "update 6 msg 1", "EndEdit", "update 6 msg 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntDefValue* v = new UIntDefValue(0, 10, 6);
    v->setValue(3);
    v->setEditWrapped(c.wrapped);
    v->setSendsEdits(c.sendsEdits);
    RecordingCommand* command = new RecordingCommand;
    v->setCommand(command, 0, false);
    EXPECT_TRUE(v->resetToDefault());
    EXPECT_EQ(command->log, c.expected);
    EXPECT_FALSE(v->isEditing());
    // The command sees the value through an edit message; without those messages the pointer stays
    // null.
    EXPECT_EQ(command->lastMessageValue, c.sendsEdits ? v : nullptr);
    v->dropReference();
    command->dropReference();
  }
  // A plain integer value has no default, so the reset reports false instead of choosing a number.
  UIntValue* noDefault = new UIntValue(0, 1);
  EXPECT_FALSE(noDefault->resetToDefault());
  noDefault->dropReference();
}

// new gives one reference and addReference a second. The value takes over one of them without
// adding to the count, and its clone adds its own, which makes 3. Each of the two values releases
// one when it goes, leaving the test's.
TEST(NotificationTest, AnOwnedCommandIsReleasedOnce) {
  RecordingCommand* command = new RecordingCommand;
  command->addReference(); // ours
  UValue* v = new UValue;
  v->setCommand(command, 1, true); // takes over one reference
  UValue* copy = static_cast<UValue*>(v->clone());
  EXPECT_EQ(command->getRefCount(), 3);
  v->dropReference();
  copy->dropReference();
  EXPECT_EQ(command->getRefCount(), 1);
  command->dropReference();
}

// The target lives on the test's stack, so its reference counting is a dummy: addRef and release
// return 1 and nothing gets deleted. valueChanged reads the number back through the interface it
// was handed, as an outside listener would.
class ValueTarget : public IValueTarget {
public:
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  void targetReserved() override {}
  void valueChanged(IValue* value, int32 tag) override {
    lastValue = value->getValue();
    lastTag = tag;
    ++calls;
  }
  int32 lastValue = -1, lastTag = -1, calls = 0;
};

// An outside target takes the place of a command: it hears interface sets with its tag, not plain
// sets, and clearing it leaves getCommand null.
TEST(ValueInterfaceTest, OutsideTargetsAndInterfaceIds) {
  UIntValue* v = new UIntValue(0, 10);
  ValueTarget target;
  v->getInterface()->setTarget(&target, 33);
  v->getInterface()->setValue(4);
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(target.lastValue, 4);
  EXPECT_EQ(target.lastTag, 33);
  v->setValue(5);
  EXPECT_EQ(target.calls, 1) << "a plain setValue does not reach the target";
  void* asValue = nullptr;
  void* asParameter = nullptr;
  TUID id;
  IID_IValue.toTUID(id);
  ASSERT_EQ(v->queryInterface(id, &asValue), kResultOk);
  IID_IParameter.toTUID(id);
  ASSERT_EQ(v->queryInterface(id, &asParameter), kResultOk);
  // Both ids lead to the same interface pointer. Each successful query added a reference, so there
  // are two releases even though the pointers are equal.
  EXPECT_EQ(asValue, asParameter);
  static_cast<IValue*>(asValue)->release();
  static_cast<IValue*>(asParameter)->release();
  // The value lets go of the target while the stack object is still there.
  v->getInterface()->setTarget(nullptr, 0);
  EXPECT_EQ(v->getCommand(), nullptr);
  v->dropReference();
}

// Each listed class can be created by name alone and tells a host its kind: 1 for those working on
// an integer, including the list with its index, 2 for the float values, 3 for text, and 0 for the
// base value and the rational.
TEST(ValueInterfaceTest, HostClassesAndRegistryFactories) {
  struct Case {
    const char* className;
    int32 kind;
  };
  const Case cases[] = {{"UValue", 0},           {"UIntValue", 1},      {"UIntDefValue", 1},
                        {"UFloatValue", 2},      {"UFloatDefValue", 2}, {"UStringValue", 3},
                        {"UStringListValue", 1}, {"URationalValue", 0}, {"USecondsValue", 1},
                        {"UDateValue", 1},       {"UColorValue", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    CmObject* o = FClassRegistry::instance()->createObject(c.className);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isTypeOf("UValue"));
    IValue* i = UValue::getValueInterface(o);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->getKind(), c.kind);
    // getValueInterface adds a reference of its own, separate from the one that came with
    // createObject, so both are given back.
    i->release();
    o->dropReference();
  }
}

namespace {
// A value class that a registered wrapper answers for, and the text value standing in for
// it, which counts its destructions.
class WrappedTestValue : public UValue {
  CM_DECLARE_CLASS
};
// No wrapper is registered under this name; the child has to be answered by the one registered for
// its parent.
class WrappedTestChild : public WrappedTestValue {
  CM_DECLARE_CLASS
};
class UnansweredTestValue : public UValue {
  CM_DECLARE_CLASS
};
// The count runs on for the whole program, so the test compares it with the number it read before
// the call.
int gStandInsGone = 0;
class CountedStandIn : public UStringValue {
public:
  ~CountedStandIn() override { ++gStandInsGone; }
};
CmObject* standInFor(CmObject*) { return new CountedStandIn; }
// A plain CmObject is not a value, so this wrapper answers without having an interface to offer.
CmObject* noValueFor(CmObject*) { return new CmObject; }
void registerTestWrappers() {
  // The static initialiser runs once, so repeating the test in one process does not register the
  // same names a second time. ASSERT_TRUE needs a function returning void, which is why the result
  // is not returned.
  static const bool registered = FHostClasses::registerWrapper("WrappedTestValue", standInFor) &&
                                 FHostClasses::registerWrapper("UnansweredTestValue", noValueFor);
  ASSERT_TRUE(registered);
}
} // namespace

CM_DEFINE_CLASS(WrappedTestValue, UValue, nullptr, 0)
CM_DEFINE_CLASS(WrappedTestChild, WrappedTestValue, nullptr, 0)
CM_DEFINE_CLASS(UnansweredTestValue, UValue, nullptr, 0)

TEST(ValueInterfaceTest, AWrapperOfTheClassAnswersWithOneReferenceForTheCaller) {
  registerTestWrappers();
  struct Case {
    CmObject* object;
    bool answered;
  };
  WrappedTestValue wrapped;
  WrappedTestChild child;
  UnansweredTestValue unanswered;
  const Case cases[] = {{&wrapped, true}, {&child, true}, {&unanswered, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object->getClassName());
    const int gone = gStandInsGone;
    IValue* i = UValue::getValueInterface(c.object);
    if (!c.answered) {
      // The wrapper has no value to give: nothing, not the object's own table.
      EXPECT_EQ(i, nullptr);
      continue;
    }
    ASSERT_NE(i, nullptr);
    EXPECT_NE(i, static_cast<UValue*>(c.object)->getInterface());
    EXPECT_EQ(i->getKind(), 3); // the text stand-in's, not the boolean value's 0
    EXPECT_EQ(gStandInsGone, gone);
    i->release(); // the caller's reference was the last
    EXPECT_EQ(gStandInsGone, gone + 1);
  }
  // A value without a wrapper still gives its own table.
  UValue plain;
  IValue* own = UValue::getValueInterface(&plain);
  EXPECT_EQ(own, plain.getInterface());
  // This gives back the reference taken for the caller; the stack object keeps its own until the
  // end of the test.
  if (own) own->release();
}

// Precision -1 writes as many decimals as the number needs; from 0 up it is a fixed number of
// decimals, rounded. A result that rounds to zero loses its minus sign: -0.04 with one decimal is
// "0.0", while -0.06 is "-0.1".
TEST(FloatValueTest, PrecisionsAndSteps) {
  struct TextCase {
    int32 precision;
    float value;
    const char* expected;
  };
  const TextCase texts[] = {{-1, 2.5f, "2.5"},    {-1, 2.0f, "2"},    {-1, 2.25f, "2.25"},
                            {2, -0.001f, "0.00"}, {0, 3.7f, "4"},     {4, 0.5f, "0.5000"},
                            {1, -0.04f, "0.0"},   {1, -0.06f, "-0.1"}};
  for (const TextCase& c : texts) {
    UFloatValue* v = new UFloatValue(-10.f, 10.f);
    v->setPrecision(c.precision);
    v->setFloat(c.value);
    EXPECT_EQ(text(*v), c.expected) << c.precision << " " << c.value;
    v->dropReference();
  }
  struct StepCase {
    int32 precision;
    float step;
  };
  // One and two decimals step by their last digit, 0.1 and 0.01. Negative precisions step by 0.01,
  // and 0 and 4 step by 1.
  const StepCase steps[] = {{1, 0.1f}, {2, 0.01f}, {-1, 0.01f}, {-5, 0.01f}, {0, 1.f}, {4, 1.f}};
  for (const StepCase& c : steps) {
    UFloatValue* v = new UFloatValue(0.f, 100.f);
    v->setPrecision(c.precision);
    v->setFloat(50.f);
    v->increment();
    EXPECT_FLOAT_EQ(v->getFloat(), 50.f + c.step) << c.precision;
    v->dropReference();
  }
  UFloatValue* v = new UFloatValue(0.f, 1.f);
  v->setPrecision(1);
  // 0.95 plus the step of 0.1 would leave the range.
  v->setFloat(0.95f);
  v->increment();
  EXPECT_FLOAT_EQ(v->getFloat(), 1.0f) << "clamped from 1.05";
  v->dropReference();
}

// The operators work as for integers but keep fractions, and a comma counts as a decimal point: 10
// + 2.5 = 12.5, times 2 = 25, divided by 4 = 6.25, less 0.25 = 6. The cases run on one value and
// depend on their order. An exponent is read too, and 1e9 is then clamped to 100.
TEST(FloatValueTest, TextOperatorsInFloatingArithmetic) {
  UFloatValue* v = new UFloatValue(0.f, 100.f);
  RecordingCommand* command = new RecordingCommand;
  v->setCommand(command, 0, false);
  struct Case {
    const char* input;
    float expected;
  };
  const Case cases[] = {{"10", 10.f},  {"2,5+", 12.5f}, {"2*", 25.f}, {"4/", 6.25f},
                        {"0/", 6.25f}, {"0.25-", 6.f},  {"x", 0.f},   {"1e9", 100.f}};
  for (const Case& c : cases) {
    v->getInterface()->setText(c.input);
    EXPECT_FLOAT_EQ(v->getFloat(), c.expected) << c.input;
  }
  // Eight texts give seven updates, because the division by zero is dropped without telling the
  // command.
  EXPECT_EQ(command->updates(), 7);
  EXPECT_EQ(v->getInterface()->getKind(), 2);
  v->dropReference();
  command->dropReference();
}

TEST(FloatValueTest, FromRationalDefaultAndAttributes) {
  URationalValue* r = new URationalValue;
  r->set(3, 2);
  UFloatValue* f = new UFloatValue(0.f, 10.f);
  // A float value takes the quotient of a rational, 3 / 2 = 1.5, not its packed integer.
  f->setFrom(r);
  EXPECT_FLOAT_EQ(f->getFloat(), 1.5f);
  UFloatDefValue* d = new UFloatDefValue(0.f, 1.f, 0.25f);
  d->setFloat(0.75f);
  int32 truncated = -1;
  // The integer form of the default cuts 0.25 down to 0, but the reset works with the float and
  // restores 0.25.
  EXPECT_TRUE(d->getDefault(truncated));
  EXPECT_EQ(truncated, 0);
  EXPECT_TRUE(d->resetToDefault());
  EXPECT_FLOAT_EQ(d->getFloat(), 0.25f);
  // A new minimum above the maximum raises the maximum and the value follows.
  f->setFloatMin(20.f);
  EXPECT_FLOAT_EQ(f->getFloatMax(), 20.f);
  EXPECT_FLOAT_EQ(f->getFloat(), 20.f);
  r->dropReference();
  f->dropReference();
  d->dropReference();
}

// Numerator and denominator are read as integers, so "2,5/1" stops at the comma and gives 2/1. A
// numerator of 0 becomes 1, and a missing or zero denominator becomes 1 as well. All five texts
// tell the command, corrected or not.
TEST(RationalValueTest, TextsAndPacking) {
  struct Case {
    const char* input;
    int32 numerator;
    int32 denominator;
  };
  const Case cases[] = {{"3/4", 3, 4}, {"2,5/1", 2, 1}, {"0/4", 1, 4}, {"7", 7, 1}, {"5/0", 5, 1}};
  URationalValue* r = new URationalValue;
  RecordingCommand* command = new RecordingCommand;
  r->setCommand(command, 0, false);
  for (const Case& c : cases) {
    r->getInterface()->setText(c.input);
    EXPECT_EQ(r->getNumerator(), c.numerator) << c.input;
    EXPECT_EQ(r->getDenominator(), c.denominator) << c.input;
  }
  EXPECT_EQ(command->updates(), 5);
  r->set(-3, 4);
  EXPECT_EQ(text(*r), "-3/4");
  // Two minus signs cancel out, so the text shows 3/4.
  r->set(-3, -4);
  EXPECT_EQ(text(*r), "3/4");
  r->set(3, 4);
  // The integer form packs the numerator into the upper 16 bits and the denominator into the
  // lower: 3 * 65536 + 4 = 196612. Setting 1/1 first makes sure that setValue really unpacks it.
  EXPECT_EQ(r->getValue(), 196612);
  r->set(1, 1);
  r->setValue(196612);
  EXPECT_EQ(text(*r), "3/4");
  // A step adds one to the numerator and leaves the fraction unreduced, hence 4/4 and not 1/1.
  r->increment();
  EXPECT_EQ(text(*r), "4/4");
  r->setOptions(URationalValue::kPositiveOnly);
  // With positive numbers required, the numerator -2 is raised to 1 and the denominator 5 stays.
  r->set(-2, 5);
  EXPECT_EQ(text(*r), "1/5");
  r->set(-2, -5);
  EXPECT_EQ(text(*r), "-2/1");
  r->dropReference();
  command->dropReference();
}

// 3725 seconds are 1 * 3600 + 2 * 60 + 5. Mode 0 writes the hours even when they are zero, mode 1
// leaves them out for 65 seconds, and mode 2 folds them into the minutes, 60 + 2 = 62.
TEST(SecondsValueTest, ClockTextsAndParsing) {
  struct Case {
    int32 seconds;
    int32 mode;
    const char* expected;
  };
  const Case cases[] = {{3725, 0, "01:02:05"},
                        {3725, 1, "01:02:05"},
                        {3725, 2, "62:05"},
                        {65, 1, "01:05"},
                        {65, 0, "00:01:05"}};
  for (const Case& c : cases) {
    FString t;
    USecondsValue::formatSeconds(c.seconds, c.mode, t);
    EXPECT_STREQ(t.text(), c.expected) << c.seconds << " mode " << c.mode;
  }
  struct Parse {
    const char* input;
    int32 expected;
  };
  // Parsing goes by the number of parts: one is seconds, two are minutes and seconds, so "1:2"
  // gives 62 without needing two digits, and three start with hours. Text without a number gives
  // 0.
  const Parse parses[] = {{"1:2", 62}, {"90", 90}, {"none", 0}, {"1:00:01", 3601}};
  USecondsValue* v = new USecondsValue(1);
  for (const Parse& p : parses) {
    v->getInterface()->setText(p.input);
    EXPECT_EQ(v->getValue(), p.expected) << p.input;
  }
  v->dropReference();
}

// A leading # means hexadecimal in either case, with red highest: 255 * 65536 + 128 * 256 =
// 16744448. Without it the number is decimal. The empty text, a lone # and "-1" come after 255 and
// leave the value there, so their place in the table matters.
TEST(ColorValueTest, TextForms) {
  UColorValue* v = new UColorValue;
  struct Case {
    const char* input;
    int32 expected;
  };
  const Case cases[] = {{"#FF8000", 16744448}, {"255", 255},         {"", 255}, {"#", 255},
                        {"-1", 255},           {"#00ff00", 0x00FF00}};
  v->setValue(1);
  for (const Case& c : cases) {
    v->getInterface()->setText(c.input);
    EXPECT_EQ(v->getValue(), c.expected) << c.input;
  }
  v->setValue(255);
  EXPECT_EQ(text(*v), "#0000FF");
  v->dropReference();
}

// The start day is read from the value itself, so the test does not depend on the date it runs on.
// A step is one day, and unreadable text leaves the day reached.
TEST(DateValueTest, StartsTodaySteppedAndKeepsOnBadText) {
  UDateValue* v = new UDateValue(0);
  EXPECT_TRUE(v->isStepped());
  int32 today = v->getValue();
  EXPECT_GT(today, v->getMin());
  v->increment();
  EXPECT_EQ(v->getValue(), today + 1);
  v->getInterface()->setText("not a date at all");
  EXPECT_EQ(v->getValue(), today + 1);
  v->dropReference();
}

TEST(StringListValueTest, ListChangesKeepTheSelection) {
  // The list has no count argument; the null pointer marks its end, and the three strings give the
  // range 0 to 2.
  const char* colours[] = {"red", "green", "blue", nullptr};
  UStringListValue* v = new UStringListValue(colours);
  EXPECT_EQ(v->getMin(), 0);
  EXPECT_EQ(v->getMax(), 2);
  v->setValue(1);
  // Prepending moves the index from 1 to 2 along with the string, so green stays selected.
  // insertAt below leaves the index at 2, where red now stands in black, white, red, green, blue.
  v->prependString("white");
  EXPECT_EQ(v->getValue(), 2);
  EXPECT_EQ(text(*v), "green");
  EXPECT_TRUE(v->insertAt(0, "black"));
  EXPECT_EQ(v->getValue(), 2);
  EXPECT_EQ(text(*v), "red");
  // Positions outside the list are refused and reading one gives null. An emptied list has the
  // range -1 to -1, so no index points at a string.
  EXPECT_FALSE(v->insertAt(9, "grey"));
  EXPECT_FALSE(v->removeAt(-1));
  EXPECT_EQ(v->getString(9), nullptr);
  v->removeAll();
  EXPECT_EQ(v->getMin(), -1);
  EXPECT_EQ(v->getMax(), -1);
  EXPECT_EQ(text(*v), "");
  v->dropReference();
}

// Text selects the string equal to it. An unknown text changes nothing and, unlike in the numeric
// values, tells no command, so the count stays at 1.
TEST(StringListValueTest, TextSelectsAndInterface) {
  const char* colours[] = {"red", "green", "blue", nullptr};
  UStringListValue* v = new UStringListValue(colours);
  RecordingCommand* command = new RecordingCommand;
  v->setCommand(command, 0, false);
  v->getInterface()->setText("blue");
  EXPECT_EQ(v->getValue(), 2);
  EXPECT_EQ(command->updates(), 1);
  v->getInterface()->setText("grey");
  EXPECT_EQ(v->getValue(), 2);
  EXPECT_EQ(command->updates(), 1);
  TUID id;
  IID_IStringList.toTUID(id);
  void* obj = nullptr;
  ASSERT_EQ(v->queryInterface(id, &obj), kResultOk);
  IStringList* list = static_cast<IStringList*>(obj);
  EXPECT_EQ(list->count(), 3);
  EXPECT_TRUE(list->contains("green"));
  EXPECT_TRUE(list->setString(0, "pink"));
  // Index 3 is one past the last string; setString replaces and does not append.
  EXPECT_FALSE(list->setString(3, "x"));
  EXPECT_STREQ(list->getString(0), "pink");
  list->release();
  // The list is now pink, green, blue, which is not sorted. orange goes in front of pink, the
  // first string that sorts after it.
  v->insertSorted("orange");
  EXPECT_STREQ(v->getString(0), "orange");
  UStringListValue* copy = static_cast<UStringListValue*>(v->clone());
  EXPECT_EQ(copy->countStrings(), 4);
  v->dropReference();
  // The original is gone by now, so the copy has to hold strings of its own.
  EXPECT_STREQ(copy->getString(3), "blue");
  copy->dropReference();
  command->dropReference();
}

// Dependents hear of differences, the command hears of actions. Setting the same text is silent
// for both, changeText tells the command although nothing differs, and a plain setText with new
// text reaches the dependents alone.
TEST(StringValueTest, SameTextAnnouncesNothingButChangeTextTellsTheCommand) {
  UStringValue* v = new UStringValue("abc");
  v->setImmediateNotify(true);
  RecordingDependent* d = new RecordingDependent(v);
  RecordingCommand* command = new RecordingCommand;
  v->setCommand(command, 0, false);
  v->setText("abc");
  EXPECT_TRUE(d->messages.empty());
  v->changeText("abc");
  EXPECT_TRUE(d->messages.empty());
  EXPECT_EQ(command->updates(), 1);
  v->setText("def");
  EXPECT_EQ(d->count(UValue::kChanged), 1);
  EXPECT_EQ(command->updates(), 1);
  d->dropReference();
  v->dropReference();
  command->dropReference();
}

} // namespace

namespace {
// A variant passed into a value: integers by their low 32 bits and doubles (toward zero) as
// the plain integer setter, which tells no command; a float value takes a double as its
// float; texts and other values go through the value interface's text setter, which does.
TEST(VariantIntoValueTest, EachKindTakesItsSetter) {
  // The upper half of this number holds a single 1, so its low 32 bits are 5. Clamping the full
  // number instead would give 100.
  CmVariant huge(int64(0x100000005LL));
  CmVariant negative(-3.9);
  CmVariant digits("42");
  CmVariant noText;
  noText.setString(nullptr, false);
  CmVariant stringObject;
  // The true hands the new string object over to the variant, so the test has no reference to
  // drop.
  stringObject.setObject(new CmString("17"), true);
  CmVariant empty;
  struct Case {
    const char* name;
    const CmVariant* variant;
    int32 expected;
    int32 commandUpdates;
  };
  const Case cases[] = {
      {"integer, low 32 bits", &huge, 5, 0},
      {"double toward zero", &negative, -3, 0},
      {"text through the interface", &digits, 42, 1},
      {"null text as the empty text", &noText, 0, 1},
      {"string object by its text", &stringObject, 17, 1},
      {"empty variant: no text form, the empty text", &empty, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(-100, 100);
    // Starting at 9 makes the expected zeros visible as changes, and the range -100 to 100 lets
    // the other results through unclamped.
    v->setValue(9);
    RecordingCommand* command = new RecordingCommand;
    v->setCommand(command, 1, false);
    c.variant->toValue(*v);
    EXPECT_EQ(v->getValue(), c.expected);
    EXPECT_EQ(command->updates(), c.commandUpdates);
    v->dropReference();
    command->dropReference();
  }
  UFloatValue* f = new UFloatValue(0.f, 10.f);
  const CmVariant fraction(2.75);
  fraction.toValue(*f);
  EXPECT_FLOAT_EQ(f->getFloat(), 2.75f);
  f->dropReference();
  UStringValue* s = new UStringValue("old");
  // The null text replaces "old" with the empty text instead of leaving the value alone.
  noText.toValue(*s);
  EXPECT_EQ(text(*s), "");
  s->dropReference();
}
} // namespace

namespace {
// A formatted value shows its integer through the value text of its kind; a time value
// reads dates and times back and spans the whole 32-bit range.
TEST(FormatedValueTest, ShowsTheTextOfItsKind) {
  struct Case {
    int32 kind;
    int32 value;
    const char* text;
  };
  // The kind picks the formatting, and -1 is the bare number. 1025 / 1024 is shown as 1.00 KB, and
  // 3661 seconds lose their last second in "1 hour, 1 minute". Kind 7 has no text and gives an
  // empty one.
  const Case cases[] = {
      {-1, 42, "42"},
      {0, 44100, "44.100 kHz"},
      {1, 2, "Stereo"},
      {2, 24, "24 bit"},
      {3, 128000, "128 kBit/s"},
      {4, 1025, "1.00 KB"},
      {6, 3661, "1 hour, 1 minute"},
      {7, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    UFormatedValue* v = new UFormatedValue(c.kind, 0, 1000000);
    v->setValue(c.value);
    EXPECT_EQ(text(*v), c.text);
    CmObject* copy = v->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(text(*static_cast<UFormatedValue*>(copy)), c.text) << "the copy keeps the kind";
    copy->release();
    CmTime time;
    // None of the kinds in this table holds a time, so getTime refuses.
    EXPECT_FALSE(v->getTime(time));
    v->dropReference();
  }
}

TEST(FormatedValueTest, ATimeValueReadsItsOwnText) {
  // Kind 5 ignores the range 0 to 10 given here and takes the symmetric 32-bit range instead,
  // since a time would not fit into the narrow one.
  UFormatedValue* v = new UFormatedValue(5, 0, 10);
  EXPECT_EQ(v->getMin(), -2147483647);
  EXPECT_EQ(v->getMax(), 2147483647);
  EXPECT_TRUE(v->isTypeOf("UIntValue"));
  EXPECT_STREQ(v->getClassName(), "UFormatedValue");
  // 14 March 2007, 10:30: past 1969, so beyond the signed range of the seconds.
  const CmTime when(CmDate(14, 3, 2007), 10, 30, 0);
  v->setTime(when);
  CmTime back;
  ASSERT_TRUE(v->getTime(back));
  EXPECT_EQ(back.getValue(), when.getValue());
  FString expected;
  // The expected text comes from the formatter itself, so the test is not tied to one way of
  // writing dates.
  FormatDateTime(expected, when.getValue());
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(text(*v), expected.text());
  RecordingCommand* command = new RecordingCommand;
  v->setCommand(command, 1, false);
  // The plain set moves the value away from the time without telling the command, so the text has
  // to bring the time back and accounts for the single update.
  v->setValue(0);
  v->getInterface()->setText(expected.text());
  ASSERT_TRUE(v->getTime(back));
  EXPECT_EQ(back.getValue(), when.getValue());
  EXPECT_EQ(command->updates(), 1);
  // A text that is no date leaves the time; the command hears of the set all the same.
  v->getInterface()->setText("no date at all");
  ASSERT_TRUE(v->getTime(back));
  EXPECT_EQ(back.getValue(), when.getValue());
  EXPECT_EQ(command->updates(), 2);
  v->dropReference();
  command->dropReference();
}
} // namespace
