// Custom views and their settings: settings made from "customsettings" definitions, the
// views of the shown items placed in a row or a column, the context menu and its commands,
// the stored state in the application defaults (complete orders only), presets, moving
// items, and the extended form's item values, conditions and posted messages.
#include "FClassRegistry.h"
#include "CmTArray.h"
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "IController.h"
#include "UContextMenu.h"
#include "UCustomView.h"
#include "UCustomViewSettings.h"
#include "UIDescription.h"
#include "UIWizard.h"
#include "UMenu.h"
#include "UValue.h"
#include "UView.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Item templates of known sizes; the custom view's template "host".
const char* const kSkin = R"(<resources>
  <customsettings name="csRow" title="Row">
    <customitem name="tA" title="A"/>
    <customitem name="tB" title="B" style="hidden"/>
    <customitem name="tC" title="C" condition="wide"/>
    <customitem name="tMissing" title="Missing" alternative="tD"/>
    <customitem name="tNone" title="None"/>
    <customitem name="tF" title="Fixed" style="fixed"/>
    <customitem name="tV1" title="Small" style="variant"/>
    <customitem name="tV2" title="Large" style="variant"/>
  </customsettings>
  <customsettings name="csColumn" style="vertical">
    <customitem name="tA" title="A"/>
    <customitem name="tD" title="D"/>
  </customsettings>
  <customsettings name="csVariantsOnly">
    <customitem name="tV1" title="Small" style="variant"/>
  </customsettings>
  <customsettings name="csExt" style="extended" category="Views">
    <customitem name="tA" title="A" group="g1" command="Show A" shortcut="Ctrl+A"/>
    <customitem name="tB" title="B" group="g1"/>
    <customitem name="tC" title="C" condition="tB"/>
    <customitem name="tV1" title="Small" style="variant"/>
    <customitem name="tV2" title="Large" style="variant"/>
  </customsettings>
  <customsettings name="csGrouped" style="extended">
    <customitem name="tA" title="A" group="g1"/>
    <customgroup name="g1" parent="" style="vertical" attach="all"/>
  </customsettings>
  <customsettings name="csGroups" style="extended">
    <customitem name="tA" title="A" group="main"/>
    <customitem name="tB" title="B" group="side"/>
    <customitem name="tC" title="C" group="side" condition="tB"/>
    <customitem name="tD" title="D" group="main" style="hidden"/>
    <customitem name="tF" title="F" group="elsewhere" style="hidden"/>
    <customgroup name="main"/>
    <customgroup name="side" parent="main" style="vertical"/>
  </customsettings>
  <customsettings name="csCommands" style="extended|commands" category="Custom Test">
    <customitem name="tA" title="A" command="Show A" shortcut="Ctrl+a"/>
    <customitem name="tB" title="B" command="Show B"/>
    <customitem name="tC" title="C" command="Show C" condition="wide" style="hidden"/>
    <customitem name="tD" title="D"/>
  </customsettings>
  <customsettings name="csPlainCommands" style="commands" category="Custom Plain">
    <customitem name="tA" title="A" command="Show A" shortcut="Ctrl+a"/>
  </customsettings>
  <customsettings name="csSizable" style="extended">
    <customitem name="tA" title="A" group="main"/>
    <customitem name="zS" title="S" group="main" style="sizable"/>
    <customitem name="tB" title="B" group="main" style="hidden"/>
    <customgroup name="main"/>
  </customsettings>
  <customsettings name="csStretch" style="extended">
    <customitem name="zR" title="R" group="col" style="sizable"/>
    <customitem name="tD" title="D" group="col"/>
    <customgroup name="col" style="vertical"/>
  </customsettings>
  <customsettings name="csBeside" style="extended">
    <customitem name="tA" title="A" group="main"/>
    <customitem name="zR" title="R" group="side" style="sizable"/>
    <customitem name="zQ" title="Q" group="side" style="sizable"/>
    <customgroup name="main" attach="all"/>
    <customgroup name="side" parent="main" style="vertical"/>
  </customsettings>
  <customsettings name="csNoMenu" style="extended|nomenu">
    <customitem name="tA" title="A"/>
  </customsettings>
</resources>
<templates>
  <template name="tA" size="0,0,30,20"/>
  <template name="tB" size="0,0,10,15"/>
  <template name="tC" size="0,0,25,5"/>
  <template name="tD" size="0,0,40,10"/>
  <template name="tF" size="0,0,5,5"/>
  <template name="zS" size="0,0,50,20"/>
  <template name="zR" size="0,0,20,8" attach="right|bottom"/>
  <template name="zQ" size="0,0,20,6" attach="right|bottom"/>
  <template name="tV1" size="0,0,60,12"/>
  <template name="tV2" size="0,0,80,14"/>
</templates>)";

// Stands in for the application behind the views. The tests steer it through wide and held, and
// read resets to see that a message from the settings reached it.
class Controller : public IController {
public:
  // Names which the settings do not resolve themselves end here, so a null value in a test means
  // that neither side knew the name.
  UValue* getValue(const char*) override { return nullptr; }
  // Knows one condition. A condition such as "tB" is false here, so it can hold only through the
  // settings' own item of that name.
  bool testCondition(const char* name) override { return wide && std::string(name) == "wide"; }
  int32 notify(FMessage& message) override {
    // Counted, but still answered with 0 like any other message; tests compare the count before
    // and after a step.
    if (message.isMessage("ResetView")) ++resets;
    return 0;
  }
  // Lends the held settings without adding a reference. A null held or a different name gives
  // null, and the builder then has to make settings from the definition.
  IController* getController(const char* name) override {
    return held && held->name == name ? held : nullptr;
  }
  // Asked while a view is built, so a test sets it before attaching the view.
  bool wide = false;
  int resets = 0;
  // Not owned. The test that sets it clears it before dropping its own last reference, or
  // getController would read settings that are gone.
  UCustomViewSettings* held = nullptr;
};

// A root that counts as attached, as a window's content does: views added to it are told.
class Root : public UView {
public:
  Root() : UView(URect(0, 0, 400, 300), nullptr) {}
  bool isAttached() const override { return true; }
};

// Gives each test its own wizard, controller and root view, and no stored state for the groups in
// kGroups. The destructor's body runs before the members are destroyed, so the views still find
// wizard and controller when they go.
class CustomViewTest : public ::testing::Test {
protected:
  CustomViewTest() {
    // The current wizard is shared by the whole process, so the one found here is kept and put
    // back at the end.
    previous_ = UIWizard::setCurrent(&wizard);
    // EXPECT rather than ASSERT, because googletest's fatal assertions return from the function
    // and cannot be used in a constructor.
    EXPECT_TRUE(wizard.addDescriptionText(kSkin)) << wizard.getErrorMessage().text();
    // State left under a settings name would be read back when a view is built, and would change
    // the order or visibility the test starts from.
    for (const char* group : kGroups) FDefaultPool::get().removeDefaults(group, 0);
  }
  ~CustomViewTest() override {
    // The views store their state as they go.
    (void)parent.removeAllViews();
    // Must follow the removal of the views: done earlier, the state stored by the leaving views
    // would remain for the next test.
    for (const char* group : kGroups) FDefaultPool::get().removeDefaults(group, 0);
    // Put back here, while the wizard member still exists, so that the current wizard never points
    // to a destroyed one.
    UIWizard::setCurrent(previous_);
  }
  // The caller owns the reference it gets and either drops it or passes it to a view with attach.
  // Null comes back when the name has no definition.
  UCustomViewSettings* settings(const char* name) {
    return UCustomViewSettings::create(wizard.getDescription(), name);
  }
  // A custom view of the settings, attached to a parent (which builds it).
  UCustomView* attach(UCustomViewSettings* s) {
    // The view takes over the caller's reference to the settings, so tests do not drop settings
    // after attaching them. The empty frame is replaced by the size of the placed items during the
    // build, for example 75x20 for csRow.
    auto* view = new UCustomView(s, &controller, URect(0, 0, 0, 0));
    EXPECT_TRUE(parent.addView(view));
    return view;
  }
  // Takes the view out of its parent and drops it (the parent hands its reference back).
  void detach(UView* view) {
    // After removeView the reference belongs to the caller. Dropping it ends the view and, unless
    // a test holds another reference, its settings as well, so neither pointer may be used after
    // detach.
    EXPECT_TRUE(parent.removeView(view));
    view->dropReference();
  }
  // Describes the direct subviews in their order as "left,top widthxheight", for example "30,0
  // 40x10". Positions are relative to the given view; nested groups need a call of their own.
  static std::vector<std::string> frames(const UView* view) {
    std::vector<std::string> out;
    for (int32 i = 0; i < view->countSubviews(); ++i) {
      const URect& r = view->getSubview(i)->getFrame();
      out.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                    std::to_string(r.getWidth()) + "x" + std::to_string(r.getHeight()));
    }
    return out;
  }
  // Names of the items in their present order. Variants are kept in a separate list and do not
  // appear.
  static std::vector<std::string> order(const UCustomViewSettings* s) {
    std::vector<std::string> out;
    for (int32 i = 0; i < s->countItems(); ++i) out.push_back(s->getItem(i)->name.text());
    return out;
  }
  // The state of a view is stored under the name of its settings. Settings that a new test
  // attaches belong in this list, or their state passes from one test to the next.
  static constexpr const char* kGroups[] = {"csRow",     "csColumn",  "csExt",    "csVariantsOnly",
                                            "csNoMenu",  "csGrouped", "csGroups", "csCommands",
                                            "csSizable", "csStretch", "csBeside"};
  // Members are destroyed in reverse order: the root goes first, then the controller, and the
  // wizard last.
  UIWizard wizard;
  Controller controller;
  Root parent;

private:
  UIWizard* previous_ = nullptr;
};

using Strings = std::vector<std::string>;

// Reads the plain, extended and grouped definitions back through the settings objects, then checks
// lookups that must fail and a deep copy.
TEST_F(CustomViewTest, SettingsComeFromTheirDefinition) {
  UCustomViewSettings* plain = settings("csRow");
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(plain->getClassName(), "UCustomViewSettings");
  EXPECT_STREQ(plain->title.text(), "Row");
  // The eight definitions of csRow split into six items and two variants. A missing template does
  // not keep an item out of the list; it matters when views are made.
  EXPECT_EQ(order(plain), (Strings{"tA", "tB", "tC", "tMissing", "tNone", "tF"}));
  ASSERT_EQ(plain->countVariants(), 2);
  EXPECT_STREQ(plain->getVariant(1)->name.text(), "tV2");
  // The index counts within the variant list: tV2 is the eighth definition but has index 1.
  EXPECT_EQ(plain->getVariant(1)->index, 1);
  EXPECT_EQ(plain->getItem(3)->index, 3);
  EXPECT_STREQ(plain->getItem(3)->alternative.text(), "tD");
  EXPECT_TRUE(plain->getItem(1)->isHidden());
  EXPECT_TRUE(plain->getItem(5)->isFixed());
  EXPECT_EQ(plain->findItem("tV1"), plain->getVariant(0)) << "variants are found after items";
  EXPECT_EQ(plain->findItem("nothing"), nullptr);

  UCustomViewSettings* ext = settings("csExt");
  ASSERT_NE(ext, nullptr);
  // A fatal check, because the cast below is valid only for the extended class.
  ASSERT_STREQ(ext->getClassName(), "UExtCustomViewSettings");
  auto* e = static_cast<UExtCustomViewSettings*>(ext);
  EXPECT_STREQ(e->category.text(), "Views");
  // The items of csExt name the group "g1", but no customgroup declares it. Naming a group does
  // not create one.
  EXPECT_EQ(e->countGroups(), 0);
  UCustomViewSettings* grouped = settings("csGrouped");
  ASSERT_NE(grouped, nullptr);
  auto* g = static_cast<UExtCustomViewSettings*>(grouped);
  ASSERT_EQ(g->countGroups(), 1);
  // The definition's style="vertical" arrives as 1 and attach="all" as 0xF00.
  EXPECT_EQ(g->findGroup("g1")->style, 1);
  EXPECT_EQ(g->findGroup("g1")->attach, 0xF00);
  // The copy has to bring its groups along as well as its items. It comes with a reference of its
  // own, which is dropped below.
  CmObject* groupedCopy = grouped->clone();
  ASSERT_NE(groupedCopy, nullptr);
  EXPECT_EQ(static_cast<UExtCustomViewSettings*>(groupedCopy)->countGroups(), 1);
  groupedCopy->dropReference();
  grouped->dropReference();
  auto* a = static_cast<UExtCustomSettingsItem*>(ext->getItem(0));
  EXPECT_STREQ(a->getClassName(), "UExtCustomSettingsItem");
  EXPECT_STREQ(a->groupName.text(), "g1");
  EXPECT_STREQ(a->command.text(), "Show A");
  EXPECT_FALSE(a->shortcut.isEmpty());
  // Counts the shown items of the same group ahead of the given one: tA shares "g1" with tB and is
  // shown, which makes 1.
  EXPECT_EQ(e->countShownBefore(ext->getItem(1)), 1);
  EXPECT_EQ(e->countShownBefore(ext->getItem(2)), 0) << "no group name";

  // An unknown name and a null description both give null rather than empty settings, so there is
  // nothing to drop here.
  EXPECT_EQ(settings("absent"), nullptr);
  EXPECT_EQ(UCustomViewSettings::create(nullptr, "csRow"), nullptr);

  CmObject* copy = ext->clone();
  ASSERT_NE(copy, nullptr);
  auto* c = static_cast<UExtCustomViewSettings*>(copy);
  EXPECT_EQ(order(c), order(ext));
  EXPECT_NE(c->getItem(0), ext->getItem(0)) << "items are cloned";
  copy->dropReference();
  plain->dropReference();
  ext->dropReference();
}

// A custom view is a registered view class; its copy shares the settings (one reference
// more), the layouter record and the state word, and leaves the settings with the original.
TEST_F(CustomViewTest, ACopyOfACustomViewSharesItsSettingsLayoutAndState) {
  // The registry makes the view by class name, without settings. With nothing to build from,
  // needsBuild has to be false.
  auto* made =
      static_cast<UCustomView*>(FClassRegistry::instance(true)->createObject("UCustomView"));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("UView"));
  EXPECT_EQ(made->getSettings(), nullptr);
  EXPECT_FALSE(made->needsBuild());
  made->dropReference();

  UCustomViewSettings* s = settings("csColumn");
  ASSERT_NE(s, nullptr);
  // Never added to a parent, so it stays unbuilt and keeps the given frame; the copy must then
  // report that it needs a build too.
  auto* view = new UCustomView(s, &controller, URect(1, 2, 31, 42));
  // Values set by hand, so that the copy's 3 and 4 can only have come from this view's layouter
  // record.
  view->getLayout().marginH = 3;
  view->getLayout().spacingV = 4;
  // Read after the view has taken its reference, so the difference of one below belongs to the
  // copy alone.
  const int32 references = s->getRefCount();
  auto* copy = static_cast<UCustomView*>(view->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getSettings(), s);
  EXPECT_EQ(s->getRefCount(), references + 1);
  EXPECT_TRUE(copy->needsBuild());
  EXPECT_EQ(copy->getLayout().marginH, 3);
  EXPECT_EQ(copy->getLayout().spacingV, 4);
  // The direction comes from style="vertical" of csColumn and must survive the copying like the
  // margins.
  EXPECT_EQ(copy->getLayout().layoutFlags, UViewLayouter::kVertical);
  EXPECT_EQ(copy->getFrame(), URect(1, 2, 31, 42));
  copy->dropReference();
  EXPECT_EQ(s->getRefCount(), references);
  EXPECT_EQ(s->getView(), view) << "the copy's end leaves the settings with the original";
  view->dropReference();
}

// Runs a table of settings through attach and compares the frames of the placed views with the
// size the custom view gives itself.
TEST_F(CustomViewTest, ShownItemsArePlacedInARowOrAColumn) {
  // One layout to check: the settings' name, the controller's condition, the expected frames and
  // the expected size of the custom view. In a row the widths add up and the tallest item sets the
  // height: 30 + 40 + 5 gives 75x20. In a column it is the reverse: 20 + 10 high and 40 wide.
  struct Case {
    const char* settings;
    bool wide;
    Strings frames;
    const char* size;
  } const cases[] = {
      // A, then the alternative of the missing template; B is hidden, C unavailable, the
      // item without template takes no room.
      {"csRow", false, {"0,0 30x20", "30,0 40x10", "70,0 5x5"}, "75x20"},
      {"csRow", true, {"0,0 30x20", "30,0 25x5", "55,0 40x10", "95,0 5x5"}, "100x20"},
      {"csColumn", false, {"0,0 30x20", "0,20 40x10"}, "40x30"},
      // Without items the first variant shows.
      {"csVariantsOnly", false, {"0,0 60x12"}, "60x12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Has to come before attach, which builds the view and tests the conditions. With wide set, C
    // adds its 25 and the row grows from 75 to 100.
    controller.wide = c.wide;
    UCustomView* view = attach(settings(c.settings));
    EXPECT_FALSE(view->needsBuild());
    EXPECT_EQ(frames(view), c.frames);
    EXPECT_EQ(std::to_string(view->getWidth()) + "x" + std::to_string(view->getHeight()), c.size);
    // Detaching stores the state, which the second csRow case reads back. Nothing was changed in
    // between, so its layout still follows the definition.
    detach(view);
  }
}

// Covers both sources of settings for a customview element: first a definition in the description,
// then settings that the controller lends under the same name.
TEST_F(CustomViewTest, TheViewBuilderMakesACustomViewWithItsSpacing) {
  ASSERT_TRUE(wizard.addDescriptionText(
      R"(<templates><template name="host" size="0,0,300,100">
           <customview name="csRow" spacing="2,3,4,5"/>
         </template></templates>)"));
  // The custom view exists at this point, but its items are placed only once the root has been
  // added to an attached parent below.
  UView* root = wizard.createViewFromTemplate("host", &controller);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 1);
  ASSERT_STREQ(root->getSubview(0)->getClassName(), "UCustomView");
  auto* view = static_cast<UCustomView*>(root->getSubview(0));
  ASSERT_NE(view->getSettings(), nullptr);
  EXPECT_STREQ(view->getSettings()->name.text(), "csRow");
  // The parent takes over the root's reference; the fixture's destructor removes the view again.
  EXPECT_TRUE(parent.addView(root));
  // Margins 2 and 3, spacing 4 between the items.
  EXPECT_EQ(frames(view), (Strings{"2,3 30x20", "36,3 40x10", "80,3 5x5"}));

  // Settings the controller holds under the name are used (and shared).
  UCustomViewSettings* held = settings("csColumn");
  // Set before the template is built, because the builder asks the controller for the name at that
  // moment.
  controller.held = held;
  ASSERT_TRUE(wizard.addDescriptionText(
      R"(<templates><template name="host2"><customview name="csColumn"/></template></templates>)"));
  UView* second = wizard.createViewFromTemplate("host2", &controller);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->countSubviews(), 1);
  EXPECT_EQ(static_cast<UCustomView*>(second->getSubview(0))->getSettings(), held);
  // One reference is the test's and one the new view's. Dropping the view, which was never
  // attached, gives its own back.
  EXPECT_EQ(held->getRefCount(), 2);
  second->dropReference();
  EXPECT_EQ(held->getRefCount(), 1);
  // Cleared before the last reference goes, so that the controller does not keep a pointer to
  // destroyed settings.
  controller.held = nullptr;
  held->dropReference();
}

// Compares the whole menu with a table first, then drives the settings by command ids and watches
// the flags, the variant and the layout follow.
TEST_F(CustomViewTest, TheContextMenuListsItemsVariantsAndCommands) {
  UCustomViewSettings* s = settings("csRow");
  UCustomView* view = attach(s);
  UMenu* menu = s->createContextMenu();
  ASSERT_NE(menu, nullptr);
  // The parts of a menu entry that the test compares, copied out so that the whole menu can be set
  // against one table.
  struct Entry {
    std::string title;
    int32 tag;
    bool checked, enabled;
  };
  std::vector<Entry> got;
  for (int32 i = 0; i < menu->countItems(); ++i) {
    UMenuItem* item = menu->getItem(i);
    got.push_back({item->isSeparator() ? "-" : item->getTitle().text(), item->getTag(),
                   item->isChecked(), item->isEnabled()});
    if (!item->isSeparator()) {
      // The settings are the target of their own menu, which is how execute below gets back to
      // them.
      EXPECT_EQ(item->getTarget(), s);
    }
  }
  // Items carry their position plus one, variants 1002 plus their index, Show All 1001 and Default
  // 2001. C is checked because it is not hidden, yet disabled because its condition is false. The
  // fixed item is not offered, while "None" is, although it has no view. For separators only the
  // title is compared.
  const std::vector<Entry> expected = {{"A", 1, true, true},
                                       {"B", 2, false, true},
                                       {"C", 3, true, false},
                                       {"Missing", 4, true, true},
                                       {"None", 5, true, true},
                                       {"-", 0, false, false},
                                       {"Show All", 1001, false, true},
                                       {"Default", 2001, false, true},
                                       {"-", 0, false, false},
                                       {"Small", 1002, false, true},
                                       {"Large", 1003, false, true}};
  // Fatal, because the loop indexes both lists with the same counter.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].title, expected[i].title);
    EXPECT_EQ(got[i].tag, expected[i].tag);
    if (expected[i].title == "-") continue;
    EXPECT_EQ(got[i].checked, expected[i].checked);
    EXPECT_EQ(got[i].enabled, expected[i].enabled);
  }

  // Choosing "B" shows it; the view is built again.
  const int resets = controller.resets;
  // Entry 1 carries tag 2, which toggles the second item. B then takes its 10 between A and the
  // alternative, moving the later items from 30 and 70 to 40 and 80.
  ASSERT_TRUE(menu->getItem(1)->execute());
  EXPECT_FALSE(s->getItem(1)->isHidden());
  EXPECT_GT(controller.resets, resets) << "the target hears ResetView";
  EXPECT_EQ(frames(view), (Strings{"0,0 30x20", "30,0 10x15", "40,0 40x10", "80,0 5x5"}));
  menu->dropReference();

  // A variant replaces the items; choosing an item goes back to the items.
  s->handleMenuCommand(1003);
  // 1003 - 1002 = 1, the index of "Large", whose 80x14 view now stands alone.
  EXPECT_EQ(s->currentVariant, 1);
  EXPECT_EQ(frames(view), (Strings{"0,0 80x14"}));
  menu = s->createContextMenu();
  EXPECT_FALSE(menu->findItemById(1)->isChecked()) << "no item is marked under a variant";
  // No item is hidden at this point, yet Show All is enabled because a variant is current. With
  // the same visibility and no variant it is disabled, as checked further down.
  EXPECT_TRUE(menu->findItemById(1001)->isEnabled());
  EXPECT_TRUE(menu->findItemById(1003)->isChecked());
  menu->dropReference();
  // One command does two things here: it leaves the variant and also toggles A, which was shown
  // and is now hidden. B, shown before, moves to the left edge.
  s->handleMenuCommand(1);
  EXPECT_EQ(s->currentVariant, -1);
  EXPECT_TRUE(s->getItem(0)->isHidden());
  EXPECT_EQ(frames(view), (Strings{"0,0 10x15", "10,0 40x10", "50,0 5x5"}));

  // Show All, then Default: the definition's visibility, the variant unset.
  s->handleMenuCommand(1001);
  EXPECT_FALSE(s->getItem(0)->isHidden());
  EXPECT_FALSE(s->getItem(1)->isHidden());
  menu = s->createContextMenu();
  EXPECT_FALSE(menu->findItemById(1001)->isEnabled()) << "everything is shown";
  menu->dropReference();
  // A variant is made current first, so that Default has one to unset as well as the visibility to
  // put back.
  s->setCurrentVariant(0);
  s->handleMenuCommand(2001);
  EXPECT_EQ(s->currentVariant, -1);
  EXPECT_TRUE(s->getItem(1)->isHidden());
  EXPECT_FALSE(s->getItem(0)->isHidden());
  // Ids outside the ranges do nothing.
  s->handleMenuCommand(1002 + 999);
  s->handleMenuCommand(0);
  EXPECT_EQ(s->currentVariant, -1);
  detach(view);
}

// Overfills both lists and checks that no entry gets an id that belongs to another kind of
// command.
TEST_F(CustomViewTest, MenuIdsStayInsideTheirRanges) {
  auto* s = new UCustomViewSettings("many", "");
  // Five more than the 1000 ids below Show All at 1001, so the last five items must stay out of
  // the menu.
  for (int32 i = 0; i < 1005; ++i)
    ASSERT_TRUE(
        s->addItem(new UCustomSettingsItem(("i" + std::to_string(i)).c_str(), "item", "", 0, 0)));
  // Variants can use 1002 to 2000, which is 999 ids, because 2001 is Default. Three of these 1002
  // therefore get no entry.
  for (int32 i = 0; i < 1002; ++i)
    ASSERT_TRUE(s->addVariant(
        new UCustomSettingsItem(("v" + std::to_string(i)).c_str(), "variant", "", 8, 0)));
  UMenu* menu = s->createContextMenu();
  ASSERT_NE(menu, nullptr);
  int32 items = 0, variants = 0;
  std::vector<int32> tags;
  for (int32 i = 0; i < menu->countItems(); ++i) {
    UMenuItem* item = menu->getItem(i);
    // Separators share the tag 0 and would be reported as duplicates below.
    if (item->isSeparator()) continue;
    tags.push_back(item->getTag());
    if (item->getTitle() == "item") ++items;
    if (item->getTitle() == "variant") ++variants;
  }
  EXPECT_EQ(items, 1000);
  EXPECT_EQ(variants, 999);
  // adjacent_find compares neighbours, so equal tags have to be brought together by sorting first.
  // Sorting also puts the lowest and highest id at the ends.
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end()) << "no id twice";
  EXPECT_EQ(tags.front(), 1);
  EXPECT_EQ(tags.back(), 2001);
  menu->dropReference();
  s->dropReference();
}

// Loads hand-made state into fresh settings. The order counts as a whole, so one bad entry
// discards all of it, while visibility is applied item by item.
TEST_F(CustomViewTest, StoredOrdersApplyOnlyWhenCompleteAndCollisionFree) {
  // Makes the stored form of one item. A negative order leaves the "Order" attribute out, and
  // "Hidden" is written only for hidden items.
  auto entry = [](FAttributes& a, const char* name, int32 order, bool hidden) {
    auto* e = new FAttributes();
    if (order >= 0) e->setInt("Order", order);
    if (hidden) e->setInt("Hidden", 1);
    // With true as the last argument the reference passes to the attributes, so the entry is not
    // dropped here.
    a.setObject(name, e, true);
  };
  // Entry number i describes the item at position i of the definition. In the first case A asks
  // for slot 1 and B for slot 0, which swaps them. In the second, A and B both ask for 1, so
  // nothing moves at all.
  struct Case {
    const char* what;
    std::vector<std::pair<int32, bool>> entries; // order (-1: none) and hidden, per item
    Strings order;
  } const cases[] = {
      {"a complete reorder",
       {{1, false}, {0, true}, {2, false}, {3, false}, {4, false}, {5, true}},
       {"tB", "tA", "tC", "tMissing", "tNone", "tF"}},
      {"two claim one slot",
       {{1, false}, {1, true}, {2, false}, {3, false}, {4, false}, {5, true}},
       {"tA", "tB", "tC", "tMissing", "tNone", "tF"}},
      {"an item without order",
       {{1, false}, {0, true}, {-1, false}, {3, false}, {4, false}, {5, true}},
       {"tA", "tB", "tC", "tMissing", "tNone", "tF"}},
      {"the fixed item would move",
       {{0, false}, {1, true}, {2, false}, {3, false}, {5, false}, {4, true}},
       {"tA", "tB", "tC", "tMissing", "tNone", "tF"}},
      {"a slot out of range",
       {{1, false}, {0, true}, {2, false}, {3, false}, {4, false}, {9, true}},
       {"tA", "tB", "tC", "tMissing", "tNone", "tF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UCustomViewSettings* s = settings("csRow");
    // The attributes carry no variant, and loading must then return to the items; starting from 1
    // makes that visible.
    s->setCurrentVariant(1);
    FAttributes a;
    for (int32 i = 0; i < s->countItems(); ++i)
      entry(a, s->getItem(i)->name.text(), c.entries[i].first, c.entries[i].second);
    // True in every case of the table, even when the order is refused, so the result says nothing
    // about whether items moved.
    EXPECT_TRUE(s->loadItems(a));
    EXPECT_EQ(order(s), c.order);
    EXPECT_EQ(s->currentVariant, -1);
    // Visibility applies in every case, but never hides the fixed item.
    EXPECT_TRUE(s->findItem("tB")->isHidden());
    EXPECT_FALSE(s->findItem("tA")->isHidden());
    // The entry for F says hidden in all five cases, but its fixed style wins.
    EXPECT_FALSE(s->findItem("tF")->isHidden());
    s->dropReference();
  }
}

TEST_F(CustomViewTest, MovedItemsEndUpBesideTheReferenceInTheirListOrder) {
  UCustomViewSettings* s = settings("csRow");
  CmTArray<UCustomSettingsItem*> list;
  list.add(s->findItem("tA"));
  list.add(s->findItem("tC"));
  list.add(s->findItem("tNone")); // the reference itself is passed over
  // Each item in turn goes directly before the reference. A leaves B, C, Missing, A, None; then C
  // follows and lands between A and None, which keeps the order of the list.
  s->moveItemsBefore(s->findItem("tNone"), list);
  EXPECT_EQ(order(s), (Strings{"tB", "tMissing", "tA", "tC", "tNone", "tF"}));
  CmTArray<UCustomSettingsItem*> after;
  after.add(s->findItem("tA"));
  after.add(s->findItem("tB"));
  // Each item goes directly after F: first A, then B, which pushes A one place back. F itself
  // stays put, and its fixed style does not stop others from moving behind it.
  s->moveItemsAfter(s->findItem("tF"), after);
  EXPECT_EQ(order(s), (Strings{"tMissing", "tC", "tNone", "tF", "tB", "tA"}))
      << "moving after reverses the list's order";
  s->dropReference();
}

// Changes visibility and order, ends the settings, inspects what was stored, and then builds a
// second view from new settings of the same name.
TEST_F(CustomViewTest, TheStateIsStoredWhenTheViewGoesAndRestoredWhenItIsBuilt) {
  UCustomViewSettings* s = settings("csRow");
  UCustomView* view = attach(s);
  s->handleMenuCommand(1); // hide A
  CmTArray<UCustomSettingsItem*> list;
  list.add(s->findItem("tC"));
  // The order is now C, A, B and so on, so A has to be stored with order 1 and C with 0.
  s->moveItemsBefore(s->findItem("tA"), list);
  s->setCurrentVariant(-1);
  detach(view); // the last reference: the state is stored

  // The group is the settings' name and the key is "Setup". The object is only looked at here; no
  // reference is dropped.
  CmObject* stored = FDefaultPool::get().getObject("csRow", "Setup", "FAttributes", 0);
  ASSERT_NE(stored, nullptr);
  auto* setup = static_cast<FAttributes*>(stored);
  FAttributes* a = setup->getAttributes("tA");
  ASSERT_NE(a, nullptr);
  int32 value = -1;
  EXPECT_TRUE(a->getInt("Order", value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(a->getInt("Hidden", value));
  EXPECT_EQ(value, 1);
  // A shown item has no "Hidden" attribute at all, so its absence is what tells shown from hidden.
  EXPECT_FALSE(setup->getAttributes("tC")->contains("Hidden"));
  EXPECT_TRUE(setup->getInt("Variant", value));
  // The variable still held 1 from the attribute before, so -1 shows that the stored variant was
  // really read.
  EXPECT_EQ(value, -1);

  // Lets C show in the second view, so that its new place at the front can be seen in the frames
  // as well as in the order.
  controller.wide = true;
  UCustomViewSettings* again = settings("csRow");
  UCustomView* second = attach(again);
  // Checked after attach, because new settings start in the definition's order and take the stored
  // one when the view is built. A and B are hidden, which leaves 25 + 40 + 5 in the row.
  EXPECT_EQ(order(again), (Strings{"tC", "tA", "tB", "tMissing", "tNone", "tF"}));
  EXPECT_EQ(frames(second), (Strings{"0,0 25x5", "25,0 40x10", "65,0 5x5"}));
  detach(second);
}

TEST_F(CustomViewTest, PresetsAreAttributeListsOfTheItems) {
  UCustomViewSettings* s = settings("csRow");
  // The caller owns the preset. It describes the items alone, so the current variant is not part
  // of it.
  CmObject* preset = s->storePreset();
  ASSERT_NE(preset, nullptr);
  EXPECT_STREQ(preset->getClassName(), "FAttributes");
  EXPECT_FALSE(static_cast<FAttributes*>(preset)->contains("Variant"));
  // B is hidden in the definition and thus in the preset; showing it gives restorePreset something
  // to undo.
  s->findItem("tB")->setHidden(false);
  int changes = 0;
  // A dependent on the stack that counts the updates with message 1. It has to be removed from the
  // settings before it goes out of scope.
  struct Counter : CmObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    void update(CmObject*, int32 message) override {
      if (message == 1) ++*count;
    }
  } counter(&changes);
  s->addDependent(&counter);
  EXPECT_TRUE(s->restorePreset(preset));
  EXPECT_TRUE(s->findItem("tB")->isHidden());
  s->removeDependent(&counter);
  // A lower bound, since restoring may report a change more than once.
  EXPECT_GE(changes, 1);
  UValue other;
  // Neither a foreign class nor null is taken as a preset; both are refused with false.
  EXPECT_FALSE(s->restorePreset(&other));
  EXPECT_FALSE(s->restorePreset(nullptr));
  preset->dropReference();
  s->dropReference();
}

// Drives the items through their values, as a control would: setting a value posts a message, and
// flush delivers it to the settings. Each check of a result therefore needs a flush before it.
TEST_F(CustomViewTest, ExtendedItemValuesShowAndHideTheirItems) {
  UCustomViewSettings* s = settings("csExt");
  UCustomView* view = attach(s);
  // C's condition is that B is shown.
  EXPECT_EQ(frames(view), (Strings{"0,0 30x20", "30,0 10x15", "40,0 25x5"}));
  // The name is a fixed prefix followed by the item's name. The settings are also the value's
  // command target, so they hear of every change to it.
  UValue* b = s->getValue("customview.visible.tB");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getCommand(), s);
  EXPECT_EQ(b->getTag(), 10000);
  EXPECT_EQ(b->getValue(), 1);
  EXPECT_TRUE(b->isEnabled());
  UValue* c = s->getValue("customview.visible.tC");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(s->getValue("customview.visible.nothing"), nullptr);
  EXPECT_EQ(s->getValue("other"), nullptr) << "other names go to the target";

  b->setValueNotifying(0); // posted, then delivered
  // Still shown, because the change is only queued. The flush that follows hides it.
  EXPECT_FALSE(s->findItem("tB")->isHidden());
  gMessenger->flush();
  EXPECT_TRUE(s->findItem("tB")->isHidden());
  EXPECT_EQ(frames(view), (Strings{"0,0 30x20"})) << "C's condition fails with B hidden";
  EXPECT_EQ(b->getValue(), 0);
  EXPECT_EQ(c->getValue(), 0);
  // With its condition false, C's value is both off and disabled, so a control bound to it shows
  // that the item cannot be chosen.
  EXPECT_FALSE(c->isEnabled());

  // C cannot be shown while its condition is false.
  c->setValueNotifying(1);
  gMessenger->flush();
  // The value had been set to 1 and is put back to 0 on delivery, so it does not differ from what
  // the view shows.
  EXPECT_EQ(c->getValue(), 0);
  EXPECT_EQ(frames(view), (Strings{"0,0 30x20"}));

  // A variant value cannot be switched off; another one switched on selects it.
  UValue* large = s->getValue("customview.visible.tV2");
  UValue* small = s->getValue("customview.visible.tV1");
  ASSERT_NE(large, nullptr);
  large->setValueNotifying(1);
  gMessenger->flush();
  // Selecting the variant replaces the row by one 80x14 view, and the values of the two variants
  // follow so that exactly one is on.
  EXPECT_EQ(s->currentVariant, 1);
  EXPECT_EQ(frames(view), (Strings{"0,0 80x14"}));
  EXPECT_EQ(large->getValue(), 1);
  EXPECT_EQ(small->getValue(), 0);
  large->setValueNotifying(0);
  gMessenger->flush();
  // Switching the current variant off is undone: the value returns to 1 and the variant stays.
  EXPECT_EQ(large->getValue(), 1);
  EXPECT_EQ(s->currentVariant, 1);

  FMessage show("ShowItem");
  // The message names no item, so it is refused with -1 instead of being passed over with 0.
  EXPECT_EQ(s->handleMessage(show), -1) << "without an item";
  detach(view);
}

// A group view that goes takes the messages queued for it along.
TEST_F(CustomViewTest, AGroupViewsQueuedMessagesGoWithIt) {
  auto* group = new UCustomGroupView;
  // Posted but not flushed, so the message is still waiting when the group view ends. The
  // messenger takes over the message object.
  gMessenger->post(group, new FMessage("updateSizeLimits"));
  ASSERT_TRUE(gMessenger->hasMessages(group));
  // Kept as an address for the lookup below; the object behind it is gone by then and is not
  // touched.
  CmObject* gone = group;
  group->dropReference();
  EXPECT_FALSE(gMessenger->hasMessages(gone));
  // Would deliver to the destroyed view if its message were still queued.
  gMessenger->flush();
}

// Follows one nested layout through showing, hiding and a missing group. After each step the
// frames of the inner groups and the width of the custom view have to agree.
TEST_F(CustomViewTest, GroupsNestAndTakeTheirItemsAsTheyAreShownAndHidden) {
  UCustomViewSettings* s = settings("csGroups");
  UCustomView* view = attach(s);
  ASSERT_EQ(view->countSubviews(), 1);
  ASSERT_STREQ(view->getSubview(0)->getClassName(), "UCustomGroupView");
  auto* main = static_cast<UCustomGroupView*>(view->getSubview(0));
  // A and the nested column. D belongs to this group too, but is hidden and has no view.
  ASSERT_EQ(main->countSubviews(), 2);
  ASSERT_STREQ(main->getSubview(1)->getClassName(), "UCustomGroupView");
  UView* side = main->getSubview(1);
  // The column's items share its width.
  EXPECT_EQ(frames(side), (Strings{"0,0 25x15", "0,15 25x5"}));
  // The column is as wide as C (25) and as high as B plus C (15 + 5), so the row is 30 + 25 wide
  // and 20 high.
  EXPECT_EQ(frames(main), (Strings{"0,0 30x20", "30,0 25x20"}));
  EXPECT_EQ(frames(view), (Strings{"0,0 55x20"}));
  EXPECT_EQ(view->getWidth(), 55);
  EXPECT_EQ(main->countItems(), 2) << "the hidden D is listed without a view";
  EXPECT_EQ(static_cast<UCustomGroupView*>(side)->countItems(), 2);

  // D goes after A, the shown item of its group before it.
  s->getValue("customview.visible.tD")->setValueNotifying(1);
  gMessenger->flush();
  // D's template is 10 high, but the children of a row share its height, so it becomes 40x20. The
  // column moves from 30 to 70.
  EXPECT_EQ(frames(main), (Strings{"0,0 30x20", "30,0 40x20", "70,0 25x20"}));
  EXPECT_EQ(view->getWidth(), 95);

  // Hiding B hides C, whose condition names B; the empty column takes no room.
  s->getValue("customview.visible.tB")->setValueNotifying(0);
  gMessenger->flush();
  EXPECT_TRUE(s->findItem("tC")->isHidden());
  EXPECT_EQ(s->getValue("customview.visible.tC")->getValue(), 0);
  // The column itself stays as a child of the row with no width, so the total falls from 95 by its
  // 25 to 70.
  EXPECT_EQ(side->countSubviews(), 0);
  EXPECT_EQ(static_cast<UCustomGroupView*>(side)->countItems(), 0)
      << "hidden items leave their group's list";
  EXPECT_EQ(view->getWidth(), 70);

  // An item whose group does not exist goes into the top-level group.
  s->getValue("customview.visible.tF")->setValueNotifying(1);
  gMessenger->flush();
  // F, A, D and the empty column. F has no shown item of its own group before it and therefore
  // goes to the front, adding its 5 to the width.
  EXPECT_EQ(main->countSubviews(), 4);
  EXPECT_EQ(frames(main)[0], "0,0 5x20");
  EXPECT_EQ(view->getWidth(), 75);
  detach(view);
}

// Sends the same request to an extended, a menu-less and a plain custom view, and reads from the
// collector what was offered.
TEST_F(CustomViewTest, ExtendedSettingsOfferTheirMenuThroughTheContextMenuRequest) {
  struct Case {
    const char* settings;
    int32 answer;
    int32 items;
  } const cases[] = {{"csExt", 2, 1}, {"csNoMenu", 0, 0}, {"csRow", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    UCustomView* view = attach(settings(c.settings));
    auto* collector = new UContextMenu();
    FMessage request(2005);
    // With false the message does not take over the test's reference, so the collector is dropped
    // separately at the end of the loop.
    request.setObject("ContextMenu", collector, false);
    // The extended view adds one entry and answers 2. With the nomenu style, or with plain
    // settings, the answer is 0 and the collector stays empty.
    EXPECT_EQ(view->handleMessage(request), c.answer);
    EXPECT_EQ(collector->countItems(), c.items);
    FMessage aware("UExpandViewAware");
    // Answered with 1 in all three cases, whatever the settings offer as a menu.
    EXPECT_EQ(view->handleMessage(aware), 1);
    collector->dropReference();
    detach(view);
  }
}

// Follows item commands from registration through the menu to the actions. The command manager is
// shared by the process, so the commands made here are removed at the end.
TEST_F(CustomViewTest, ItemCommandsAreRegisteredWithTheirShortcutsAndAnswerTheirActions) {
  GCommandManager& manager = GCommandManager::get();
  UKeyCode ctrlA;
  ctrlA.fromString("Ctrl+a");
  ASSERT_FALSE(ctrlA.isEmpty());
  UCustomViewSettings* s = settings("csCommands");
  ASSERT_NE(s, nullptr);
  // Registered while the settings were made; no view has been attached yet.
  GCommand* showA = manager.findCommand("Custom Test", "Show A");
  ASSERT_NE(showA, nullptr);
  EXPECT_STREQ(showA->getTitle().text(), "Show A");
  ASSERT_EQ(showA->countKeys(), 1);
  EXPECT_EQ(showA->getKey(0).getCode(), ctrlA.getCode());
  EXPECT_NE(manager.findCommand("Custom Test", "Show B"), nullptr);
  EXPECT_TRUE(manager.isHandler(s));
  // Settings made again find the key there already.
  UCustomViewSettings* again = settings("csCommands");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(showA->countKeys(), 1);
  again->dropReference();
  // The settings are already gone, and their address serves only to ask the manager.
  EXPECT_FALSE(manager.isHandler(again)) << "a handler leaves the manager as it goes";
  // Plain settings bind nothing.
  UCustomViewSettings* plain = settings("csPlainCommands");
  ASSERT_NE(plain, nullptr);
  // The definition has the commands style, a category, a command and a shortcut, but not the
  // extended style, and so registers nothing.
  EXPECT_EQ(manager.findCommand("Custom Plain", "Show A"), nullptr);
  plain->dropReference();

  // The shortcut is the first bound key, in capitals, and the menu shows it.
  UKeyCode key;
  ASSERT_TRUE(s->getItemShortcut(s->findItem("tA"), key));
  EXPECT_EQ(key.character, 'A');
  EXPECT_EQ(key.modifiers, ctrlA.modifiers);
  // B has a command without a key and D has no command; both give false rather than an empty key
  // code.
  EXPECT_FALSE(s->getItemShortcut(s->findItem("tB"), key));
  EXPECT_FALSE(s->getItemShortcut(s->findItem("tD"), key));
  UCustomView* view = attach(s);
  UMenu* menu = s->createContextMenu();
  ASSERT_NE(menu, nullptr);
  UKeyCode shown;
  ASSERT_TRUE(menu->getItem(0)->getKeyCode(shown));
  EXPECT_EQ(shown.character, 'A');
  EXPECT_FALSE(menu->getItem(1)->getKeyCode(shown));
  menu->dropReference();

  // Perform (2000) and query (2001): the item of the command decides; refused while the
  // item is hidden and not available.
  struct Case {
    int32 message;
    const char* category;
    const char* command;
    int32 answer;
    bool aHidden, cHidden;
  } const cases[] = {
      {GAction::kQuery, "Custom Test", "Show A", 1, false, true},
      {GAction::kQuery, "Custom Test", "Show C", -1, false, true},
      {GAction::kQuery, "Other", "Show A", 0, false, true},
      {GAction::kQuery, "Custom Test", "Unknown", 0, false, true},
      {GAction::kPerform, "Custom Test", "Show C", -1, false, true},
      {GAction::kPerform, "Custom Test", "Show A", 1, true, true},
      {GAction::kQuery, "Custom Test", "Show A", 1, true, true},
      {GAction::kPerform, "Custom Test", "Show A", 1, false, true},
      {GAction::kPerform, "", "Show A", 0, false, true},
  };
  // The cases build on each other. "Show A" hides A, the query that follows still answers 1
  // because A has no condition to fail, and the next one shows it again. An unknown command or a
  // wrong category gives 0, while C, hidden with a false condition, gives -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + c.category + "/" + c.command);
    auto* action = new GAction(c.category, c.command);
    FMessage message(c.message);
    message.setObject("Action", action, false);
    EXPECT_EQ(s->handleMessage(message), c.answer);
    EXPECT_EQ(s->findItem("tA")->isHidden(), c.aHidden);
    EXPECT_EQ(s->findItem("tC")->isHidden(), c.cHidden);
    action->dropReference();
  }
  for (int32 id : {GAction::kPerform, GAction::kQuery}) {
    FMessage bare(id);
    // A message without an action is refused with -1, unlike an action that belongs to someone
    // else, which gets 0.
    EXPECT_EQ(s->handleMessage(bare), -1);
  }
  // Once the condition holds, the hidden item's command shows it.
  controller.wide = true;
  auto* showC = new GAction("Custom Test", "Show C");
  FMessage perform(GAction::kPerform);
  perform.setObject("Action", showC, false);
  EXPECT_EQ(s->handleMessage(perform), 1);
  EXPECT_FALSE(s->findItem("tC")->isHidden());
  showC->dropReference();
  // Through the command manager, as a key or a menu fires it (0: it ran).
  EXPECT_EQ(manager.performCommand("Custom Test", "Show B"), 0);
  EXPECT_TRUE(s->findItem("tB")->isHidden());
  detach(view);
  // The commands outlive the settings that made them and would still be found by later tests in
  // this process.
  for (const char* name : {"Show A", "Show B", "Show C"})
    (void)manager.removeCommand("Custom Test", name);
}

// Needs no wizard or view, since the addition is a static function on rectangles.
TEST(CustomGroupLimits, SizeLimitsAddComponentByComponentAndSaturate) {
  const int32 max = UCustomGroupView::kUnlimited;
  struct Case {
    URect limits, add, sum;
  } const cases[] = {
      {URect(1, 2, 3, 4), URect(10, 20, 30, 40), URect(11, 22, 33, 44)},
      {URect(0, 0, max, 5), URect(5, 5, 5, max), URect(5, 5, max, max)},
      {URect(0, 0, max - 1, 0), URect(0, 0, 2, 0), URect(0, 0, max, 0)},
  };
  for (const Case& c : cases) {
    // The sum is written into the first argument, so the table's constant is copied. In the last
    // case max - 1 plus 2 has to stop at max instead of overflowing.
    URect limits = c.limits;
    UCustomGroupView::addSizeLimits(limits, c.add);
    EXPECT_EQ(limits, c.sum);
  }
}

// Hides and shows neighbours of a sizable item and follows how the group's room is passed to it
// and taken back.
TEST_F(CustomViewTest, SizableItemsGiveAndTakeTheRoomOfTheirGroup) {
  UCustomViewSettings* s = settings("csSizable");
  UCustomView* view = attach(s);
  ASSERT_EQ(view->countSubviews(), 1);
  auto* main = static_cast<UCustomGroupView*>(view->getSubview(0));
  EXPECT_EQ(frames(main), (Strings{"0,0 30x20", "30,0 50x20"}));
  URect limits;
  main->getSizeLimits(limits);
  // A is fixed at 30 and S counts 50 both ways, so minimum and maximum width are 80. S is not
  // attached to the right or bottom edge, and its maximum is its present size.
  EXPECT_EQ(limits, URect(80, 20, 80, 20)) << "the sizable item at its template's size";
  EXPECT_EQ(main->takeFromSizableItem(10), 0) << "not below the template's size";

  // B finds no room to take: the group grows.
  s->getValue("customview.visible.tB")->setValueNotifying(1);
  gMessenger->flush();
  // S is already at its minimum of 50 and cannot give the 10 that B needs, so the group grows from
  // 80 to 90.
  EXPECT_EQ(frames(main), (Strings{"0,0 30x20", "30,0 50x20", "80,0 10x20"}));
  // A's room goes to the sizable item; the group keeps its size.
  s->getValue("customview.visible.tA")->setValueNotifying(0);
  gMessenger->flush();
  // A's 30 are added to S, which goes from 50 to 80, and B keeps its place at 80.
  EXPECT_EQ(frames(main), (Strings{"0,0 80x20", "80,0 10x20"}));
  EXPECT_EQ(view->getWidth(), 90);
  main->getSizeLimits(limits);
  // The minimum is 50 for S plus 10 for B. The maximum counts S at its present 80.
  EXPECT_EQ(limits, URect(60, 20, 90, 20)) << "S may shrink to 50";
  // A comes back out of the sizable item's room.
  s->getValue("customview.visible.tA")->setValueNotifying(1);
  gMessenger->flush();
  // S gives the 30 back and is at its template width again, so the group does not have to grow.
  EXPECT_EQ(frames(main), (Strings{"0,0 30x20", "30,0 50x20", "80,0 10x20"}));
  EXPECT_EQ(view->getWidth(), 90);
  FMessage update("updateSizeLimits");
  EXPECT_EQ(main->handleMessage(update), 1);
  detach(view);
}

TEST_F(CustomViewTest, ASizableItemAttachedToTheEdgesHasNoMaximum) {
  UCustomView* view = attach(settings("csStretch"));
  ASSERT_EQ(view->countSubviews(), 1);
  auto* col = static_cast<UCustomGroupView*>(view->getSubview(0));
  // The column: R over D, both as wide as D.
  EXPECT_EQ(frames(col), (Strings{"0,0 40x8", "0,8 40x10"}));
  URect child;
  col->getChildSizeLimits(col->getSubview(0), child);
  // The minimum stays at the template's 20x8 although R is now 40 wide. Being attached to the
  // right and bottom edges removes the maximum.
  EXPECT_EQ(child, URect(20, 8, UCustomGroupView::kUnlimited, UCustomGroupView::kUnlimited));
  col->getChildSizeLimits(col->getSubview(1), child);
  // D is not sizable, so its minimum and maximum are the same.
  EXPECT_EQ(child, URect(40, 10, 40, 10));
  URect limits;
  // Across, D decides both: the larger minimum of 20 and 40, and the smaller maximum of unlimited
  // and 40. Along, the minimum is 8 + 10 = 18, and unlimited plus 10 stays unlimited.
  col->getSizeLimits(limits);
  // Across: the largest minimum, the smallest maximum; along: the sums (saturating).
  EXPECT_EQ(limits, URect(40, 18, 40, UCustomGroupView::kUnlimited));
  // Growing and shrinking go to R along the column.
  EXPECT_EQ(col->adjustSizableItem(12), 12);
  // Skips the four characters of the position "0,0 " and compares the size alone.
  EXPECT_EQ(frames(col)[0].substr(4), "40x20");
  EXPECT_EQ(col->takeFromSizableItem(12), 12);
  // R is back at its minimum height of 8 and has nothing more to give.
  EXPECT_EQ(col->takeFromSizableItem(1), 0);
  detach(view);
}
} // namespace

namespace {
// Resizes the root and checks that the change travels down through the custom view and the row
// into the column, in both directions.
TEST_F(CustomViewTest, AResizedGroupGivesTheChangeToItsSizableItemsAndStretchesThemAcross) {
  UCustomView* view = attach(settings("csBeside"));
  ASSERT_EQ(view->countSubviews(), 1);
  auto* main = static_cast<UCustomGroupView*>(view->getSubview(0));
  ASSERT_EQ(main->countSubviews(), 2);
  auto* side = static_cast<UCustomGroupView*>(main->getSubview(1));
  // A beside the column of R over Q; every child of the row as tall as the row.
  EXPECT_EQ(frames(main), (Strings{"0,0 30x20", "30,0 20x20"}));
  // R and Q need 8 + 6 = 14 of the row's 20. The remaining 6 go to R, although Q is sizable too,
  // so R becomes 14 high and Q starts there.
  EXPECT_EQ(frames(side), (Strings{"0,0 20x14", "0,14 20x6"})) << "R fills the column";
  // The custom view follows its parent as a window's content does, and the row its view.
  view->setAttachment(static_cast<uint16>(UView::kAttachAll));
  // The changes dw and dh are measured from the starting frame, not from the case before. Going
  // from 50x10 to 50x0 therefore takes 10 off the height, which R gives back from 24 to 14.
  struct Case {
    int32 dw, dh;
    Strings row, column;
  } const cases[] = {
      // Wider: the row's change goes to the column (A is fixed), where R and Q stretch
      // across; taller: every child of the row is as tall, and R takes the column's change.
      {50, 10, {"0,0 30x30", "30,0 70x30"}, {"0,0 70x24", "0,24 70x6"}},
      {50, 0, {"0,0 30x20", "30,0 70x20"}, {"0,0 70x14", "0,14 70x6"}},
      {0, 0, {"0,0 30x20", "30,0 20x20"}, {"0,0 20x14", "0,14 20x6"}},
  };
  const URect start = parent.getFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh));
    // Starting from the saved frame each time keeps the cases from adding up.
    URect frame = start;
    frame.right += c.dw;
    frame.bottom += c.dh;
    ASSERT_TRUE(parent.setFrame(frame, false));
    EXPECT_EQ(frames(main), c.row);
    // In the first case the column gets all 50 of the extra width, 20 + 50 = 70, and R all 10 of
    // the extra height, 14 + 10 = 24, while Q keeps its 6. The last case has to give the starting
    // layout again.
    EXPECT_EQ(frames(side), c.column);
  }
  ASSERT_TRUE(parent.setFrame(start, false));
  detach(view);
}
} // namespace
