// The setup dialog's controller without a running dialog: its tables list the items that
// are not "fixed" by their hidden flag, draw unavailable items in grey, and its buttons'
// values show, hide and move the selected items (the custom view rebuilt each time); its
// "Preset" controller stores and recalls the settings. The custom views' context menu
// lists the settings' presets and "Setup..." through the services this area installs.
#include "CustomViewSetupTestSupport.h"
#include "FAttributes.h"
#include "FPresetPool.h"
#include "UCustomSettingsDlgController.h"
#include "UCustomView.h"
#include "UCustomViewSettings.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UMatrixView.h"
#include "UMenu.h"
#include "UPresetControls.h"
#include "UPresetListValue.h"
#include "UValue.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {
using Strings = std::vector<std::string>;

// A root that counts as attached, as a window's content does: views added to it are told.
class Root : public UView {
public:
  Root() : UView(URect(0, 0, 600, 300), nullptr) {}
  bool isAttached() const override { return true; }
};

// Records the texts drawn, with the font colour each was drawn in.
class RecordingPort : public UDrawPort {
public:
  void setFont(const UFont& font) override { font_ = font; }
  const UFont& getFont() const override { return font_; }
  // Nothing is painted. The colour is read from the current font at the moment of the call, so one
  // that the caller puts back afterwards is still on record. Returning true reports the text as
  // drawn.
  bool drawStringInRect(const char* text, const URect& r, int32 alignment, int32 margin) override {
    drawn.push_back({text, r, alignment, margin, font_.getColor()});
    return true;
  }
  struct Text {
    std::string text;
    URect rect;
    int32 alignment, margin;
    UColor color;
  };
  std::vector<Text> drawn;

private:
  UFont font_;
};

// Holds the settings "csSetup", a custom view of them in parent and, after build(), the dialog
// with its views. A change goes in through press() or the settings; titles(), order() and shown()
// then read it back from the tables, the settings and the custom view, which tells apart which of
// the three did not follow.
class SetupControllerTest : public customviewtest::SetupFixture {
protected:
  // The base fixture is set up first, because the wizard and the controller used here belong to
  // it; TearDown() mirrors this by calling the base last.
  void SetUp() override {
    SetupFixture::SetUp();
    settings = UCustomViewSettings::create(wizard.getDescription(), "csSetup");
    ASSERT_NE(settings, nullptr);
    view = new UCustomView(settings, &controller, URect(0, 0, 0, 0));
    ASSERT_TRUE(parent.addView(view));
  }
  // Lets go of the dialog's views, then the dialog, then the custom view, which is dropped only if
  // parent gave it back. The three pointers end as null, so a second call, or one without build(),
  // finds nothing to drop; the test of the moves relies on this when it calls TearDown() by hand.
  // Clearing the global pool keeps one test's presets out of the next.
  void TearDown() override {
    if (dialog) {
      if (root) root->dropReference();
      dialog->dropReference();
    }
    dialog = nullptr;
    root = nullptr;
    if (view && parent.removeView(view)) view->dropReference();
    view = nullptr;
    FPresetPool::global().clear();
    SetupFixture::TearDown();
  }
  // The dialog's views built from its template with a new controller.
  void build() {
    // Both the dialog and the root view are references held by the fixture until TearDown(). A
    // failed ASSERT here ends build() alone; the calling test goes on.
    dialog = new UCustomSettingsDlgController(UCustomViewSettings::kSetupTemplate, settings);
    root = dialog->createView();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(dialog->getTable(0), nullptr);
    ASSERT_NE(dialog->getTable(1), nullptr);
  }
  // The cast is unchecked, so pass only the dialog's own tables, whose matrix definition is a
  // UCustomItemsDef.
  static UCustomItemsDef* rows(UMatrixView* table) {
    return static_cast<UCustomItemsDef*>(table->getMatrixDef());
  }
  // Asks the table's definition row by row instead of the settings, so the result is what the
  // table really lists. A row without an item gives "(none)" and shows up as a mismatch instead of
  // a crash.
  static Strings titles(UMatrixView* table) {
    Strings out;
    for (int32 row = 0; row < table->getRowCount(); ++row) {
      UCustomSettingsItem* item = rows(table)->getItem(row);
      out.push_back(item ? item->title.text() : "(none)");
    }
    return out;
  }
  static std::set<int32> selected(UMatrixView* table) {
    std::set<int32> out;
    for (int32 row = 0; row < table->getRowCount(); ++row)
      if (table->isRowSelected(row)) out.insert(row);
    return out;
  }
  // Names of all the items in the settings, with the fixed and hidden ones that the shown table
  // leaves out. Row numbers of a table are therefore not indexes into this list.
  Strings order() const {
    Strings out;
    for (int32 i = 0; i < settings->countItems(); ++i)
      out.push_back(settings->getItem(i)->name.text());
    return out;
  }
  // The titles of the item views the custom view shows, in order.
  Strings shown() const {
    Strings out;
    for (int32 i = 0; i < view->countSubviews(); ++i) {
      // Each subview of the custom view is a wrapper; the title is read from its first child. A
      // wrapper without children gives an empty string, so the number of entries still matches the
      // number of item views.
      UView* item = view->getSubview(i);
      out.push_back(item->countSubviews() ? item->getSubview(0)->titleString().text() : "");
    }
    return out;
  }
  // Plays a button's press and release on its value: 1, then 0, both with notification, which is
  // what makes the dialog act. The 0 also leaves the value ready for another press.
  void press(int32 tag) {
    UValue* value = dialog->values().findEntry(tag);
    ASSERT_NE(value, nullptr);
    value->setValueNotifying(1);
    value->setValueNotifying(0);
  }
  // Replaces the selection. selectRow() adds to what is selected, so the old rows have to be
  // cleared first.
  void select(UMatrixView* table, const std::set<int32>& selection) {
    table->deselectAll();
    for (int32 row : selection) table->selectRow(row);
  }

  Root parent;
  UCustomViewSettings* settings = nullptr;
  UCustomView* view = nullptr;
  UCustomSettingsDlgController* dialog = nullptr;
  UView* root = nullptr;
};

TEST_F(SetupControllerTest, TheTablesListTheItemsThatAreNotFixedByTheirHiddenFlag) {
  build();
  UMatrixView* shownTable = dialog->getTable(0);
  UMatrixView* hiddenTable = dialog->getTable(1);
  EXPECT_EQ(titles(shownTable), (Strings{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}));
  EXPECT_EQ(titles(hiddenTable), (Strings{"Hidden"}));
  EXPECT_EQ(rows(shownTable)->hidden, 0);
  EXPECT_EQ(rows(hiddenTable)->hidden, 1);
  // The five shown items take rows 0 to 4, so 5 is the first row past the end.
  EXPECT_EQ(rows(shownTable)->getItem(5), nullptr);
  EXPECT_EQ(rows(shownTable)->getItem(-1), nullptr);
  EXPECT_EQ(rows(shownTable)->rowOf(settings->findItem("sF")), -1) << "fixed items are not listed";
  // The tables' frames and style are the nodes' and the dialog's own.
  EXPECT_EQ(shownTable->getFrame(), URect(0, 22, 120, 182));
  EXPECT_EQ(hiddenTable->getFrame(), URect(240, 22, 360, 182));
  EXPECT_EQ(shownTable->getMatrixStyle(), 0x10012u);
  // The buttons' values by name, with their tags.
  const struct {
    const char* name;
    int32 tag;
  } values[] = {{"showItems", 100}, {"hideItems", 101}, {"moveUp", 102}, {"moveDown", 103}};
  for (const auto& v : values) {
    SCOPED_TRACE(v.name);
    UValue* value = dialog->getValue(v.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getTag(), v.tag);
  }
  EXPECT_EQ(dialog->getValue("other"), nullptr);
  // Another node of the template gets its own view.
  EXPECT_TRUE(root->countSubviews() >= 8);
}

TEST_F(SetupControllerTest, UnavailableItemsAreDrawnInGreyAndTheTitleIsInsetByThree) {
  build();
  controller.ready = false;
  UMatrixView* table = dialog->getTable(0);
  RecordingPort port;
  port.setFont(UFont());
  ASSERT_EQ(port.getFont().getColor(), UColor::standard(0));
  const URect cell(10, 20, 110, 36);
  // Gamma, in row 2, is the one whose condition fails now that ready is false; Alpha in row 0
  // stays available for comparison.
  for (int32 row = 0; row < 3; ++row) EXPECT_TRUE(rows(table)->drawCell(&port, cell, 0, row));
  EXPECT_FALSE(rows(table)->drawCell(&port, cell, 1, 0)) << "only column 0 holds titles";
  EXPECT_FALSE(rows(table)->drawCell(&port, cell, 0, 5)) << "a row without item";
  // The two refused cells must not have drawn anything either: three texts for the three good
  // rows.
  ASSERT_EQ(port.drawn.size(), 3u);
  const std::string titles[] = {"Alpha", "Beta", "Gamma"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(port.drawn[i].text, titles[i]);
    // Only the left edge moves, from 10 to 13; the inset is in the rectangle, and the margin
    // passed along stays 0.
    EXPECT_EQ(port.drawn[i].rect, URect(13, 20, 110, 36));
    EXPECT_EQ(port.drawn[i].alignment, 1);
    EXPECT_EQ(port.drawn[i].margin, 0);
  }
  EXPECT_EQ(port.drawn[0].color, UColor::standard(0));
  EXPECT_EQ(port.drawn[2].color, UColor::standard(7)) << "Gamma's condition does not hold";
  EXPECT_STREQ(UColor::getStandardColorKey(7), "gray50");
  EXPECT_EQ(port.getFont().getColor(), UColor::standard(0)) << "the colour is put back";
  // A list colour other than black is kept.
  UFont blue;
  blue.setColor(UColor::standard(4));
  port.setFont(blue);
  // Row 2 is still the unavailable Gamma, so this shows that grey replaces black alone.
  EXPECT_TRUE(rows(table)->drawCell(&port, cell, 0, 2));
  EXPECT_EQ(port.drawn.back().color, UColor::standard(4));
}

TEST_F(SetupControllerTest, MovesTakeTheSelectedItemsBesideTheReferenceAsOneBlock) {
  // Rows count the shown table, Alpha 0 to Epsilon 4, while order names all seven items. Up puts
  // the selection before the row above its first item, down puts it after the row below its last.
  // For example, rows 1 and 3 (sB, sD) moved down have sE as reference: they land after it as sB,
  // sD and become rows 3 and 4. Without a row beyond the selection nothing moves.
  struct Case {
    const char* name;
    int32 tag;
    std::set<int32> selection;
    Strings order;
    // The rows selected after the move: the selection follows the items, so a button can be
    // pressed again to move them on.
    std::set<int32> after;
  } const cases[] = {
      {"one up",
       UCustomSettingsDlgController::kMoveUp,
       {1},
       {"sB", "sA", "sF", "sC", "sH", "sD", "sE"},
       {0}},
      {"the first row up",
       UCustomSettingsDlgController::kMoveUp,
       {0},
       {"sA", "sF", "sB", "sC", "sH", "sD", "sE"},
       {0}},
      {"the last row down",
       UCustomSettingsDlgController::kMoveDown,
       {4},
       {"sA", "sF", "sB", "sC", "sH", "sD", "sE"},
       {4}},
      {"apart, up",
       UCustomSettingsDlgController::kMoveUp,
       {1, 3},
       {"sB", "sD", "sA", "sF", "sC", "sH", "sE"},
       {0, 1}},
      {"apart, down",
       UCustomSettingsDlgController::kMoveDown,
       {1, 3},
       {"sA", "sF", "sC", "sH", "sE", "sB", "sD"},
       {3, 4}},
      {"a block down",
       UCustomSettingsDlgController::kMoveDown,
       {1, 2},
       {"sA", "sF", "sH", "sD", "sB", "sC", "sE"},
       {2, 3}},
      {"nothing selected",
       UCustomSettingsDlgController::kMoveDown,
       {},
       {"sA", "sF", "sB", "sC", "sH", "sD", "sE"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A move changes the settings, so each case starts from fresh ones. The first TearDown()
    // undoes the SetUp() made by the test framework, and the framework's own TearDown() cleans up
    // after the last case.
    TearDown();
    SetUp();
    build();
    UMatrixView* table = dialog->getTable(0);
    select(table, c.selection);
    press(c.tag);
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(selected(table), c.after);
    // The custom view shows the new order (the fixed item among them).
    Strings expected;
    // sH keeps its place in the settings' order but is hidden, so the custom view has no subview
    // for it.
    for (const std::string& name : c.order)
      if (name != "sH") expected.push_back(settings->findItem(name.c_str())->title.text());
    EXPECT_EQ(shown(), expected);
  }
}

TEST_F(SetupControllerTest, ShowAndHideMoveTheSelectedItemsBetweenTheTables) {
  build();
  UMatrixView* shownTable = dialog->getTable(0);
  UMatrixView* hiddenTable = dialog->getTable(1);
  // Starts from a chosen variant, so that the -1 below can be seen to come from showing an item.
  settings->setCurrentVariant(0);
  select(hiddenTable, {0});
  press(UCustomSettingsDlgController::kShowItems);
  EXPECT_FALSE(settings->findItem("sH")->isHidden());
  EXPECT_EQ(settings->currentVariant, -1);
  // Showing only turns the flag: the item reappears at its place in the settings' order, between
  // Gamma and Delta, not at the end.
  EXPECT_EQ(titles(shownTable), (Strings{"Alpha", "Beta", "Gamma", "Hidden", "Delta", "Epsilon"}));
  EXPECT_EQ(hiddenTable->getRowCount(), 0);
  EXPECT_EQ(shown(), (Strings{"Alpha", "Fixed", "Beta", "Gamma", "Hidden", "Delta", "Epsilon"}));

  // With "Hidden" now in row 3, these rows are Alpha, Gamma and Epsilon.
  select(shownTable, {0, 2, 5});
  press(UCustomSettingsDlgController::kHideItems);
  EXPECT_EQ(titles(shownTable), (Strings{"Beta", "Hidden", "Delta"}));
  EXPECT_EQ(titles(hiddenTable), (Strings{"Alpha", "Gamma", "Epsilon"}));
  EXPECT_EQ(shown(), (Strings{"Fixed", "Beta", "Hidden", "Delta"}));
  EXPECT_TRUE(selected(shownTable).empty());
  // Nothing selected: nothing changes.
  press(UCustomSettingsDlgController::kShowItems);
  // This also shows that items just hidden arrive unselected in the hidden table; otherwise Show
  // would have taken them back.
  EXPECT_EQ(hiddenTable->getRowCount(), 3);
  // A state restored into the settings (a preset) reaches the tables.
  settings->handleMenuCommand(UCustomViewSettings::kShowAll);
  // storePreset() hands over a reference, which is dropped once the state is restored.
  CmObject* preset = settings->storePreset();
  ASSERT_TRUE(settings->restorePreset(preset));
  preset->dropReference();
  EXPECT_EQ(hiddenTable->getRowCount(), 0) << "a restored state is signalled";
}

TEST_F(SetupControllerTest, ThePresetControllerStoresAndRecallsTheSettings) {
  build();
  IController* presets = dialog->getController("Preset");
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(dialog->getController("Preset"), presets) << "made once";
  EXPECT_EQ(dialog->getController("Other"), nullptr);
  // getController() gives the interface; the concrete controller is reached through its object,
  // with an unchecked cast.
  auto* presetController = static_cast<UPresetController*>(presets->getObject());
  UPresetListValue* value = presetController->getPresetValue();
  ASSERT_NE(value, nullptr);
  FPresetList* list = value->getList();
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->getName().text(), "csSetup");
  // A preset of a state with Alpha hidden, recalled after Alpha is shown again.
  struct Namer : IPresetNameProvider {
    bool providePresetName(CmObject*, FString& name) override {
      name = "Without Alpha";
      return true;
    }
  } namer;
  value->setNameProvider(&namer);
  settings->findItem("sA")->setHidden(true);
  ASSERT_TRUE(value->storePreset("Without Alpha"));
  ASSERT_EQ(list->countPresets(), 1);
  EXPECT_TRUE(list->getPresetObject(0)->isTypeOf("FAttributes"));
  settings->handleMenuCommand(UCustomViewSettings::kShowAll);
  EXPECT_FALSE(settings->findItem("sA")->isHidden());
  // The value is an index into the preset list, and setting it recalls that preset.
  value->setValue(0);
  EXPECT_TRUE(settings->findItem("sA")->isHidden());
  // "Hidden" is back as well: it was hidden when the preset was stored, and "Show All" had shown
  // it in between.
  EXPECT_EQ(titles(dialog->getTable(1)), (Strings{"Alpha", "Hidden"}));

  // Settings without a name have no presets.
  auto* unnamed = new UCustomViewSettings("", "Unnamed");
  auto* other = new UCustomSettingsDlgController(UCustomViewSettings::kSetupTemplate, unnamed);
  EXPECT_EQ(other->getController("Preset"), nullptr);
  other->dropReference();
  unnamed->dropReference();
}

TEST_F(SetupControllerTest, TheContextMenuListsTwentyOnePresetsAndTheSetupEntry) {
  FPresetList* list = FPresetPool::global().findList("csSetup", kPoolPresetList);
  ASSERT_NE(list, nullptr);
  // One preset more than the menu lists, to reach its limit. Those with an odd number have Alpha
  // hidden, so Alpha's state later tells which preset was restored.
  for (int32 i = 0; i < 22; ++i) {
    settings->findItem("sA")->setHidden(i % 2 == 1);
    ASSERT_GE(
        list->addPreset(settings->storePreset(), ("Preset " + std::to_string(i)).c_str(), true, -1),
        0);
  }
  // Alpha starts shown, so that restoring an odd preset makes a visible difference.
  settings->handleMenuCommand(UCustomViewSettings::kShowAll);
  UMenu* menu = settings->createContextMenu();
  ASSERT_NE(menu, nullptr);
  Strings entries;
  std::vector<int32> tags;
  for (int32 i = 0; i < menu->countItems(); ++i) {
    UMenuItem* item = menu->getItem(i);
    entries.push_back(item->isSeparator() ? "-" : item->getTitle().text());
    tags.push_back(item->getTag());
  }
  menu->dropReference();
  // Six items, "Show All", "Default", then the presets and "Setup...".
  const size_t first = 6 + 1 + 2 + 1;
  // The presets start at 6 items + separator + 2 entries + separator = 10. With 21 presets, a
  // separator and "Setup..." the menu has 33 entries.
  ASSERT_EQ(entries.size(), first + 21 + 2);
  EXPECT_EQ(entries[first - 1], "-");
  for (int32 i = 0; i < 21; ++i) {
    EXPECT_EQ(entries[first + i], "Preset " + std::to_string(i));
    // A preset's tag is 2002 plus its index, so the last one listed has 2022 and "Setup..." takes
    // the next number.
    EXPECT_EQ(tags[first + i], 2002 + i);
  }
  EXPECT_EQ(entries[first + 21], "-");
  EXPECT_EQ(entries[first + 22], "Setup...");
  EXPECT_EQ(tags[first + 22], 2023);

  // The second preset (Alpha hidden) is restored by its entry; an id past the list does
  // nothing.
  settings->handleMenuCommand(2003);
  // Tag 2003 is index 1, an odd preset. "Hidden" is missing below too, since the presets were
  // stored before "Show All".
  EXPECT_TRUE(settings->findItem("sA")->isHidden());
  EXPECT_EQ(shown(), (Strings{"Fixed", "Beta", "Gamma", "Delta", "Epsilon"}));
  settings->handleMenuCommand(2002);
  EXPECT_FALSE(settings->findItem("sA")->isHidden());
  (void)list->removePreset(1);
  // Removes from the end, so the indexes still to come stay valid, until only preset 0 is left and
  // tag 2003 points past the list.
  for (int32 i = list->countPresets(); i > 1; --i) (void)list->removePreset(i - 1);
  settings->handleMenuCommand(2003);
  EXPECT_FALSE(settings->findItem("sA")->isHidden());

  // Without the services (below this area) neither presets nor "Setup..." are offered.
  ICustomViewServices* services = UCustomViewSettings::getServices();
  ASSERT_NE(services, nullptr) << "installed at start-up";
  // The services are shared by the whole process and must be put back below. The checks in between
  // are EXPECTs, so a failed one does not skip that.
  UCustomViewSettings::setServices(nullptr);
  menu = settings->createContextMenu();
  // The separator in front of the presets goes along with them: 9 entries, not 10.
  EXPECT_EQ(menu->countItems(), 6 + 1 + 2);
  menu->dropReference();
  UCustomViewSettings::setServices(services);
}

TEST_F(SetupControllerTest, WithoutTheTemplateTheMenuHasNoSetupEntry) {
  UIWizard bare;
  ASSERT_TRUE(bare.addDescriptionText(R"(<resources>
  <customsettings name="csBare"><customitem name="bA" title="A"/></customsettings>
</resources><templates><template name="bA" size="0,0,10,10"/></templates>)"));
  // The current wizard is global and bare is local, so the saved one is put back at the end, after
  // the settings made from bare are dropped.
  UIWizard* saved = UIWizard::setCurrent(&bare);
  UCustomViewSettings* s = UCustomViewSettings::create(bare.getDescription(), "csBare");
  ASSERT_NE(s, nullptr);
  UMenu* menu = s->createContextMenu();
  ASSERT_NE(menu, nullptr);
  for (int32 i = 0; i < menu->countItems(); ++i)
    EXPECT_NE(menu->getItem(i)->getTag(), UCustomViewSettings::kSetup);
  // One item, a separator, "Show All" and "Default".
  EXPECT_EQ(menu->countItems(), 4);
  menu->dropReference();
  s->dropReference();
  UIWizard::setCurrent(saved);
}
} // namespace
