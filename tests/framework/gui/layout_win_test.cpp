// Windows: a multi-pane draws its pane and tabs with the scheme's colours.
#include "MultiPaneTabs.h"
#include "UController.h"
#include "UScheme.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
using WindowLayoutTest = WindowTest;
using multipanetest::kTabBottom;
using multipanetest::kTabLeft;
using multipanetest::kTabTop;
using multipanetest::threeTabs;

TEST_F(WindowLayoutTest, MultiPaneDrawsTheSchemesPaneAndTabs) {
  // Own colours for the tab's lines and face, the defaults again afterwards.
  UScheme* scheme = UScheme::getCurrent();
  scheme->setColor(4, UColor(0x112233));  // buttontop2
  scheme->setColor(18, UColor(0x445566)); // dialogback
  threeTabs(window);
  window->paint();
  closeWindow();
  canvas->finish();
  scheme->resetToDefaults();
  // The row where the pane's top meets the tabs: the tabs behind draw their line to the
  // page, the front tab joins its page.
  const int32 row = kTabBottom - 2;
  EXPECT_EQ(canvas->pixel(kTabLeft[0] + 10, row), 0x112233u);
  EXPECT_EQ(canvas->pixel(kTabLeft[1] + 10, row), 0x445566u);
  EXPECT_EQ(canvas->pixel(kTabLeft[2] + 10, row), 0x112233u);
  EXPECT_EQ(canvas->pixel(kTabLeft[1], kTabTop + 8), 0x112233u) << "the front tab's left edge";
}
} // namespace
