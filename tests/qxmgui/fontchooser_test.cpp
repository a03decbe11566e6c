/*
 * Runs a font chooser inside a test frame, starting from an italic 14 point Arial. The tests act
 * through its size field, style boxes and family list, then read the font the chooser holds,
 * checking that the caller's font stays as it was.
 */
#include "CDataBrowser.h"
#include "CFontDesc.h"
#include "TestViews.h"
#include "controls/CButtons.h"
#include "controls/CFontChooser.h"
#include "controls/CTextEdit.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

// Copies the values out of each reported font instead of keeping its pointer, so later changes to
// the font do not alter the record. A null name is stored as an empty string.
struct FontDelegate : IFontChooserDelegate {
  void fontChanged(CFontChooser*, CFontDesc* font) override {
    names.push_back(font->getName() ? font->getName() : "");
    sizes.push_back(font->getSize());
    styles.push_back(font->getStyle());
  }
  std::vector<std::string> names;
  std::vector<double> sizes;
  std::vector<int32_t> styles;
};

struct FontChooserTest : ::testing::Test {
  // Declared before the frame so that it outlives the chooser, which is given its address.
  FontDelegate delegate;
  FrameFixture f{CRect(0, 0, 600, 600)};
  CFontDesc* callerFont = new CFontDesc("Arial", 14, kItalicFace);
  CFontChooser* chooser = nullptr;
  void SetUp() override {
    CFontChooserUIDefinition def;
    chooser = new CFontChooser(&delegate, callerFont, def);
    f.frame->addView(chooser);
  }
  ~FontChooserTest() override { callerFont->forget(); }
  void typeSize(const char* text) {
    // Taking the focus opens the platform text field, so the current field may be read only after
    // this. Dropping the focus commits the text.
    f.frame->setFocusView(chooser->getSizeEdit());
    TestTextField::current->setText(text);
    f.frame->setFocusView(nullptr);
  }
};

TEST_F(FontChooserTest, SetFontSelectsTheFamilyAndTellsNobody) {
  EXPECT_EQ(chooser->getFamilies(), (std::vector<std::string>{"Arial", "Mono", "Sans"}));
  EXPECT_EQ(chooser->getFontList()->getSelectedRow(), 0);
  EXPECT_TRUE(delegate.names.empty());
  EXPECT_EQ(chooser->getStyleBox(CFontChooser::kItalicTag)->getValue(), 1.f);
  CFontDesc missing("Nowhere", 12);
  chooser->setFont(&missing);
  EXPECT_EQ(chooser->getFontList()->getSelectedRow(), 0); // unchanged
}

TEST_F(FontChooserTest, SizeFieldIsBounded) {
  typeSize("1");
  EXPECT_EQ(chooser->getFont()->getSize(), 6);
  typeSize("5000");
  EXPECT_EQ(chooser->getFont()->getSize(), 2000);
  EXPECT_EQ(callerFont->getSize(), 14); // the caller's font is never changed
}

TEST_F(FontChooserTest, StyleBoxesAndRows) {
  CCheckBox* bold = chooser->getStyleBox(CFontChooser::kBoldTag);
  bold->setValue(1.f);
  chooser->valueChanged(bold);
  // Bold adds 2 to the italic 4 already set; clearing it leaves the 4.
  EXPECT_EQ(chooser->getFont()->getStyle(), 6);
  bold->setValue(0.f);
  chooser->valueChanged(bold);
  EXPECT_EQ(chooser->getFont()->getStyle(), 4);
  // Choosing another family replaces the name only; size and style carry over.
  chooser->getFontList()->setSelectedRow(1);
  EXPECT_STREQ(chooser->getFont()->getName(), "Mono");
  EXPECT_EQ(chooser->getFont()->getSize(), 14);
  EXPECT_EQ(chooser->getFont()->getStyle(), 4);
  EXPECT_STREQ(callerFont->getName(), "Arial");
}

TEST_F(FontChooserTest, PreviewStopsBeforeTheTilde) {
  auto* context = new RecordingDrawContext(CRect(0, 0, 600, 600));
  chooser->getPreview()->draw(context);
  // The text is drawn in several pieces because it wraps, so they are joined before the first and
  // last characters are checked.
  std::string all;
  for (const DrawCall& c : context->callsOf("drawString")) {
    all += c.text;
  }
  EXPECT_EQ(all.front(), '!');
  EXPECT_EQ(all.back(), '}');
  EXPECT_EQ(all.find('~'), std::string::npos);
  EXPECT_GT(context->callsOf("drawString").size(), 1u); // wrapped
  context->forget();
}

} // namespace
} // namespace qxmtest
