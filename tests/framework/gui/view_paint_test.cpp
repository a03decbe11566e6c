// Painting through an offscreen: every view draws in its own coordinates and only inside
// its clip; an invalidation repaints only the views it touches; the draw port's mapping.
#include "UScheme.h"
#include "ViewTestSupport.h"

namespace {

constexpr int32 kPaintRed = 0xFF0000;
constexpr int32 kPaintBlue = 0x0000FF;
constexpr int32 kPaintGreen = 0x00FF00;

// In window coordinates red covers 10 to 110 and blue, inside it, would cover 60 to 160 but is cut
// off at 110. Green stands apart at 150 to 190 across, so it can be repainted or left alone
// independently.
class PaintTest : public WindowTest {
protected:
  void SetUp() override {
    // The base class has to run first, since it provides the window that the probes are added to.
    WindowTest::SetUp();
    red = new ProbeView(URect(10, 10, 110, 110), "red", nullptr, kPaintRed);
    blue = new ProbeView(URect(50, 50, 150, 150), "blue", nullptr, kPaintBlue);
    green = new ProbeView(URect(150, 10, 190, 50), "green", nullptr, kPaintGreen);
    window->addView(red);
    red->addView(blue);
    window->addView(green);
  }
  ProbeView* red = nullptr;
  ProbeView* blue = nullptr;
  ProbeView* green = nullptr;
};

TEST_F(PaintTest, EachViewDrawsInItsOwnCoordinatesInsideItsClip) {
  window->invalidate();
  ASSERT_TRUE(window->paint());
  closeWindow();
  canvas->finish();
  const uint32 grey = 0xA0A0A0;
  // The points lie in pairs on either side of an edge. Right and bottom edges are exclusive: (109,
  // 109) is still blue and (110, 110) is background.
  struct Case {
    const char* name;
    int32 x, y;
    uint32 colour;
  };
  const Case cases[] = {
      {"window background", 5, 5, grey},
      {"red's corner", 10, 10, kPaintRed},
      {"red just inside blue's corner", 59, 59, kPaintRed},
      {"blue's corner", 60, 60, kPaintBlue},
      {"blue clipped at red's edge", 109, 109, kPaintBlue},
      {"outside red: blue is cut off", 110, 110, grey},
      {"blue outside red", 130, 70, grey},
      {"green", 150, 10, kPaintGreen},
      {"green's far corner", 189, 49, kPaintGreen},
      {"past green", 190, 50, grey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canvas->pixel(c.x, c.y), c.colour);
  }
}

TEST_F(PaintTest, AnInvalidationRepaintsOnlyTheViewsItTouches) {
  window->invalidate();
  window->paint();
  // The full paint above drew all three probes, so the counts start again at zero.
  red->draws = blue->draws = green->draws = 0;
  blue->invalidateRect(URect(0, 0, 10, 10));
  // Blue's corner is at 10 + 50 = 60 in the window. Red lies under that area and is drawn again
  // too; green is not.
  EXPECT_EQ(window->getUpdateRect(), URect(60, 60, 70, 70));
  window->paint();
  EXPECT_EQ(red->draws, 1);
  EXPECT_EQ(blue->draws, 1);
  EXPECT_EQ(green->draws, 0);
  // The view gets the update area in its own coordinates, not the window's.
  EXPECT_EQ(blue->lastUpdate, URect(0, 0, 10, 10));
  green->invalidate();
  window->paint();
  EXPECT_EQ(red->draws, 1);
  EXPECT_EQ(green->draws, 1);
  EXPECT_FALSE(window->paint()) << "nothing left to paint";
}

TEST_F(PaintTest, SuspendedDrawingOnlyInvalidates) {
  window->setDrawingSuspended(true);
  // Without this the update area left from setting up the views would be mixed with the 5 by 5
  // rectangle checked below.
  window->clearUpdate();
  blue->redrawRect(URect(0, 0, 5, 5));
  EXPECT_EQ(blue->draws, 0);
  EXPECT_EQ(window->getUpdateRect(), URect(60, 60, 65, 65));
  window->setDrawingSuspended(false);
  blue->redrawRect(URect(0, 0, 5, 5));
  // With drawing allowed again the redraw happens inside the call, without a paint() of the
  // window.
  EXPECT_EQ(blue->draws, 1);
}

TEST_F(PaintTest, PortClipsToTheVisiblePartAndMapsToTheDevice) {
  UDrawPort port(blue);
  URect clip;
  port.getClipRect(clip);
  EXPECT_EQ(clip, URect(0, 0, 50, 50)) << "blue is cut off by red's bounds";
  EXPECT_EQ(port.getTransform().offsetH, 60);
  int32 line[4] = {0, 0, 10, 0};
  // The 4 counts numbers, not points: two pairs of h and v. They are converted in place by adding
  // 60, so the array cannot be used again as view coordinates.
  port.drawPolyline(line, 4);
  EXPECT_EQ(line[0], 60);
  EXPECT_EQ(line[2], 70);
  EXPECT_EQ(line[3], 60) << "the caller's array holds device coordinates";
  URect deviceClip;
  canvas->device().getClipRect(deviceClip);
  EXPECT_EQ(deviceClip, URect(60, 60, 110, 110));
}

// A scaled port scales points and the pen's moves (a move without the offset) and hands the
// device a font of the scaled size; the caller's font stays as it was.
TEST_F(PaintTest, AScaledPortScalesPointsMovesAndFonts) {
  UDrawPort port(blue);
  port.scaleBy(UPoint(2, 3));
  UPoint scale;
  port.getScale(scale);
  EXPECT_EQ(scale, UPoint(2, 3));
  port.moveTo(UPoint(5, 5));
  // 60 + 5 * 2 = 70 across and 60 + 5 * 3 = 75 down. The move below adds only 2 and 3, without the
  // offset.
  EXPECT_EQ(canvas->device().getPenPosition(), UPoint(70, 75));
  port.moveBy(UPoint(1, 1));
  EXPECT_EQ(canvas->device().getPenPosition(), UPoint(72, 78));
  const UFont font(1, 10, 0, 0);
  port.setFont(font);
  // The size follows the vertical scale: 10 * 3 = 30.
  EXPECT_EQ(canvas->device().getFont().getSize(), 30);
  EXPECT_EQ(font.getSize(), 10);
  port.scaleBy(UPoint(1, 1));
  UDrawPort plain(blue);
  plain.setFont(font);
  EXPECT_EQ(canvas->device().getFont().getSize(), 10) << "an unscaled port keeps the size";
}

TEST_F(PaintTest, OpenMovesTheOriginToTheFrameCorner) {
  class Bordered : public UView {
  public:
    // The call is made here because a virtual call from the base constructor would not reach this
    // class's override.
    Bordered() : UView(URect(20, 20, 80, 80), nullptr) { fitBoundsToFrame(); }
    void fitBoundsToFrame() override {
      bounds_ = URect(2, 2, frame_.getWidth() - 2, frame_.getHeight() - 2);
    }
  };
  Bordered* b = new Bordered;
  window->addView(b);
  UDrawPort port(b);
  // The frame starts at 20 and the bounds 2 further in, which gives 22 and a clip of 60 - 4 = 56.
  // While open, the port counts from the frame's corner and may draw on the border.
  EXPECT_EQ(port.getTransform().offsetH, 22);
  URect clip;
  port.getClipRect(clip);
  EXPECT_EQ(clip, URect(0, 0, 56, 56));
  port.open();
  EXPECT_EQ(port.getTransform().offsetH, 20);
  port.getClipRect(clip);
  EXPECT_EQ(clip, URect(0, 0, 60, 60));
  port.close();
  EXPECT_EQ(port.getTransform().offsetH, 22);
  port.getClipRect(clip);
  EXPECT_EQ(clip, URect(0, 0, 56, 56));
}

TEST_F(PaintTest, PortRestoresTheDeviceClip) {
  URect before;
  canvas->device().getClipRect(before);
  {
    // The inner block ends the port's life before the clip is read again, as its destructor puts
    // the device's clip back.
    UDrawPort port(green);
    port.setClipRect(URect(0, 0, 5, 5));
  }
  URect after;
  canvas->device().getClipRect(after);
  EXPECT_EQ(after, before);
}

TEST_F(PaintTest, AViewWithoutAWindowHasNoDevice) {
  UView* lone = new UView(URect(0, 0, 10, 10), nullptr);
  UDrawPort port(lone);
  EXPECT_EQ(port.getDevice(), nullptr);
  // Starts as a non-empty rectangle, so the check shows that the port really wrote an empty clip
  // into it.
  URect clip(1, 1, 2, 2);
  port.getClipRect(clip);
  EXPECT_TRUE(clip.isEmpty());
  EXPECT_FALSE(port.fillRect(URect(0, 0, 5, 5)));
  lone->dropReference();
}

} // namespace
