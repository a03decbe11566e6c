// The control classes that skins name in a "control" node, on the test display: the
// expansion box shows plus at its value's minimum and minus above it (or the sign its style
// fixes), in its colours, and a real click on a box that shows the state toggles the value.
#include "DialogDriver.h"
#include "IController.h"
#include "UDocWindow.h"
#include "UExpansionBox.h"
#include "UIWizard.h"
#include "UValue.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace {
class OneValue : public IController {
public:
  UValue* getValue(const char* name) override {
    return std::string(name) == "open" ? &value : nullptr;
  }
  bool testCondition(const char*) override { return false; }
  IController* getController(const char*) override { return nullptr; }
  UIntValue value{0, 1};
};

class ControlClassesTest : public controltest::InitializedDialogTest {
protected:
  void SetUp() override {
    controltest::InitializedDialogTest::SetUp();
    saved_ = UIWizard::setCurrent(&wizard);
  }
  void TearDown() override {
    UIWizard::setCurrent(saved_);
    controltest::InitializedDialogTest::TearDown();
  }
  // The box of the attributes in a shown window (the window in `window`).
  UExpansionBox* show(const std::string& attributes) {
    const std::string name = "box" + std::to_string(++built_);
    const std::string text = "<templates><template name=\"" + name +
                             "\" size=\"0,0,60,40\"><control class=\"ExpansionBox\" "
                             "name=\"open\" size=\"20,10,15,15\" " +
                             attributes + "/></template></templates>";
    EXPECT_TRUE(wizard.addDescriptionText(text.c_str())) << wizard.getErrorMessage().text();
    UView* root = wizard.createViewFromTemplate(name.c_str(), &controller);
    if (!root || root->countSubviews() != 1) return nullptr;
    auto* box = static_cast<UExpansionBox*>(CmObjectCast("UExpansionBox", root->getSubview(0)));
    window = new UDocWindow(URect(200, 200, 260, 240), 0, "expansion box");
    UIWizard::embedInWindow(root, window, 0);
    window->show();
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return window->isVisible() && (window->getStateFlags() & UWindow::kPainted); }));
    return box;
  }
  // The box's pixel at (x, y) of its 9 by 9 square, in the window.
  uint32 pixel(UExpansionBox* box, int32 x, int32 y) {
    const URect square = box->boxRect();
    UPoint p(square.left + x, square.top + y);
    box->localToWindow(p);
    return windowtest::clientPixel(window, p.h, p.v) & 0xFFFFFF;
  }
  // The sign as the rows of the square: '#' pen, '.' background, '?' anything else.
  std::string sign(UExpansionBox* box, uint32 pen, uint32 back) {
    std::string out;
    for (int32 y = 0; y < UExpansionBox::kBoxSize; ++y) {
      for (int32 x = 0; x < UExpansionBox::kBoxSize; ++x) {
        const uint32 c = pixel(box, x, y);
        out += c == pen ? '#' : c == back ? '.' : '?';
      }
      out += '\n';
    }
    return out;
  }
  UIWizard wizard;
  UIWizard* saved_ = nullptr;
  OneValue controller;
  UDocWindow* window = nullptr;
  int built_ = 0;
};

const char* const kPlus =
    "#########\n"
    "#.......#\n"
    "#...#...#\n"
    "#...#...#\n"
    "#.#####.#\n"
    "#...#...#\n"
    "#...#...#\n"
    "#.......#\n"
    "#########\n";
const char* const kMinus =
    "#########\n"
    "#.......#\n"
    "#.......#\n"
    "#.......#\n"
    "#.#####.#\n"
    "#.......#\n"
    "#.......#\n"
    "#.......#\n"
    "#########\n";
} // namespace

// The sign follows the value unless the style fixes it; the colours are the node's.
TEST_F(ControlClassesTest, TheExpansionBoxShowsItsStateInItsColours) {
  struct Case {
    const char* attributes;
    int32 value;
    const char* sign;
  } const cases[] = {
      {R"(penCol="#102080" backCol="#F0E0C0")", 0, kPlus},
      {R"(penCol="#102080" backCol="#F0E0C0")", 1, kMinus},
      {R"(penCol="#102080" backCol="#F0E0C0" boxStyle="minus")", 0, kMinus},
      {R"(penCol="#102080" backCol="#F0E0C0" boxStyle="plus")", 1, kPlus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    controller.value.setValue(c.value);
    UExpansionBox* box = show(c.attributes);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPenColor().getRGB() & 0xFFFFFF, 0x102080);
    EXPECT_EQ(box->getBackColor().getRGB() & 0xFFFFFF, 0xF0E0C0);
    EXPECT_EQ(box->boxRect(), URect(3, 3, 12, 12));
    EXPECT_EQ(sign(box, 0x102080, 0xF0E0C0), c.sign);
    if (c.sign == kPlus && c.value == 0) windowtest::screenshot(window, "expansion_box_plus");
    window->close();
  }
}

// A box that shows the state toggles its value on real clicks; a fixed sign does not.
TEST_F(ControlClassesTest, AClickOnTheExpansionBoxTogglesItsValue) {
  controller.value.setValue(0);
  UExpansionBox* box = show("");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getBoxFlags(), UExpansionBox::kOpaque);
  UPoint p(box->getWidth() / 2, box->getHeight() / 2);
  box->localToScreen(p);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return controller.value.getValue() == 1; }));
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return (pixel(box, 4, 2) & 0xFFFFFF) != (box->getPenColor().getRGB() & 0xFFFFFF); }));
  windowtest::screenshot(window, "expansion_box_minus");
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return controller.value.getValue() == 0; }));
  window->close();

  UExpansionBox* fixed = show(R"(boxStyle="transparent plus")");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->getBoxFlags(), UExpansionBox::kTransparent | UExpansionBox::kPlus);
  EXPECT_TRUE(fixed->showsPlus());
  windowtest::screenshot(window, "expansion_box_transparent");
  window->close();
}

#include "UAlternateView.h"

// The "alternative" control class: the controller's value of the node's name, flags from the
// words of its "style" ("resizeParents" is the alternate-view node's word, not this class's).
TEST_F(ControlClassesTest, TheAlternativeClassTakesItsValueAndStyleWords) {
  struct Case {
    const char* name;
    const char* style;
    uint32 flags;
  } const cases[] = {
      {"open", "resizeToChild resizeToParents", 0x3},
      {"open", "resizeToChild", 0x1},
      {"open", "resizeToParents", 0x2},
      {"open", "resizeParents", 0x0},
      {"missing", "", 0x0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.style);
    const std::string name = "alternative" + std::to_string(++built_);
    const std::string text = "<templates><template name=\"" + name +
                             "\" size=\"0,0,60,40\"><control class=\"alternative\" name=\"" +
                             c.name + "\" style=\"" + c.style +
                             "\" size=\"5,6,30,20\"/></template></templates>";
    ASSERT_TRUE(wizard.addDescriptionText(text.c_str())) << wizard.getErrorMessage().text();
    UView* root = wizard.createViewFromTemplate(name.c_str(), &controller);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->countSubviews(), 1);
    UView* view = root->getSubview(0);
    ASSERT_TRUE(view->isA("UAlternateView")) << view->getClassName();
    auto* alternative = static_cast<UAlternateView*>(view);
    EXPECT_EQ(alternative->getAlternateFlags(), c.flags);
    EXPECT_EQ(alternative->getValue() == &controller.value, std::string(c.name) == "open");
    EXPECT_EQ(alternative->getFrame(), URect(5, 6, 35, 26));
    root->dropReference();
  }
}
