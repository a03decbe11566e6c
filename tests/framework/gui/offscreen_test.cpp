// View offscreens: the shared buffer, the rules that refuse a buffer, drawing through a
// buffered port (the result equals the direct drawing, pixel for pixel) and the copy
// modes, read back from canvases.
#include "UOffscreen.h"
#include "ViewTestSupport.h"
#include "DrawTestSupport.h"

namespace {

// A view that draws a little of everything over its whole size.
class PictureView : public UView {
public:
  explicit PictureView(const URect& frame) : UView(frame, "picture") {}
  // The picture's own port closes before the base class draws the subviews, so the child paints
  // over the finished picture and two ports of this class never overlap. Whether the drawing lands
  // on the canvas or in a buffer depends on the device the view has at that moment.
  bool drawSubviews(const URect& update) override {
    {
      UDrawPort port(this);
      const URect all = getSizeRect();
      port.setBrush(UBrush(UColor(0xFFF0C0)));
      port.fillRect(all);
      port.setPen(UPen(UColor(0x000000)));
      port.frameRect(URect(2, 2, all.right - 2, all.bottom - 2));
      port.moveTo(UPoint(4, 4));
      port.lineTo(UPoint(all.right - 5, all.bottom - 5));
      port.setBrush(UBrush(UColor(static_cast<int32>(kBlue))));
      port.fillEllipse(URect(60, 10, 110, 50));
      port.drawString("Buffered", UPoint(8, all.bottom - 12));
    }
    return UView::drawSubviews(update);
  }
};

// Fixture with a 200 by 200 window, a picture in it and a red child in the picture. In window
// coordinates the picture covers (20, 30) to (180, 130) and the child (120, 80) to (170, 120); the
// pixel checks below rest on these numbers.
class OffscreenTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_TRUE(UOffscreen::createSharedBuffer());
    window = new UWindow(URect(0, 0, kSize, kSize), "window");
    picture = new PictureView(URect(20, 30, 180, 130));
    child = new ProbeView(URect(100, 50, 150, 90), "child", nullptr, static_cast<int32>(kRed));
    window->addView(picture);
    picture->addView(child);
  }
  // Undoes SetUp in reverse. Only the window's reference is dropped here, because the picture and
  // the child were added to its view tree. The shared buffer goes after the views that may draw
  // through it.
  void TearDown() override {
    window->setDrawDevice(nullptr);
    window->dropReference();
    UOffscreen::deleteSharedBuffer();
    ViewTest::TearDown();
  }
  // Shows the window on the canvas, with the window's background painted.
  void showOn(TestCanvas& canvas) {
    window->setDrawDevice(&canvas.device());
    window->show();
    window->invalidate();
    window->paint();
  }
  // Detaches the window before finishing the canvas. The tests' canvases are locals, so the window
  // must not keep a pointer to their device, and pixels are read only after this call.
  void leave(TestCanvas& canvas) {
    window->setDrawDevice(nullptr);
    canvas.finish();
  }
  static constexpr int32 kSize = 200;
  UWindow* window = nullptr;
  PictureView* picture = nullptr;
  ProbeView* child = nullptr;
};

// Compares the top left square of the given size. Each mismatch is counted, but only the first
// five are printed, so a wholly wrong picture doesn't flood the log.
void expectSamePixels(const TestCanvas& direct, const TestCanvas& buffered, int32 size) {
  int32 differing = 0;
  for (int32 y = 0; y < size; ++y)
    for (int32 x = 0; x < size; ++x)
      if (direct.pixel(x, y) != buffered.pixel(x, y) && ++differing <= 5)
        ADD_FAILURE() << "pixel (" << x << "," << y << "): direct " << std::hex
                      << direct.pixel(x, y) << ", buffered " << buffered.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(OffscreenTest, AViewDrawnThroughTheBufferEqualsTheDirectDrawing) {
  struct Case {
    const char* name;
    bool nested; // the child asks for a buffer of its own inside the picture's
  };
  const Case cases[] = {{"one buffer", false}, {"a buffer inside the buffer", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas direct(kSize, kSize, "offscreen_direct");
    showOn(direct);
    picture->drawSubviews(picture->getSizeRect());
    leave(direct);

    TestCanvas buffered(kSize, kSize, "offscreen_buffered");
    showOn(buffered);
    {
      // The port takes over the new offscreen. While it lives, the picture's own device is the
      // offscreen, so the ports opened inside drawSubviews draw into the buffer without knowing
      // it. Leaving the scope brings the result to the canvas and frees the offscreen, as the two
      // checks after it show.
      UDrawPort port(picture, new UOffscreen(picture, picture->getSizeRect()), nullptr, 0);
      ASSERT_TRUE(port.isBuffered());
      EXPECT_EQ(picture->getOwnDrawDevice(), port.getDevice());
      if (c.nested) {
        UDrawPort inner(child, new UOffscreen(child, child->getSizeRect()), nullptr, 0);
        EXPECT_FALSE(inner.isBuffered()) << "a second view offscreen is refused";
        // The picture drawn next covers this with its background and then draws the child again,
        // so both cases must end in the same pixels.
        child->drawSubviews(child->getSizeRect());
      }
      picture->drawSubviews(picture->getSizeRect());
    }
    EXPECT_EQ(picture->getOwnDrawDevice(), nullptr) << "the buffer leaves the view";
    EXPECT_EQ(UOffscreen::countViewOffscreens(), 0);
    leave(buffered);

    // The picture reached the canvas: its fill, the child's red, the background beyond.
    EXPECT_EQ(buffered.pixel(25, 120), 0xFFF0C0u);
    EXPECT_EQ(buffered.pixel(125, 85), kRed);
    // (190, 150) lies right of and below the picture, so it shows the window's background, which
    // the buffer must leave alone.
    EXPECT_EQ(buffered.pixel(190, 150), direct.pixel(190, 150));
    EXPECT_NE(buffered.pixel(190, 150), 0xFFF0C0u);
    expectSamePixels(direct, buffered, kSize);
  }
}

TEST_F(OffscreenTest, PrepareRefusesWhatTheBufferCannotTake) {
  const UPoint size = UOffscreen::getSharedBufferSize();
  ASSERT_GT(size.h, 0);
  ASSERT_GT(size.v, 0);
  // The picture's offset in the window is (20, 30): areas are moved by it.
  struct Case {
    const char* name;
    URect area;
    bool secondAlive;
    bool withBuffer;
    bool prepared;
  };
  // The limits follow from the picture's offset. A width of size.h - 20 ends at 20 + size.h - 20 =
  // size.h, which just fits; size.h - 19 ends one pixel beyond. Vertically the same holds with 30.
  const Case cases[] = {
      {"fits", URect(0, 0, 50, 50), false, true, true},
      {"right edge on the buffer's width", URect(0, 0, size.h - 20, 10), false, true, true},
      {"one pixel wider than the buffer", URect(0, 0, size.h - 19, 10), false, true, false},
      {"bottom edge on the buffer's height", URect(0, 0, 10, size.v - 30), false, true, true},
      {"one pixel lower than the buffer", URect(0, 0, 10, size.v - 29), false, true, false},
      {"another view offscreen alive", URect(0, 0, 50, 50), true, true, false},
      {"no shared buffer", URect(0, 0, 50, 50), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.withBuffer) UOffscreen::deleteSharedBuffer();
    auto* offscreen = new UOffscreen(picture, c.area);
    // The second offscreen is made after the first but before prepare(), so the refusal depends on
    // how many are alive at that call, not on which came first.
    UOffscreen* second = c.secondAlive ? new UOffscreen(child, URect(0, 0, 5, 5)) : nullptr;
    EXPECT_EQ(offscreen->prepare(), c.prepared);
    EXPECT_EQ(offscreen->getContext() != nullptr, c.prepared);
    EXPECT_EQ(picture->getOwnDrawDevice() == offscreen, c.prepared);
    if (c.prepared) {
      EXPECT_TRUE(offscreen->prepare()) << "prepared once, prepared again";
    }
    // Called after a refusal too, when the view has no device to give up. It comes before the
    // reference is dropped so that the picture isn't left pointing at a deleted offscreen.
    offscreen->uninstall();
    EXPECT_EQ(picture->getOwnDrawDevice(), nullptr);
    if (second) second->dropReference();
    offscreen->dropReference();
    EXPECT_EQ(UOffscreen::countViewOffscreens(), 0);
    if (!c.withBuffer) {
      // Later cases and TearDown expect the shared buffer to exist.
      ASSERT_TRUE(UOffscreen::createSharedBuffer());
    }
  }
  EXPECT_FALSE(UOffscreen(nullptr, URect(0, 0, 5, 5)).prepare()) << "no view";
}

TEST_F(OffscreenTest, TheAreaIsKeptInWindowCoordinatesWithTheOffscreenLimits) {
  // The child's origin in the window is (120, 80), so the left edge becomes 120 - 5 = 115 and the
  // bottom 80 + 30 = 110. A negative start is kept, not cut at the view's edge.
  UOffscreen offscreen(child, URect(-5, 0, 40, 30));
  // The child lies at (100, 50) in the picture, the picture at (20, 30) in the window.
  EXPECT_EQ(offscreen.getArea(), URect(115, 80, 160, 110));
  EXPECT_EQ(offscreen.getMinCoordinate(), -5);
  EXPECT_EQ(offscreen.getMaxCoordinate(), 170);
  EXPECT_EQ(offscreen.getOwner(), child);
  EXPECT_EQ(UOffscreen::countViewOffscreens(), 1);
}

TEST_F(OffscreenTest, ARefusedBufferDrawsStraightOnTheDeviceClippedToItsArea) {
  TestCanvas canvas(kSize, kSize, "offscreen_refused");
  showOn(canvas);
  URect clipBefore;
  canvas.device().getClipRect(clipBefore);
  // Must be alive when the port is made, since its presence is what gets the port's buffer
  // refused.
  UOffscreen* other = new UOffscreen(child, URect(0, 0, 5, 5));
  {
    UDrawPort port(picture, new UOffscreen(picture, URect(0, 0, 40, 40)), nullptr, 0);
    EXPECT_FALSE(port.isBuffered());
    port.setBrush(UBrush(UColor(static_cast<int32>(kGreen))));
    // Asks for the full 160 by 100 picture, but only the 40 by 40 area may turn green: (20, 30) to
    // (60, 70) in the window, with (59, 69) as its last pixel.
    port.fillRect(picture->getSizeRect());
  }
  other->dropReference();
  URect clipAfter;
  canvas.device().getClipRect(clipAfter);
  EXPECT_EQ(clipAfter, clipBefore) << "the device's own clip comes back";
  leave(canvas);
  EXPECT_EQ(canvas.pixel(20, 30), kGreen);
  EXPECT_EQ(canvas.pixel(59, 69), kGreen);
  EXPECT_NE(canvas.pixel(60, 69), kGreen) << "cut at the area";
  EXPECT_NE(canvas.pixel(59, 70), kGreen) << "cut at the area";
}

TEST_F(OffscreenTest, CopyModesAndTheBlitRectangle) {
  // The buffer holds red over the picture; the canvas underneath is green. Mode 2
  // combines by exclusive-nor: ~(0xFF0000 ^ 0x00FF00) = 0x0000FF. The Mac copies.
  struct Case {
    const char* name;
    int32 mode;
    bool withBlitRect;
    uint32 inside;
  };
  const Case cases[] = {
      {"copy", 0, false, kRed},
      {"exclusive-nor", 2, false, kWindowsDevice ? kBlue : kRed},
      {"copy of the blit rectangle only", 0, true, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(kSize, kSize, "offscreen_modes");
    showOn(canvas);
    canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kGreen))));
    // Paints over everything showOn drew, so the copy modes meet one known colour.
    canvas.device().fillRect(URect(kSize, kSize));
    // In the window this is (20, 30) to (50, 50), so (49, 49) is the last pixel copied and (50,
    // 50) stays green.
    const URect blit(0, 0, 30, 20); // picture coordinates
    {
      UDrawPort port(picture, new UOffscreen(picture, picture->getSizeRect()),
                     c.withBlitRect ? &blit : nullptr, c.mode);
      ASSERT_TRUE(port.isBuffered());
      port.setBrush(UBrush(UColor(static_cast<int32>(kRed))));
      port.fillRect(picture->getSizeRect());
    }
    // The port's scope has to end first, because the buffer is copied to the canvas when the port
    // closes.
    leave(canvas);
    EXPECT_EQ(canvas.pixel(20, 30), c.inside);
    EXPECT_EQ(canvas.pixel(49, 49), c.inside);
    EXPECT_EQ(canvas.pixel(179, 129), c.withBlitRect ? kGreen : c.inside);
    EXPECT_EQ(canvas.pixel(50, 50), c.withBlitRect ? kGreen : c.inside);
    EXPECT_EQ(canvas.pixel(19, 30), kGreen) << "outside the area";
    EXPECT_EQ(canvas.pixel(180, 129), kGreen) << "outside the area";
  }
}

TEST_F(OffscreenTest, DrawingNeedsATargetAndAnEmptyAreaDrawsNothing) {
  TestCanvas canvas(10, 10, "offscreen_empty");
  UOffscreen empty(picture, URect());
  // A missing target fails even with nothing to draw, while an empty area on a real device counts
  // as success.
  EXPECT_FALSE(empty.draw(nullptr, nullptr, 0));
  EXPECT_TRUE(empty.draw(&canvas.device(), nullptr, 0));
  EXPECT_FALSE(empty.grabScreen()) << "no context, no native window";
}

} // namespace
