/*
 * Feeds a colour chooser through its sliders, text fields and drop target, and checks the
 * resulting colour and what the delegate is told. The fixture puts the chooser into a frame,
 * because a field takes its typed text when the frame moves the focus away. User input reports to
 * the delegate, while setColor changes the colour silently, so tests use setColor to prepare a
 * state without disturbing the count of reports.
 */
#include "TestViews.h"
#include "controls/CColorChooser.h"
#include "controls/CSlider.h"
#include "controls/CTextEdit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qxmtest {
namespace {

struct ColorDelegate : IColorChooserDelegate {
  // Stores each report, so that a test can count the calls as well as look at the colours.
  void colorChanged(CColorChooser*, const CColor& c) override { colors.push_back(c); }
  std::vector<CColor> colors;
};

// A drag container holding one text item.
struct TextDrag : CDragContainer {
  // Keeps the pointer and makes no copy, so the text must outlive the drag.
  explicit TextDrag(const char* t) : text(t) {}
  // The size leaves out the terminating zero: "#FF8000" gives 7.
  void* first(int32_t& size, int32_t& type) override {
    size = static_cast<int32_t>(std::strlen(text));
    type = kUnicodeText;
    return const_cast<char*>(text);
  }
  // There is no second item. Null together with kError ends the reader's loop.
  void* next(int32_t& size, int32_t& type) override {
    size = 0;
    type = kError;
    return nullptr;
  }
  int32_t getType(int32_t) const override { return kUnicodeText; }
  int32_t getCount() const override { return 1; }
  const char* text;
};

struct ChooserTest : ::testing::Test {
  // Declared before the frame, so it is still alive when the frame releases the chooser that
  // points to it.
  ColorDelegate delegate;
  FrameFixture f{CRect(0, 0, 400, 400)};
  CColorChooser* chooser = nullptr;
  void SetUp() override {
    chooser = new CColorChooser(&delegate, CColor(10, 20, 30, 255));
    f.frame->addView(chooser);
  }
  // Imitates a user's entry. The focus must come first, because it creates the platform field that
  // current points to, and removing the focus commits the text to the chooser.
  void type(int32_t tag, const char* text) {
    CTextEdit* field = chooser->getEditField(tag);
    f.frame->setFocusView(field);
    TestTextField::current->setText(text);
    f.frame->setFocusView(nullptr);
  }
};

TEST_F(ChooserTest, SizeAndSetColorDoesNotReport) {
  EXPECT_EQ(chooser->getViewSize(), CRect(0, 0, 242, 252));
  chooser->setColor(kRedCColor);
  // A delegate that calls setColor from colorChanged would otherwise be called again without end.
  EXPECT_TRUE(delegate.colors.empty());
  EXPECT_STREQ(chooser->getEditField(CColorChooser::kRedTag)->getText(), "255");
}

TEST_F(ChooserTest, SliderAndFieldInput) {
  CSlider* red = chooser->getSlider(CColorChooser::kRedTag);
  red->setValue(0.999f);
  // Setting the slider's value does not tell the chooser, so the notification is sent by hand.
  // 0.999 * 255 is 254.745, which becomes 254.
  chooser->valueChanged(red);
  EXPECT_EQ(chooser->getColor().red, 254); // truncated
  ASSERT_EQ(delegate.colors.size(), 1u);
  // Input above the range is held at 255, and text without a number counts as 0.
  type(CColorChooser::kGreenTag, "300");
  EXPECT_EQ(chooser->getColor().green, 255);
  type(CColorChooser::kGreenTag, "abc");
  EXPECT_EQ(chooser->getColor().green, 0);
  // Full green has full saturation and brightness, so changing the hue alone gives another pure
  // colour. 400 is held at 360 and not wrapped to 40.
  chooser->setColor(CColor(0, 255, 0, 255));
  type(CColorChooser::kHueTag, "400");
  EXPECT_EQ(chooser->getColor(), CColor(255, 0, 0, 255)); // 360 is the hue of 0
  // One report each for the slider, "300", "abc" and "400", and none for setColor.
  EXPECT_EQ(delegate.colors.size(), 4u);
}

TEST_F(ChooserTest, DroppedColourTexts) {
  struct Case {
    const char* text;
    bool accepted;
    CColor color;
  } cases[] = {
      {"#FF8000", true, CColor(255, 128, 0, 255)},
      {"#FF800080", true, CColor(255, 128, 0, 128)},
      {"FF8000", false, CColor()},
      {"#FF80", false, CColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts from black, so a colour accepted in the previous case cannot make this one pass.
    chooser->setColor(kBlackCColor);
    TextDrag drag(c.text);
    EXPECT_EQ(chooser->getColorView()->onDrop(&drag, CPoint(5, 5)), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(chooser->getColor(), c.color);
    }
  }
}

TEST_F(ChooserTest, CheckerboardOnlyWhenTranslucent) {
  for (uint8_t alpha : {uint8_t(128), uint8_t(255)}) {
    SCOPED_TRACE(alpha);
    chooser->setColor(CColor(1, 2, 3, alpha));
    auto* context = new RecordingDrawContext(CRect(0, 0, 400, 400));
    chooser->getColorView()->draw(context);
    const size_t rects = context->callsOf("drawRect").size();
    // An opaque colour takes a single rectangle. At alpha 128 the squares of the checkerboard add
    // more.
    EXPECT_EQ(rects > 1, alpha != 255);
    context->forget();
  }
}

} // namespace
} // namespace qxmtest
