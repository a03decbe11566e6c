// Windows: the scheme's frames, buttons, panels, tabs and separators, drawn with its pens.
#include "DrawTestSupport.h"
#include "SchemeElementsTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {
using namespace schemetest;

// Windows: the frames, buttons, panels, tabs and separators with the scheme's pens.
void sunkenFrame(Picture& p, int32 l, int32 t, int32 r, int32 b, bool notch, int32 m) {
  // Two rings are laid one inside the other. Each ring has a left-and-top chain in one colour and
  // a bottom-and-right chain in another, and the colour pair changes from ring to ring:
  // kFrameBottom with kFrameTop outside, kFrame with kFrameBottom inside.
  for (int32 ring = 0; ring < 2; ++ring) {
    const int32 r1 = r - 1, b1 = b - 1;
    // This chain stops one row above the bottom, so the pixel at (l, b1) belongs to the second
    // chain. Both chains name (r1, t); the second one is laid later and its colour stays there.
    p.chain({{l, b1 - 1}, {l, t}, {r1, t}}, c(ring == 0 ? kFrameBottom : kFrame));
    const uint32 second = c(ring == 0 ? kFrameTop : kFrameBottom);
    // With a notch the bottom line ends m pixels before the right edge, goes up m, runs right to
    // the edge and then up. For (0, 0, 100, 50) and m = 16 the outer ring turns at (83, 49), (83,
    // 33) and (99, 33).
    if (notch)
      p.chain({{l, b1}, {r1 - m, b1}, {r1 - m, b1 - m}, {r1, b1 - m}, {r1, t}}, second);
    else
      p.chain({{l, b1}, {r1, b1}, {r1, t}}, second);
    // The coordinates are by-value parameters, so the caller's are untouched. As m stays the same,
    // the inner ring's notch corner moves up and left with the ring: (83, 33) outside gives (82,
    // 32) inside.
    ++l, ++t, --r, --b;
  }
}

// An entry pairs a name with two functions: one draws an element kind through the scheme, the
// other builds the expected picture by hand. The order of calls inside a picture counts, because
// fills must come before the lines on them and a later line takes the pixels it shares with an
// earlier one.
const ElementCase kWindowsCases[] = {
    {"work area (kind 0)", [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 0, nullptr); },
     [](Picture& p) { sunkenFrame(p, L, T, R, B, false, 0); }},
    {"notched frame (kind 1) leaves out a scrollbarwidth square",
     [](UScheme& s, UDrawDevice& d) {
       // The side of the notch comes from this metric, so it has to be set before the drawing, and
       // the 6 must agree with the last argument of sunkenFrame below.
       s.setMetric(UScheme::kScrollBarWidth, 6);
       s.drawElement(d, kRect, 1, nullptr);
     },
     [](Picture& p) { sunkenFrame(p, L, T, R, B, true, 6); }},
    {"dialog frame without a title (kind 2)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 2, nullptr); },
     [](Picture& p) {
       // With L = 4, T = 3, R1 = 33 and B1 = 24 this runs (4, 24), (4, 3), (32, 3) and the next
       // chain (5, 24), (33, 24), (33, 4). They share no pixel, and neither names the top right
       // corner (33, 3).
       p.chain({{L, B1}, {L, T}, {R1 - 1, T}}, c(kFrameTop));
       p.chain({{L + 1, B1}, {R1, B1}, {R1, T + 1}}, c(kFrameBottom));
     }},
    {"plain dialog frames (kinds 11 and 12)",
     [](UScheme& s, UDrawDevice& d) {
       // Both kinds are tested in one picture. The first rectangle ends before row 12 and the
       // second starts at row 14, so the frames cannot touch.
       s.drawElement(d, URect(L, T, R, 12), 11, nullptr);
       s.drawElement(d, URect(L, 14, R, B), 12, nullptr);
     },
     [](Picture& p) {
       // The top row tells the two frames apart: T goes with the bottom 12 and 14 goes with B,
       // which makes the last rows 11 and 24. Both kinds are expected to give the same lines.
       for (const int32 t : {T, 14}) {
         const int32 b1 = (t == T ? 12 : B) - 1;
         p.chain({{L, b1}, {L, t}, {R1 - 1, t}}, c(kFrameTop));
         p.chain({{L + 1, b1}, {R1, b1}, {R1, t + 1}}, c(kFrameBottom));
       }
     }},
    {"group frame without a title (kind 3): dark outer, light inner",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 3, nullptr); },
     [](Picture& p) {
       // The inner frame has to come first. The two are offset by one pixel and cross at (32, 4)
       // and (5, 23), where the outer colour must win.
       p.frame(L + 1, T + 1, R, B, c(kFrameTop));
       p.frame(L, T, R - 1, B - 1, c(kFrameBottom));
     }},
    {"button (kind 4)", [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 4, nullptr); },
     [](Picture& p) {
       // The face covers the whole rectangle, edges included, so the four chains have to follow
       // it.
       p.fill(L, T, R, B, c(kButtonFace));
       // The top-left chain stops at (32, 3) and (4, 23); the bottom-right chain therefore owns
       // both shared corners, (33, 3) and (4, 24). The inner ring below repeats this one pixel
       // further in.
       p.chain({{L, B1 - 1}, {L, T}, {R1 - 1, T}}, c(kButtonTop2));
       p.chain({{L, B1}, {R1, B1}, {R1, T}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 2}, {L + 1, T + 1}, {R1 - 2, T + 1}}, c(kButtonTop));
       p.chain({{L + 1, B1 - 1}, {R1 - 1, B1 - 1}, {R1 - 1, T + 1}}, c(kButtonBottom));
     }},
    {"pressed button (kind 5)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 5, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kButtonFace));
       // Unlike the raised button, the top line runs to the full R1 in both rings. The chain after
       // it ends on the same pixel, (33, 3) in the outer ring, and so gives that corner its
       // colour.
       p.chain({{L, B1 - 1}, {L, T}, {R1, T}}, c(kButtonBottom));
       p.chain({{L, B1}, {R1, B1}, {R1, T}}, c(kButtonTop2));
       p.chain({{L + 1, B1 - 2}, {L + 1, T + 1}, {R1 - 1, T + 1}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 1}, {R1 - 1, B1 - 1}, {R1 - 1, T + 1}}, c(kButtonTop));
     }},
    {"highlighted pressed button (kind 6)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 6, nullptr); },
     [](Picture& p) {
       // Kind 6 differs from kind 5 in this fill alone; the four chains are the same in position,
       // order and colour.
       p.fill(L, T, R, B, c(kButtonHilight));
       p.chain({{L, B1 - 1}, {L, T}, {R1, T}}, c(kButtonBottom));
       p.chain({{L, B1}, {R1, B1}, {R1, T}}, c(kButtonTop2));
       p.chain({{L + 1, B1 - 2}, {L + 1, T + 1}, {R1 - 1, T + 1}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 1}, {R1 - 1, B1 - 1}, {R1 - 1, T + 1}}, c(kButtonTop));
     }},
    {"data field (kind 7)", [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 7, nullptr); },
     [](Picture& p) {
       // The frame's two rings lie inside the filled rectangle, so filling after them would wipe
       // them out.
       p.fill(L, T, R, B, c(kDataFieldBack));
       sunkenFrame(p, L, T, R, B, false, 0);
     }},
    {"sunken panel (kind 8)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 8, nullptr); },
     [](Picture& p) {
       // Same construction as the data field, with the dialog's background in place of the
       // field's.
       p.fill(L, T, R, B, c(kDialogBack));
       sunkenFrame(p, L, T, R, B, false, 0);
     }},
    {"raised panel (kind 9) inside (L, T, R1, B1)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 9, nullptr); },
     [](Picture& p) {
       // F = (4, 3, 33, 24): its own right and bottom are the lines' R1 and B1.
       p.fill(L, T, R1, B1, c(kButtonFace));
       // The fill ends before column R1 and row B1, while the lines run on them, so the right and
       // bottom lines lie just outside the filled area.
       p.chain({{L, B1 - 1}, {L, T}, {R1, T}}, c(kButtonTop));
       // The right line goes on to T - 1, one row above the panel: (33, 24) up to (33, 2). On the
       // way it takes (33, 3) from the top line laid before it.
       p.chain({{L, B1}, {R1, B1}, {R1, T - 1}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 2}, {L + 1, T + 1}, {R1 - 1, T + 1}}, c(kButtonTop2));
       // The inner right line ends at T and not at T + 1, so it crosses the inner top line and
       // reaches the outer one, recolouring (32, 4) and (32, 3).
       p.chain({{L + 1, B1 - 1}, {R1 - 1, B1 - 1}, {R1 - 1, T}}, c(kButtonBottom));
     }},
    {"flat button (kind 10)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 10, nullptr); },
     [](Picture& p) {
       // The outline uses the same rectangle as the fill, so it covers the fill's outermost pixels
       // and must come second.
       p.fill(L, T, R, B, c(kButtonFace));
       p.frame(L, T, R, B, c(kButtonBottom2));
     }},
    {"front top tab (kind 13) joins its page",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 13, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       // The upper left corner is cut by a slant from (4, 5) to (6, 3). The side lines stop at B1
       // - 1, row 23, which leaves the last row in the background colour without any line between
       // tab and page.
       p.chain({{L, B1 - 1}, {L, T + 2}, {L + 2, T}, {R1 - 2, T}}, c(kButtonTop2));
       p.chain({{R1 - 2, T + 1}, {R1 - 1, T + 2}, {R1 - 1, B1 - 1}}, c(kButtonBottom));
       p.chain({{R1, T + 3}, {R1, B1 - 1}}, c(kButtonBottom2));
     }},
    {"top tab behind (kind 14) has the line to its page",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 14, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       p.chain({{L, B1 - 1}, {L, T + 2}, {L + 2, T}, {R1 - 2, T}}, c(kButtonTop2));
       p.chain({{R1 - 2, T + 1}, {R1 - 1, T + 2}, {R1 - 1, B1 - 1}}, c(kButtonBottom));
       p.chain({{R1, T + 3}, {R1, B1 - 1}}, c(kButtonBottom2));
       // This line is the whole difference from the front tab. It comes last, so it covers the
       // lower ends of the side lines in row 23.
       p.chain({{L, B1 - 1}, {R, B1 - 1}}, c(kButtonTop2));
     }},
    {"front bottom tab (kind 15)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 15, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       p.chain({{L, B1 - 2}, {L, T + 1}}, c(kButtonTop2));
       // The lower right corner is cut by a slant from (31, 24) to (33, 22), and the right side
       // then runs up to the very top row, whereas the left line above stops at T + 1.
       p.chain({{L + 2, B1}, {R1 - 2, B1}, {R1, B1 - 2}, {R1, T}}, c(kButtonBottom2));
       // This chain follows the outer one a pixel inside: it starts on the left at (5, 22), runs
       // along row 23 and ends on the slant at (32, 22), where the next chain takes up the right
       // side.
       p.chain({{L + 1, B1 - 2}, {L + 1, B1 - 1}, {R1 - 2, B1 - 1}, {R1 - 1, B1 - 2}},
               c(kButtonBottom));
       p.chain({{R1 - 2, B1 - 2}, {R1 - 1, B1 - 2}, {R1 - 1, T + 1}}, c(kButtonBottom));
     }},
    {"bottom tab behind (kind 16)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 16, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       p.chain({{L, B1 - 2}, {L, T + 1}}, c(kButtonTop2));
       p.chain({{L + 2, B1}, {R1 - 2, B1}, {R1, B1 - 2}, {R1, T}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 2}, {L + 1, B1 - 1}, {R1 - 2, B1 - 1}, {R1 - 1, B1 - 2}},
               c(kButtonBottom));
       p.chain({{R1 - 2, B1 - 2}, {R1 - 1, B1 - 2}, {R1 - 1, T + 1}}, c(kButtonBottom));
       // The two lines to the page lie at the top here, since the page is above the tab. The first
       // begins one pixel left of the rectangle, at (3, 3). Both follow the sides, so they cover
       // their upper ends.
       p.chain({{L - 1, T}, {R, T}}, c(kButtonBottom));
       p.chain({{L, T + 1}, {R1, T + 1}}, c(kButtonBottom2));
     }},
    {"horizontal separator (kind 17)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, URect(L, 10, R, 12), 17, nullptr); },
     [](Picture& p) {
       // The rectangle is two rows high, one row for each colour: 10 and 11.
       p.chain({{L, 10}, {R, 10}}, c(kFrameTop));
       p.chain({{L, 11}, {R, 11}}, c(kFrameBottom));
     }},
    {"vertical separator (kind 17, narrower than high)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, URect(10, T, 12, B), 17, nullptr); },
     [](Picture& p) {
       // Nothing but the rectangle's shape asks for the upright form. The kind is the same, but 2
       // pixels wide by 22 high gives two columns where the case above, wider than high, gives two
       // rows.
       p.chain({{10, T}, {10, B}}, c(kFrameTop));
       p.chain({{11, T}, {11, B}}, c(kFrameBottom));
     }},
};

TEST(SchemeElements, WindowsFramesButtonsPanelsAndTabs) {
  for (const ElementCase& k : kWindowsCases) drawCase(k);
}

TEST(SchemeElements, NotchedFrameOuterRingRunsAroundTheSquare) {
  // The figure of the notch with "scrollbarwidth" 16 on (0, 0, 100, 50).
  UScheme scheme;
  // The colours have to be in the scheme before anything is drawn, as the pixel checks below
  // expect them.
  distinctColors(scheme);
  scheme.setMetric(UScheme::kScrollBarWidth, 16);
  TestCanvas canvas(100, 50, "scheme-notch");
  scheme.drawSunkenFrame(canvas.device(), URect(0, 0, 100, 50), true);
  canvas.finish();
  const uint32 top = c(kFrameTop);
  struct Point {
    int32 x, y;
  };
  // The first five points are the vertices of the chain for r1 = 99, b1 = 49 and a side of 16. The
  // other four lie between them, one on each straight piece, so a missing piece shows as well as a
  // misplaced corner.
  for (const Point& p : {Point{0, 49}, Point{83, 49}, Point{83, 33}, Point{99, 33}, Point{99, 0},
                         Point{40, 49}, Point{83, 40}, Point{90, 33}, Point{99, 20}})
    EXPECT_EQ(canvas.pixel(p.x, p.y), top) << p.x << "," << p.y;
  // The square itself is left out.
  EXPECT_EQ(canvas.pixel(90, 45), kWhite);
  // This is the rectangle's own corner, which a frame without the notch would have coloured.
  EXPECT_EQ(canvas.pixel(99, 49), kWhite);
}

TEST(SchemeElements, TitledFramesMoveTheirLinesByHalfTheTitle) {
  UScheme scheme;
  distinctColors(scheme);
  URect bounds;
  {
    // The title's height depends on the machine's fonts, so it is measured with the scheme's label
    // font instead of being written down. A small canvas is enough, because nothing is drawn on
    // it.
    TestCanvas measure(10, 10, "scheme-measure");
    measure.device().setFont(scheme.getFont(UScheme::kLabelFont));
    measure.device().getStringBounds("Title", bounds);
  }
  const int32 h = bounds.getHeight();
  // With a height of 0 the group frame's line would be expected in row 0, and the check of the row
  // above would leave the canvas.
  ASSERT_GT(h, 0);
  struct Case {
    const char* name;
    int32 kind;
    int32 line; // the row of the left edge's top, from the title's height
    uint32 leftColor;
  };
  // For a title 13 high the group frame's line is expected in row 6 and the dialog frame's in row
  // 8, both by integer division. The colours are those of the left edges in the untitled cases.
  const Case cases[] = {
      {"group frame: half the title", 3, h / 2, c(kFrameBottom)},
      {"dialog frame: half the title and 4", 2, (h + 4) / 2, c(kFrameTop)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestCanvas canvas(120, 60, "scheme-titled");
    scheme.drawElement(canvas.device(), URect(0, 0, 120, 60), k.kind, "Title");
    canvas.finish();
    // The two checks together fix the row exactly: the left edge is present here and still absent
    // one row higher.
    EXPECT_EQ(canvas.pixel(0, k.line), k.leftColor);
    EXPECT_EQ(canvas.pixel(0, k.line - 1), kWhite);
    // The far end of the top line is not under the title.
    EXPECT_EQ(canvas.pixel(110, k.line), k.kind == 3 ? c(kFrameBottom) : c(kFrameTop));
  }
}
// The platform's own frame control, drawn into a memory device context of the rect's size,
// lands at the rect's top-left with its white left out.
TEST(SchemeElements, FrameControlIsTheNativeControlWithWhiteLeftOut) {
  constexpr int32 w = 14, h = 16, x0 = 5, y0 = 4;
  // The ground must differ from white, or a white pixel that was copied could not be told from one
  // that was left out.
  constexpr uint32 kUnder = 0x336699;
  std::vector<uint32> native(static_cast<size_t>(w) * h);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's context on purpose. A new memory context holds a
  // one-pixel monochrome bitmap, and a bitmap compatible with that would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(dc && bitmap);
  // The former bitmap is kept so that it can be selected back, as a bitmap must not be deleted
  // while a device context still holds it.
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT area{0, 0, w, h};
  ASSERT_TRUE(DrawFrameControl(dc, &area, DFC_MENU, DFCS_MENUCHECK));
  int32 marked = 0;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x) {
      // GDI keeps red in the lowest byte, while the pictures here use 0xRRGGBB. A COLORREF of
      // 0x00996633 is therefore stored as 0x336699.
      const COLORREF p = GetPixel(dc, x, y);
      native[static_cast<size_t>(y) * w + x] =
          (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p);
      if (native[static_cast<size_t>(y) * w + x] != kWhite) ++marked;
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // A wholly white control would reduce the expected picture to the plain ground, and the
  // comparison would pass without any mark being drawn. The check stands after the cleanup, so its
  // early return leaves no GDI object behind.
  ASSERT_GT(marked, 0) << "the native check mark";

  TestCanvas canvas(kW, kH, "scheme-frame-control");
  canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kUnder))));
  canvas.device().fillRect(URect(0, 0, kW, kH));
  // The rectangle has the size of the native bitmap, so pixel (x, y) of that bitmap belongs at (5
  // + x, 4 + y) here.
  UScheme::drawFrameControl(canvas.device(), URect(x0, y0, x0 + w, y0 + h), DFC_MENU,
                            DFCS_MENUCHECK);
  canvas.finish();
  Picture expected(kW, kH);
  expected.fill(0, 0, kW, kH, kUnder);
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x) {
      const uint32 p = native[static_cast<size_t>(y) * w + x];
      if (p != kWhite) expected.set(x0 + x, y0 + y, p);
    }
  // The whole canvas is compared, not just the control's rectangle, so anything drawn beside it
  // counts as a difference too.
  EXPECT_EQ(differences(canvas, expected, kW, kH), "");
}
} // namespace
