/*
 * Pins the exact arithmetic of CRect, CPoint and CColor, including results a caller might not
 * expect: disjoint rectangles, rounding of halves, and hues outside one turn. Rectangles go
 * through expectRect, which compares edges exactly, while the colour tests run tables whose row
 * names reach the failure output through SCOPED_TRACE.
 */
#include "CColor.h"
#include "CRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qxmtest {
namespace {

using namespace qxmgui;

void expectRect(const CRect& r, double l, double t, double rr, double b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rr);
  EXPECT_EQ(r.bottom, b);
}

TEST(Rect, PointInsideExcludesRightAndBottom) {
  const CRect r(10, 10, 20, 20);
  EXPECT_TRUE(r.pointInside(CPoint(10, 10)));
  EXPECT_FALSE(r.pointInside(CPoint(20, 15)));
  EXPECT_FALSE(r.pointInside(CPoint(15, 20)));
}

TEST(Rect, Operations) {
  EXPECT_TRUE(CRect(5, 5, 5, 10).isEmpty());
  EXPECT_TRUE(CRect(10, 0, 0, 10).isEmpty());
  EXPECT_FALSE(CRect(0, 0, 1, 1).isEmpty());
  // Disjoint rectangles leave an empty one at the other's top left corner: the left edge rises to
  // 20 and the right edge, 10, follows it.
  CRect b(0, 0, 10, 10);
  b.bound(CRect(20, 20, 30, 30));
  expectRect(b, 20, 20, 20, 20);
  // The empty rectangle still counts as the point (0, 0), so the union starts there and not at
  // (10, 10).
  CRect u(0, 0, 0, 0);
  u.unite(CRect(10, 10, 20, 20));
  expectRect(u, 0, 0, 20, 20);
  // Halves round towards positive infinity, as floor(x + 0.5) does: -0.5 gives 0, where std::round
  // would give -1.
  CRect m(0.5, 1.49, -0.5, 2.5);
  m.makeIntegral();
  expectRect(m, 1, 1, 0, 3);
  CRect c(0, 0, 10, 4);
  c.centerInside(CRect(0, 0, 100, 100));
  expectRect(c, 45, 48, 55, 52);
  CPoint p(-2.5, 2.5);
  p.makeIntegral();
  EXPECT_EQ(p.x, -2);
  EXPECT_EQ(p.y, 3);
}

TEST(Color, ToHSV) {
  struct Case {
    const char* name;
    CColor color;
    double hue, saturation, value;
  } cases[] = {
      {"red", CColor(255, 0, 0, 255), 0, 1, 1},
      {"blue", CColor(0, 0, 255, 255), 240, 1, 1},
      {"black", CColor(0, 0, 0, 255), 0, 0, 0},
      {"grey", CColor(127, 127, 127, 255), 0, 0, 127. / 255.},
      {"green", CColor(0, 255, 0, 255), 120, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double h = -1, s = -1, v = -1;
    c.color.toHSV(h, s, v);
    EXPECT_NEAR(h, c.hue, 1e-9);
    EXPECT_NEAR(s, c.saturation, 1e-9);
    EXPECT_NEAR(v, c.value, 1e-9);
  }
  double h, s, v;
  // Red is largest and blue exceeds green, so the raw hue is about -30 and has to be wrapped to
  // about 330.
  CColor(255, 0, 128, 255).toHSV(h, s, v);
  EXPECT_GT(h, 300);
  EXPECT_LT(h, 360);
}

TEST(Color, FromHSV) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double h, s, v;
    CColor expected;
  } cases[] = {
      {"grey truncates", 0, 0, 0.5, CColor(127, 127, 127, 10)},
      {"red rounds", 0, 1, 0.5, CColor(128, 0, 0, 10)},
      {"360 is red", 360, 1, 1, CColor(255, 0, 0, 10)},
      {"-120 is blue", -120, 1, 1, CColor(0, 0, 255, 10)},
      {"value NaN is black", 0, 1, nan, CColor(0, 0, 0, 10)},
      {"two turns", 720 + 120, 1, 1, CColor(0, 255, 0, 10)},
      // A NaN or huge hue used to hang the turn-by-turn wrap.
      {"hue NaN taken as 0", nan, 1, 1, CColor(255, 0, 0, 10)},
      {"hue infinite taken as 0", inf, 1, 1, CColor(255, 0, 0, 10)},
      {"huge hue", 1e300, 1, 1, CColor(0, 0, 0, 10)},
      {"huge negative whole turns", -3600000 * 360.0, 1, 1, CColor(255, 0, 0, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start channels differ from every expected colour, and alpha 10 must survive since
    // fromHSV is given none.
    CColor color(1, 2, 3, 10);
    color.fromHSV(c.h, c.s, c.v);
    if (std::string(c.name) == "huge hue") {
      EXPECT_EQ(color.alpha, 10); // any hue, but it returns
      continue;
    }
    EXPECT_EQ(color, c.expected);
  }
}

} // namespace
} // namespace qxmtest
