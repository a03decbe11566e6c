// Mac: the prompts the theme panel opens lie above it. The panel is a floating window; a
// modal dialog is in the modal windows' group, whose level is above the floating windows',
// so that a prompt centred on the panel is not hidden behind it.
#include "DialogDriver.h"
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UColorThemePanel.h"
#include "UModalDialog.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace {
int32_t levelOf(UWindow* window) {
  int32_t level = -1;
  WindowGroupRef group = GetWindowGroup(static_cast<WindowRef>(window->getNativeHandle()));
  EXPECT_EQ(GetWindowGroupLevel(group, &level), noErr);
  return level;
}

class ThemePanelMacTest : public controltest::DialogTest {};

TEST_F(ThemePanelMacTest, ModalDialogsLieAboveThePanel) {
  auto* panel = new UColorThemePanel(true);
  panel->centerOnScreen();
  panel->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (panel->getStateFlags() & UWindow::kPainted) != 0; }));
  // A dialog over the middle of the panel.
  UPoint middle(panel->getWidth() / 2, panel->getHeight() / 2);
  panel->localToScreen(middle);
  auto* dialog = new UModalDialog(
      URect(middle.h - 100, middle.v - 40, middle.h + 100, middle.v + 40), 0, "prompt");
  EXPECT_EQ(levelOf(panel), kFloatingWindowLevel);
  EXPECT_GT(levelOf(dialog), levelOf(panel));
  dialog->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (dialog->getStateFlags() & UWindow::kPainted) != 0; }));
  // The panel shows its white table there, the dialog its grey face.
  const uint32 face = windowtest::clientPixel(dialog, 100, 40);
  EXPECT_NE(face, 0xFFFFFFu);
  EXPECT_TRUE(windowtest::runLoopUntil([&] {
    return windowtest::screenPixel(middle.h, middle.v) == face;
  })) << "the dialog is in front of the panel";
  windowtest::screenshotScreen(
      URect(middle.h - 220, middle.v - 170, middle.h + 220, middle.v + 170),
      "color_theme_prompt_above_panel");
  ASSERT_TRUE(dialog->close());
  dialog->dropReference();
  ASSERT_TRUE(panel->close());
}
} // namespace
