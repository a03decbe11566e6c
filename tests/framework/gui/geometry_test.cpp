/*
 * Pins down the integer geometry of rectangles, points, transforms and polygons by comparing
 * results with literal coordinates. Rectangles are checked first, because the point and transform
 * tests pass them in and polygon bounds are read back as one. Tables of cases run each operation
 * on a fresh copy of the input, with the case name traced into failures. Stream checks build the
 * expected bytes by hand, then read them back into a new object. Objects made through the class
 * registry are reference counted and released with dropReference.
 */
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "GuiTestSupport.h"
#include "UPolygon.h"
#include "URect.h"
#include "UTransform2D.h"
#include <gtest/gtest.h>

namespace {
// Takes left, top, right, bottom, the constructor's order and not the stream's. Comparing edge by
// edge lets a failure show which edge is wrong.
void expectRect(const URect& r, int32 l, int32 t, int32 rt, int32 b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

TEST(RectTest, EmptinessAndHalfOpenMembership) {
  EXPECT_TRUE(URect(10, 10, 10, 20).isEmpty());
  EXPECT_TRUE(URect(20, 0, 10, 10).isEmpty());
  const URect r(0, 0, 10, 10);
  // The left and top edges belong to the rectangle, the right and bottom edges do not.
  EXPECT_TRUE(r.pointInside(UPoint(0, 0)));
  EXPECT_FALSE(r.pointInside(UPoint(10, 5)));
  EXPECT_FALSE(r.pointInside(UPoint(5, 10)));
  // Touching edges count as overlap.
  EXPECT_TRUE(r.intersects(URect(10, 0, 20, 10)));
  EXPECT_FALSE(r.intersects(URect(11, 0, 20, 10)));
}

TEST(RectTest, IntersectionJoinAndSubtract) {
  struct Case {
    const char* name;
    URect a, b;
    bool ok;
    URect expected;
  };
  // A failed intersect still changes the rectangle: the larger left is 20 and the smaller right is
  // 10, and the result has both at 20 instead of inverted.
  const Case intersect[] = {
      {"disjoint collapses at corner", {0, 0, 10, 10}, {20, 20, 30, 30}, false, {20, 20, 20, 20}},
      {"overlap", {0, 0, 10, 10}, {5, 5, 30, 30}, true, {5, 5, 10, 10}},
  };
  for (const Case& c : intersect) {
    SCOPED_TRACE(c.name);
    URect r(c.a);
    EXPECT_EQ(r.intersect(c.b), c.ok);
    EXPECT_EQ(r, c.expected);
  }
  // Unlike intersect, getIntersection zeroes its output when the rectangles are disjoint, and it
  // accepts a shared edge as a zero-width success.
  const Case third[] = {
      {"disjoint resets", {0, 0, 10, 10}, {20, 20, 30, 30}, false, {0, 0, 0, 0}},
      {"zero width succeeds", {0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}},
  };
  for (const Case& c : third) {
    SCOPED_TRACE(c.name);
    // Starts at ones so that a result of zeros proves the output was written.
    URect out(1, 1, 1, 1);
    EXPECT_EQ(c.a.getIntersection(c.b, out), c.ok);
    EXPECT_EQ(out, c.expected);
  }
  URect j(5, 5, 10, 10);
  // The default rectangle is not skipped as empty: its zeros pull left and top from 5 to 0.
  EXPECT_TRUE(j.join(URect()));
  expectRect(j, 0, 0, 10, 10);

  // Subtraction shrinks the rectangle only where one rectangle remains; a hole would leave a
  // frame, so nothing changes. The ok column is not read here.
  const Case subtract[] = {
      {"lower half removed", {0, 0, 100, 100}, {0, 50, 100, 100}, true, {0, 0, 100, 50}},
      {"upper half removed", {0, 0, 100, 100}, {0, 0, 100, 50}, true, {0, 50, 100, 100}},
      {"right half removed", {0, 0, 100, 100}, {50, 0, 100, 100}, true, {0, 0, 50, 100}},
      {"wholly covered", {0, 0, 100, 100}, {0, 0, 100, 100}, true, {0, 0, 0, 0}},
      {"hole leaves it", {0, 0, 100, 100}, {25, 25, 75, 75}, true, {0, 0, 100, 100}},
      {"disjoint leaves it", {0, 0, 100, 100}, {200, 0, 300, 100}, true, {0, 0, 100, 100}},
  };
  for (const Case& c : subtract) {
    SCOPED_TRACE(c.name);
    URect r(c.a);
    r.subtract(c.b);
    EXPECT_EQ(r, c.expected);
  }
}

TEST(RectTest, CentringAndFitting) {
  URect five(0, 0, 5, 5);
  five.centerH(URect(0, 0, 10, 10));
  EXPECT_EQ(five.left, 2);
  URect twelve(0, 0, 12, 5);
  twelve.centerH(URect(0, 0, 10, 10));
  EXPECT_EQ(twelve.left, -1);
  EXPECT_EQ(twelve.right, 11);
  // The half of an odd overhang is truncated toward zero: -3 / 2 is -1.
  URect thirteen(0, 0, 13, 13);
  thirteen.center(URect(0, 0, 10, 10));
  EXPECT_EQ(thirteen, URect(-1, -1, 12, 12));
  URect wide(0, 0, 20, 5);
  // A rectangle wider than its container is refused and keeps its position.
  EXPECT_FALSE(wide.moveInside(URect(0, 0, 10, 10)));
  expectRect(wide, 0, 0, 20, 5);
  URect r(-5, 8, 0, 13);
  // Moves by the least needed, keeping the size: right by 5 from -5, and up by 3 so that bottom 13
  // becomes 10.
  EXPECT_TRUE(r.moveInside(URect(0, 0, 10, 10)));
  expectRect(r, 0, 5, 5, 10);
}

TEST(RectTest, OutCodesAndLineClipping) {
  const URect r(0, 0, 100, 100);
  // One bit per side: 1 below, 2 above, 4 right, 8 left.
  EXPECT_EQ(r.outCode(UPoint(50, 101)), 1);
  EXPECT_EQ(r.outCode(UPoint(50, -1)), 2);
  EXPECT_EQ(r.outCode(UPoint(101, 50)), 4);
  EXPECT_EQ(r.outCode(UPoint(-1, 50)), 8);
  EXPECT_EQ(r.outCode(UPoint(100, 100)), 0); // closed

  struct Case {
    const char* name;
    UPoint a, b;
    bool ok;
    UPoint ea, eb;
  };
  // For slope 1/2, the line meets h = 0 at v = 20 * 50 / 100 = 10. The corner miss starts left and
  // ends below, so its out codes share no bit, yet at h = 0 it is already past v = 103.
  const Case cases[] = {
      {"inside", {10, 10}, {20, 30}, true, {10, 10}, {20, 30}},
      {"both left", {-10, 10}, {-5, 30}, false, {-10, 10}, {-5, 30}},
      {"diagonal through", {-50, -50}, {150, 150}, true, {0, 0}, {100, 100}},
      {"vertical keeps h", {30, -20}, {30, 200}, true, {30, 0}, {30, 100}},
      {"horizontal", {-20, 40}, {300, 40}, true, {0, 40}, {100, 40}},
      {"slope 1/2 from left", {-20, 0}, {80, 50}, true, {0, 10}, {80, 50}},
      {"misses corner", {-10, 90}, {20, 130}, false, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UPoint a(c.a), b(c.b);
    EXPECT_EQ(r.clipLine(a, b), c.ok);
    // End points listed for rejected lines are not compared.
    if (c.ok) {
      EXPECT_EQ(a, c.ea);
      EXPECT_EQ(b, c.eb);
    }
  }
}

TEST(RectTest, StreamFormIsTopLeftBottomRight) {
  // The last coordinate has four different bytes, so a changed byte order shows.
  const URect r(1, -2, 300, 0x01020304);
  std::vector<uint8> expected;
  putU32(expected, static_cast<uint32>(-2));
  putU32(expected, 1);
  putU32(expected, 0x01020304);
  putU32(expected, 300);
  EXPECT_EQ(bytesOf(r), expected);
  URect back;
  EXPECT_TRUE(readBytes(back, expected));
  EXPECT_EQ(back, r);

  // A point streams its horizontal value first, whereas a rectangle starts with its top.
  std::vector<uint8> point;
  putU32(point, 7);
  putU32(point, static_cast<uint32>(-9));
  EXPECT_EQ(bytesOf(UPoint(7, -9)), point);
}

TEST(RectTest, AttributesAndClassRecords) {
  FAttributes* a = new FAttributes;
  URect(1, 2, 3, -4).storeAttributes(*a);
  EXPECT_EQ(a->getInt64Value("B"), -4);
  URect back(9, 9, 9, 9);
  a->remove("T");
  back.loadAttributes(*a);
  expectRect(back, 1, 9, 3, -4); // a missing attribute leaves its coordinate
  a->dropReference();

  struct Case {
    const char* name;
  };
  for (const Case& c : {Case{"URect"}, Case{"UPoint"}, Case{"UTransform2D"}, Case{"UTransform"},
                        Case{"UPolygon"}}) {
    SCOPED_TRACE(c.name);
    CmObject* object = FClassRegistry::instance(true)->createObject(c.name);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isA(c.name));
    EXPECT_TRUE(object->isTypeOf("CmObject"));
    object->dropReference();
  }
}

TEST(PointTest, Measures) {
  EXPECT_DOUBLE_EQ(UPoint(3, 4).length(), 5.0);
  EXPECT_DOUBLE_EQ(UPoint(1, 1).distance(UPoint(4, 5)), 5.0);
  UPoint p(-5, 50);
  p.clampTo(URect(0, 0, 10, 10));
  // Clamping may land on the bottom edge, 10, which pointInside excludes.
  EXPECT_EQ(p, UPoint(0, 10));
  // The dot product 15 over the squared length 2 gives 7.5, truncated to 7.
  EXPECT_EQ(UPoint(10, 5).projectOnto(UPoint(1, 1)), UPoint(7, 7));
}

TEST(TransformTest, RoundTripAndIdentity) {
  UTransform2D t(UPoint(3, 4));
  // Scaling leaves the offset alone: left becomes 1 * 2 + 3 = 5 and bottom 40 * 2 + 4 = 84.
  t.scaleBy(UPoint(2, 2));
  URect r(1, 2, 30, 40);
  t.transformRect(r);
  expectRect(r, 5, 8, 63, 84);
  t.inverseTransformRect(r);
  expectRect(r, 1, 2, 30, 40);
  EXPECT_FLOAT_EQ(UTransform().transformFloat(2.7f), 2.0f);
  EXPECT_FLOAT_EQ(UTransform().transformFloat(-2.7f), -2.0f);
}

TEST(PolygonTest, BoundsAndGrowth) {
  UPolygon p;
  // Empty bounds are inverted, so the first point replaces all four edges.
  expectRect(p.getBounds(), 32000, 32000, -32000, -32000);
  EXPECT_TRUE(p.setFirstPoint(UPoint(5, 7)));
  expectRect(p.getBounds(), 5, 7, 5, 7);
  CmObject* made = FClassRegistry::instance(true)->createObject("UPolygon");
  UPolygon* q = static_cast<UPolygon*>(made);
  // Capacity counts coordinates, two per point: 24 points fill 48, and the next one grows it by
  // 512.
  for (int32 i = 0; i < 24; ++i) EXPECT_TRUE(q->addPoint(UPoint(i, -i)));
  EXPECT_EQ(q->getCapacity(), 48);
  EXPECT_TRUE(q->addPoint(UPoint(24, -24)));
  EXPECT_EQ(q->getCapacity(), 560);
  EXPECT_EQ(q->getPoints()[48], 24);
  q->offset(10, 0);
  EXPECT_EQ(q->getPoints()[0], 10);
  expectRect(q->getBounds(), 0, -24, 24, 0); // offset leaves the bounds
  made->dropReference();

  UPolygon r;
  EXPECT_TRUE(r.setRect(URect(1, 2, 3, 4)));
  // The outline is closed by repeating the first corner, hence five points.
  const int32 outline[] = {1, 2, 3, 2, 3, 4, 1, 4, 1, 2};
  ASSERT_EQ(r.getCount(), 10);
  for (int32 i = 0; i < 10; ++i) EXPECT_EQ(r.getPoints()[i], outline[i]);
}

TEST(PolygonTest, StreamFormAndHostileCounts) {
  UPolygon p;
  EXPECT_TRUE(p.setFirstPoint(UPoint(1, 2)));
  EXPECT_TRUE(p.addPoint(UPoint(-3, 4)));
  std::vector<uint8> expected;
  // The leading count is of coordinates, not points.
  putU32(expected, 4);
  putU32(expected, 1);
  putU32(expected, 2);
  putU32(expected, static_cast<uint32>(-3));
  putU32(expected, 4);
  EXPECT_EQ(bytesOf(p), expected);
  UPolygon back(2);
  EXPECT_TRUE(readBytes(back, expected));
  EXPECT_EQ(back.getCount(), 4);
  EXPECT_EQ(back.getPoints()[2], -3);
  // Bounds are not streamed, and reading leaves them in the empty state.
  expectRect(back.getBounds(), 32000, 32000, -32000, -32000);

  struct Case {
    const char* name;
    uint32 count;
  };
  // The first count is -16 when read as signed; the second is positive but far exceeds the single
  // value that follows. Both must fail and leave the polygon empty.
  for (const Case& c : {Case{"negative", 0xFFFFFFF0u}, Case{"beyond the stream", 0x40000000u}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8> bad;
    putU32(bad, c.count);
    putU32(bad, 1);
    UPolygon target;
    EXPECT_FALSE(readBytes(target, bad));
    EXPECT_EQ(target.getCount(), 0);
  }
}
} // namespace
