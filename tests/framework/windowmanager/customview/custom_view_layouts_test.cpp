// The layouts of a custom view: the customsettings of one name prefix, the layout shown
// first (the stored one, else the default, else the first), the "Layout" menu that
// switches between them, the layout remembered when the view goes, and the
// "customview.visible." values that stay bound across a switch through proxies.
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "IController.h"
#include "UContextMenu.h"
#include "UCustomView.h"
#include "UCustomViewLayouts.h"
#include "UCustomViewSettings.h"
#include "UIWizard.h"
#include "UMenu.h"
#include "UValue.h"
#include "UValueProxy.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using LayoutNames = std::vector<std::string>;

// The layouts are not written in the order of their names, so a sorted list can be told from one
// in skin order. Among the "ly" ones only lyTwo is the default and only lyOne is not extended;
// lyThree has nothing but a hidden item. The "plain" ones have no default, which leaves the first
// as fallback. The templates carry the items' names and give their views.
const char* const kSkin = R"(<resources>
  <customsettings name="lyOne" title="One">
    <customitem name="lA" title="A"/>
  </customsettings>
  <customsettings name="lyTwo" title="Two" style="extended default">
    <customitem name="lA" title="A"/>
    <customitem name="lB" title="B"/>
  </customsettings>
  <customsettings name="lyThree" title="Three" style="extended">
    <customitem name="lB" title="B" style="hidden"/>
  </customsettings>
  <customsettings name="lyFloat" title="Float" style="extended">
    <customitem name="lA" title="A" style="floating"/>
  </customsettings>
  <customsettings name="plain1" title="P1"><customitem name="lA" title="A"/></customsettings>
  <customsettings name="plain2" title="P2"><customitem name="lB" title="B"/></customsettings>
</resources>
<templates>
  <template name="lA" size="0,0,40,20"/>
  <template name="lB" size="0,0,30,20"/>
</templates>)";

// Offers no values of its own, so the values found in these tests come from the layouts.
class LayoutsController : public IController {
public:
  UValue* getValue(const char*) override { return nullptr; }
};

// A root that counts as attached, as a window's content does: views added to it are told.
class LayoutsRoot : public UView {
public:
  LayoutsRoot() : UView(URect(0, 0, 400, 300), nullptr) {}
  bool isAttached() const override { return true; }
};

// Each test gets its own wizard, made the current one for as long as the fixture lives, and starts
// and ends without stored defaults. Layouts come from layouts(), are shown through attach() and
// are switched with choose(), which stands in for the menu.
class CustomViewLayoutsTest : public ::testing::Test {
protected:
  // The start-up hooks install the services the settings reach the layouts through.
  static void SetUpTestSuite() {
    // The hooks run once per process; another suite in the same program may have run them already.
    if (!FInitializer::isInitialized()) {
      ASSERT_TRUE(FInitializer::runAll());
    }
  }
  // Defaults left by earlier runs would decide which layout is shown first, so they are removed
  // before a test creates its layouts.
  CustomViewLayoutsTest() {
    previous_ = UIWizard::setCurrent(&wizard);
    EXPECT_TRUE(wizard.addDescriptionText(kSkin)) << wizard.getErrorMessage().text();
    forget();
  }
  // The order matters: a view stores its layout as it goes, so the views are removed before the
  // defaults are. The previous wizard is current again before the member wizard is destroyed.
  ~CustomViewLayoutsTest() override {
    (void)parent.removeAllViews();
    forget();
    UIWizard::setCurrent(previous_);
  }
  // The chosen layout is stored in a group named by the prefix, hence "ly" and "plain"; the other
  // groups have the names of the single layouts. A new layout in the skin needs its name here.
  static void forget() {
    for (const char* group :
         {"ly", "plain", "lyOne", "lyTwo", "lyThree", "lyFloat", "plain1", "plain2"})
      FDefaultPool::get().removeDefaults(group, 0);
  }
  // Gives null if no customsettings has the prefix. Tests that use the layouts without a view drop
  // the reference themselves; those that pass them to attach() do not.
  UCustomViewLayouts* layouts(const char* prefix) {
    return UCustomViewLayouts::create(wizard.getDescription(), prefix);
  }
  UExtCustomView* attach(UCustomViewLayouts* l) {
    auto* view = new UExtCustomView(l, &controller, URect(0, 0, 0, 0));
    EXPECT_TRUE(parent.addView(view));
    return view;
  }
  static LayoutNames names(const UCustomViewLayouts* l) {
    LayoutNames out;
    for (int32 i = 0; i < l->countLayouts(); ++i) out.push_back(l->getLayout(i)->name.text());
    return out;
  }
  static LayoutNames menuEntries(UMenu* menu) {
    LayoutNames out;
    for (int32 i = 0; i < menu->countItems(); ++i) {
      UMenuItem* item = menu->getItem(i);
      out.push_back(std::string(item->getTitle().text()) + (item->isChecked() ? " *" : ""));
    }
    return out;
  }
  // Sends the command that a choice in the layouts menu sends. The position counts the layouts
  // sorted by name: 0 Float, 1 One, 2 Three, 3 Two. The command counts as handled (1) even if the
  // position is the current layout or past the end.
  static void choose(UCustomViewLayouts* l, int32 position) {
    FMessage command(UCustomViewLayouts::kMenuCommand);
    UMenu menu("m");
    (void)command.setObject("MenuItem", &menu, false);
    (void)command.setInt("Tag", position);
    EXPECT_EQ(l->handleMessage(command), 1);
  }
  // Declared before parent and so destroyed after it: the description and the controller outlast
  // the views that use them.
  UIWizard wizard;
  LayoutsController controller;
  LayoutsRoot parent;

private:
  UIWizard* previous_ = nullptr;
};

TEST_F(CustomViewLayoutsTest, LayoutsAreTheCustomSettingsOfTheirPrefix) {
  struct Case {
    const char* prefix;
    LayoutNames names;
  };
  // The names come out sorted. An empty prefix takes in every customsettings, and one without a
  // match gives no object at all instead of an empty list.
  const Case cases[] = {
      {"ly", {"lyFloat", "lyOne", "lyThree", "lyTwo"}},
      {"plain", {"plain1", "plain2"}},
      {"", {"lyFloat", "lyOne", "lyThree", "lyTwo", "plain1", "plain2"}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    UCustomViewLayouts* l = layouts(c.prefix);
    if (c.names.empty()) {
      EXPECT_EQ(l, nullptr);
      continue;
    }
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(names(l), c.names);
    l->dropReference();
  }
  UCustomViewLayouts* l = layouts("ly");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->findLayout("lyTwo")->title, "Two");
  EXPECT_EQ(l->findLayout("lyTwo")->flags, UCustomLayoutItem::kDefault);
  EXPECT_EQ(l->findLayout("lyOne")->flags, 0);
  EXPECT_EQ(l->findLayout("lyFour"), nullptr);
  l->dropReference();
}

TEST_F(CustomViewLayoutsTest, TheFirstLayoutShownIsTheStoredOneElseTheDefaultElseTheFirst) {
  struct Case {
    const char* prefix;
    const char* stored;
    const char* shown;
  };
  // "gone" names no layout and falls through to the default lyTwo. "plain" has no default, so
  // without a stored name its first layout is taken.
  const Case cases[] = {
      {"ly", nullptr, "lyTwo"},     {"ly", "lyThree", "lyThree"},  {"ly", "gone", "lyTwo"},
      {"plain", nullptr, "plain1"}, {"plain", "plain2", "plain2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + (c.stored ? c.stored : "-"));
    forget();
    if (c.stored) {
      ASSERT_TRUE(
          FDefaultPool::get().findDefaults(c.prefix, 0, true)->setString("Layout", c.stored));
    }
    UCustomViewLayouts* l = layouts(c.prefix);
    ASSERT_NE(l, nullptr);
    // getCurrentSettings() hands over a reference, dropped below before the layouts that own the
    // settings.
    UCustomViewSettings* s = l->getCurrentSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, c.shown);
    EXPECT_EQ(s->getOwner(), l);
    s->dropReference();
    l->dropReference();
  }
}

TEST_F(CustomViewLayoutsTest, TheLayoutsMenuSwitchesTheViewAndTheViewRemembersTheLayout) {
  UCustomViewLayouts* l = layouts("ly");
  ASSERT_NE(l, nullptr);
  UExtCustomView* view = attach(l);
  ASSERT_NE(view->getSettings(), nullptr);
  EXPECT_EQ(view->getSettings()->name, "lyTwo");
  EXPECT_EQ(view->countSubviews(), 2);
  UMenu* menu = l->createLayoutsMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->getTitle().text(), "Layout");
  // The titles follow the order of the names, and the check mark is on the layout shown.
  EXPECT_EQ(menuEntries(menu), (LayoutNames{"Float", "One", "Three", "Two *"}));
  menu->dropReference();

  // One is plain: its view takes right clicks for its menu.
  choose(l, 1);
  EXPECT_EQ(view->getSettings()->name, "lyOne");
  EXPECT_EQ(view->getSettings()->getOwner(), l);
  EXPECT_EQ(view->countSubviews(), 1);
  EXPECT_NE(view->getFlags() & UCustomView::kOwnRightClicks, 0u);
  // Choosing the current one again changes nothing; a position past the list neither.
  UCustomViewSettings* shown = view->getSettings();
  // The pointer is compared, not the name: choosing the current layout must not even create its
  // settings anew. Position 7 is past the four layouts.
  choose(l, 1);
  choose(l, 7);
  EXPECT_EQ(view->getSettings(), shown);
  choose(l, 2);
  EXPECT_EQ(view->getSettings()->name, "lyThree");
  EXPECT_EQ(view->countSubviews(), 0) << "its only item is hidden";
  // lyThree is extended, so the flag that lyOne had set is cleared by the switch.
  EXPECT_EQ(view->getFlags() & UCustomView::kOwnRightClicks, 0u);

  // The view remembers its layout as it goes; new layouts show it first.
  EXPECT_TRUE(parent.removeView(view));
  // removeView() leaves this reference to the caller. Dropping it lets the view go, and only then
  // is the stored layout looked up.
  view->dropReference();
  EXPECT_STREQ(FDefaultPool::get().findDefaults("ly", 0, false)->getString("Layout"), "lyThree");
  UCustomViewLayouts* again = layouts("ly");
  ASSERT_NE(again, nullptr);
  view = attach(again);
  // The stored layout wins over lyTwo, the default.
  EXPECT_EQ(view->getSettings()->name, "lyThree");
}

// A clone shares the layouts and the settings; letting it go leaves the layouts with their
// view.
TEST_F(CustomViewLayoutsTest, ACloneSharesTheLayoutsAndLeavesThemTheirView) {
  UCustomViewLayouts* l = layouts("ly");
  ASSERT_NE(l, nullptr);
  UExtCustomView* view = attach(l);
  auto* copy = static_cast<UExtCustomView*>(CmObjectCast("UExtCustomView", view->clone()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getLayouts(), l);
  EXPECT_EQ(copy->getSettings(), view->getSettings());
  EXPECT_EQ(l->getView(), view);
  copy->dropReference();
  EXPECT_EQ(l->getView(), view);
  // The switch still reaches the original view after the copy has gone.
  choose(l, 1);
  EXPECT_EQ(view->getSettings()->name, "lyOne");
}

TEST_F(CustomViewLayoutsTest, VisibleValuesStayBoundAcrossASwitchThroughProxies) {
  UCustomViewLayouts* l = layouts("ly");
  ASSERT_NE(l, nullptr);
  UExtCustomView* view = attach(l);
  UValue* b = l->getValue("customview.visible.lB");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(l->getValue("customview.visible.lB"), b) << "one proxy per name";
  EXPECT_EQ(l->getValue("customview.visible.lZ"), nullptr) << "no layout has the item";
  EXPECT_EQ(l->getValue("other"), nullptr);
  EXPECT_EQ(b->getValue(), 1);

  // Three shows B hidden; One has no B (and is plain): the proxy points nowhere.
  choose(l, 2);
  // The same pointer b now reads the flag of the new layout; it was not asked for again.
  EXPECT_EQ(b->getValue(), 0);
  b->setValueNotifying(1);
  // Delivers the pending messages, so the view has followed the change before its subviews are
  // counted.
  gMessenger->flush();
  EXPECT_FALSE(view->getSettings()->findItem("lB")->isHidden());
  EXPECT_EQ(view->countSubviews(), 1);
  choose(l, 1);
  EXPECT_EQ(static_cast<UValueProxy*>(b)->getTarget(), nullptr);
  choose(l, 3);
  // Two has the item again, so the proxy finds a target after having had none.
  EXPECT_EQ(b->getValue(), 1);
}

TEST_F(CustomViewLayoutsTest, TheContextMenuRequestGetsTheLayoutsThenTheSettings) {
  UCustomViewLayouts* l = layouts("ly");
  ASSERT_NE(l, nullptr);
  UExtCustomView* view = attach(l);
  auto* collector = new UContextMenu("Popup Menu");
  FMessage request(2005);
  (void)request.setObject("ContextMenu", collector, false);
  EXPECT_EQ(view->handleMessage(request), 2);
  // One entry for the layouts and one for the settings.
  ASSERT_EQ(collector->countItems(), 2);
  collector->dropReference();
}
TEST_F(CustomViewLayoutsTest, AFloatingItemsWindowOffersTheLayoutsAndTheSettings) {
  UCustomViewLayouts* l = layouts("ly");
  ASSERT_NE(l, nullptr);
  UExtCustomView* view = attach(l);
  // Float is the layout with a floating item, and its settings are what the item's controller
  // needs.
  choose(l, 0);
  UCustomViewSettings* settings = view->getSettings();
  ASSERT_EQ(settings->name, "lyFloat");
  auto* floating = new UFloatingItemController(settings);
  auto* collector = new UContextMenu("Popup Menu");
  FMessage request(2005);
  (void)request.setObject("ContextMenu", collector, false);
  (void)floating->notify(request);
  // The controller passes the request on, so the floating item's window collects the same two
  // entries as the custom view itself.
  ASSERT_EQ(collector->countItems(), 2);
  collector->dropReference();
  floating->dropReference();
}
} // namespace
