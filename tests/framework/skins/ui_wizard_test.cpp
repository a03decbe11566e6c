// The UI wizard without a display: description texts merged into its description, skin
// files with includes, templates instantiated into view trees (empty rectangles fitted and
// placed, frames, rows and columns, variants, "set" scopes, loops, sub-controllers,
// separated panes), the view classes the builder picks by node type with the scheme's
// default sizes, the controller's hooks, the control-class registry and the dialog
// templates that the dialog controller takes from the wizard.
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FPreset.h"
#include "FPresetPool.h"
#include "FResourceArchive.h"
#include "FXmlArchive.h"
#include "IController.h"
#include "ISkinDependent.h"
#include "SkinTestFiles.h"
#include "TempFolder.h"
#include "UBaseView.h"
#include "UCheckBox.h"
#include "UControl.h"
#include "UCursorView.h"
#include "UDialogController.h"
#include "UDocWindow.h"
#include "UExpandView.h"
#include "UFrame.h"
#include "UDIBitmap.h"
#include "UIDescription.h"
#include "UIResourceNodes.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "ULabel.h"
#include "URadioGroup.h"
#include "UResource.h"
#include "URowColumn.h"
#include "UScheme.h"
#include "UScrollDisplay.h"
#include "USeparatorView.h"
#include "USlider.h"
#include "UStringValue.h"
#include "USwitch.h"
#include "UTextButton.h"
#include "UTextDisplay.h"
#include "UTextEdit.h"
#include "UValue.h"
#include "UView.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// A controller of named integer values (made on first ask), conditions, sub-controllers
// and a record of what the builder told it.
class TestController : public IController {
public:
  ~TestController() override {
    for (auto& v : values)
      if (v.second) v.second->dropReference();
  }
  UValue* getValue(const char* name) override {
    asked.push_back(name);
    if (unknown.count(name)) return nullptr;
    auto it = values.find(name);
    if (it != values.end()) return it->second;
    auto* v = new UIntValue(0, 10);
    values[name] = v;
    return v;
  }
  bool testCondition(const char* name) override { return conditions.count(name) > 0; }
  IController* getController(const char* name) override {
    auto it = subs.find(name);
    return it == subs.end() ? nullptr : it->second;
  }
  UView* viewCreated(UView* view, FTagNode* node) override {
    created.push_back(node->getName().text());
    if (!dropName.empty() && dropName == node->getName().text()) return nullptr;
    return view;
  }
  void templateBuilt(UView* root, FTagNode*) override { built = root; }
  std::map<std::string, UValue*> values;
  std::map<std::string, IController*> subs;
  std::set<std::string> conditions, unknown;
  std::vector<std::string> asked, created;
  std::string dropName;
  UView* built = nullptr;
};

class WizardTest : public ::testing::Test {
protected:
  // A template of the given body and attributes, built with the controller.
  UView* build(const std::string& body, const std::string& attributes = "") {
    const std::string text =
        "<templates><template name=\"t\" " + attributes + ">" + body + "</template></templates>";
    EXPECT_TRUE(wizard.addDescriptionText(text.c_str())) << wizard.getErrorMessage().text();
    UView* root = wizard.createViewFromTemplate("t", &controller);
    if (FTemplateNode* node = wizard.getDescription()->findTemplate("t")) {
      wizard.removeTemplate(node);
      delete node;
    }
    return root;
  }
  static std::string frameOf(const UView* v) {
    const URect& r = v->getFrame();
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.getWidth()) + "x" + std::to_string(r.getHeight());
  }
  UIWizard wizard;
  TestController controller;
};

TEST_F(WizardTest, ATextMergesIntoTheDescriptionAndABrokenOneChangesNothing) {
  EXPECT_EQ(wizard.peekDescription(), nullptr);
  ASSERT_TRUE(wizard.addDescriptionText("<templates><template name=\"a\"/></templates>"));
  UIDescription* first = wizard.peekDescription();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(wizard.addDescriptionText("<templates><template name=\"b\"/></templates>"));
  EXPECT_EQ(wizard.peekDescription(), first) << "merged, not replaced";
  EXPECT_NE(first->findTemplate("a"), nullptr);
  EXPECT_NE(first->findTemplate("b"), nullptr);
  EXPECT_FALSE(wizard.addDescriptionText("<templates><template name=\"c\"></templates>"));
  EXPECT_EQ(first->findTemplate("c"), nullptr);
  EXPECT_FALSE(wizard.getErrorMessage().isEmpty());
  EXPECT_NE(std::string(wizard.validationErrorText().text()).find("Skin validation failed: "),
            std::string::npos);
  EXPECT_FALSE(wizard.reloadDescription()) << "a description from text has no file";
  EXPECT_EQ(wizard.peekDescription(), first);
  FTagNode* got = wizard.addDescriptionTextGetTemplate(
      "<templates><template name=\"d\"/><template name=\"e\"/></templates>");
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got->getName().text(), "d");
  EXPECT_EQ(first->findTemplate("d"), got);
  EXPECT_EQ(wizard.addDescriptionTextGetTemplate("<resources/>"), nullptr);
  FMessage reload("ReloadDescription");
  EXPECT_EQ(wizard.handleMessage(reload), 1);
  FMessage other("Other");
  EXPECT_EQ(wizard.handleMessage(other), 0);
}

// A controller that is an object too, as expand views keep their template's controller.
class ObjectController : public CmObject, public TestController {
public:
  CmObject* getObject() override { return this; }
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("Reset State")) ++resets;
    return 0;
  }
  int32 resets = 0;
};

// An "expandable" node with a template: its title label is made, the expansion view is
// built from the template on each expand for the controller, and collapsing releases it
// after telling the controller to reset.
TEST_F(WizardTest, AnExpandViewBuildsItsTemplateOnEachExpand) {
  // Expand views build from the current wizard: this test's, whatever another test left.
  struct Current {
    UIWizard* before;
    explicit Current(UIWizard* w) : before(UIWizard::setCurrent(w)) {}
    ~Current() { UIWizard::setCurrent(before); }
  } current(&wizard);
  auto* owner = new ObjectController;
  ASSERT_TRUE(wizard.addDescriptionText(
      "<templates><template name=\"body\" size=\"0,0,150,100\"><view size=\"0,0,40,40\"/>"
      "</template><template name=\"t\" size=\"0,0,150,20\"><expandable title=\"Options\" "
      "style=\"title\" expandtemplate=\"body\" size=\"0,0,150,20\"/></template></templates>"))
      << wizard.getErrorMessage().text();
  UView* root = wizard.createViewFromTemplate("t", owner);
  ASSERT_NE(root, nullptr);
  std::vector<UView*> found;
  root->collectViews("UExpandView", found, true);
  ASSERT_EQ(found.size(), 1u);
  auto* e = static_cast<UExpandView*>(found[0]);
  ASSERT_EQ(e->countSubviews(), 1);
  EXPECT_TRUE(e->getSubview(0)->isA("ULabel"));
  EXPECT_EQ(e->getSubview(0)->getFrame(), URect(5, 0, 40, 20));
  EXPECT_EQ(e->getExpansionView(), nullptr);
  ASSERT_TRUE(e->setExpanded(true));
  ASSERT_NE(e->getExpansionView(), nullptr);
  EXPECT_EQ(e->getFrame().getHeight(), 120);
  EXPECT_EQ(e->getExpansionView()->getFrame(), URect(0, 20, 150, 120));
  ASSERT_TRUE(e->setExpanded(false));
  EXPECT_EQ(owner->resets, 1);
  EXPECT_EQ(e->getExpansionView(), nullptr);
  EXPECT_EQ(e->getFrame().getHeight(), 20);
  EXPECT_TRUE(e->setExpanded(true)) << "built again";
  EXPECT_NE(e->getExpansionView(), nullptr);
  root->dropReference();
  owner->dropReference();
}

TEST_F(WizardTest, ATemplateNotFoundBuildsNothing) {
  EXPECT_EQ(wizard.createViewFromTemplate("none", &controller), nullptr);
  ASSERT_TRUE(wizard.addDescriptionText("<templates><template name=\"a\"/></templates>"));
  EXPECT_EQ(wizard.createViewFromTemplate("none", &controller), nullptr);
  UScheme* before = UScheme::getCurrent();
  EXPECT_FALSE(wizard.runDialog("none", &controller, 0, nullptr, -1));
  EXPECT_EQ(UScheme::getCurrent(), before);
}

// An empty template rectangle fits the subviews; a positive left and top place the root.
TEST_F(WizardTest, AnEmptyTemplateFitsItsViewsAndIsPlaced) {
  struct Case {
    const char* attributes;
    const char* frame;
  };
  const Case cases[] = {
      {"", "0,0,130x62"},
      {"size=\"5,7,0,0\"", "5,7,130x62"},
      {"size=\"0,0,300,200\"", "0,0,300x200"},
      // Made where the rectangle is; moved there again only when both are above 0.
      {"size=\"5,0,0,0\"", "5,0,130x62"},
      {"size=\"0,7,0,0\"", "0,7,130x62"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    UView* root = build(
        "<view name=\"a\" size=\"10,20,100,30\"/><view name=\"b\" "
        "size=\"30,40,100,22\"/>",
        c.attributes);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(frameOf(root), c.frame);
    EXPECT_EQ(root->countSubviews(), 2);
    EXPECT_EQ(controller.built, root);
    root->dropReference();
  }
}

// A view node whose rectangle is empty is fitted to its children, also when it gives one
// of its sides.
TEST_F(WizardTest, AViewWithAnEmptyRectangleFitsItsChildren) {
  struct Case {
    const char* size;
    const char* frame;
  };
  const Case cases[] = {
      {"0,0,0,0", "0,0,20x30"},
      {"0,0,100,0", "0,0,20x30"},
      {"0,0,0,50", "0,0,20x30"},
      {"0,0,100,50", "0,0,100x50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    UView* root = build(std::string("<view name=\"outer\" size=\"") + c.size +
                            "\"><view size=\"0,0,20,30\"/></view>",
                        "size=\"0,0,400,400\"");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->countSubviews(), 1);
    EXPECT_EQ(frameOf(root->getSubview(0)), c.frame);
    root->dropReference();
  }
}

// A background bitmap sizes the root, gets the template's children and, with a background
// style, follows all four edges.
TEST_F(WizardTest, ABackgroundBitmapTakesTheChildrenAndFollowsTheEdgesWithAStyle) {
  ASSERT_TRUE(
      wizard.addDescriptionText("<resources><bitmap name=\"bg\" path=\"none.bmp\"/></resources>"));
  FBitmapNode* node = wizard.getDescription()->findBitmapNode("bg");
  ASSERT_NE(node, nullptr);
  auto* picture = new UDIBitmap(UPoint(60, 40), 32, nullptr);
  node->setBitmapObject(picture);
  picture->dropReference();
  struct Case {
    const char* style;
    uint16 attachment;
  };
  const Case cases[] = {{"", 0}, {"background-style=\"scale\"", UView::kAttachAll}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    UView* root = build("<view name=\"inside\" size=\"1,2,10,10\"/>",
                        std::string("size=\"3,4,0,0\" background=\"bg\" ") + c.style);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(frameOf(root), "3,4,60x40");
    ASSERT_EQ(root->countSubviews(), 1);
    UView* image = root->getSubview(0);
    EXPECT_EQ(frameOf(image), "0,0,60x40");
    EXPECT_EQ(image->getAttachment(), c.attachment);
    EXPECT_EQ(image->countSubviews(), 1) << "the children go into the image";
    root->dropReference();
  }
}

// A parent that lays its subviews out itself: a frame set through it lands at (50, 60).
class PlacingParent : public UView {
public:
  PlacingParent() : UView(URect(0, 0, 400, 400), nullptr) {}
  bool setSubviewFrame(UView* subview, const URect& frame, bool invalidate) override {
    URect placed(50, 60, 50 + frame.getWidth(), 60 + frame.getHeight());
    return UView::setSubviewFrame(subview, placed, invalidate);
  }
};

// A target fitted through a parent that places it is moved back to the template's left and
// top only when both are above 0.
TEST_F(WizardTest, AFittedTargetIsPlacedOnlyWithALeftAndATopAboveZero) {
  struct Case {
    const char* size;
    const char* frame;
  };
  const Case cases[] = {
      {"5,7,0,0", "5,7,30x40"},
      {"5,0,0,0", "50,60,30x40"},
      {"0,7,0,0", "50,60,30x40"},
      {"0,0,0,0", "50,60,30x40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto* parent = new PlacingParent;
    auto* target = new UView(URect(0, 0, 5, 5), "target");
    ASSERT_TRUE(parent->addView(target));
    const std::string text = std::string("<templates><template name=\"placed\" size=\"") + c.size +
                             "\"><view size=\"0,0,30,40\"/></template></templates>";
    ASSERT_TRUE(wizard.addDescriptionText(text.c_str()));
    UView* root = wizard.createViewFromTemplate("placed", &controller, target);
    ASSERT_EQ(root, target);
    EXPECT_EQ(frameOf(target), c.frame);
    root->dropReference();
    FTemplateNode* node = wizard.getDescription()->findTemplate("placed");
    wizard.removeTemplate(node);
    delete node;
    parent->dropReference();
  }
}

TEST_F(WizardTest, TheTemplateAnswersItsTitleAndAttachment) {
  UView* root = build("<view size=\"0,0,10,10\"/>", "title=\"Shown\" attach=\"right bottom\"");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->titleString().text(), "Shown");
  EXPECT_EQ(root->getAttachment(), UView::kAttachRight | UView::kAttachBottom);
  // Into a target: its subviews go, its frame and title are the template's.
  auto* target = new UView(URect(0, 0, 5, 5), "old");
  target->addView(new UView(URect(0, 0, 1, 1), "gone"));
  ASSERT_TRUE(wizard.addDescriptionText(
      "<templates><template name=\"x\" title=\"X\" size=\"1,2,40,50\"><view "
      "size=\"0,0,3,3\"/></template></templates>"));
  UView* same = wizard.createViewFromTemplate("x", &controller, target);
  EXPECT_EQ(same, target);
  EXPECT_STREQ(target->titleString().text(), "X");
  EXPECT_EQ(frameOf(target), "1,2,40x50");
  EXPECT_EQ(target->countSubviews(), 1);
  same->dropReference();
  target->dropReference();
  root->dropReference();
}

// A root built without a target is a base view: it takes the template's window style
// (kind and options) and size limits for the window it may be put into, is named after the
// template and passes messages on to the controller, the sub-controller of "data" when
// there is one. A target takes the style and limits but keeps its own controller.
TEST_F(WizardTest, TheRootIsABaseViewWithTheTemplatesStyleLimitsNameAndController) {
  constexpr uint32 kStyle = 0xD2 | 0x1 | 0x2000; // panelstyle sizable rememberpos
  UView* root = build("<view size=\"0,0,10,10\"/>",
                      "title=\"Shown\" style=\"panelstyle sizable rememberpos\" "
                      "sizelimit=\"100,50,400,300\"");
  auto* base = static_cast<UBaseView*>(CmObjectCast("UBaseView", root));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->getWindowStyle(), kStyle);
  EXPECT_EQ(base->getSizeLimits(), URect(100, 50, 400, 300));
  EXPECT_EQ(base->getController(), &controller);
  EXPECT_STREQ(base->getDefaultsName().text(), "t");
  EXPECT_STREQ(base->titleString().text(), "Shown");
  EXPECT_EQ(controller.built, root);
  root->dropReference();

  TestController sub;
  controller.subs["part"] = &sub;
  root = build("<view size=\"0,0,10,10\"/>", "data=\"part\"");
  base = static_cast<UBaseView*>(CmObjectCast("UBaseView", root));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->getController(), &sub);
  EXPECT_EQ(base->getSizeLimits(), URect(80, 20, 10000, 10000));
  root->dropReference();

  auto* target = new UBaseView(URect(0, 0, 5, 5), 0, "old");
  ASSERT_TRUE(wizard.addDescriptionText(
      "<templates><template name=\"x\" style=\"dialogstyle\" sizelimit=\"1,2,3,4\"><view "
      "size=\"0,0,3,3\"/></template></templates>"));
  UView* same = wizard.createViewFromTemplate("x", &controller, target);
  EXPECT_EQ(same, target);
  EXPECT_EQ(target->getWindowStyle(), 0x400F2u);
  EXPECT_EQ(target->getSizeLimits(), URect(1, 2, 3, 4));
  EXPECT_EQ(target->getController(), nullptr);
  same->dropReference();
  target->dropReference();
}

// A window that is the controller of the template it holds as its main view: a message it
// does not answer itself goes to the main view, which must not hand it back again.
class SelfControlledWindow : public UDocWindow, public IController {
public:
  SelfControlledWindow() : UDocWindow(URect(0, 0, 200, 100), 0, "self") {}
  UValue* getValue(const char*) override { return nullptr; }
  CmObject* getObject() override { return this; }
};

TEST_F(WizardTest, AWindowControllingItsOwnRootGetsAnAnswerForAPaneChange) {
  ASSERT_TRUE(wizard.addDescriptionText(
      "<templates><template name=\"own\"><view size=\"0,0,30,30\"/></template></templates>"));
  auto* window = new SelfControlledWindow;
  UView* root = wizard.createViewFromTemplate("own", window);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(window->addView(root));
  FMessage pane("SetActivePane");
  EXPECT_EQ(window->handleMessage(pane), 1);
  window->removeAllViews();
  window->dropReference();
}

// The builder's class and size by node: the scheme's default sizes (button 80 by 22,
// check box 16 high by default metrics) and what is bound.
TEST_F(WizardTest, EachNodeTypeMakesItsViewWithTheSchemeDefaultSizes) {
  UScheme* scheme = UScheme::getCurrent();
  const int32 bw = scheme->getMetric(2), bh = scheme->getMetric(1);
  const int32 dw = scheme->getMetric(4), dh = scheme->getMetric(3);
  const int32 cb = scheme->getMetric(9);
  EXPECT_EQ(bw, 80);
  EXPECT_EQ(bh, 22);
  struct Case {
    const char* node;
    const char* className;
    int32 width, height;
  };
  // A node with an empty rectangle is then fitted to its content; these give one side.
  const Case cases[] = {
      {"<button name=\"v\" title=\"B\" size=\"0,0,0,0\"/>", "UTextButton", bw, bh},
      {"<button name=\"v\" title=\"B\" size=\"0,0,50,0\"/>", "UTextButton", 50, bh},
      {"<checkbox name=\"v\" title=\"C\" size=\"0,0,70,30\"/>", "UCheckBox", -1, 30},
      {"<checkbox name=\"v\" title=\"C\" style=\"cross\" size=\"0,0,70,12\"/>", "UCheckBoxBase", 70,
       12},
      {"<text name=\"v\" size=\"0,0,90,17\"/>", "UTextDisplay", 90, 17},
      {"<edit name=\"v\" size=\"0,0,90,17\"/>", "UTextEdit", 90, 17},
      {"<label title=\"L\" size=\"0,0,60,15\"/>", "ULabel", 60, 15},
      {"<decor style=\"dialogframe\" size=\"0,0,40,40\"/>", "UFrame", 40, 40},
      {"<align size=\"0,0,40,40\"/>", "UAlignView", 40, 40},
      {"<view size=\"0,0,33,44\"/>", "UView", 33, 44},
      {"<rowcol size=\"0,0,33,44\"/>", "URowColumn", 33, 44},
  };
  (void)dw;
  (void)dh;
  (void)cb;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    UView* root = build(c.node, "size=\"0,0,400,400\"");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->countSubviews(), 1);
    UView* v = root->getSubview(0);
    EXPECT_TRUE(v->isA(c.className)) << v->getClassName();
    // The check box fits its width to its title itself.
    if (c.width >= 0) {
      EXPECT_EQ(v->getFrame().getWidth(), c.width);
    }
    EXPECT_EQ(v->getFrame().getHeight(), c.height);
    root->dropReference();
  }
  // The cross style makes the cross box.
  UView* root =
      build("<checkbox name=\"v\" style=\"cross\" size=\"0,0,20,20\"/>", "size=\"0,0,400,400\"");
  ASSERT_EQ(root->countSubviews(), 1);
  EXPECT_NE(dynamic_cast<UCrossBox*>(root->getSubview(0)), nullptr);
  root->dropReference();
}

// A side left 0 takes its scheme metric: (width metric, height metric) by node type. Check
// boxes and radio buttons then fit their width to their title (-1: not checked).
TEST_F(WizardTest, SidesLeftOpenTakeTheSchemeMetricsOfTheirType) {
  UScheme* scheme = UScheme::getCurrent();
  struct Case {
    const char* node;
    int32 widthMetric, heightMetric;
  };
  const Case cases[] = {
      {"<radiobutton name=\"v\" size=\"0,0,0,0\"/>", -1, 8},
      {"<bitmapradiobutton name=\"v\" size=\"0,0,0,0\"/>", -1, 8},
      {"<scrollbar name=\"v\" size=\"0,0,0,0\"/>", 6, 6},
      {"<rationalbox name=\"v\" size=\"0,0,0,0\"/>", 2, 1},
      {"<updownbox name=\"v\" size=\"0,0,0,0\"/>", 1, 1},
      {"<label size=\"0,0,0,0\"/>", 4, 3},
      {"<helpbutton size=\"0,0,0,0\"/>", 2, 1},
      {"<checkbox name=\"v\" size=\"0,0,0,0\"/>", -1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    UView* root = build(c.node, "size=\"0,0,400,400\"");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->countSubviews(), 1);
    const URect frame = root->getSubview(0)->getFrame();
    if (c.widthMetric >= 0) {
      EXPECT_EQ(frame.getWidth(), scheme->getMetric(c.widthMetric));
    }
    EXPECT_EQ(frame.getHeight(), scheme->getMetric(c.heightMetric));
    root->dropReference();
  }
}

// A slider of bitmaps: a handle named but missing, or none, sets the no-handle option, and
// "stripcolor" becomes its light strip colour.
TEST_F(WizardTest, ABitmapSliderTakesItsMissingBitmapOptionsAndStripColour) {
  UView* root = build(
      "<slider name=\"v\" handle=\"nohandle\" size=\"0,0,20,100\" style=\"vertical\"/>"
      "<slider name=\"w\" background=\"nobackground\" stripcolor=\"#C00000\" "
      "size=\"30,0,20,100\" style=\"vertical\"/>",
      "size=\"0,0,100,100\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 2);
  auto* plain = dynamic_cast<UBitmapSlider*>(root->getSubview(0));
  auto* coloured = dynamic_cast<UBitmapSlider*>(root->getSubview(1));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(coloured, nullptr);
  // The slider itself clears the no-background option; the no-handle one stays.
  EXPECT_NE(plain->getStyle() & 0x8000, 0);
  EXPECT_NE(coloured->getStyle() & 0x8000, 0);
  UColor expected;
  ASSERT_TRUE(UColor::fromText("#C00000", expected));
  expected.scaleLightness(0.5f);
  EXPECT_TRUE(coloured->getLightStripColor() == expected);
  EXPECT_FALSE(plain->getLightStripColor() == expected) << "the scheme's strip colour";
  root->dropReference();
}

// A text switch takes the node's justification as its text alignment and the node's font.
TEST_F(WizardTest, ATextSwitchTakesTheNodesJustificationAndFont) {
  UView* root = build(
      "<switch name=\"v\" title=\"Go\" style=\"onoff\" just=\"right\" offset=\"2,3\" "
      "size=\"0,0,60,30\"><font name=\"smalllabel\" color=\"#00C000\"/></switch>",
      "size=\"0,0,100,100\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 1);
  auto* text = dynamic_cast<UTextSwitch*>(root->getSubview(0));
  ASSERT_NE(text, nullptr) << root->getSubview(0)->getClassName();
  EXPECT_EQ(text->getTextAlignment(), 2);
  // The scheme's font of the node's name in the node's colour, where the switch's own font
  // is black.
  const UFont& small = UScheme::getCurrent()->getFont(UScheme::fontIndexOf("smalllabel"));
  EXPECT_EQ(text->getTextFont().getSize(), small.getSize());
  UColor green;
  ASSERT_TRUE(UColor::fromText("#00C000", green));
  EXPECT_TRUE(text->getTextFont().getColor() == green);
  root->dropReference();
}

// A scroll display takes the node's step, distance and rate (a distance or rate not given
// keeps the display's own); a progress bar shows the value of its name.
TEST_F(WizardTest, AScrollDisplayTakesItsTimingAndAProgressBarItsValue) {
  UView* root = build(
      "<scrolldisplay name=\"t\" step=\"2\" distance=\"4\" rate=\"300\" "
      "size=\"0,0,100,20\"/><scrolldisplay name=\"u\" size=\"0,20,100,20\"/>"
      "<progressbar name=\"p\" size=\"0,40,100,20\"/>",
      "size=\"0,0,100,100\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 3);
  auto* timed = dynamic_cast<UScrollDisplay*>(root->getSubview(0));
  auto* plain = dynamic_cast<UScrollDisplay*>(root->getSubview(1));
  ASSERT_NE(timed, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(timed->getStep(), 2);
  EXPECT_EQ(timed->getGap(), 4);
  EXPECT_EQ(timed->getPeriod(), 300);
  EXPECT_EQ(plain->getStep(), 1);
  EXPECT_EQ(plain->getGap(), UScrollDisplay::kDefaultGap);
  EXPECT_EQ(plain->getPeriod(), UScrollDisplay::kDefaultPeriodMs);
  auto* bar = dynamic_cast<UControl*>(root->getSubview(2));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getValue(), controller.values["p"]);
  root->dropReference();
}

TEST_F(WizardTest, AControlIsBoundToTheValueOfItsName) {
  UView* root = build(
      "<for variable=\"$i\" range=\"1,2\"><edit name=\"field$i\" "
      "size=\"0,0,50,20\"/></for><checkbox name=\"box\" title=\"c\" "
      "style=\"radio\" size=\"0,30,50,16\"/>",
      "size=\"0,0,200,200\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 3);
  EXPECT_EQ(static_cast<UControl*>(root->getSubview(0))->getValue(), controller.values["field1"]);
  EXPECT_EQ(static_cast<UControl*>(root->getSubview(1))->getValue(), controller.values["field2"]);
  auto* box = static_cast<UCheckBoxBase*>(root->getSubview(2));
  EXPECT_EQ(box->getValue(), controller.values["box"]);
  EXPECT_TRUE(box->isRadio());
  root->dropReference();
}

// A "text" node without a display width passes -1 (worked out from the title), an "edit"
// node 0.
TEST_F(WizardTest, TheDisplayWidthDefaultsDifferByKind) {
  UView* root = build(
      "<text name=\"a\" title=\"Title:\" size=\"0,0,100,20\"/><edit name=\"b\" "
      "title=\"Title:\" size=\"0,0,100,20\"/><edit name=\"c\" displaywidth=\"30\" "
      "size=\"0,0,100,20\"/>",
      "size=\"0,0,200,200\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 3);
  EXPECT_GT(static_cast<UTextDisplay*>(root->getSubview(0))->getValueWidth(), 0);
  EXPECT_EQ(static_cast<UTextDisplay*>(root->getSubview(1))->getValueWidth(), 0);
  EXPECT_EQ(static_cast<UTextDisplay*>(root->getSubview(2))->getValueWidth(), 30);
  root->dropReference();
}

TEST_F(WizardTest, ARadioGroupStacksItsChildrenOnce) {
  UView* root = build(
      "<radiogroup name=\"g\" align=\"vert\" spacing=\"4\" "
      "size=\"0,0,100,100\"><view name=\"r1\" size=\"9,9,80,20\"/>"
      "<view name=\"r2\" size=\"9,9,80,20\"/></radiogroup>",
      "size=\"0,0,200,200\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 1);
  UView* group = root->getSubview(0);
  EXPECT_TRUE(group->isTypeOf("URadioGroup"));
  ASSERT_EQ(group->countSubviews(), 2) << "built once";
  EXPECT_EQ(frameOf(group->getSubview(0)), "0,0,80x20");
  EXPECT_EQ(frameOf(group->getSubview(1)), "0,24,80x20");
  root->dropReference();
}

TEST_F(WizardTest, VariantsSetScopesAndSubControllersSteerTheWalk) {
  TestController sub;
  controller.subs["inner"] = &sub;
  controller.conditions = {"yes"};
  UView* root = build(
      "<variant condition=\"yes\"><view name=\"a\" size=\"0,0,1,1\"/></variant>"
      "<variant condition=\"no\"><view name=\"b\" size=\"0,0,1,1\"/></variant>"
      "<variant condition=\"NOT no AND yes\"><view name=\"c\" size=\"0,0,1,1\"/></variant>"
      "<set condition=\"here\"><variant condition=\"here\"><view name=\"d\" "
      "size=\"0,0,1,1\"/></variant></set>"
      "<variant condition=\"here\"><view name=\"e\" size=\"0,0,1,1\"/></variant>"
      "<controller name=\"inner\"><edit name=\"f\" size=\"0,0,1,1\"/></controller>"
      "<controller name=\"missing\"><edit name=\"g\" size=\"0,0,1,1\"/></controller>",
      "size=\"0,0,200,200\"");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(controller.created, (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(sub.created, (std::vector<std::string>{"f"}));
  EXPECT_EQ(root->countSubviews(), 4);
  EXPECT_FALSE(wizard.isDefined("here")) << "the name is visible only inside the set";
  EXPECT_EQ(static_cast<UControl*>(root->getSubview(3))->getValue(), sub.values["f"]);
  root->dropReference();
}

// A name is defined once: an inner "set" of the same name ends the outer one's definition
// too, so what follows the inner set inside the outer one no longer sees it.
TEST_F(WizardTest, AnInnerSetOfTheSameNameEndsTheOuterDefinition) {
  UView* root = build(
      "<set condition=\"S\"><variant condition=\"S\"><view name=\"before\" "
      "size=\"0,0,1,1\"/></variant><set condition=\"S\"><variant condition=\"S\"><view "
      "name=\"inner\" size=\"0,0,1,1\"/></variant></set><variant condition=\"S\"><view "
      "name=\"after\" size=\"0,0,1,1\"/></variant></set>",
      "size=\"0,0,50,50\"");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(controller.created, (std::vector<std::string>{"before", "inner"}));
  EXPECT_FALSE(wizard.isDefined("S"));
  root->dropReference();
}

TEST_F(WizardTest, FramesLayOutTheirChildrenAndTheControllerMayDropAView) {
  controller.dropName = "dropped";
  UView* root = build(
      "<row margin=\"3\" spacing=\"5\"><view name=\"a\" size=\"0,0,20,10\"/>"
      "<view name=\"dropped\" size=\"0,0,20,10\"/><view name=\"b\" "
      "size=\"0,0,30,12\"/></row>",
      "");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 1);
  UView* row = root->getSubview(0);
  EXPECT_TRUE(row->isA("URowColumn"));
  ASSERT_EQ(row->countSubviews(), 2);
  EXPECT_EQ(frameOf(row->getSubview(0)), "3,3,20x10");
  EXPECT_EQ(frameOf(row->getSubview(1)), "28,3,30x12");
  EXPECT_EQ(frameOf(row), "0,0,61x18");
  EXPECT_EQ(frameOf(root), "0,0,61x18");
  root->dropReference();
}

TEST_F(WizardTest, ASeparatedNodePutsSeparatorsBetweenItsPanes) {
  UView* root = build(
      "<separated style=\"vertical\" min-topleft=\"10\" min-bottomright=\"20\">"
      "<view name=\"a\" size=\"0,0,50,100\"/><view name=\"b\" "
      "size=\"55,0,50,100\"/><view name=\"c\" size=\"110,0,50,100\"/></separated>",
      "size=\"0,0,200,200\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 5);
  EXPECT_FALSE(root->getSubview(2)->isA("USeparatorView"));
  EXPECT_TRUE(root->getSubview(3)->isA("USeparatorView"));
  EXPECT_TRUE(root->getSubview(4)->isA("USeparatorView"));
  root->dropReference();
}

TEST_F(WizardTest, TipAndTemplatesInsideViews) {
  ASSERT_TRUE(
      wizard.addDescriptionText("<templates><template name=\"inner\" "
                                "size=\"0,0,30,40\"><view size=\"0,0,30,40\"/></template>"
                                "</templates>"));
  UView* root =
      build("<view name=\"inner\" size=\"7,8,0,0\" tip=\"Help text\"/>", "size=\"0,0,100,100\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 1);
  UView* inner = root->getSubview(0);
  EXPECT_EQ(frameOf(inner), "7,8,30x40");
  EXPECT_EQ(inner->countSubviews(), 1);
  FString tip;
  inner->getTooltip(tip, UPoint());
  EXPECT_STREQ(tip.text(), "Help text");
  root->dropReference();
}

// A matrix needs a table value, graphics a script, a custom view its settings, bitmap views
// their bitmaps; nothing of them is built without.
TEST_F(WizardTest, NodesWithoutWhatTheyRequireBuildNothing) {
  UView* root = build(
      "<matrix name=\"m\" size=\"0,0,50,50\"><view size=\"0,0,5,5\"/></matrix>"
      "<bitmapdisplay name=\"d\" bitmap=\"missing\" size=\"0,0,5,5\"/>"
      "<control class=\"NoSuchClass\" size=\"0,0,5,5\"/>"
      "<customview name=\"noSuchSettings\" size=\"0,0,5,5\"/>"
      "<bitmapscale name=\"s\" bitmap=\"missing\" background=\"missing\" size=\"0,0,5,5\"/>",
      "size=\"0,0,100,100\"");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->countSubviews(), 0);
  root->dropReference();
}

UView* makeMarked(FControlNode* node, IController* controller) {
  auto* v = new (std::nothrow) UView(node->getRect(), "marked");
  if (v && controller) v->setTitle(node->getName().text());
  return v;
}
UView* makeSecond(FControlNode*, IController*) { return new (std::nothrow) UView(); }

TEST_F(WizardTest, AControlNodeMakesTheFirstRegisteredClassOfItsName) {
  ASSERT_TRUE(UControlClass::registerClass("TestMarked", makeMarked));
  ASSERT_TRUE(UControlClass::registerClass("TestMarked", makeSecond));
  EXPECT_TRUE(UControlClass::isRegistered("TestMarked"));
  EXPECT_FALSE(UControlClass::isRegistered("TestUnknown"));
  UView* root = build(
      "<for variable=\"$k\" range=\"3,3\"><control class=\"TestMarked\" "
      "name=\"item$k\" size=\"1,2,30,40\" attach=\"right\"/></for>",
      "size=\"0,0,100,100\"");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 1);
  UView* v = root->getSubview(0);
  EXPECT_STREQ(v->titleString().text(), "item3") << "the factory sees the substituted name";
  EXPECT_EQ(frameOf(v), "1,2,30x40");
  EXPECT_EQ(v->getAttachment(), UView::kAttachRight);
  root->dropReference();
}

// A skin folder: skin.xml with includes two levels down loads, three levels fail; a path
// that is neither an XML file nor a folder is not a skin.
TEST_F(WizardTest, SkinFilesLoadWithTheirIncludes) {
  testsupport::TempFolder tmp("wizard");
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream out(tmp.at(name), std::ios::binary);
    out << text;
  };
  auto include = [](const char* file) {
    return std::string("<header><include file=\"") + file + "\"/></header>";
  };
  write("skin.xml", include("one.xml") + "<templates><template name=\"main\"/></templates>");
  write("one.xml", include("two.xml") + "<templates><template name=\"one\"/></templates>");
  write("two.xml", "<templates><template name=\"two\"/></templates>");
  write("deep.xml", include("d1.xml"));
  write("d1.xml", include("d2.xml"));
  write("d2.xml", include("d3.xml"));
  write("d3.xml", "<templates/>");
  write("broken.xml", "<templates><template name=\"x\"></templates>");
  FNPath folder(tmp.text("").c_str(), FPath::kFolder);
  FString full;
  folder.getFullPath(full);
  ASSERT_TRUE(wizard.loadSkinFile(folder)) << wizard.getErrorMessage().text() << " " << full.text();
  UIDescription* d = wizard.peekDescription();
  for (const char* name : {"main", "one", "two"}) EXPECT_NE(d->findTemplate(name), nullptr) << name;
  FNPath deep(tmp.text("deep.xml").c_str(), FPath::kFile);
  EXPECT_FALSE(wizard.loadSkinFile(deep));
  EXPECT_EQ(wizard.peekDescription(), d) << "a failed load keeps the description";
  FNPath broken(tmp.text("broken.xml").c_str(), FPath::kFile);
  EXPECT_FALSE(wizard.loadSkinFile(broken));
  EXPECT_FALSE(wizard.getErrorPosition().isEmpty());
  // A missing include fails the load with the parser's texts; an include that does not
  // parse fails it with that include's.
  write("absent.xml", include("none.xml"));
  FNPath absent(tmp.text("absent.xml").c_str(), FPath::kFile);
  EXPECT_FALSE(wizard.loadSkinFile(absent));
  EXPECT_STREQ(wizard.getErrorMessage().text(), "");
  write("badinclude.xml", include("broken.xml"));
  FNPath badInclude(tmp.text("badinclude.xml").c_str(), FPath::kFile);
  EXPECT_FALSE(wizard.loadSkinFile(badInclude));
  EXPECT_FALSE(wizard.getErrorMessage().isEmpty());
  EXPECT_STREQ(wizard.getErrorPosition().text(), "Line 1");
  EXPECT_EQ(wizard.peekDescription(), d);
  write("other.txt", "x");
  FNPath other(tmp.text("other.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(wizard.loadSkinFile(other));
  EXPECT_STREQ(wizard.getErrorMessage().text(), "Invalid Skin File!");
  // The description remembers its file: a reload reads it again.
  FNPath two(tmp.text("two.xml").c_str(), FPath::kFile);
  ASSERT_TRUE(wizard.loadSkinFile(two));
  write("two.xml", "<templates><template name=\"changed\"/></templates>");
  ASSERT_TRUE(wizard.reloadDescription());
  EXPECT_NE(wizard.peekDescription()->findTemplate("changed"), nullptr);
}

// With option 0x1 a skin file resets the application scheme before it is read, so that only
// its own scheme entries are in force; its includes, read after it, reset nothing. Without
// the option the scheme keeps what it had.
TEST_F(WizardTest, ASkinFileResetsTheApplicationSchemeBeforeItsOwnEntriesWithTheOption) {
  testsupport::TempFolder tmp("wizard-scheme");
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream out(tmp.at(name), std::ios::binary);
    out << text;
  };
  write("skin.xml",
        "<header><include file=\"part.xml\"/></header>"
        "<scheme><color name=\"buttonface\" value=\"#102030\"/></scheme>");
  write("part.xml", "<templates><template name=\"part\"/></templates>");
  const int32 savedOptions = skinOptions;
  UScheme* scheme = new UScheme;
  UScheme::setDefault(scheme);
  scheme->dropReference();
  UScheme defaults;
  ASSERT_TRUE(defaults.resetToDefaults());
  const uint32 stock = defaults.getColor(5).getRGB();
  const uint32 odd = stock == 0x010203u ? 0x040506u : 0x010203u;
  FNPath folder(tmp.text("").c_str(), FPath::kFolder);
  for (const bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "option 0x1" : "without it");
    skinOptions = reset ? (savedOptions | 0x1) : (savedOptions & ~0x1);
    scheme->setColor(5, UColor(static_cast<int32>(odd)));
    ASSERT_TRUE(wizard.loadSkinFile(folder)) << wizard.getErrorMessage().text();
    EXPECT_NE(wizard.peekDescription()->findTemplate("part"), nullptr);
    EXPECT_EQ(scheme->getColor(5).getRGB(), reset ? stock : odd);
    EXPECT_EQ(scheme->getColor(0).getRGB(), 0x102030u);
  }
  skinOptions = savedOptions;
  UScheme::releaseGlobals();
}

// Descriptions in the program's resources (built into the test program): one merges into
// the description, one replaces it (resetting the application scheme first with option 0x1,
// a merge never does), one that does not parse and one that is missing change nothing.
TEST_F(WizardTest, ADescriptionResourceMergesOrReplaces) {
  UResource merge(UResource::kData, "wizard/merge.xml", nullptr);
  UResource replace(UResource::kData, "wizard/replace.xml", nullptr);
  UResource broken(UResource::kData, "wizard/broken.xml", nullptr);
  UResource missing(UResource::kData, "wizard/none.xml", nullptr);
  const int32 savedOptions = skinOptions;
  UScheme* scheme = new UScheme;
  UScheme::setDefault(scheme);
  scheme->dropReference();
  UScheme defaults;
  ASSERT_TRUE(defaults.resetToDefaults());
  const uint32 stock = defaults.getColor(5).getRGB();
  const uint32 odd = stock == 0x010203u ? 0x040506u : 0x010203u;
  skinOptions = savedOptions | kSkinApplyScheme;

  // Merged into no description, it becomes the description.
  ASSERT_TRUE(wizard.loadFromResource(&merge, true)) << wizard.getErrorMessage().text();
  EXPECT_NE(wizard.peekDescription()->findTemplate("merged"), nullptr);
  ASSERT_TRUE(wizard.addDescriptionText("<templates><template name=\"own\"/></templates>"));
  UIDescription* first = wizard.peekDescription();
  scheme->setColor(5, UColor(static_cast<int32>(odd)));
  ASSERT_TRUE(wizard.loadFromResource(&replace, true)) << wizard.getErrorMessage().text();
  EXPECT_EQ(wizard.peekDescription(), first) << "merged, not replaced";
  for (const char* name : {"merged", "own", "replacing"})
    EXPECT_NE(first->findTemplate(name), nullptr) << name;
  EXPECT_EQ(scheme->getColor(5).getRGB(), odd) << "a merge resets no scheme";
  EXPECT_EQ(scheme->getColor(0).getRGB(), 0x102030u);

  for (const bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "replaced with option 0x1" : "replaced without it");
    skinOptions = reset ? (savedOptions | kSkinApplyScheme) : (savedOptions & ~kSkinApplyScheme);
    scheme->setColor(5, UColor(static_cast<int32>(odd)));
    UIDescription* before = wizard.peekDescription();
    ASSERT_TRUE(wizard.loadFromResource(&replace, false)) << wizard.getErrorMessage().text();
    UIDescription* replaced = wizard.peekDescription();
    EXPECT_NE(replaced, before);
    EXPECT_NE(replaced->findTemplate("replacing"), nullptr);
    EXPECT_EQ(replaced->findTemplate("own"), nullptr) << "the old description is gone";
    EXPECT_EQ(scheme->getColor(5).getRGB(), reset ? stock : odd);
    EXPECT_EQ(scheme->getColor(0).getRGB(), 0x102030u);
    EXPECT_STREQ(wizard.getErrorMessage().text(), "");
  }
  skinOptions = savedOptions | kSkinApplyScheme;

  UIDescription* kept = wizard.peekDescription();
  for (const bool asMerge : {true, false}) {
    SCOPED_TRACE(asMerge ? "merge" : "replace");
    EXPECT_FALSE(wizard.loadFromResource(&broken, asMerge));
    EXPECT_FALSE(wizard.getErrorMessage().isEmpty());
    EXPECT_EQ(std::string(wizard.getErrorPosition().text()).rfind("Line ", 0), 0u)
        << wizard.getErrorPosition().text();
    EXPECT_EQ(wizard.peekDescription(), kept);
    EXPECT_EQ(kept->findTemplate("broken"), nullptr);
    scheme->setColor(5, UColor(static_cast<int32>(odd)));
    EXPECT_FALSE(wizard.loadFromResource(&missing, asMerge));
    EXPECT_STREQ(wizard.getErrorMessage().text(), "Invalid Skin File!");
    EXPECT_STREQ(wizard.getErrorPosition().text(), "") << "not the last failure's";
    EXPECT_EQ(scheme->getColor(5).getRGB(), odd) << "a missing resource resets nothing";
    EXPECT_EQ(wizard.peekDescription(), kept);
  }
  EXPECT_FALSE(wizard.loadFromResource(nullptr, false));
  EXPECT_EQ(wizard.peekDescription(), kept);
  skinOptions = savedOptions;
  UScheme::releaseGlobals();
}

using skintest::presetFile;

// A skin in a resource file (with its presets) loads like a skin folder; a file of that type
// that is no archive fails as an invalid skin file.
TEST_F(WizardTest, ASkinPackInAResourceFileLoadsWithItsPresets) {
  skintest::PackFolder folder("wizard_mrf");
  auto write = [&](const std::string& name, const std::string& text) { folder.write(name, text); };
  write("in/skin.xml",
        "<header><include file=\"more.xml\"/></header>"
        "<resources><preset name=\"Warm\" path=\"warm.xml\" data=\"WizardSynth\"/>"
        "<preset name=\"Scratch\" path=\"scratch.xml\" data=\"WizardSynth\" flags=\"temporary\"/>"
        "<preset name=\"Other\" path=\"warm.xml\" data=\"WizardOther\"/>"
        "<preset name=\"Junk\" path=\"junk.xml\" data=\"WizardSynth\"/>"
        "<preset name=\"Missing\" path=\"none.xml\" data=\"WizardSynth\"/></resources>"
        "<templates><template name=\"main\" size=\"0,0,20,20\"/></templates>");
  write("in/more.xml", "<templates><template name=\"more\"/></templates>");
  write("in/warm.xml", presetFile("WizardSynth", 7));
  write("in/scratch.xml", presetFile("WizardSynth", 9));
  write("in/junk.xml", "<not an archive");
  write("junk.mrf", "no archive at all");
  FNPath target;
  ASSERT_TRUE(folder.pack("skin.mrf", target));
  FPresetList* list = FPresetPool::global().findList("WizardSynth", kPoolPresetList);
  ASSERT_NE(list, nullptr);
  skintest::clearPresets(list);
  FPath file;
  FFileSystem* opened = UIWizard::openSkinFileSystem(target, file);
  ASSERT_NE(opened, nullptr);
  EXPECT_STREQ(file.getName().text(), "skin.xml");
  opened->dropReference();

  ASSERT_TRUE(wizard.loadSkinFile(target)) << wizard.getErrorMessage().text();
  UIDescription* d = wizard.peekDescription();
  EXPECT_NE(d->findTemplate("main"), nullptr);
  EXPECT_NE(d->findTemplate("more"), nullptr) << "includes come from the same archive";
  // The presets whose files hold an object under the list's key; the temporary one is not
  // persistent (the list keeps its fixed presets first).
  ASSERT_EQ(list->countPresets(), 2);
  std::map<std::string, std::pair<bool, int32>> presets;
  for (int32 i = 0; i < list->countPresets(); ++i) {
    int32 value = 0;
    if (auto* stored =
            static_cast<FAttributes*>(CmObjectCast("FAttributes", list->getPresetObject(i))))
      (void)stored->getInt("Value", value);
    presets[list->getPresetName(i)] = {list->isPresetModifiable(i), value};
  }
  const std::map<std::string, std::pair<bool, int32>> expected = {{"Warm", {true, 7}},
                                                                  {"Scratch", {false, 9}}};
  EXPECT_EQ(presets, expected);
  FPresetList* other = FPresetPool::global().findList("WizardOther", kPoolPresetList);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->countPresets(), 0) << "a file whose set is named after another list";
  skintest::clearPresets(list);

  FNPath junk(folder.text("junk.mrf").c_str(), FPath::kFile);
  EXPECT_FALSE(wizard.loadSkinFile(junk));
  EXPECT_STREQ(wizard.getErrorMessage().text(), "Invalid Skin File!");
  EXPECT_EQ(wizard.peekDescription(), d);
}

// A dependent that counts what it is told.
class CountingDependent : public ISkinDependent {
public:
  void skinChanged() override { ++changed; }
  void skinChanging() override { ++changing; }
  int changed = 0, changing = 0;
};

// The wizard tells its skin dependents of a change and, when asked, of one to come; its
// defined names go all at once.
TEST_F(WizardTest, DependentsAreToldAndDefinedNamesCleared) {
  CountingDependent dependent;
  wizard.notifySkinChanging();
  EXPECT_EQ(dependent.changing, 1);
  EXPECT_EQ(dependent.changed, 0);
  wizard.notifySkinChanged();
  EXPECT_EQ(dependent.changed, 1);
  EXPECT_EQ(dependent.changing, 1);
  wizard.defineName("one");
  wizard.defineName("two");
  wizard.defineName("one");
  EXPECT_TRUE(wizard.isDefined("one"));
  wizard.undefineName("one");
  EXPECT_FALSE(wizard.isDefined("one")) << "defined once however often it is defined";
  wizard.defineName("one");
  wizard.clearDefinedNames();
  EXPECT_FALSE(wizard.isDefined("one"));
  EXPECT_FALSE(wizard.isDefined("two"));
  wizard.defineName("two");
  EXPECT_TRUE(wizard.isDefined("two"));
}

// The dialog controller's templates come from the wizard's description.
TEST_F(WizardTest, TheDialogTemplatesAreTheWizards) {
  UIWizard* saved = UIWizard::setCurrent(&wizard);
  IDialogTemplates* source = UDialogController::getWizardTemplates();
  ASSERT_NE(source, nullptr);
  UDialogTemplate found;
  EXPECT_FALSE(source->findTemplate("dlg", found));
  ASSERT_TRUE(source->addDescriptionText(
      "<templates><template name=\"dlg\" buttons=\"ok|cancel\" help=\"Topic\" "
      "size=\"0,0,50,60\"/></templates>"));
  ASSERT_TRUE(source->findTemplate("dlg", found));
  EXPECT_EQ(found.buttons, UDialogTemplate::kOk | UDialogTemplate::kCancel);
  EXPECT_STREQ(found.help.text(), "Topic");
  UView* root = source->createViewFromTemplate("dlg", &controller, 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(frameOf(root), "0,0,50x60");
  root->dropReference();
  UIWizard::setCurrent(saved);
}
} // namespace
