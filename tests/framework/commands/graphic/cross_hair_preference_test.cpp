// The cross-hair preference's page on the test display: the skin's template built on the
// preference's values, placed at the rectangle's corner, shown in a window, and its colour
// cells clicked with the system's mouse (the colour chooser stands in for the selector).
#include "FMessage.h"
#include "UCheckBox.h"
#include "UColorCell.h"
#include "UController.h"
#include "UCrossHairColorChooser.h"
#include "UCrossHairCursor.h"
#include "UCrossHairPreference.h"
#include "UDocWindow.h"
#include "UIWizard.h"
#include "USecondsValue.h"
#include "UValue.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace {
constexpr uint32 kChosen = 0x3366CC;
int32 gAsked = 0;
bool gChoose = true;
bool testChooser(UColor& color, const UPoint&) {
  ++gAsked;
  if (gChoose) color = UColor(static_cast<int32>(kChosen));
  return gChoose;
}

class CrossHairPageTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    saved = UCrossHairSettings::get();
    wizard = new UIWizard;
    previous = UIWizard::setCurrent(wizard);
    preference = new UCrossHairPreference;
    previousChooser = UCrossHairPreference::getColorChooser();
    UCrossHairPreference::setColorChooser(&testChooser);
    gAsked = 0;
    gChoose = true;
  }
  void TearDown() override {
    if (window) window->close();
    windowtest::runLoopFor(30);
    if (page && !shown) page->dropReference();
    preference->dropReference();
    UCrossHairPreference::setColorChooser(previousChooser);
    UIWizard::setCurrent(previous);
    wizard->dropReference();
    UCrossHairSettings::get() = saved;
    UController::get().reset();
  }
  void addTemplate() {
    ASSERT_TRUE(wizard->addDescriptionText(
        "<skin><templates><template name=\"CrossHairCursorPreference\" size=\"0,0,240,110\">"
        "<checkbox name=\"enabled\" title=\"Show Cross Hair Cursor\" size=\"10,10,200,20\"/>"
        "<valuebox name=\"maskWidth\" size=\"10,40,60,20\"/>"
        "</template></templates></skin>"));
  }
  // The page with a colour cell on the mask colour, in a window of its own.
  void showPage() {
    cell = new UColorCell(URect(100, 40, 130, 70), preference->getValue("maskColor"),
                          UColorCell::kBorder);
    page->addView(cell);
    window = new UDocWindow(URect(150, 150, 450, 350), UWindow::kResizable, "Cross Hair Cursor");
    window->addView(page);
    shown = true;
    window->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
  }
  uint32 cellPixel() {
    UPoint p(cell->getWidth() / 2, cell->getHeight() / 2);
    cell->localToWindow(p);
    return windowtest::clientPixel(window, p.h, p.v) & 0xFFFFFF;
  }
  void clickCell() {
    UPoint p(cell->getWidth() / 2, cell->getHeight() / 2);
    cell->localToScreen(p);
    windowtest::click(p.h, p.v);
  }

  UCrossHairSettings saved;
  UIWizard* wizard = nullptr;
  UIWizard* previous = nullptr;
  UCrossHairPreference* preference = nullptr;
  UCrossHairPreference::ColorChooser previousChooser = nullptr;
  UView* page = nullptr;
  UColorCell* cell = nullptr;
  UDocWindow* window = nullptr;
  bool shown = false;
};

TEST_F(CrossHairPageTest, WithoutItsTemplateThereIsNoPage) {
  const URect r(0, 0, 300, 200);
  EXPECT_EQ(preference->createEditView(&r), nullptr);
}

TEST_F(CrossHairPageTest, ThePageIsTheTemplateOnTheValuesAtTheRectanglesCorner) {
  addTemplate();
  UCrossHairSettings::get().enabled = true;
  UCrossHairSettings::get().maskWidth = 3;
  UCrossHairSettings::get().maskColor = 0xFFFFFF;
  const URect r(30, 40, 500, 500);
  page = preference->createEditView(&r);
  ASSERT_NE(page, nullptr);
  // Its own size at the corner.
  EXPECT_EQ(page->getFrame(), URect(30, 40, 270, 150));
  // The controls are bound to the preference's values, which hold the settings.
  auto* check = static_cast<UCheckBox*>(CmObjectCast("UCheckBox", page->getSubview(0)));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->getValue(), preference->getValue("enabled"));
  EXPECT_EQ(check->getValue()->getValue(), 1);
  FString width;
  preference->getValue("maskWidth")->toString(width);
  EXPECT_STREQ(width.text(), "5") << "the full band width";
  showPage();
  EXPECT_EQ(cellPixel(), 0xFFFFFFu);
  windowtest::screenshot(window, "graphic_cross_hair_page");

  // A click on the colour cell asks for a colour; the chosen one goes into the value, and
  // into the settings only by apply.
  clickCell();
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return gAsked == 1; }));
  auto* mask = static_cast<UColorValue*>(preference->getValue("maskColor"));
  EXPECT_EQ(mask->getRGB(), kChosen);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return cellPixel() == kChosen; }));
  EXPECT_EQ(UCrossHairSettings::get().maskColor, 0xFFFFFFu);
  preference->apply();
  EXPECT_EQ(UCrossHairSettings::get().maskColor, kChosen);
  windowtest::screenshot(window, "graphic_cross_hair_page_chosen");
  // A cancelled choice changes nothing.
  gChoose = false;
  mask->setRGB(0x00FF00);
  clickCell();
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return gAsked == 2; }));
  EXPECT_EQ(mask->getRGB(), 0x00FF00u);
}

TEST_F(CrossHairPageTest, ACellWithoutAColourValueOpensNothing) {
  // A cell on the width, or on the control's own integer value: no colour.
  auto* onWidth = new UColorCell(URect(0, 0, 10, 10), preference->getValue("maskWidth"), 0);
  auto* own = new UColorCell;
  for (UColorCell* c : {onWidth, own}) {
    FMessage selected("ColorCell Selected");
    selected.setObject("ColorCell", c, false);
    EXPECT_EQ(preference->handleMessage(selected), 0);
  }
  FMessage empty("ColorCell Selected");
  EXPECT_EQ(preference->handleMessage(empty), 0);
  EXPECT_EQ(gAsked, 0);
  onWidth->dropReference();
  own->dropReference();
  // The start-up gives the page the colour selector.
  UCrossHairPreference::setColorChooser(nullptr);
  installCrossHairColorChooser();
  EXPECT_NE(UCrossHairPreference::getColorChooser(), nullptr);
}

TEST_F(CrossHairPageTest, ThePageOpensAndClosesManyTimesAndOutlivesNoPreference) {
  addTemplate();
  for (int32 i = 0; i < 12; ++i) {
    const URect r(0, 0, 300, 200);
    UView* made = preference->createEditView(&r);
    ASSERT_NE(made, nullptr) << i;
    auto* w = new UDocWindow(URect(150, 150, 450, 350), UWindow::kResizable, "Cross Hair Cursor");
    w->addView(made);
    w->show();
    ASSERT_TRUE(windowtest::runLoopUntil([&] {
      return (w->getStateFlags() & UWindow::kPainted) != 0;
    })) << i;
    w->close();
  }
  // A cell that outlives its preference reports to nobody.
  auto* mask = preference->getValue("maskColor");
  mask->addReference();
  auto* lone = new UColorCell(URect(0, 0, 10, 10), mask, 0);
  preference->dropReference();
  preference = new UCrossHairPreference;
  EXPECT_EQ(mask->getCommand(), nullptr);
  EXPECT_TRUE(lone->onMouseDown(UPoint(2, 2)));
  EXPECT_EQ(gAsked, 0);
  lone->dropReference();
  mask->dropReference();
}
} // namespace
