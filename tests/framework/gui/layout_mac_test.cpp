// Mac: a multi-pane draws theme tabs with their separators.
#include "HIToolbox/HITheme.h"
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

TEST_F(WindowLayoutTest, MultiPaneDrawsThemeTabsWithTheirSeparators) {
  struct Case {
    const char* name;
    bool windowActive;
    uint32 frontFill, backFill;
  };
  const Case cases[] = {
      {"active window: front and non-front", true, 0x5A9AE0, 0xF0F0F0},
      {"inactive window: front and non-front inactive", false, 0xD8D8D8, 0xF4F4F4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestCanvas local(300, 220, "theme-tabs");
    UWindow* w = newShownWindow(local, 300, 220);
    if (k.windowActive)
      w->onActivated();
    else
      w->onDeactivated();
    ASSERT_EQ(UController::get().getActiveWindow() == w, k.windowActive);
    threeTabs(w);
    w->paint();
    QxmThemeElement last{};
    ASSERT_TRUE(QxmLastThemeElement(&last));
    w->setDrawDevice(nullptr);
    w->dropReference();
    local.finish();
    // The last tab: a non-front tab at the row's end, without separators.
    EXPECT_EQ(last.call, kCallTab);
    EXPECT_EQ(last.rect.origin.x, kTabLeft[2]);
    EXPECT_EQ(last.rect.size.height, kTabBottom - kTabTop);
    EXPECT_EQ(last.kind, 0u) << "north";
    EXPECT_EQ(last.state, k.windowActive ? 0u : 2u);
    EXPECT_EQ(last.value, 2u) << "the last position";
    EXPECT_EQ(last.adornment, 0u);
    const int32 y = kTabTop + 4;
    EXPECT_EQ(local.pixel(kTabLeft[0] + 2, y), k.backFill);
    EXPECT_EQ(local.pixel(kTabLeft[1] + 2, y), k.frontFill);
    EXPECT_EQ(local.pixel(kTabLeft[2] + 30, y), k.backFill);
    // The first tab's leading separator left of it, the second's on both sides; the third
    // has none and leaves the second's trailing one.
    EXPECT_EQ(local.pixel(kTabLeft[0] - 1, y), 0x606060u);
    EXPECT_EQ(local.pixel(kTabLeft[1] - 1, y), 0x606060u);
    EXPECT_EQ(local.pixel(kTabLeft[2] - 1, y), 0x505050u);
    // The pane under the tabs: filled below the tab strip.
    EXPECT_EQ(local.pixel(150, 100), 0xE4E4E4u);
  }
}
} // namespace
