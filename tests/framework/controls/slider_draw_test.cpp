// The scheme-drawn sliders on a canvas: the plain track's groove is the scheme's sunken
// bevel, the handle the scheme's raised button element with its grip lines, and the
// value-bar ("popup") and volume looks; pixels read back against the drawing rules.
#include "DrawTestSupport.h"
#include "UScheme.h"
#include "USlider.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Distinct colours for the scheme colours the slider draws with, restored afterwards.
class SliderDrawTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    scheme = UScheme::getDefault();
    for (int32 i = 0; i < UScheme::kColorCount; ++i) saved.push_back(scheme->getColor(i));
    for (const auto& c : kColours) scheme->setColor(c.index, UColor(c.rgb));
  }
  void TearDown() override {
    for (int32 i = 0; i < UScheme::kColorCount; ++i) scheme->setColor(i, saved[i]);
    scheme->clearNamedColors();
    ViewTest::TearDown();
  }
  // The slider drawn alone in a window of its size; the pixels read back.
  void draw(USlider* slider, TestCanvas& canvas) {
    UWindow* window = newShownWindow(canvas, slider->getFrame().right, slider->getFrame().bottom);
    window->addView(slider);
    window->invalidate();
    window->paint(false);
    window->setDrawDevice(nullptr);
    window->dropReference();
    canvas.finish();
  }

  struct Colour {
    int32 index;
    uint32 rgb;
  };
  static constexpr uint32 kFace = 0x808000, kTop = 0x100001, kBottom = 0x200002, kTop2 = 0x300003,
                          kBottom2 = 0x400004, kFrameTop = 0x500005, kFrameBottom = 0x600006,
                          kWindowBack = 0xF0F0F0, kDataBack = 0x700007;
  static constexpr Colour kColours[] = {{0, kFace},        {2, kTop},       {3, kBottom},
                                        {4, kTop2},        {5, kBottom2},   {7, kFrameTop},
                                        {8, kFrameBottom}, {12, kDataBack}, {17, kWindowBack}};
  UScheme* scheme = nullptr;
  std::vector<UColor> saved;
};

struct Pixel {
  const char* name;
  int32 x, y;
  uint32 rgb;
};

void expectPixels(const TestCanvas& canvas, const std::vector<Pixel>& pixels) {
  for (const Pixel& p : pixels) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(canvas.pixel(p.x, p.y), p.rgb) << "at " << p.x << "," << p.y;
  }
}

// The scheme's raised button element over its face on a canvas of the slider's size: what
// the slider's handle must look like outside its grip lines.
void drawReferenceHandle(TestCanvas& reference, UScheme* scheme, const URect& handle) {
  reference.device().setBrush(UBrush(scheme->getColor(UScheme::kWindowBack)));
  reference.device().fillRect(URect(116, 20));
  reference.device().setBrush(scheme->getBrush(0));
  reference.device().fillRect(handle);
  scheme->drawElement(reference.device(), handle, UScheme::kButtonElement, nullptr);
  reference.finish();
}

// The pixels of the handle that differ from the reference, outside the given columns.
int32 handleDifferences(const TestCanvas& canvas, const TestCanvas& reference, const URect& handle,
                        const std::vector<int32>& skippedColumns) {
  int32 differ = 0;
  for (int32 y = handle.top; y < handle.bottom; ++y)
    for (int32 x = handle.left; x < handle.right; ++x) {
      bool skipped = false;
      for (int32 c : skippedColumns) skipped = skipped || c == x;
      if (!skipped && canvas.pixel(x, y) != reference.pixel(x, y)) ++differ;
    }
  return differ;
}

// A horizontal slider 116 wide and 20 high, handle 16, at 0.5: the handle's left is 50. The
// groove (8, 9, 108, 11) is the scheme's sunken bevel (frame bottom on its top and left,
// frame top on its bottom and right); the handle is the scheme's raised button element (the
// reference) with four grip pairs in pens 3 and 4, inside the handle inset by 2, every 3
// pixels from x 52 on, on rows 2 to 16.
TEST_F(SliderDrawTest, ThePlainSliderIsTheSchemesBevelAndButtonElement) {
  TestCanvas canvas(116, 20, "slider plain");
  auto* value = new UIntValue(0, 100);
  value->setValue(50);
  auto* slider = new USlider(URect(0, 0, 116, 20), USlider::kHorizontal, value);
  draw(slider, canvas);
  const URect handle(50, 0, 66, 20);
  TestCanvas reference(116, 20, "slider plain reference");
  drawReferenceHandle(reference, scheme, handle);
  expectPixels(canvas, {{"track background", 20, 3, kWindowBack},
                        {"groove top", 20, 9, kFrameBottom},
                        {"groove bottom", 20, 10, kFrameTop},
                        {"first grip line", 52, 10, kBottom},
                        {"its light line", 53, 10, kTop2},
                        {"last grip pair", 61, 10, kBottom},
                        {"its light line", 62, 10, kTop2}});
  EXPECT_EQ(canvas.pixel(54, 10), reference.pixel(54, 10)) << "between the pairs";
  EXPECT_EQ(handleDifferences(canvas, reference, handle, {52, 53, 55, 56, 58, 59, 61, 62}), 0);
  value->dropReference();
}

// The value-bar look: the frame in colour 12, the bounds in "valuebarback", the part left of
// the handle in "valuebar", the handle in "valuebarhandle"; built-in colour 15 for names the
// scheme does not have.
TEST_F(SliderDrawTest, TheValueBarLookUsesTheSchemesNamedColours) {
  struct Case {
    const char* name;
    bool named;
  };
  for (const Case& k : {Case{"named colours", true}, Case{"the built-in fallback", false}}) {
    SCOPED_TRACE(k.name);
    scheme->clearNamedColors();
    if (k.named) {
      scheme->setNamedColor("valuebarback", UColor(0x0A0B0C));
      scheme->setNamedColor("valuebar", UColor(0x1A1B1C));
      scheme->setNamedColor("valuebarhandle", UColor(0x2A2B2C));
    }
    const uint32 fallback = UColor::standard(15).getRGB() & 0xFFFFFF;
    TestCanvas canvas(116, 20, "slider value bar");
    auto* value = new UIntValue(0, 100);
    value->setValue(50);
    // Handle 20 (the height): the track is 96 long, the handle's left at 48.
    auto* slider = new USlider(URect(0, 0, 116, 20), USlider::kHorizontal | USlider::kPopup, value);
    draw(slider, canvas);
    expectPixels(canvas, {{"left of the handle", 10, 10, k.named ? 0x1A1B1Cu : fallback},
                          {"the handle", 58, 10, k.named ? 0x2A2B2Cu : fallback},
                          {"right of the handle", 90, 10, k.named ? 0x0A0B0Cu : fallback}});
    value->dropReference();
  }
}

// The volume look: the raised button element alone, without grip lines; the handle is 10
// long ("horizontal-small"): a 106-pixel track puts its left at 53.
TEST_F(SliderDrawTest, TheVolumeHandleIsTheButtonElementWithoutGrip) {
  TestCanvas canvas(116, 20, "slider volume");
  auto* value = new UIntValue(0, 100);
  value->setValue(50);
  auto* slider = new UVolumeSlider(URect(0, 0, 116, 20), value);
  draw(slider, canvas);
  const URect handle(53, 0, 63, 20);
  TestCanvas reference(116, 20, "slider volume reference");
  drawReferenceHandle(reference, scheme, handle);
  EXPECT_EQ(handleDifferences(canvas, reference, handle, {}), 0);
  value->dropReference();
}

// A "vertical-small" "ramp" slider 16 wide and 100 high (l = 3, k = 4) draws its upper arrow
// with the corners (7, 2), (10, 5), (4, 5) and its lower one with (7, 96), (10, 93), (4, 93),
// in built-in colour 0 over the light window background.
TEST_F(SliderDrawTest, TheRampArrowsOfAVerticalSmallSliderLieAtTheirCorners) {
  TestCanvas canvas(16, 100, "slider ramp arrows");
  auto* value = new UIntValue(0, 100);
  value->setValue(50);
  auto* slider = new USlider(URect(0, 0, 16, 100), USlider::kVerticalSmall | USlider::kRamp, value);
  ASSERT_TRUE(slider->hasArrowZones());
  draw(slider, canvas);
  const uint32 arrow = static_cast<uint32>(UColor::standard(0).getRGB()) & 0xFFFFFF;
  expectPixels(canvas, {{"upper tip", 7, 2, arrow},
                        {"upper right corner", 10, 5, arrow},
                        {"upper left corner", 4, 5, arrow},
                        {"lower tip", 7, 96, arrow},
                        {"lower right corner", 10, 93, arrow},
                        {"lower left corner", 4, 93, arrow}});
  for (const UPoint& outside :
       {UPoint(7, 1), UPoint(11, 5), UPoint(3, 5), UPoint(7, 97), UPoint(11, 93), UPoint(3, 93)}) {
    SCOPED_TRACE(std::to_string(outside.h) + "," + std::to_string(outside.v));
    EXPECT_NE(canvas.pixel(outside.h, outside.v), arrow) << "the arrow reaches past its corner";
  }
  value->dropReference();
}

namespace {
// Records the track and handle rectangles it is asked to draw.
class RecordingSlider : public USlider {
public:
  RecordingSlider(const URect& frame, UValue* value) : USlider(frame, kHorizontal, value) {}
  void drawTrack(UDrawDevice& port, const URect& r, bool partial) override {
    drawn.push_back("track " + rectText(r));
    USlider::drawTrack(port, r, partial);
  }
  void drawHandle(UDrawDevice& port, const URect& handle, bool partial) override {
    drawn.push_back("handle " + rectText(handle));
    USlider::drawHandle(port, handle, partial);
  }
  std::vector<std::string> drawn;
};
} // namespace

// A value change redraws only the strip of the old handle that the new one leaves uncovered
// (as track) and the new handle; a change that leaves the handle where it is draws nothing;
// a disabled value draws the track without a handle. Slider 116 wide, handle 16, track 100.
TEST_F(SliderDrawTest, AValueChangeDrawsOnlyWhatTheHandleLeavesAndReaches) {
  TestCanvas canvas(116, 20, "slider incremental");
  auto* value = new UIntValue(0, 1000);
  value->setValue(500);
  auto* slider = new RecordingSlider(URect(0, 0, 116, 20), value);
  UWindow* window = newShownWindow(canvas, 116, 20);
  window->addView(slider);
  window->invalidate();
  window->paint(false);
  struct Step {
    const char* name;
    int32 value;
    std::vector<std::string> drawn;
  };
  const Step steps[] = {
      {"right by 10 pixels",
       600,
       {"track " + rectText(URect(50, 0, 60, 20)), "handle " + rectText(URect(60, 0, 76, 20))}},
      {"within the same pixel", 601, {}},
      {"left past the old handle",
       400,
       {"track " + rectText(URect(60, 0, 76, 20)), "handle " + rectText(URect(40, 0, 56, 20))}},
      {"left by 5 pixels",
       350,
       {"track " + rectText(URect(51, 0, 56, 20)), "handle " + rectText(URect(35, 0, 51, 20))}},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.name);
    slider->drawn.clear();
    value->setValue(k.value);
    slider->redrawRect(slider->getSizeRect());
    EXPECT_EQ(slider->drawn, k.drawn);
  }
  slider->drawn.clear();
  value->setEnabled(false);
  slider->redrawRect(slider->getSizeRect());
  EXPECT_EQ(slider->drawn, (std::vector<std::string>{"track " + rectText(slider->getSizeRect())}));
  window->setDrawDevice(nullptr);
  window->dropReference();
  value->dropReference();
}
} // namespace
