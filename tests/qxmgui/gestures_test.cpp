/*
 * Runs a table of controls against a table of inputs and checks that each pairing leaves the
 * host's edit nesting balanced. Every pairing gets its own editor, listener and frame, so a
 * gesture left open by one cannot disturb the next; the film strip bitmap and the fake clock are
 * shared. The editor counts the nesting, and the test reads it before the frame is released.
 */
#include "CBitmap.h"
#include "TestViews.h"
#include "controls/CButtons.h"
#include "controls/CKnob.h"
#include "controls/CMovieBitmap.h"
#include "controls/CSlider.h"
#include "controls/CSwitches.h"

#include <gtest/gtest.h>

#include <functional>

namespace qxmtest {
namespace {

// Every control, driven by every kind of input, brackets the host gesture: each beginEdit
// is followed by exactly one endEdit, and no endEdit comes without its beginEdit.
TEST(Gestures, AreBalancedForEveryControlAndInput) {
  // Three pictures of 40 by 40 stacked vertically, to match the views. The factories capture the
  // pointer by reference, so the bitmap has to outlive both loops.
  auto* strip = new CBitmap(40, 120);
  struct ControlCase {
    const char* name;
    std::function<CControl*(CControlListener*)> make;
  } controls[] = {
      {"knob",
       [](CControlListener* l) { return new CKnob(CRect(0, 0, 40, 40), l, 1, nullptr, nullptr); }},
      {"film-strip knob",
       [&](CControlListener* l) { return new CAnimKnob(CRect(0, 0, 40, 40), l, 1, strip); }},
      {"slider",
       [](CControlListener* l) {
         return new CHorizontalSlider(CRect(0, 0, 40, 40), l, 1, CPoint(0, 0), 40, nullptr,
                                      nullptr);
       }},
      {"vertical slider",
       [](CControlListener* l) {
         return new CVerticalSlider(CRect(0, 0, 40, 40), l, 1, CPoint(0, 0), 40, nullptr, nullptr);
       }},
      {"on/off button",
       [&](CControlListener* l) { return new COnOffButton(CRect(0, 0, 40, 40), l, 1, strip); }},
      {"kick button",
       [&](CControlListener* l) { return new CKickButton(CRect(0, 0, 40, 40), l, 1, strip); }},
      {"check box",
       [](CControlListener* l) { return new CCheckBox(CRect(0, 0, 40, 40), l, 1, "x"); }},
      {"text button",
       [](CControlListener* l) { return new CTextButton(CRect(0, 0, 40, 40), l, 1, "x"); }},
      {"horizontal switch",
       [&](CControlListener* l) {
         return new CHorizontalSwitch(CRect(0, 0, 40, 40), l, 1, 3, 40, 3, strip);
       }},
      {"vertical switch",
       [&](CControlListener* l) { return new CVerticalSwitch(CRect(0, 0, 40, 40), l, 1, strip); }},
      {"rocker",
       [&](CControlListener* l) { return new CRockerSwitch(CRect(0, 0, 40, 40), l, 1, strip); }},
      {"vertical rocker",
       [&](CControlListener* l) {
         return new CRockerSwitch(CRect(0, 0, 40, 40), l, 1, strip, CPoint(0, 0),
                                  CRockerSwitch::kVertical);
       }},
      {"movie button",
       [&](CControlListener* l) { return new CMovieButton(CRect(0, 0, 40, 40), l, 1, strip); }},
  };
  struct InputCase {
    const char* name;
    std::function<void(CFrame*, CControl*)> run;
  } inputs[] = {
      {"press, drag, release",
       [](CFrame* f, CControl*) {
         CPoint a(10, 10), b(30, 20);
         f->onMouseDown(a, kLButton);
         f->onMouseMoved(b, kLButton);
         f->onMouseUp(b, kLButton);
       }},
      {"default-value click",
       [](CFrame* f, CControl*) {
         CPoint a(10, 10);
         f->onMouseDown(a, kLButton | kControl);
         f->onMouseUp(a, kLButton | kControl);
       }},
      {"right click",
       [](CFrame* f, CControl*) {
         CPoint a(10, 10);
         f->onMouseDown(a, kRButton);
         f->onMouseUp(a, kRButton);
       }},
      {"release without press",
       [](CFrame*, CControl* c) {
         CPoint a(10, 10);
         // Goes to the control directly, so the release arrives although no press came first; an
         // unconditional endEdit would take the depth to -1.
         c->onMouseUp(a, kLButton);
       }},
      {"wheel",
       [](CFrame* f, CControl*) {
         f->onWheel(CPoint(10, 10), 1.f, 0);
         f->onWheel(CPoint(10, 10), -1.f, 0);
         // Lets time pass before the depth is read, so an edit that ends only after a delay is
         // closed by then.
         FakeClock::get().advance(500);
       }},
      {"keys",
       [](CFrame* f, CControl* c) {
         f->setFocusView(c);
         for (uint8_t vk : {4, 4, 11, 12, 13, 14, 19}) {
           QxmKeyCode k = key(vk);
           // Two downs before one up imitate a held key that repeats, where a beginEdit per down
           // and an endEdit per up would leave the depth at 1.
           f->onKeyDown(k);
           f->onKeyDown(k);
           f->onKeyUp(k);
         }
         // Key 14 was already released in the loop, so this release has no press to match.
         QxmKeyCode up = key(14);
         f->onKeyUp(up);
       }},
  };
  FakeClock::get().reset();
  for (const ControlCase& c : controls) {
    for (const InputCase& in : inputs) {
      SCOPED_TRACE(std::string(c.name) + " / " + in.name);
      TestEditor editor;
      TestListener listener;
      auto* frame = new CFrame(CRect(0, 0, 100, 100), testParent(), &editor);
      CControl* control = c.make(&listener);
      frame->addView(control);
      in.run(frame, control);
      EXPECT_EQ(editor.depth, 0);
      // The final depth alone would miss an endEdit that comes before its beginEdit: the depth
      // goes 0, -1, 0 and ends balanced, but its minimum is -1.
      EXPECT_EQ(editor.minDepth, 0);
      // Released while the editor and the listener, declared earlier in this block, still exist.
      frame->forget();
    }
  }
  FakeClock::get().reset();
  strip->forget();
}

} // namespace
} // namespace qxmtest
