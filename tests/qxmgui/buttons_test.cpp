/*
 * Drives push, text, check, on/off, switch and rocker controls by calling their mouse, wheel and
 * key handlers, then compares values, listener events and recorded drawing. The fixture attaches
 * each control to a frame, because begin and end of an edit reach the test editor through the
 * frame. The listener logs begin, value and end as strings, while the editor logs them with the
 * control's tag and keeps a nesting depth. A gesture is balanced when that depth is back at zero.
 * Drawing is checked against the calls stored by a recording context, and the rocker's wheel
 * timeout runs on a fake clock.
 */
#include "CBitmap.h"
#include "CFontDesc.h"
#include "TestViews.h"
#include "controls/CButtons.h"
#include "controls/CSwitches.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct ButtonFixture : ::testing::Test {
  // Declared before the frame, which keeps its address: members are destroyed in reverse order, so
  // the editor outlives the frame.
  TestEditor editor;
  FrameFixture f{CRect(0, 0, 400, 400), &editor};
  TestListener listener;
  std::vector<CBitmap*> bitmaps;
  // The list holds the reference that new created, so a test can pass the bitmap straight into a
  // constructor.
  CBitmap* bitmap(double w, double h) {
    bitmaps.push_back(new CBitmap(w, h));
    return bitmaps.back();
  }
  // This body runs before the members are destroyed, so controls still in the frame are alive
  // here. It gives up just the fixture's own references.
  ~ButtonFixture() override {
    for (CBitmap* b : bitmaps) {
      b->forget();
    }
  }
  // Returns the concrete type so that a test can call methods of its own class. The frame takes
  // over the reference from new, which is why the tests do not forget their controls.
  template <class T>
  T* add(T* view) {
    f.frame->addView(view);
    return view;
  }
};

// A release inside sends the full pulse, 1 and then 0. A release outside sends just the 0, so the
// listener sees no press but still gets a closed edit.
TEST_F(ButtonFixture, KickButtonPulses) {
  struct Case {
    const char* name;
    CPoint release;
    std::vector<std::string> events;
  } cases[] = {
      {"inside", CPoint(5, 5), {"begin", "value 1.000000", "value 0.000000", "end"}},
      {"outside", CPoint(50, 50), {"begin", "value 0.000000", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The listener is shared by the cases, so events of the previous one must go first.
    listener.events.clear();
    auto* kick = add(new CKickButton(CRect(0, 0, 10, 10), &listener, 1, nullptr));
    // The handlers take the point by non-const reference, so they need local variables rather than
    // the const case.
    CPoint down(5, 5), release(c.release);
    kick->onMouseDown(down, kLButton);
    kick->onMouseMoved(release, kLButton);
    kick->onMouseUp(release, 0);
    EXPECT_EQ(listener.events, c.events);
    f.frame->removeView(kick);
  }
}

TEST_F(ButtonFixture, KickButtonKeyRepeatBeginsOnce) {
  auto* kick = add(new CKickButton(CRect(0, 0, 10, 10), &listener, 1, nullptr));
  QxmKeyCode ret = key(4);
  // Three key downs without a key up imitate a held key. The first one opens the edit, the others
  // are still answered with 1, and the key up closes it.
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(kick->onKeyDown(ret), 1);
  }
  EXPECT_EQ(kick->onKeyUp(ret), 1);
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 1", "end 1"}));
}

// Return on a focused text button used to end its gesture at the press and once more at
// the release.
TEST_F(ButtonFixture, TextButtonReturnIsOneBalancedGesture) {
  auto* button = add(new CTextButton(CRect(0, 0, 60, 20), &listener, 3, "OK"));
  f.frame->setFocusView(button);
  QxmKeyCode ret = key(4), enter = key(19, 1);
  EXPECT_EQ(f.frame->onKeyDown(ret), 1);
  EXPECT_EQ(f.frame->onKeyUp(ret), 1);
  EXPECT_EQ(f.frame->onKeyDown(enter), 1);
  // Enter was never released, yet its pair is complete: the key down alone opens and closes the
  // edit.
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 3", "end 3", "begin 3", "end 3"}));
  EXPECT_EQ(editor.depth, 0);
  f.frame->setFocusView(nullptr);
  // Without focus the same key is declined with -1, so it stays available to others.
  EXPECT_EQ(button->onKeyDown(ret), -1);
}

TEST_F(ButtonFixture, TextButtonDrawing) {
  auto* button = add(new CTextButton(CRect(10, 10, 70, 30), &listener, 3, "OK"));
  auto* context = new RecordingDrawContext(CRect(0, 0, 100, 100));
  button->draw(context);
  ASSERT_EQ(context->callsOf("fillLinearGradient").size(), 1u);
  const auto strokes = context->callsOf("drawGraphicsPath");
  ASSERT_EQ(strokes.size(), 1u);
  // The outline is inset by half the line width so that the stroke stays inside the view: 10 + 0.5
  // and 70 - 0.5. With a width of 3 the inset is 1.5, which gives 11.5 and 68.5.
  EXPECT_EQ(strokes[0].rect, CRect(10.5, 10.5, 69.5, 29.5));
  button->setFrameWidth(3);
  context->calls.clear();
  button->draw(context);
  EXPECT_EQ(context->callsOf("drawGraphicsPath")[0].rect, CRect(11.5, 11.5, 68.5, 28.5));
  context->failPaths = true;
  // Dropping the stored path makes the next draw ask the context for a new one, which now fails.
  // The button then falls back to a plain rectangle and still draws its title.
  button->invalidPath();
  context->calls.clear();
  button->draw(context);
  EXPECT_EQ(context->callsOf("drawRect").size(), 1u);
  EXPECT_EQ(context->callsOf("drawString").size(), 1u);
  context->forget();
}

TEST_F(ButtonFixture, CheckBoxGeometryAndToggle) {
  // The cap height is static and the system font keeps its platform font, so that font has to be
  // freed before the new height can take effect.
  TestFont::capHeight = 10;
  kSystemFont->freePlatformFont();
  auto* box = add(new CCheckBox(CRect(0, 0, 100, 20), &listener, 2, "Bold"));
  // A cap height of 10 gives a box of 12 by 12, centred in the 20 high view with 4 above and 4
  // below.
  EXPECT_EQ(box->getCheckBoxRect(), CRect(1, 4, 13, 16));
  // Undone at once, or later tests would measure with the changed font.
  TestFont::capHeight = 0;
  kSystemFont->freePlatformFont();
  CPoint inside(5, 5), outside(150, 5);
  box->onMouseDown(inside, kLButton);
  box->onMouseUp(inside, 0);
  EXPECT_EQ(box->getValue(), 1.f);
  listener.events.clear();
  box->onMouseDown(inside, kLButton);
  box->onMouseMoved(outside, kLButton);
  box->onMouseUp(outside, 0);
  EXPECT_EQ(box->getValue(), 1.f);
  // Dragging out cancels the toggle but not the edit: begin is still matched by end, with no value
  // in between.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "end"}));
  // The right button is swallowed without opening an edit, so the depth stays at zero although no
  // release follows.
  EXPECT_EQ(box->onMouseDown(inside, kRButton), kMouseHandledNoMoreEvents);
  EXPECT_EQ(editor.depth, 0);
}

TEST_F(ButtonFixture, CheckBoxMixedStateIsADash) {
  for (int32_t style : {0, static_cast<int32_t>(CCheckBox::kDrawCrossBox)}) {
    SCOPED_TRACE(style);
    auto* box = add(new CCheckBox(CRect(0, 0, 100, 20), &listener, 2, nullptr, nullptr, style));
    // Halfway between off and on is the mixed state. Both box styles must show it as one line, not
    // as their usual mark.
    box->setValue(0.5f);
    auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
    box->draw(context);
    const auto lines = context->callsOf("lineTo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rect.top, lines[0].rect.bottom); // horizontal
    context->forget();
    f.frame->removeView(box);
  }
}

TEST_F(ButtonFixture, OnOffButtonFromTheMiddleGoesToTheMaximum) {
  // The 10 by 20 bitmap stacks two states, so sizeToFit below takes half its height and gives 10
  // by 10.
  auto* button = add(new COnOffButton(CRect(0, 0, 10, 10), &listener, 5, bitmap(10, 20)));
  button->setValue(0.5f);
  CPoint p(5, 5);
  EXPECT_EQ(button->onMouseDown(p, kLButton), kMouseHandledNoMoreEvents);
  // The middle value is neither end, so the click has to choose one, and it chooses the maximum.
  EXPECT_EQ(button->getValue(), 1.f);
  EXPECT_TRUE(button->sizeToFit());
  EXPECT_EQ(button->getViewSize(), CRect(0, 0, 10, 10));
}

TEST_F(ButtonFixture, SwitchPositions) {
  auto* h =
      add(new CHorizontalSwitch(CRect(0, 0, 100, 25), &listener, 1, 4, 25, 4, bitmap(100, 100)));
  // The 100 wide view has four positions of 25 each. x = 30 falls into position 1, whose value is
  // 1 / 3. x = 100 lies on the right edge and would compute position 4, so it is held at the last
  // one, 3, with value 1.
  CPoint at30(30, 5), at100(100, 5);
  h->onMouseDown(at30, kLButton);
  EXPECT_NEAR(h->getValue(), 1.f / 3.f, 1e-6);
  h->onMouseMoved(at100, kLButton);
  EXPECT_EQ(h->getValue(), 1.f);
  h->onMouseUp(at100, kLButton);

  auto* v = add(new CVerticalSwitch(CRect(0, 100, 20, 150), &listener, 2, bitmap(20, 200)));
  // The count comes from the sizes: a 200 high bitmap in a 50 high view holds 4 pictures.
  EXPECT_EQ(v->getNumSubPixmaps(), 4);
  // Five positions make steps of 1 / 4, so 0.5 is position 2, and one key press moves to 0.75 or
  // 0.25.
  v->setNumSubPixmaps(5);
  v->setValue(0.5f);
  EXPECT_EQ(v->getPosition(), 2);
  QxmKeyCode down = key(14), up = key(12);
  v->onKeyDown(down);
  EXPECT_EQ(v->getValue(), 0.75f);
  v->setValue(0.5f);
  v->onKeyDown(up);
  EXPECT_EQ(v->getValue(), 0.25f);
  v->setValue(1.f);
  // Clears the change left by setValue, so that a key which cannot move the value past 1 counts as
  // no change and gets -1.
  v->setDirty(false); // drawn
  EXPECT_EQ(v->onKeyDown(down), -1);

  h->setValue(1.f);
  CPoint p(5, 5);
  h->onMouseDown(p, kLButton | kControl);
  EXPECT_EQ(h->getValue(), 0.f); // default value 0
  // Neither the key presses nor the control click were followed by a release, so each of them has
  // to close its own edit.
  EXPECT_EQ(editor.depth, 0);
}

// A switch with fewer than two positions divided by zero.
TEST_F(ButtonFixture, SwitchWithOnePositionIsSafe) {
  for (int32_t n : {0, 1}) {
    SCOPED_TRACE(n);
    auto* s =
        add(new CHorizontalSwitch(CRect(0, 0, 100, 25), &listener, 1, n, 25, n, bitmap(100, 25)));
    // x = 60 would select a later position if there were one. With no range to spread over, the
    // value has to stay 0.
    CPoint p(60, 5);
    s->onMouseDown(p, kLButton);
    s->onMouseUp(p, kLButton);
    EXPECT_EQ(s->getValue(), 0.f);
    QxmKeyCode right = key(13);
    EXPECT_EQ(s->onKeyDown(right), -1);
    auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
    s->draw(context);
    // The first recorded call draws the bitmap from its top, not from an offset computed with a
    // missing step.
    EXPECT_EQ(context->calls[0].offsetArg.y, 0);
    context->forget();
    f.frame->removeView(s);
  }
}

TEST_F(ButtonFixture, RockerSwitch) {
  auto* rocker = add(new CRockerSwitch(CRect(0, 0, 40, 10), &listener, 7, 10, bitmap(40, 30)));
  // x = 20 is the exact centre of the 40 wide rocker and counts as its first half, which gives -1.
  CPoint middle(20, 5), outside(100, 100);
  rocker->onMouseDown(middle, kLButton);
  EXPECT_EQ(rocker->getValue(), -1.f);
  rocker->onMouseMoved(outside, kLButton);
  EXPECT_EQ(rocker->getValue(), 0.f);
  listener.events.clear();
  rocker->onMouseUp(outside, 0);
  // Leaving the rocker already brought the value back to 0, so the release must not report it
  // again.
  EXPECT_TRUE(std::none_of(listener.events.begin(), listener.events.end(),
                           [](const std::string& e) { return e.rfind("value", 0) == 0; }));

  // The end of a wheel gesture is decided by a timer, so the test sets the time itself.
  FakeClock::get().reset();
  listener.events.clear();
  editor.edits.clear();
  rocker->onWheel(middle, 1.f, 0);
  FakeClock::get().advance(100);
  rocker->onWheel(middle, 1.f, 0);
  FakeClock::get().advance(199);
  // The second step at 100 restarts the wait of 200. At 299 the edit is still open, although 200
  // have passed since the first step, and at 300 it ends. Both steps share one begin.
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 7"}));
  FakeClock::get().advance(1);
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 7", "end 7"}));
  EXPECT_EQ(rocker->getValue(), 0.f);
  // The clock is shared by the whole test program, so it is left as it was found.
  FakeClock::get().reset();
}

// A vertical rocker's key release used to leave the press's edit open.
TEST_F(ButtonFixture, VerticalRockerKeysAreBalanced) {
  auto* rocker = add(new CRockerSwitch(CRect(0, 0, 10, 40), &listener, 8, 40, bitmap(10, 120),
                                       CPoint(0, 0), CRockerSwitch::kVertical));
  QxmKeyCode down = key(14);
  rocker->onKeyDown(down);
  rocker->onKeyDown(down); // repeat
  EXPECT_EQ(rocker->getValue(), 1.f);
  EXPECT_EQ(rocker->onKeyUp(down), 1);
  EXPECT_EQ(rocker->getValue(), 0.f);
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 8", "end 8"}));
  // Left is not a key of a vertical rocker. Its release is declined and must not send an end
  // without a begin.
  QxmKeyCode left = key(11);
  EXPECT_EQ(rocker->onKeyUp(left), -1);
  EXPECT_EQ(editor.depth, 0);
}

} // namespace
} // namespace qxmtest
