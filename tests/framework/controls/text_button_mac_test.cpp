// The Mac push button's own drawing: the theme's button kind by height, the state and
// adornments, and the default button's pulse.
#include "HIToolbox/Controls.h"
#include "UDocWindow.h"
#include "UTextButton.h"
#include "WindowTestSupport.h"
#include "UDrawPort.h"
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class CountingButton : public UTextButton {
public:
  using UTextButton::UTextButton;
  bool drawSubviews(const URect& update) override {
    ++draws;
    return UTextButton::drawSubviews(update);
  }
  int32 draws = 0;
};

class MacButtonTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(100, 100, 420, 340), UWindow::kResizable, "buttons");
  }
  void TearDown() override {
    window->close();
    runLoopFor(30);
    UController::get().reset();
  }
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
  }
  HIThemeButtonDrawInfo drawnInfo(UView* view) {
    view->redrawRect(view->getSizeRect());
    HIThemeButtonDrawInfo info{};
    EXPECT_TRUE(QxmLastThemeButton(nullptr, &info));
    return info;
  }
  UWindow* window = nullptr;
};

struct KindCase {
  const char* name;
  int32 height;
  ThemeButtonKind kind;
};

class MacButtonKindTest : public MacButtonTest, public ::testing::WithParamInterface<KindCase> {};

// The theme's heights are 20 (normal) and 17 (small); the inset is 3 on each side.
TEST_P(MacButtonKindTest, TheKindFollowsTheHeight) {
  const KindCase& k = GetParam();
  auto* b = new UTextButton(URect(20, 20, 120, 20 + k.height), 0, nullptr, "OK");
  window->addView(b);
  show();
  HIRect drawn;
  const HIThemeButtonDrawInfo info = drawnInfo(b);
  ASSERT_TRUE(QxmLastThemeButton(&drawn, nullptr));
  EXPECT_EQ(info.kind, k.kind);
  EXPECT_EQ(drawn.size.height, k.height - 6);
  EXPECT_EQ(drawn.size.width, 100 - 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, MacButtonKindTest,
                         ::testing::Values(KindCase{"Normal", 26, kThemePushButton},
                                           KindCase{"Small", 24, kThemePushButtonSmall},
                                           KindCase{"Mini", 22, kThemePushButtonMini}),
                         [](const ::testing::TestParamInfo<KindCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(MacButtonTest, StateAndAdornmentsFollowTheButton) {
  auto* b = new UTextButton(URect(20, 20, 120, 46), 0, nullptr, "OK");
  window->addView(b);
  show();
  UController::get().clearFocus();
  HIThemeButtonDrawInfo info = drawnInfo(b);
  EXPECT_EQ(info.state, kThemeStateActive);
  EXPECT_EQ(info.adornment, kThemeAdornmentNone);
  EXPECT_EQ(info.value, kThemeButtonOn);

  b->setDefaultLook(true);
  info = drawnInfo(b);
  EXPECT_EQ(info.adornment, kThemeAdornmentDefault);
  EXPECT_GT(info.animation.current, 0.0) << "a default button pulses";
  // The default frame inside the face, on screen.
  EXPECT_EQ(windowtest::clientPixel(window, 20 + 3 + 1, 20 + 12), 0x3060C0u);

  ASSERT_TRUE(UController::get().setFocusView(b));
  info = drawnInfo(b);
  EXPECT_EQ(info.adornment, kThemeAdornmentDefault | kThemeAdornmentFocus);

  b->setControlEnabled(false);
  info = drawnInfo(b);
  EXPECT_EQ(info.state, kThemeStateInactive);
  EXPECT_EQ(windowtest::clientPixel(window, 20 + 20, 20 + 8), 0xF4F4F4u);
}

TEST_F(MacButtonTest, TimerTicksRedrawOnlyDefaultButtons) {
  auto* plain = new CountingButton(URect(20, 20, 120, 46), 0, nullptr, "Plain");
  auto* pulsing = new CountingButton(URect(20, 60, 120, 86), 0, nullptr, "Default");
  pulsing->setDefaultLook(true);
  window->addView(plain);
  window->addView(pulsing);
  show();
  const int32 plainDraws = plain->draws;
  const int32 pulsingDraws = pulsing->draws;
  ASSERT_TRUE(runLoopUntil([&] { return pulsing->draws >= pulsingDraws + 3; }));
  EXPECT_EQ(plain->draws, plainDraws);
  plain->setDefaultLook(true);
  ASSERT_TRUE(runLoopUntil([&] { return plain->draws > plainDraws; }))
      << "made default, it pulses from the next tick";
}

TEST_F(MacButtonTest, DetachingStopsThePulse) {
  auto* b = new CountingButton(URect(20, 20, 120, 46), 0, nullptr, "Default");
  b->setDefaultLook(true);
  window->addView(b); // the creation reference stays the test's
  show();
  window->removeView(b);
  const int32 draws = b->draws;
  runLoopFor(400);
  EXPECT_EQ(b->draws, draws);
  b->dropReference();
}
// Several buttons and a label painted in one window paint each show their face: before, the
// theme drew on the context under the clip the last drawing had left (the label's), and the
// buttons of a dialog were bare words until one repainted alone.
class Label : public UView {
public:
  explicit Label(const URect& frame) : UView(frame, "label") {}
  bool drawSubviews(const URect& update) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(0x00FF00)));
    port.fillRect(URect(0, 0, 10, 10));
    return UView::drawSubviews(update);
  }
};

TEST_F(MacButtonTest, EveryButtonOfAPaintShowsItsFace) {
  std::vector<UTextButton*> buttons;
  for (int32 i = 0; i < 3; ++i) {
    auto* b = new UTextButton(URect(20 + 90 * i, 150, 100 + 90 * i, 176), 0, nullptr, "Apply");
    window->addView(b);
    buttons.push_back(b);
  }
  window->addView(new Label(URect(20, 20, 200, 40)));
  show();
  window->invalidate();
  runLoopFor(200);
  const uint32 background = windowtest::clientPixel(window, 10, 100);
  for (UTextButton* b : buttons) {
    SCOPED_TRACE(b->getFrame().left);
    // Left of the title, inside the face.
    UPoint p(8, b->getHeight() / 2);
    b->localToWindow(p);
    EXPECT_NE(windowtest::clientPixel(window, p.h, p.v), background) << "a bare button";
  }
  windowtest::screenshot(window, "buttons_painted_together");
}

// A button's face stands out from the grey background of the scheme's windows, active or
// not, and its edge from the face: before, an active face (0xE0E0E0) was the window's grey (0xDEDEDE) and the
// buttons of a button bar were bare words in a thin frame.
TEST_F(MacButtonTest, TheFaceStandsOutFromTheWindow) {
  auto* b = new UTextButton(URect(20, 150, 100, 170), 0, nullptr, "Edit");
  window->addView(b);
  // The Mac scheme's window grey (built-in colour 4), as Plexcart's window has it.
  window->setBackgroundBrush(UBrush(UColor::standard(4)));
  show();
  const auto distance = [](uint32 a, uint32 c) {
    int32 most = 0;
    for (int32 shift : {0, 8, 16})
      most = std::max(most, std::abs(static_cast<int32>((a >> shift) & 0xFF) -
                                     static_cast<int32>((c >> shift) & 0xFF)));
    return most;
  };
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active);
    b->onActivate(active);
    b->redrawRect(b->getSizeRect());
    runLoopFor(50);
    const uint32 background = windowtest::clientPixel(window, 10, 100);
    // Inside the face left of the title, and on the edge (the inset is 3).
    UPoint face(6, b->getHeight() / 2), edge(3, b->getHeight() / 2);
    b->localToWindow(face);
    b->localToWindow(edge);
    const uint32 inside = windowtest::clientPixel(window, face.h, face.v);
    EXPECT_GE(distance(inside, background), 16) << std::hex << inside << " on " << background;
    EXPECT_GE(distance(windowtest::clientPixel(window, edge.h, edge.v), inside), 48);
  }
  windowtest::screenshot(window, "button_face");
}
} // namespace
