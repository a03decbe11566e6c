// Ellipses, rounded rectangles and polygons of both devices against Python's cairo
// bindings drawing the same shapes in each device's geometry (shapes_oracle.py prints the
// tables below). Every row's first and last covered column must agree within a pixel on
// the Mac (the same rasteriser) and within three under GDI.
#include "DrawTestSupport.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// Both ends are inclusive, so {12, 23} is twelve columns; {-1, -1} stands for a row with no set
// pixel.
struct Span {
  int32 first, last;
};

// Index i is canvas row i. URect(2, 2, 34, 30) gives rows 3 to 29 here and columns 3 to 32 at the
// widest, one pixel inside the rectangle at the left, top and right.
const Span kMacEllipse[] = {{-1, -1}, {-1, -1}, {-1, -1}, {12, 23}, {10, 25}, {8, 27}, {7, 28},
                            {6, 29},  {5, 30},  {5, 30},  {4, 31},  {4, 31},  {3, 32}, {3, 32},
                            {3, 32},  {3, 32},  {3, 32},  {3, 32},  {3, 32},  {3, 32}, {3, 32},
                            {4, 31},  {4, 31},  {5, 30},  {6, 29},  {7, 28},  {8, 27}, {9, 26},
                            {11, 24}, {14, 21}, {-1, -1}, {-1, -1}};
// Also indexed from row 0. The rounded corners shorten the end rows: row 2 covers 45 to 52, while
// the straight sides cover 36 to 60.
const Span kMacRoundRect[] = {{-1, -1}, {-1, -1}, {45, 52}, {41, 56}, {39, 58}, {38, 59}, {38, 59},
                              {37, 60}, {37, 60}, {37, 60}, {36, 60}, {36, 60}, {36, 60}, {36, 60},
                              {36, 60}, {36, 60}, {36, 60}, {36, 60}, {36, 60}, {36, 60}, {36, 60},
                              {36, 60}, {36, 60}, {36, 60}, {36, 60}, {36, 60}, {36, 60}, {36, 60},
                              {36, 60}, {36, 60}, {36, 60}, {36, 60}, {37, 60}, {37, 60}, {37, 60},
                              {37, 60}, {38, 59}, {39, 58}, {40, 57}, {42, 55}, {-1, -1}, {-1, -1}};
// Index 0 is canvas row 34, so index 3, {5, 10}, is row 37. The spans are widest from index 6, row
// 40, where the corner (30, 40) lies, and narrow to the single column 12 at row 61.
const Span kMacPolygon[] = {{-1, -1}, {-1, -1}, {-1, -1}, {5, 10},  {5, 16},  {5, 23},
                            {6, 29},  {6, 29},  {6, 28},  {7, 27},  {7, 26},  {7, 25},
                            {8, 25},  {8, 24},  {8, 23},  {8, 22},  {9, 21},  {9, 20},
                            {9, 20},  {10, 19}, {10, 18}, {10, 17}, {11, 16}, {11, 16},
                            {11, 15}, {12, 14}, {12, 13}, {12, 12}, {-1, -1}, {-1, -1}};
// Under GDI the same rectangle is filled to all four edges: rows 2 to 29, and columns 2 to 33 at
// the widest.
const Span kGdiEllipse[] = {{-1, -1}, {-1, -1}, {14, 21}, {11, 24}, {9, 26}, {8, 27}, {6, 29},
                            {5, 30},  {5, 30},  {4, 31},  {3, 32},  {3, 32}, {3, 32}, {2, 33},
                            {2, 33},  {2, 33},  {2, 33},  {2, 33},  {2, 33}, {3, 32}, {3, 32},
                            {3, 32},  {4, 31},  {5, 30},  {5, 30},  {6, 29}, {8, 27}, {9, 26},
                            {11, 24}, {14, 21}, {-1, -1}, {-1, -1}};
const Span kGdiRoundRect[] = {{-1, -1}, {-1, -1}, {38, 59}, {37, 60}, {36, 61}, {36, 61}, {36, 61},
                              {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61},
                              {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61},
                              {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61},
                              {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61}, {36, 61},
                              {36, 61}, {36, 61}, {36, 61}, {37, 60}, {38, 59}, {-1, -1}, {-1, -1}};
// Starts at row 34 like the Mac polygon, but covers rows 36 to 60, one row higher at both ends
// than the Mac's 37 to 61.
const Span kGdiPolygon[] = {{-1, -1}, {-1, -1}, {4, 6},   {4, 13},  {5, 19},  {5, 26},
                            {5, 29},  {6, 28},  {6, 27},  {6, 26},  {7, 25},  {7, 24},
                            {7, 24},  {8, 23},  {8, 22},  {8, 21},  {8, 20},  {9, 20},
                            {9, 19},  {9, 18},  {10, 17}, {10, 16}, {10, 15}, {11, 15},
                            {11, 14}, {11, 13}, {12, 12}, {-1, -1}, {-1, -1}, {-1, -1}};

// Scans from x0 up to but not including x1 and keeps the outermost set pixels. A gap inside the
// row goes unnoticed, and another shape within the same columns would widen the span.
Span spanOf(const TestCanvas& canvas, int32 y, int32 x0, int32 x1) {
  Span s{-1, -1};
  for (int32 x = x0; x < x1; ++x)
    if (canvas.isSet(x, y)) {
      if (s.first < 0) s.first = x;
      s.last = x;
    }
  return s;
}

// Rows must agree within the tolerance; a row that only one side covers may hold at most
// a short tip of the shape.
void expectSpans(const TestCanvas& canvas, const Span* expected, int32 count, int32 firstRow,
                 int32 x0, int32 x1, int32 tolerance) {
  for (int32 i = 0; i < count; ++i) {
    const int32 y = firstRow + i;
    SCOPED_TRACE(testing::Message() << "row " << y);
    const Span got = spanOf(canvas, y, x0, x1);
    const Span& want = expected[i];
    // Exactly one side is empty here. The limit on last minus first is 8 for a tolerance of 1 and
    // 16 for 3, so a tip of up to 9 or 17 columns passes. A shape may thus begin or end on a
    // neighbouring row.
    if ((got.first < 0) != (want.first < 0)) {
      const Span& present = got.first < 0 ? want : got;
      EXPECT_LE(present.last - present.first, 4 * tolerance + 4);
      continue;
    }
    // Past the check above, both sides are empty or both are covered; two empty rows already
    // agree.
    if (got.first < 0) continue;
    EXPECT_LE(std::abs(got.first - want.first), tolerance);
    EXPECT_LE(std::abs(got.last - want.last), tolerance);
  }
}

TEST(ShapeTest, FilledShapesMatchCairo) {
  TestCanvas canvas(64, 64, "shapes");
  UOffscreen& d = canvas.device();
  d.setBrush(UBrush(0));
  d.setPen(UPen(0));
  EXPECT_TRUE(d.fillEllipse(URect(2, 2, 34, 30)));
  EXPECT_TRUE(d.fillRoundRect(URect(36, 2, 62, 40), 8));
  UPolygon triangle;
  EXPECT_TRUE(triangle.setFirstPoint(UPoint(4, 36)));
  EXPECT_TRUE(triangle.addPoint(UPoint(30, 40)));
  EXPECT_TRUE(triangle.addPoint(UPoint(12, 62)));
  EXPECT_TRUE(d.fillPolygon(triangle));
  canvas.finish();
  // GDI (here Wine's) fills thin slivers of a polygon a little differently.
  const int32 tolerance = kWindowsDevice ? 3 : 1;
  // The count must equal the table's length, since the pointer carries none. Columns 0 to 34 leave
  // out the rounded rectangle, which starts at 36, and rows 0 to 31 stop above the triangle's top
  // corner at row 36.
  expectSpans(canvas, kWindowsDevice ? kGdiEllipse : kMacEllipse, 32, 0, 0, 35, tolerance);
  expectSpans(canvas, kWindowsDevice ? kGdiRoundRect : kMacRoundRect, 42, 0, 35, 64, tolerance);
  // The triangle shares its columns with the ellipse, so reading starts at row 34, below the
  // ellipse's last row, 29. Thirty rows end at 63, the last of the canvas.
  expectSpans(canvas, kWindowsDevice ? kGdiPolygon : kMacPolygon, 30, 34, 0, 35, tolerance);
}
} // namespace
