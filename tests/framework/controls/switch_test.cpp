// Switches without a display: the frame arithmetic, the sizing to one frame, the Return key
// of each kind with what the command hears, the state texts, blinking and the wheel.
#include "FClassRegistry.h"
#include "FMessage.h"
#include "SchemeElementLog.h"
#include "UBitmap.h"
#include "UScheme.h"
#include "USwitch.h"
#include "ValueTestSupport.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
class SwitchTest : public ViewTest {};

// The command also logs "Switch Mouse Down".
class SwitchCommand : public RecordingCommand {
public:
  // The notify message is answered here with 1 and goes no further; everything else goes to the
  // base class. Both write to the same log, so a test can compare the order of messages and value
  // updates in one list.
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("Switch Mouse Down")) {
      log.push_back("Switch Mouse Down tag " + std::to_string(message.getInt("Tag")));
      control = message.getObject("Control");
      return 1;
    }
    return RecordingCommand::handleMessage(message);
  }
  // Null until a notify message arrives. The pointer is kept for comparison with the switch and no
  // reference is taken, so it must not be used after the switch is released.
  CmObject* control = nullptr;
};

// A switch whose pressed and mouse-over looks the test sets.
class LookSwitch : public USwitch {
public:
  using USwitch::USwitch;
  // Sets both looks directly, so frameIndex can be checked for every combination without mouse
  // events or a window.
  void look(bool pressed, bool hilite) {
    setPressed(pressed);
    setFlag(kHilite, hilite);
  }
};

// The bitmap is a column of equal frames, grouped by state with one frame per look inside a group.
// On/off with rollover has 2 groups of 3, so 120 / 6 = 20 high, and the index is group * 3 + look:
// on and pressed is 3 + 1 = 4.
TEST_F(SwitchTest, FramesFollowKindStateAndLook) {
  struct Case {
    const char* name;
    int32 style, bitmapHeight, minimum, maximum, value;
    bool pressed, hilite, enabled;
    int32 frameHeight, frame;
  };
  const int32 onoffRoll = USwitchBase::kOnOff | USwitchBase::kRollover;
  // For the multiple kind the maximum gives the number of groups: 3 * 2 = 6 frames, 24 / 6 = 4
  // high. Value 2 starts at frame 4, and value 3 would start at 6, past the end, so it is held at
  // 5. A maximum of 0 counts as one group, which avoids a division by zero: 24 / 2 = 12.
  const Case cases[] = {
      // 40 x 120 on a rollover on/off switch: 6 frames of 20.
      {"off normal", onoffRoll, 120, 0, 1, 0, false, false, true, 20, 0},
      {"off pressed", onoffRoll, 120, 0, 1, 0, true, false, true, 20, 1},
      {"off mouse over", onoffRoll, 120, 0, 1, 0, false, true, true, 20, 2},
      {"on normal", onoffRoll, 120, 0, 1, 1, false, false, true, 20, 3},
      {"on pressed", onoffRoll, 120, 0, 1, 1, true, false, true, 20, 4},
      {"on mouse over", onoffRoll, 120, 0, 1, 1, false, true, true, 20, 5},
      {"disabled shows the first group", onoffRoll, 120, 0, 1, 1, false, false, false, 20, 0},
      // A multiple switch 0..3 over 8 x 24 with two frames a group: frames of 4.
      {"multiple at 2", USwitchBase::kMultiple, 24, 0, 3, 2, false, false, true, 4, 4},
      {"multiple at its maximum: the last frame", USwitchBase::kMultiple, 24, 0, 3, 3, false, false,
       true, 4, 5},
      {"multiple with maximum 0: one group", USwitchBase::kMultiple, 24, 0, 0, 0, false, false,
       true, 12, 0},
      {"push at rest", USwitchBase::kPush, 40, 0, 1, 0, false, false, true, 20, 0},
      {"push held at the maximum", USwitchBase::kPush, 40, 0, 1, 1, false, false, true, 20, 1},
      {"menu above its minimum", USwitchBase::kMenu, 80, 0, 3, 2, false, false, true, 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* bitmap = new UBitmap(c.style == USwitchBase::kMultiple ? 8 : 40, c.bitmapHeight);
    UIntValue* v = new UIntValue(c.minimum, c.maximum);
    v->setValue(c.value);
    v->setEnabled(c.enabled);
    // The frame is 44 high, which matches no expected frame height, so the results can come just
    // from the bitmap.
    LookSwitch* s = new LookSwitch(URect(5, 6, 50, 50), v, bitmap, c.style);
    s->look(c.pressed, c.hilite);
    EXPECT_EQ(s->frameHeight(), c.frameHeight);
    EXPECT_EQ(s->frameIndex(), c.frame);
    s->dropReference();
    v->dropReference();
    bitmap->dropReference();
  }
}

// The bitmap holds 6 frames, so the switch keeps its corner at (5, 6) and shrinks to 40 x 20,
// giving 45 and 26. Without a bitmap the frame stays as passed and counts as a single frame: 100 -
// 6 = 94.
TEST_F(SwitchTest, ABitmapSizesTheSwitchToOneFrame) {
  UBitmap* bitmap = new UBitmap(40, 120);
  USwitch* s =
      new USwitch(URect(5, 6, 100, 100), bitmap, USwitchBase::kOnOff | USwitchBase::kRollover);
  EXPECT_EQ(rectText(s->getFrame()), rectText(URect(5, 6, 45, 26)));
  EXPECT_EQ(rectText(s->getBounds()), rectText(URect(0, 0, 40, 20)));
  USwitch* plain = new USwitch(URect(5, 6, 100, 100), nullptr, USwitchBase::kOnOff);
  EXPECT_EQ(rectText(plain->getFrame()), rectText(URect(5, 6, 100, 100))) << "no bitmap";
  EXPECT_EQ(plain->frameHeight(), 94);
  s->dropReference();
  plain->dropReference();
  bitmap->dropReference();
}

TEST_F(SwitchTest, TheReturnKeyActsByKind) {
  struct Case {
    const char* name;
    int32 kind, start;
    int32 after;
    std::vector<std::string> heard;
  };
  // A button and a push both end at 0, but the button's return to the minimum is silent, so its
  // command hears one update. Notify leaves the value alone and sends its message with the value's
  // tag, the 9 set below.
  const Case cases[] = {
      {"push: the maximum, then the minimum",
       USwitchBase::kPush,
       0,
       0,
       {"update 1 msg 1", "update 0 msg 1"}},
      {"button: the return is not told", USwitchBase::kButton, 0, 0, {"update 1 msg 1"}},
      {"on: back to the minimum after the key",
       USwitchBase::kOn,
       0,
       0,
       {"update 1 msg 1", "update 0 msg 1"}},
      {"repeat: one press", USwitchBase::kRepeat, 0, 0, {"update 1 msg 1", "update 0 msg 1"}},
      {"on/off switches on", USwitchBase::kOnOff, 0, 1, {"update 1 msg 1"}},
      {"on/off switches off", USwitchBase::kOnOff, 1, 0, {"update 0 msg 1"}},
      {"notify: the message, no value", USwitchBase::kNotify, 0, 0, {"Switch Mouse Down tag 9"}},
      {"menu: nothing", USwitchBase::kMenu, 0, 0, {}},
      {"multiple: nothing", USwitchBase::kMultiple, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchCommand command;
    UIntValue* v = new UIntValue(0, 1);
    v->setValue(c.start);
    v->setCommand(&command, 9, false);
    USwitch* s = new USwitch(URect(0, 0, 20, 20), v, nullptr, c.kind);
    // The key is taken for every kind, even for menu and multiple, where nothing happens.
    EXPECT_TRUE(s->onKeyDown(UView::makeKey(4)));
    EXPECT_EQ(v->getValue(), c.after);
    // The whole log is compared, so an extra or repeated notification fails as well as a missing
    // one.
    EXPECT_EQ(command.log, c.heard);
    EXPECT_FALSE(s->isPressed()) << "the pressed look is cleared again";
    // The log holds just text, so the sender of the message is checked by its pointer.
    if (c.kind == USwitchBase::kNotify) {
      EXPECT_EQ(command.control, s);
    }
    EXPECT_FALSE(s->onKeyDown(UView::makeKey(7))) << "only Return";
    v->setCommand(nullptr, 0, false);
    s->dropReference();
    v->dropReference();
  }
}

// Both calls return true, so the disabled switch keeps the key and the click from other views. The
// empty log is checked besides the value because a change to 1 and back would leave the value at
// 0.
TEST_F(SwitchTest, ADisabledSwitchSwallowsReturnAndIgnoresClicks) {
  RecordingCommand command;
  UIntValue* v = new UIntValue(0, 1);
  v->setCommand(&command, 1, false);
  v->setEnabled(false);
  USwitch* s = new USwitch(URect(0, 0, 20, 20), v, nullptr, USwitchBase::kOnOff);
  EXPECT_TRUE(s->onKeyDown(UView::makeKey(4)));
  EXPECT_TRUE(s->onMouseDown(UPoint(5, 5)));
  EXPECT_EQ(v->getValue(), 0);
  EXPECT_TRUE(command.log.empty());
  v->setCommand(nullptr, 0, false);
  s->dropReference();
  v->dropReference();
}

TEST_F(SwitchTest, AnImmediatePushActsOnPressAndReturnsOnRelease) {
  RecordingCommand command;
  UIntValue* v = new UIntValue(0, 1);
  v->setCommand(&command, 1, false);
  // The value ends at 0, just as it began, so the log is the proof that the press set the maximum
  // and the release set the minimum, in that order.
  USwitch* s =
      new USwitch(URect(0, 0, 20, 20), v, nullptr, USwitchBase::kPush | USwitchBase::kImmediate);
  // No button is held here: the press is released at once.
  EXPECT_TRUE(s->onMouseDown(UPoint(5, 5)));
  EXPECT_EQ(command.log, (std::vector<std::string>{"update 1 msg 1", "update 0 msg 1"}));
  v->setCommand(nullptr, 0, false);
  s->dropReference();
  v->dropReference();
}

TEST_F(SwitchTest, StateTextsFollowTheFrame) {
  struct Case {
    const char* name;
    int32 style, value;
    const char* text;
  };
  // A null text means that no text is shown at all, which differs from an empty one. The last row
  // has the value on, so it would show "On" if the extra style flag did not suppress it.
  const Case cases[] = {
      {"on/off, off", USwitchBase::kOnOff, 0, "Off"},
      {"on/off, on", USwitchBase::kOnOff, 1, "On"},
      {"push at rest", USwitchBase::kPush, 0, "Off"},
      {"a style with a flag shows no text", USwitchBase::kOnOff | USwitchBase::kImmediate, 1,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, 1);
    v->setValue(c.value);
    UBitmap* bitmap = new UBitmap(30, 40);
    UStateTextSwitch* s =
        new UStateTextSwitch(URect(0, 0, 30, 10), bitmap, "Off", "On", v, c.style);
    const char* text = s->currentText();
    if (c.text)
      EXPECT_STREQ(text, c.text);
    else
      EXPECT_EQ(text, nullptr);
    s->dropReference();
    bitmap->dropReference();
    v->dropReference();
  }
}

TEST_F(SwitchTest, ABlinkSwitchBlinksWhileOnAndTheConditionIsOff) {
  UIntValue* v = new UIntValue(0, 1);
  UIntValue* condition = new UIntValue(0, 1);
  // Both values notify at once, so the switch has already reacted when the check after each
  // setValue runs.
  v->setImmediateNotify(true);
  condition->setImmediateNotify(true);
  UBlinkSwitch* s = new UBlinkSwitch(URect(0, 0, 20, 20), nullptr, v, condition);
  EXPECT_EQ(s->getStyleWord(), USwitchBase::kOnOff | USwitchBase::kImmediate);
  EXPECT_FALSE(s->isBlinking()) << "off";
  v->setValue(1);
  EXPECT_TRUE(s->isBlinking());
  // Blinking is driven by the controller's idle calls. The switch has to be registered just while
  // it blinks, so the registration is checked along with the state.
  EXPECT_TRUE(UController::get().isIdleHandler(s));
  condition->setValue(1);
  EXPECT_FALSE(s->isBlinking()) << "the condition is on";
  EXPECT_FALSE(UController::get().isIdleHandler(s));
  // Blinking can stop in either phase, so the pressed look has to be put back or the switch would
  // stay lit.
  EXPECT_FALSE(s->isPressed()) << "stopped in the normal look";
  condition->setValue(0);
  EXPECT_TRUE(s->isBlinking());
  // The condition goes away: blinking stops and the switch forgets it.
  condition->dropReference();
  // The condition was at 0, and the switch's own value is still 1. A lost condition is therefore
  // not treated as one that is off: it ends the blinking, and the pointer is cleared so that no
  // later change reads a released object.
  EXPECT_FALSE(s->isBlinking());
  EXPECT_EQ(s->getCondition(), nullptr);
  s->dropReference();
  v->dropReference();
}

// A result of 0 means the message was not handled, so a view around the switch can still scroll
// with it. The value must not move either.
TEST_F(SwitchTest, TheWheelPassesOnOverASwitch) {
  USwitch* s = new USwitch(URect(0, 0, 20, 20), nullptr, USwitchBase::kOnOff);
  FMessage wheel("Wheel");
  wheel.setInt("Distance", 1);
  EXPECT_EQ(s->handleMessage(wheel), 0);
  EXPECT_EQ(s->getValue()->getValue(), 0);
  s->dropReference();
}

TEST_F(SwitchTest, ClassRecordsMakeTheSwitchesByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  for (const char* name : {"USwitchBase", "USwitch", "UIconSwitch", "UBlinkSwitch", "UCustomSwitch",
                           "UTextSwitch", "UStateTextSwitch"}) {
    SCOPED_TRACE(name);
    CmObject* o = registry->createObject(name);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->getClassName(), name);
    EXPECT_TRUE(o->isTypeOf("USwitchBase"));
    o->dropReference();
  }
  // The transparent button has no record of its own: the registry cannot make it by name, and an
  // instance reports USwitchBase's record.
  EXPECT_EQ(registry->createObject("UTransparentButton"), nullptr);
  UTransparentButton* b = new UTransparentButton(URect(0, 0, 20, 20), "OK", 0);
  EXPECT_EQ(b->getClass(), &USwitchBase::classRecord);
  EXPECT_TRUE(b->isTypeOf("USwitchBase"));
  b->dropReference();
}
} // namespace

namespace {
// A switch of any class whose pressed and mouse-over looks the test sets.
template <class Base>
class LookOf : public Base {
public:
  using Base::Base;
  // The base is a template parameter, so its members are found just through this-> and the flag
  // has to be named through UView.
  void look(bool pressed, bool hilite) {
    this->setPressed(pressed);
    this->setFlag(UView::kHilite, hilite);
  }
};

// Without a bitmap a text switch is the scheme's button face over its bounds: an on/off
// switch shows the highlighted face (6) while lit, the other kinds the pressed face (5).
TEST_F(SwitchTest, ATextSwitchWithoutABitmapShowsTheSchemesButtonFace) {
  // A copy of the current scheme that records the elements drawn through it. It is made current,
  // so the switch draws with it and no canvas or window is needed.
  auto* scheme = new SchemeElementLog(*UScheme::getCurrent());
  UScheme* saved = UScheme::switchCurrent(scheme);
  struct Case {
    const char* name;
    int32 style;
    bool on, pressed;
    std::vector<int32> kinds;
  };
  // An on/off switch is lit when on and pressed differ, so holding it down already shows the state
  // that the release will bring: on and pressed gives 4, off and pressed gives 6. The push and
  // button rows show 5 when pressed or at the maximum.
  const Case cases[] = {
      {"on/off, off", USwitchBase::kOnOff, false, false, {4}},
      {"on/off, on", USwitchBase::kOnOff, true, false, {6}},
      {"on/off, on and pressed", USwitchBase::kOnOff, true, true, {4}},
      {"on/off, off and pressed", USwitchBase::kOnOff, false, true, {6}},
      {"push", USwitchBase::kPush, false, false, {4}},
      {"push, pressed", USwitchBase::kPush, false, true, {5}},
      {"button at its maximum", USwitchBase::kButton, true, false, {5}},
      {"roll-over: a bevel, no face",
       USwitchBase::kOnOff | USwitchBase::kRollover,
       true,
       false,
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* v = new UIntValue(0, 1);
    v->setValue(k.on ? 1 : 0);
    auto* s = new LookOf<UTextSwitch>(URect(0, 0, 60, 20), nullptr, "Go", k.style, v);
    s->look(k.pressed, false);
    // Emptied right before the draw, so that kinds holds just the elements of this one call.
    scheme->drawn.clear();
    s->drawSubviews(s->getSizeRect());
    std::vector<int32> kinds;
    for (const SchemeElementLog::Drawn& d : scheme->drawn) kinds.push_back(d.kind);
    EXPECT_EQ(kinds, k.kinds);
    // The roll-over row draws no element, and indexing an empty vector is undefined.
    if (!scheme->drawn.empty()) {
      EXPECT_EQ(scheme->drawn[0].r, URect(0, 0, 60, 20));
    }
    s->dropReference();
    v->dropReference();
  }
  UScheme::restoreCurrent(saved);
  scheme->dropReference();
}

// Hovered, the roll-over text switch and the transparent button fill their bounds with the
// default scheme's "rolloverButton" colour (else the scheme's colour 0, or built-in colour 3),
// then draw the scheme's button bevel on the bounds less one pixel right and bottom.
TEST_F(SwitchTest, RollOverFacesUseTheDefaultSchemesColourAndButtonBevel) {
  // The extra reference keeps the default scheme alive through the swaps, whatever setDefault does
  // with the scheme it replaces. It is needed for a new copy in each round and for the restore at
  // its end.
  UScheme* savedDefault = UScheme::getDefault();
  savedDefault->addReference();
  constexpr int32 kNamed = 0x00C000;
  struct Case {
    const char* name;
    bool transparent, named;
  };
  const Case cases[] = {{"text switch, named colour", false, true},
                        {"text switch, no named colour", false, false},
                        {"transparent button, named colour", true, true},
                        {"transparent button, no named colour", true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each round gets a fresh copy, so a colour named in one row cannot reach the next, which
    // expects the fallback.
    auto* scheme = new UScheme(*savedDefault);
    if (k.named) scheme->setNamedColor("rolloverButton", UColor(kNamed));
    UScheme::setDefault(scheme);
    UScheme* current = UScheme::getCurrent();
    TestCanvas canvas(60, 20, "roll-over face");
    UWindow* w = newShownWindow(canvas, 60, 20);
    UIntValue* v = new UIntValue(0, 1);
    const int32 style = USwitchBase::kOnOff | USwitchBase::kRollover;
    // look() belongs to the test's own template and not to UView, so it is called in each branch
    // before the pointer is narrowed to the base type.
    UView* view;
    if (k.transparent) {
      auto* b = new LookOf<UTransparentButton>(URect(0, 0, 60, 20), v, nullptr, style, nullptr);
      b->look(false, true);
      view = b;
    } else {
      auto* t = new LookOf<UTextSwitch>(URect(0, 0, 60, 20), nullptr, "", style, v);
      t->look(false, true);
      view = t;
    }
    w->addView(view);
    w->paint();
    // The two classes fall back differently: the text switch to the scheme's colour 0, the
    // transparent button to built-in colour 3. The mask leaves the 24 colour bits that the canvas
    // pixels are compared by.
    const uint32 fill = k.named ? static_cast<uint32>(kNamed)
                        : k.transparent
                            ? static_cast<uint32>(UColor::standard(3).getRGB() & 0xFFFFFF)
                            : static_cast<uint32>(current->getColor(0).getRGB() & 0xFFFFFF);
    const uint32 topLeft = current->getPen(4).getColor().getRGB() & 0xFFFFFF;
    const uint32 bottomRight = current->getPen(3).getColor().getRGB() & 0xFFFFFF;
    // The window lets go of the canvas device before it is released, and the canvas is finished
    // before its pixels are read.
    w->setDrawDevice(nullptr);
    w->dropReference();
    canvas.finish();
    // The centre is clear of the bevel and shows the fill. The other four points lie on the
    // outermost columns and rows of the 60 x 20 face, since a bevel on bounds less one pixel ends
    // at x 59 and y 19.
    EXPECT_EQ(canvas.pixel(30, 10), fill);
    EXPECT_EQ(canvas.pixel(0, 10), topLeft) << "the bevel's left edge";
    EXPECT_EQ(canvas.pixel(30, 0), topLeft) << "the bevel's top edge";
    EXPECT_EQ(canvas.pixel(59, 10), bottomRight) << "the bevel's right edge";
    EXPECT_EQ(canvas.pixel(30, 19), bottomRight) << "the bevel's bottom edge";
    v->dropReference();
    // The real default goes back before the copy is released, so the default is at no point a
    // scheme that the test has given up.
    UScheme::setDefault(savedDefault);
    scheme->dropReference();
  }
  savedDefault->dropReference();
}
} // namespace
