// The control base without a display: value binding and sharing, the wheel, enabling,
// focus, reset to default, tooltips through the window's controller, click handlers and
// the class records.
#include "FClassRegistry.h"
#include "FMessage.h"
#include "GEditModifierPool.h"
#include "IController.h"
#include "UControl.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
// A control that counts how often it is drawn.
class CountingControl : public UControl {
public:
  using UControl::UControl;
  // Counts before passing on to the base, so the drawing itself stays that of UControl. The tests
  // set the count back to zero once a control is in the window and read it after deliverChanges.
  bool drawSubviews(const URect& update) override {
    ++draws;
    return UControl::drawSubviews(update);
  }
  int32 draws = 0;
};

// A command object that counts what its value tells it.
class CountingCommand : public CmObject {
public:
  // Messages other than kChanged are ignored, so the count is the number of change notices and
  // nothing else.
  void update(CmObject*, int32 message) override {
    if (message == UValue::kChanged) ++told;
  }
  int32 told = 0;
};

// Hands the message straight to the control, so no window or display is needed. The answer is the
// control's own: 1 when it took the wheel, 0 when it refused.
int32 wheel(UControl* control, int32 distance) {
  FMessage m("Wheel");
  m.setInt("Distance", distance);
  return control->handleMessage(m);
}

using ControlTest = WindowTest;

TEST_F(ControlTest, TwoControlsOfOneValueBothFollowIt) {
  // The test holds one reference from new, and each control bound to the value takes its own. The
  // test therefore has to drop only the one it made.
  UIntValue* value = new UIntValue(0, 100);
  auto* a = new CountingControl(URect(10, 10, 60, 30), "a", value);
  auto* b = new CountingControl(URect(10, 40, 60, 60), "b", value);
  window->addView(a);
  window->addView(b);
  // Zeroed after addView, so that a draw caused by adding the views cannot satisfy the checks
  // below.
  a->draws = b->draws = 0;
  a->setControlValue(40);
  deliverChanges();
  // Only a was set; b reads 40 because both ask the same value object.
  EXPECT_EQ(b->getControlValue(), 40);
  EXPECT_GE(a->draws, 1);
  EXPECT_GE(b->draws, 1);

  // The enabled state lies in the shared value too, so switching it off through a must show in b,
  // both as a view and as a control.
  a->setControlEnabled(false);
  deliverChanges();
  EXPECT_FALSE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(b->isControlEnabled());
  value->dropReference();
}

TEST_F(ControlTest, EnablingSubviewsGoesThroughTheValue) {
  UIntValue* value = new UIntValue(0, 100);
  auto* group = new UView(URect(0, 0, 100, 100), "group");
  auto* inside = new CountingControl(URect(0, 0, 50, 20), "inside", value);
  auto* outside = new CountingControl(URect(0, 200, 50, 220), "outside", value);
  group->addView(inside);
  window->addView(group);
  // This control is not in the group, so disabling the group can reach it only by way of the
  // shared value.
  window->addView(outside);
  group->enableSubviews(false);
  deliverChanges();
  EXPECT_FALSE(value->isEnabled());
  EXPECT_FALSE(outside->isEnabled());
  value->dropReference();
}

TEST_F(ControlTest, AFocusedControlWhoseValueIsDisabledLosesTheFocus) {
  // Without a value given, the control makes one of its own, which is why getValue can be used
  // below.
  auto* c = new CountingControl(URect(10, 10, 60, 30), "c", nullptr);
  c->setWantsFocus(true);
  window->addView(c);
  window->setFocusView(c);
  // The value is disabled directly, not through the control, so the control must learn of it from
  // the change notice and give up the focus then.
  c->getValue()->setEnabled(false);
  deliverChanges();
  EXPECT_EQ(window->getFocusView(), nullptr);
}

TEST_F(ControlTest, ConstructorsBindTheirValues) {
  // The numbers are start, minimum and maximum: a start of 500 in the range 0 to 200 is cut to
  // 200.
  UControl clamped(URect(0, 0, 10, 10), "c", 500, 0, 200);
  EXPECT_EQ(clamped.getControlValue(), 200);
  EXPECT_EQ(clamped.getMaximum(), 200);
  UControl own(URect(0, 0, 10, 10), "c", nullptr);
  EXPECT_EQ(own.getMinimum(), 0);
  EXPECT_EQ(own.getMaximum(), 100);
  // The sixth number is the default. It is separate from the start, so the value begins at 5 and
  // getDefault answers 7.
  UControl withDefault(URect(0, 0, 10, 10), "c", 5, 0, 10, 7);
  int32 d = 0;
  ASSERT_TRUE(withDefault.getValue()->getDefault(d));
  EXPECT_EQ(d, 7);

  UIntValue* disabled = new UIntValue(0, 10);
  // Disabled before any control is bound, so the control has to take over the state in its
  // constructor and cannot wait for a change.
  disabled->setEnabled(false);
  UControl shared(URect(0, 0, 10, 10), "c", disabled);
  EXPECT_FALSE(shared.isEnabled());
  // One reference is the test's and one the control's.
  EXPECT_EQ(disabled->getRefCount(), 2);
  disabled->dropReference();
}

TEST_F(ControlTest, TheDefaultFormFollowsOnlyAfterBinding) {
  auto* c = new CountingControl();
  c->setFrame(URect(0, 0, 40, 20), false);
  window->addView(c);
  c->draws = 0;
  // The control does hold a value after default construction, but setting it must not cause a draw
  // until bindValue has been called.
  c->getValue()->setValue(30);
  deliverChanges();
  EXPECT_EQ(c->draws, 0) << "an unbound default form does not follow its own value";

  UIntValue* value = new UIntValue(0, 50);
  // Binding adds the control's reference to the test's, which gives 2.
  c->bindValue(value);
  EXPECT_EQ(value->getRefCount(), 2);
  deliverChanges();
  EXPECT_GE(c->draws, 1) << "binding in a window shows the new value";
  c->draws = 0;
  value->setValue(20);
  deliverChanges();
  EXPECT_GE(c->draws, 1);

  UIntValue* next = new UIntValue(0, 10);
  c->bindValue(next);
  EXPECT_EQ(value->getRefCount(), 1) << "the old value's reference is dropped";
  deliverChanges();
  c->draws = 0;
  // 40 differs from the 20 set before, so this is a real change and a control still listening
  // would be drawn.
  value->setValue(40);
  deliverChanges();
  EXPECT_EQ(c->draws, 0) << "the old value is no longer followed";
  value->dropReference();
  next->dropReference();
}

TEST_F(ControlTest, AValueBeingDestroyedIsReplacedByAnOwnValue) {
  UIntValue* value = new UIntValue(5, 9);
  auto* c = new CountingControl(URect(0, 0, 40, 20), "c", value);
  window->addView(c);
  // The notice is sent by hand while the test still holds a reference. The value thus stays alive,
  // and the count can show that the control gave its own reference back.
  c->update(value, UValue::kDestroyed);
  EXPECT_EQ(value->getRefCount(), 1);
  EXPECT_NE(c->getValue(), value);
  // The range 0 to 100 is that of a control's own value; the range 5 to 9 of the old one is not
  // carried over.
  EXPECT_EQ(c->getMinimum(), 0);
  EXPECT_EQ(c->getMaximum(), 100);
  c->draws = 0;
  // 60 lies outside the old range and inside the new one.
  c->setControlValue(60);
  deliverChanges();
  EXPECT_GE(c->draws, 1) << "the control follows its new own value";
  value->dropReference();
}

struct WheelCase {
  const char* name;
  int32 minimum, maximum, start;
  bool stepped;
  int32 style;
  bool shift;
  int32 distance;
  // What handleMessage answers, then the value after the wheel, then how many change notices the
  // command got.
  int32 handled;
  int32 expected;
  int32 commandTold;
};

class ControlWheelTest : public ControlTest, public ::testing::WithParamInterface<WheelCase> {};

// The width of the range picks the rule. At 150 the step is 1 % times the distance, so ten notches
// move 75 by 15 to 90; at 149 the distance gives only the direction, so ten notches move 75 to 76.
// A stepped value takes the single step even in a wide range. Distance 0 counts as upwards in a
// narrow range, while in a wide one it adds nothing and still tells the command once.
TEST_P(ControlWheelTest, MovesTheValue) {
  const WheelCase& k = GetParam();
  UIntValue* value = new UIntValue(k.minimum, k.maximum);
  value->setValue(k.start);
  value->setStepped(k.stepped);
  // A style of 0 in the table leaves the value with the style it was constructed with.
  if (k.style) value->setStyle(k.style);
  CountingCommand command;
  // Set after the start value, so that setting the start is not counted as a notice.
  value->setCommand(&command, 0, false);
  UControl control(URect(0, 0, 10, 10), "c", value);
  // The control reads the modifiers from the one shared controller, so each case sets them and
  // clears them again for the tests that follow.
  UController::get().setModifierFlags(k.shift ? UController::kShift : 0);
  EXPECT_EQ(wheel(&control, k.distance), k.handled);
  EXPECT_EQ(value->getValue(), k.expected);
  EXPECT_EQ(command.told, k.commandTold);
  UController::get().setModifierFlags(0);
  // The command is a local object, so the value is parted from it before the test ends.
  value->setCommand(nullptr, 0, false);
  value->dropReference();
}

// One notch steps a narrow range by one; a wide range by 1 % (0.2 % with Shift).
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlWheelTest,
    ::testing::Values(
        WheelCase{"NarrowOneNotch", 0, 100, 50, false, 0, false, 1, 1, 51, 1},
        WheelCase{"NarrowThreeNotchesStillOneStep", 0, 100, 50, false, 0, false, 3, 1, 51, 1},
        WheelCase{"NarrowDown", 0, 100, 50, false, 0, false, -2, 1, 49, 1},
        WheelCase{"NarrowBelowANotchIncrements", 0, 100, 50, false, 0, false, 0, 1, 51, 1},
        WheelCase{"WideOneNotch", 0, 1000, 500, false, 0, false, 1, 1, 510, 1},
        WheelCase{"WideShift", 0, 1000, 500, false, 0, true, 1, 1, 502, 1},
        WheelCase{"WideThreeNotches", 0, 1000, 500, false, 0, false, 3, 1, 530, 1},
        WheelCase{"WideClampedAtTheTop", 0, 1000, 995, false, 0, false, 3, 1, 1000, 1},
        WheelCase{"WideBelowANotchOnlyNotifies", 0, 1000, 500, false, 0, false, 0, 1, 500, 1},
        WheelCase{"RangeOf150IsWide", 0, 150, 75, false, 0, false, 10, 1, 90, 1},
        WheelCase{"RangeOf149StepsByOne", 0, 149, 75, false, 0, false, 10, 1, 76, 1},
        WheelCase{"SteppedWideStepsByOne", 0, 1000, 500, true, 0, false, 3, 1, 501, 1},
        WheelCase{"ReversedRunsTheOtherWay", 0, 100, 50, false, UValue::kReversed, false, 1, 1, 49,
                  1},
        WheelCase{"ToggleRefuses", 0, 100, 50, false, UValue::kToggle, false, 1, 0, 50, 0}),
    [](const ::testing::TestParamInfo<WheelCase>& p) { return std::string(p.param.name); });

TEST_F(ControlTest, ADisabledValueRefusesTheWheel) {
  UControl control(URect(0, 0, 10, 10), "c", 50, 0, 100);
  control.setControlEnabled(false);
  // The answer 0 matters as much as the unchanged value: it says the wheel was not taken.
  EXPECT_EQ(wheel(&control, 1), 0);
  EXPECT_EQ(control.getControlValue(), 50);
}

struct ResetCase {
  const char* name;
  bool withDefault;
  int32 buttons;
  int32 modifiers;
  bool reset;
};

class ControlResetTest : public ControlTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ControlResetTest, ReturnsToTheDefault) {
  const ResetCase& k = GetParam();
  // Registers the modifiers, among them the "Controls" category that a later test looks up. It
  // runs for each case and has to answer true on repeated calls too.
  ASSERT_TRUE(UControl::addEditModifiers());
  // Both controls start at 3 and only this one has a default, 7, so the final value tells a reset
  // from no reset.
  UControl withDefault(URect(0, 0, 10, 10), "c", 3, 0, 10, 7);
  UControl without(URect(0, 0, 10, 10), "c", 3, 0, 10);
  UControl& c = k.withDefault ? withDefault : without;
  // resetToDefaultOnClick takes no arguments; the button and the modifiers come from the
  // controller and must be set before the call. The modifiers have to match exactly: Ctrl with
  // Shift does not reset.
  UController::get().setLastMouseButtons(k.buttons);
  UController::get().setModifierFlags(k.modifiers);
  EXPECT_EQ(c.resetToDefaultOnClick(), k.reset);
  EXPECT_EQ(c.getControlValue(), k.reset ? 7 : 3);
  UController::get().setModifierFlags(0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlResetTest,
    ::testing::Values(
        ResetCase{"CtrlClickResets", true, UController::kLeftButton, UController::kCtrl, true},
        ResetCase{"NoDefaultNoReset", false, UController::kLeftButton, UController::kCtrl, false},
        ResetCase{"PlainClick", true, UController::kLeftButton, 0, false},
        ResetCase{"CtrlShiftClick", true, UController::kLeftButton,
                  UController::kCtrl | UController::kShift, false},
        ResetCase{"RightButton", true, UController::kRightButton, UController::kCtrl, false}),
    [](const ::testing::TestParamInfo<ResetCase>& p) { return std::string(p.param.name); });

TEST_F(ControlTest, TheResetModifierIsTheUsersChoice) {
  ASSERT_TRUE(UControl::addEditModifiers());
  GEditModifiers* controls = GEditModifierPool::get().findCategory("Controls");
  ASSERT_NE(controls, nullptr);
  // The entry is found by this text, and setModifiers answers whether it succeeded.
  ASSERT_TRUE(controls->setModifiers("Reset to Default Value", UController::kAlt));
  UControl c(URect(0, 0, 10, 10), "c", 3, 0, 10, 7);
  UController::get().setLastMouseButtons(UController::kLeftButton);
  UController::get().setModifierFlags(UController::kCtrl);
  // Ctrl has lost its meaning here, so the value is still 3 when Alt is tried.
  EXPECT_FALSE(c.resetToDefaultOnClick());
  UController::get().setModifierFlags(UController::kAlt);
  EXPECT_TRUE(c.resetToDefaultOnClick());
  EXPECT_EQ(c.getControlValue(), 7);
  // The pool is shared by the whole process, so Ctrl is put back for the reset tests that count on
  // it.
  controls->setModifiers("Reset to Default Value", UController::kCtrl);
  UController::get().setModifierFlags(0);
}

// The object behind a window: answers the tooltip question with its own text or not.
class TooltipObject : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    if (!m.isMessage(static_cast<uint32>(UControl::kToolTipMessage))) return 0;
    // Counted before the decision to answer, so a question left unanswered is counted as well.
    ++asked;
    control = m.getObject("control");
    // The point is copied, so the test can compare it after the message and its objects are gone.
    if (UPoint* where = static_cast<UPoint*>(m.getObject("where"))) lastWhere = *where;
    if (!answer) return 0;
    // The text is written into the string the message carries; the returned 1 tells the control
    // that there is an answer.
    if (FString* result = dynamic_cast<FString*>(m.getObject("result"))) *result = "asked text";
    return 1;
  }
  bool answer = true;
  int32 asked = 0;
  CmObject* control = nullptr;
  UPoint lastWhere;
};

class TooltipController : public IController {
public:
  // Keeps a bare pointer without a reference, so the object must outlive the controller.
  explicit TooltipController(CmObject* object) : object_(object) {}
  CmObject* getObject() override { return object_; }
  UValue* getValue(const char*) override { return nullptr; }

private:
  CmObject* object_;
};

TEST_F(ControlTest, TheTooltipIsAskedOfTheWindowsController) {
  auto* c = new UControl(URect(10, 10, 60, 30), "title", nullptr);
  c->setTooltip("own tip");
  window->addView(c);
  FString text;
  c->getTooltip(text, UPoint(3, 4));
  EXPECT_STREQ(text.text(), "own tip") << "no controller";

  TooltipObject object;
  TooltipController controller(&object);
  window->setController(&controller);
  c->getTooltip(text, UPoint(3, 4));
  EXPECT_STREQ(text.text(), "asked text");
  EXPECT_EQ(object.control, c);
  EXPECT_EQ(object.lastWhere, UPoint(3, 4));

  // The same string still holds "asked text", so the control must write its own tip over it when
  // the object answers 0.
  object.answer = false;
  c->getTooltip(text, UPoint(3, 4));
  EXPECT_STREQ(text.text(), "own tip") << "an object that does not answer";
  EXPECT_EQ(object.asked, 2);
  // The controller is a local object and the window belongs to the fixture, so the window must let
  // go of it first.
  window->setController(nullptr);
}

class ClickCommand : public CmObject, public IControlClickHandler {
public:
  tresult queryInterface(const TUID iid, void** obj) override {
    // The reference is added before the pointer is handed out, and the caller has to release it.
    if (IID_IControlClickHandler.equals(iid)) {
      addReference();
      *obj = static_cast<IControlClickHandler*>(this);
      return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
  }
  // Both bases declare reference counting. Sending both calls to CmObject keeps a single count,
  // whichever interface is used.
  int32 addRef() override { return CmObject::addRef(); }
  int32 release() override { return CmObject::release(); }
  void controlClicked(IValue* value, int32 modifiers) override {
    clickedValue = value;
    clickedModifiers = modifiers;
    ++clicks;
  }
  IValue* clickedValue = nullptr;
  // Starts at -1 because 0 is a valid report, a click without modifiers.
  int32 clickedModifiers = -1;
  int32 clicks = 0;
};

TEST_F(ControlTest, AClickIsToldToACommandThatTakesClicks) {
  UControl c(URect(0, 0, 10, 10), "c", nullptr);
  c.notifyCommandClick(); // no command: nothing
  CountingCommand plain;
  c.setCommand(&plain, 3);
  c.notifyCommandClick();
  EXPECT_EQ(plain.told, 0) << "a command without the click interface hears nothing";

  auto* command = new ClickCommand;
  c.setCommand(command, 4);
  EXPECT_EQ(c.getTag(), 4);
  UController::get().setModifierFlags(UController::kAlt);
  c.notifyCommandClick();
  EXPECT_EQ(command->clicks, 1);
  // The handler is given the interface of the control's value, not the UValue object itself.
  EXPECT_EQ(command->clickedValue, c.getValue()->getInterface());
  EXPECT_EQ(command->clickedModifiers, UController::kAlt);
  // The one reference is the test's: setCommand keeps none, and the one taken by queryInterface
  // has been given back.
  EXPECT_EQ(command->getRefCount(), 1) << "the interface is released";
  UController::get().setModifierFlags(0);
  // Since the control holds no reference, it must forget the command before the last one is
  // dropped, or it would keep a dangling pointer.
  c.setCommand(nullptr, 0);
  command->dropReference();
}

TEST_F(ControlTest, ClassRecordsMakeControlsByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  CmObject* made = registry->createObject("UControl");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("UControl"));
  EXPECT_TRUE(made->isTypeOf("UView"));
  EXPECT_TRUE(made->isTypeOf("CmObject"));
  made->dropReference();
  // The class is known by name, as the type checks below show, but the registry cannot make one.
  EXPECT_EQ(registry->createObject("UDialogControl"), nullptr) << "no factory";
  UDialogControl d;
  EXPECT_TRUE(d.isTypeOf("UDialogControl"));
  EXPECT_TRUE(d.isTypeOf("UControl"));
  EXPECT_FALSE(UControl().isTypeOf("UDialogControl"));
}

TEST_F(ControlTest, AControlClassMakesItsViews) {
  // The cast gives the lambda the return type UView*, although it makes a UControl.
  UControlClass custom("Custom", [] { return static_cast<UView*>(new UControl); });
  EXPECT_STREQ(custom.getName().text(), "Custom");
  UView* v = custom.create();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isTypeOf("UControl"));
  // What create returns belongs to the caller, who drops the reference.
  v->dropReference();
  // Without a function to make views, create answers null.
  EXPECT_EQ(UControlClass().create(), nullptr);
  EXPECT_TRUE(custom.isTypeOf("CmILink"));
}

TEST_F(ControlTest, ACloneSharesTheValue) {
  UIntValue* value = new UIntValue(0, 10);
  UControl c(URect(0, 0, 10, 10), "c", value);
  CmObject* copy = c.clone();
  EXPECT_EQ(static_cast<UControl*>(copy)->getValue(), value);
  // Three holders: the test, the original and the copy. Dropping the copy must give back exactly
  // its one reference.
  EXPECT_EQ(value->getRefCount(), 3);
  copy->dropReference();
  EXPECT_EQ(value->getRefCount(), 2);
  value->dropReference();
}
} // namespace
