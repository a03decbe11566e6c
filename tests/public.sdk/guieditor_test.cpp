// The editor base bound to the toolkit: its rectangle, the idle throttle and its guard
// against re-entry from the host's idle, the shared knob mode, and the host's resize.
#include "AEffGUIEditor.h"
#include "AudioEffectX.h"
#include "GuiEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace guieditortest {

std::vector<int32_t> gHostCalls;
intptr gCanDoAnswer = 0;
CountingEditor* gReentering = nullptr;

intptr QXMCALLBACK host(AEffect*, int32_t opcode, int32_t, intptr, void* ptr, float) {
  gHostCalls.push_back(opcode);
  if (opcode == qxmHostIdle && gReentering) gReentering->idle(); // the host idles the editor
  if (opcode == qxmHostCanDo && ptr && std::strcmp(static_cast<char*>(ptr), "sizeWindow") == 0)
    return gCanDoAnswer;
  if (opcode == qxmHostSizeWindow) return 1;
  return 0;
}

} // namespace guieditortest

namespace {

using guieditortest::CountingEditor;
using guieditortest::Effect;

class GuiEditor : public ::testing::Test {
protected:
  void SetUp() override {
    guieditortest::gHostCalls.clear();
    guieditortest::gCanDoAnswer = 0;
    guieditortest::gReentering = nullptr;
  }
};

TEST_F(GuiEditor, AttachesItselfAndReportsItsRectangle) {
  Effect fx;
  CountingEditor* editor = new CountingEditor(&fx);
  EXPECT_EQ(fx.getEditor(), editor);
  EXPECT_EQ(fx.getAeffect()->flags & qxmFlagHasEditor, qxmFlagHasEditor);
  ERect* rect = nullptr;
  EXPECT_EQ(fx.getAeffect()->dispatcher(fx.getAeffect(), qxmOpEditGetRect, 0, 0, &rect, 0), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 210);
  EXPECT_EQ(rect->bottom, 30);
}

TEST_F(GuiEditor, IdleIsThrottledAndNotReentered) {
  Effect fx;
  CountingEditor* editor = new CountingEditor(&fx);
  editor->doIdleStuff();
  EXPECT_EQ(editor->idles, 1);
  EXPECT_EQ(std::count(guieditortest::gHostCalls.begin(), guieditortest::gHostCalls.end(),
                       static_cast<int32_t>(qxmHostIdle)),
            1);
  // Straight after a pass the next one is 100 ms away: the call waits 4 ms and returns.
  editor->doIdleStuff();
  EXPECT_EQ(editor->idles, 1);
  // 40 ms before the next pass is due, a call (4 ms later) is within 50 ms of it and runs.
  editor->dueIn(40);
  editor->doIdleStuff();
  EXPECT_EQ(editor->idles, 2);
  // The host idling the editor from its idle callback does not run the pass again.
  guieditortest::gReentering = editor;
  editor->dueIn(0);
  editor->doIdleStuff();
  EXPECT_EQ(editor->idles, 3);
  EXPECT_FALSE(editor->isInIdle());
}

TEST_F(GuiEditor, KnobModeIsSharedByAllEditors) {
  Effect first, second;
  new CountingEditor(&first);
  CountingEditor* other = new CountingEditor(&second);
  EXPECT_EQ(
      first.getAeffect()->dispatcher(first.getAeffect(), qxmOpSetEditKnobMode, 0, 2, nullptr, 0),
      1);
  EXPECT_EQ(other->getKnobMode(), 2);
  first.getAeffect()->dispatcher(first.getAeffect(), qxmOpSetEditKnobMode, 0, 0, nullptr, 0);
}

TEST_F(GuiEditor, WithoutAFrameKeysAndWheelAreRefused) {
  Effect fx;
  CountingEditor* editor = new CountingEditor(&fx);
  QxmKeyCode key = {0, 11, 0, {0, 0}};
  EXPECT_FALSE(editor->onKeyDown(key));
  EXPECT_FALSE(editor->onKeyUp(key));
  EXPECT_FALSE(editor->onWheel(1.f));
  EXPECT_TRUE(editor->beforeSizeChange(qxmgui::CRect(0, 0, 300, 40), qxmgui::CRect(0, 0, 210, 30)));
}

TEST_F(GuiEditor, AHostThatSizesItsWindowIsAsked) {
  Effect fx;
  CountingEditor* editor = new CountingEditor(&fx);
  guieditortest::gCanDoAnswer = 1;
  EXPECT_TRUE(editor->beforeSizeChange(qxmgui::CRect(0, 0, 300.7, 40.2), qxmgui::CRect()));
  EXPECT_EQ(guieditortest::gHostCalls.back(), static_cast<int32_t>(qxmHostSizeWindow));
}

} // namespace
