// The colour theme panel on the test display: its layout by the scheme's metrics, the item
// table's swatches, names and adding row read back from the screen, and, with real input,
// the colour selector that recolours the interface live, renaming and removing items, adding
// one from the scheme's colour names, the preset chooser and the Close button; the theme menu
// and the manager's menu commands. Screenshots with QXM_SCREENSHOTS.
#include "DialogDriver.h"
#include "FAttributes.h"
#include "FMessage.h"
#include "FPreset.h"
#include "ISkinDependent.h"
#include "PopupListLooks.h"
#include "ScreenshotSupport.h"
#include "UColorSelectorDialog.h"
#include "UColorTheme.h"
#include "UColorThemePanel.h"
#include "USecondsValue.h"
#include "UColumnList.h"
#include "UComboBox.h"
#include "UDesktop.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "UMenu.h"
#include "UModalDialog.h"
#include "UPopupSelector.h"
#include "UPresetControls.h"
#include "UPresetListValue.h"
#include "UScheme.h"
#include "UTimer.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using controltest::DialogDriver;
using controltest::findView;
using Step = DialogDriver::Step;
// Both colours are written as 0xRRGGBB, the form rgbOf() returns and the pixel helpers are
// compared with. The selector test types the first one as the text "#2080C0", so the two must
// change together.
constexpr uint32 kThemeBlue = 0x2080C0, kRust = 0xC04020;

UColorThemeManager& manager() { return UColorThemeManager::get(); }

// Packs the three 8-bit channels into one number with red on top: red 0x20, green 0x80 and blue
// 0xC0 give 0x200000 | 0x8000 | 0xC0 = 0x2080C0. Whatever else the colour holds is left out of the
// comparison.
uint32 rgbOf(const UColor& c) {
  return static_cast<uint32>(c.red8()) << 16 | static_cast<uint32>(c.green8()) << 8 | c.blue8();
}

// Counts over all windows of the desktop, since findOpen() hands back a single panel and could not
// show that a second one was opened.
int32 countPanels() {
  int32 n = 0;
  for (UWindow* w : UDesktop::get().getWindows()) n += w->isTypeOf("UColorThemePanel") ? 1 : 0;
  return n;
}

// Fixture for the theme panel. SetUp gives each test an empty theme named after it and the preset
// list that goes with it. The helpers either act at once, like addItem() and open(), or return a
// Step for play() to run later, while a modal dialog may be holding the test's own code.
class ThemePanelTest : public controltest::InitializedDialogTest {
protected:
  // The base class goes first. The theme has to be the current one before its preset list is
  // fetched, and the dependents are counted last, before a test opens a panel.
  void SetUp() override {
    controltest::InitializedDialogTest::SetUp();
    // Applied themes write into the default scheme, which is shared between tests, so each test
    // starts from the default colours and TearDown puts them back.
    UScheme::getDefault()->resetToDefaults();
    // A theme (and so a preset list) of each test's own: the pool keeps its lists.
    themeName =
        std::string("Panel") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A theme of this name may be left from an earlier run of the same test in this process.
    // Removing it before selecting makes the test start without items.
    manager().removeTheme(themeName.c_str());
    manager().selectTheme(themeName.c_str());
    theme = manager().getCurrentTheme();
    ASSERT_STREQ(theme->getName().text(), themeName.c_str());
    presets = ColorThemePresetList(*theme);
    ASSERT_NE(presets, nullptr);
    // The list can come back from the pool with presets in it, which would shift the menu tags and
    // counts the tests expect.
    clearPresets();
    // The number of dependents without a panel. Tests expect this value plus one while a panel is
    // open and exactly this value after it has closed.
    dependents = manager().countDependents();
  }
  // The panel goes before the theme it shows. The short run of the loop lets the closing be worked
  // off before the presets and the theme are taken away.
  void TearDown() override {
    if (UColorThemePanel* open = UColorThemePanel::findOpen()) open->close();
    windowtest::runLoopFor(30);
    clearPresets();
    manager().removeTheme(themeName.c_str());
    // Selected by one case of the closing test only, but removed here after every test so that it
    // is not carried into the next.
    manager().removeTheme("OtherTheme");
    UScheme::getDefault()->resetToDefaults();
    controltest::InitializedDialogTest::TearDown();
  }
  // Removes at position 0 until nothing is left, because the remaining presets move down after
  // each removal. The sub-list "More" is emptied too but stays in the list itself.
  void clearPresets() {
    while (presets->countPresets() > 0) presets->removePreset(0);
    if (FPresetList* sub = presets->findSubList("More"))
      while (sub->countPresets() > 0) sub->removePreset(0);
  }
  // Finds the item or, through the second argument, creates it. The colour is set on the theme
  // alone: neither the scheme nor an open panel's table follows until the theme is applied.
  UColorThemeItem* addItem(const char* name, uint32 rgb) {
    UColorThemeItem* item = theme->findItem(name, true);
    item->setColor(UColor(static_cast<int32>(rgb)));
    return item;
  }
  // A preset of the theme as it is now (its attributes, made through the manager's storage).
  void storePreset(FPresetList* list, const char* name) {
    // The object holds the theme's state at this moment. A test can therefore recolour one item
    // between two calls and get two different presets, as the menu command test does with blue and
    // rust.
    CmObject* object = manager().getPresetStorage()->createPresetObject(theme);
    ASSERT_NE(object, nullptr);
    // Position -1 appends, so presets are numbered in the order they are stored: "Warm" then
    // "Dark" become 0 and 1.
    list->addPreset(object, name, true, -1);
  }
  // Opens the panel through the manager's menu command and waits until it is painted.
  UColorThemePanel* open() {
    // The same message a menu item sends, so the panel is opened by the manager's own command
    // handling and not by constructing it here.
    FMessage command(static_cast<uint32>(UMenuItem::kMenuCommand));
    command.setInt("Tag", UColorThemeManager::kEditThemeCommand);
    EXPECT_EQ(manager().handleMessage(command), 1);
    UColorThemePanel* panel = UColorThemePanel::findOpen();
    // A null result is left to the caller, which has to assert on it before using the panel.
    if (!panel) return nullptr;
    // Reading pixels and clicking cells need a painted window, and painting happens only while the
    // loop runs.
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return (panel->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(panel);
    return panel;
  }
  // Looked up anew on each call and not kept, because steps run later, when the panel may have
  // closed. Null means that no panel is open or that it has no view.
  static UMatrixView* table() {
    UColorThemePanel* panel = UColorThemePanel::findOpen();
    return panel && panel->getThemeView() ? panel->getThemeView()->getTable() : nullptr;
  }
  // The screen point inside the cell of the open panel's table.
  static bool cellPoint(int32 column, int32 row, UPoint& p) {
    // Fails without touching p if there is no open table or no such cell, which lets a click step
    // try again instead of clicking somewhere else.
    UMatrixView* t = table();
    UMatrixClient* client = t ? t->getMatrixClient() : nullptr;
    URect cell;
    if (!client || !t->getCellRect(column, row, cell)) return false;
    // The swatch column is hit in its middle. The name column is as wide as the rest of the table,
    // so the point there lies 30 pixels from its left edge, near the start of the name.
    p = UPoint(column == 0 ? (cell.left + cell.right) / 2 : cell.left + 30,
               (cell.top + cell.bottom) / 2);
    // Cell rectangles are in the coordinates of the matrix client, which is what has to convert
    // them to the screen.
    client->localToScreen(p);
    return true;
  }
  // A pixel of the cell's middle (the swatch) in the panel's client area.
  static uint32 swatchPixel(int32 row) {
    UPoint p;
    // No 0xRRGGBB colour equals this value, so a wait for a swatch colour simply goes on while the
    // cell does not exist.
    if (!cellPoint(0, row, p)) return 0xFFFFFFFF;
    UColorThemePanel* panel = UColorThemePanel::findOpen();
    UPoint origin(0, 0);
    panel->localToScreen(origin);
    // The cell's point is on the screen but the pixel is read relative to the panel, so the
    // panel's origin is taken off: a point at 150 in a panel that starts at 120 is read at 30.
    return windowtest::clientPixel(panel, p.h - origin.h, p.v - origin.v);
  }
  static Step clickCell(int32 column, int32 row) {
    // Column and row are captured by value, since the step runs after this function has returned.
    // Returning false makes the driver try the step again.
    return [column, row] {
      UPoint p;
      if (!cellPoint(column, row, p)) return false;
      windowtest::click(p.h, p.v);
      return true;
    };
  }
  // A click on the shown dialog's button of the title.
  static Step clickButton(const char* title) {
    // The title is copied because the step outlives the call. The inner lambda may hold the copy
    // by reference, as it is used only during the search.
    const std::string t = title;
    return DialogDriver::clickView([t](UWindow* w) {
      return findView(w, [&t](UView* v) {
        // The whole title has to match, and the view has to be a control, so other views showing
        // the same text are passed over.
        return v->isTypeOf("UControl") && v->titleString().compare(t.c_str(), 0) == 0;
      });
    });
  }
  // Finds the button by its tag where the title does not matter; the tests use -1 to cancel a
  // prompt.
  static Step clickTag(int32 tag) {
    return DialogDriver::clickView(
        [tag](UWindow* w) { return UModalDialog::findControlWithTag(w, tag); });
  }
  // Sends all characters in one step and does not look for a dialog, so a waitForDialog() step or
  // one that needs the dialog has to come before it.
  static Step type(const std::string& text) {
    return [text] {
      for (char c : text) windowtest::typeKey(c);
      return true;
    };
  }
  // Empties the shown prompt's field: End, then as many BackSpaces as it has characters.
  static Step erase(int32 count) {
    // The count has to cover the text in the field at that moment: 2 for "ab", and 4 once it has
    // been renamed to "glow".
    return [count] {
      if (!DialogDriver::shownDialog()) return false;
      windowtest::pressKey("End");
      for (int32 i = 0; i < count; ++i) windowtest::pressKey("BackSpace");
      return true;
    };
  }
  // Gives the condition back unchanged. The name marks a step that only waits, since a step
  // returning false is repeated until it returns true.
  static Step until(std::function<bool()> done) { return done; }
  static Step shot(const char* name) {
    const std::string n = name;
    return [n] {
      UWindow* w = DialogDriver::shownDialog();
      if (!w) return false;
      windowtest::screenshot(w, n);
      return true;
    };
  }
  // Closes what the steps left open once their time is up (a guard against hangs only: a
  // step that cannot be played would otherwise leave the test in a modal loop for good).
  class Guard : public CmObject {
  public:
    // The timer calls handleMessage() from whichever loop is running, including that of a modal
    // dialog, where the time limit in play() may not be looked at.
    Guard() : start_(UController::getMilliseconds()) {
      timer_ = UController::get().addTimer(this, 0, 200);
    }
    // The guard lives on the stack of play(), so the timer must not go on calling it after that.
    ~Guard() override { UController::get().removeTimer(timer_); }
    int32 handleMessage(FMessage&) override {
      // The limit of 20 seconds lies below the 25 seconds of play(), so the guard clears the
      // screen before play() gives up waiting.
      if (UController::getMilliseconds() - start_ < 20000) return 1;
      fired = true;
      // One thing is closed per call. A drop-down list goes first, and the dialog under it follows
      // on a later call, so nested windows are taken down from the top.
      if (UPopupSelector::isOpen())
        windowtest::pressKey("Escape");
      else if (UWindow* modal = UController::get().getFrontModalWindow())
        (void)modal->close();
      return 1;
    }

    // Stays set once the time is up. Closing the windows may let the remaining steps pass, and
    // play() has to fail even then.
    bool fired = false;

  private:
    uint32 start_;
    UTimer* timer_ = nullptr;
  };
  // Plays the steps while the loop runs until they are done (or the time-out guard).
  static bool play(std::vector<Step> steps) {
    // Constructed before the driver and therefore destroyed after it, so the guard watches for as
    // long as steps can be played.
    Guard guard;
    DialogDriver driver(std::move(steps));
    driver.start();
    // A step that opens a modal dialog can hold this call inside the dialog's loop, so the later
    // steps of the same list have to close that dialog again.
    const bool done = windowtest::runLoopUntil([&] { return driver.finished(); }, 25000);
    driver.stop();
    EXPECT_FALSE(guard.fired) << "step " << driver.done()
                              << " was not played: the guard closed what was open";
    // Finished steps alone are not enough: they may have been completed only because the guard
    // closed a window.
    return done && !guard.fired;
  }

  std::string themeName;
  // Belongs to the manager and goes with removeTheme(). A test that selects a theme again has to
  // fetch this pointer again too.
  UColorTheme* theme = nullptr;
  FPresetList* presets = nullptr;
  int32 dependents = 0;
};

// Builds the menu once without presets and once with them. Presets carry their flat index as tag,
// counting through the top list first and then through the sub-list.
TEST_F(ThemePanelTest, TheThemeMenuOffersEditingThenTheCurrentThemesPresets) {
  struct Entry {
    std::string title;
    int32 tag;
    bool separator, sub;
  };
  // Copies what is compared into plain values, so that they can still be read after the menu is
  // released, and checks the target and check mark of each command on the way.
  auto entries = [](UMenu* menu) {
    std::vector<Entry> out;
    for (int32 i = 0; i < menu->countItems(); ++i) {
      UMenuItem* item = menu->getItem(i);
      out.push_back({item->getTitle().text(), item->getTag(), item->isSeparator(),
                     item->getSubMenu() != nullptr});
      // Separators and entries that open a sub-menu are left out, as they send no command of their
      // own.
      if (!item->isSeparator() && !item->getSubMenu()) {
        EXPECT_EQ(item->getTarget(), &manager()) << item->getTitle().text();
        EXPECT_FALSE(item->isChecked()) << item->getTitle().text();
      }
    }
    return out;
  };
  UMenu* plain = manager().buildThemeMenu();
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(plain->getTitle().text(), "Color Theme");
  std::vector<Entry> got = entries(plain);
  ASSERT_EQ(got.size(), 1u) << "no presets: no separator";
  EXPECT_EQ(got[0].title, "Edit Theme...");
  EXPECT_EQ(got[0].tag, 10000);
  // The caller owns the menu it had built and releases it; the manager builds a new one on each
  // call.
  plain->dropReference();

  addItem("Accent", kThemeBlue);
  storePreset(presets, "Warm");
  storePreset(presets, "Dark");
  storePreset(presets->newSubList("More"), "Cold");
  UMenu* full = manager().buildThemeMenu();
  ASSERT_NE(full, nullptr);
  got = entries(full);
  // Editing, a separator, "More", "Warm" and "Dark". The sub-list stands before the top presets
  // although it was made after them.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].title, "Edit Theme...");
  EXPECT_TRUE(got[1].separator);
  EXPECT_TRUE(got[2].sub);
  EXPECT_EQ(got[2].title, "More");
  EXPECT_EQ(got[3].title, "Warm");
  EXPECT_EQ(got[3].tag, 0);
  EXPECT_EQ(got[4].title, "Dark");
  EXPECT_EQ(got[4].tag, 1);
  std::vector<Entry> sub = entries(full->getItem(2)->getSubMenu());
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].title, "Cold");
  // "Warm" and "Dark" have 0 and 1, so the first preset of the sub-list gets 2.
  EXPECT_EQ(sub[0].tag, 2) << "numbered on after the top list's presets";
  full->dropReference();
}

TEST_F(ThemePanelTest, MenuCommandsOpenOnePanelAndRestoreTheChosenPreset) {
  UColorThemeItem* face = addItem("scheme.buttonface", kThemeBlue);
  storePreset(presets, "Blue");
  face->setColor(UColor(static_cast<int32>(kRust)));
  storePreset(presets->newSubList("More"), "Rust");
  // A colour that neither preset holds, so that restoring the first one makes a visible change.
  face->setColor(UColor(0));

  UMenu* menu = manager().buildThemeMenu();
  ASSERT_NE(menu, nullptr);
  // "Edit Theme..." opens the panel; a second time brings the same one to the front.
  ASSERT_TRUE(menu->getItem(0)->execute());
  UColorThemePanel* panel = UColorThemePanel::findOpen();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return panel->isVisible(); }));
  ASSERT_TRUE(menu->getItem(0)->execute());
  EXPECT_EQ(UColorThemePanel::findOpen(), panel);
  EXPECT_EQ(countPanels(), 1);

  const int32 buttonFace = UScheme::colorIndexOf("buttonface");
  // The cases build on one another: the last one expects the rust colour that the second has
  // restored. With one preset in the top list, tag 0 is "Blue" and tag 1 is "Rust" in the
  // sub-list.
  struct Case {
    const char* name;
    int32 tag;
    uint32 rgb;
  } const cases[] = {{"a preset of the top list", 0, kThemeBlue},
                     {"a preset of the sub-list", 1, kRust},
                     {"a tag of no preset changes nothing", 57, kRust}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMessage command(static_cast<uint32>(UMenuItem::kMenuCommand));
    command.setInt("Tag", c.tag);
    // The result is 1 for tag 57 as well: the menu command counts as handled even if no preset has
    // that number. Only a message of another kind gives 0.
    EXPECT_EQ(manager().handleMessage(command), 1);
    EXPECT_EQ(rgbOf(theme->itemColor("scheme.buttonface")), c.rgb);
    // The theme's item and the default scheme are compared separately, because choosing a preset
    // has to change the theme and also apply it.
    EXPECT_EQ(rgbOf(UScheme::getDefault()->getColor(buttonFace)), c.rgb) << "applied";
  }
  FMessage other("somethingElse");
  EXPECT_EQ(manager().handleMessage(other), 0);
  // The storage refuses what is no theme.
  FAttributes notATheme;
  EXPECT_EQ(manager().getPresetStorage()->createPresetObject(&notATheme), nullptr);
  menu->dropReference();
}

TEST_F(ThemePanelTest, ThePanelIsLaidOutByTheSchemesMetrics) {
  UColorThemeItem* item = addItem("Accent", kThemeBlue);
  (void)item;
  UColorThemePanel* panel = open();
  ASSERT_NE(panel, nullptr);
  UScheme* scheme = panel->getScheme();
  // Margins and button sizes are read from the scheme, so the expected frames follow it. The
  // window size, the 60 pixels below the table and the 20 pixels of the swatch column are fixed.
  const int32 m = scheme->getMetric(UScheme::metricIndexOf("margin"));
  const int32 bw = scheme->getMetric(UScheme::metricIndexOf("buttonwidth"));
  const int32 bh = scheme->getMetric(UScheme::metricIndexOf("buttonheight"));
  EXPECT_STREQ(panel->getClassName(), "UColorThemePanel");
  EXPECT_STREQ(panel->titleString().text(), "Color Theme");
  // Masking first asks that all of these bits are set and leaves the others open.
  EXPECT_EQ(panel->getStyleFlags() & 0x30D3u, 0x30D3u);
  EXPECT_EQ(panel->getWidth(), 400);
  EXPECT_EQ(panel->getHeight(), 300);
  URect limits;
  panel->getSizeLimits(limits);
  // The opening size is also the smallest one; the largest 32-bit value leaves growth without a
  // practical limit.
  EXPECT_EQ(limits, URect(400, 300, 0x7FFFFFFF, 0x7FFFFFFF));

  UColorThemeView* view = panel->getThemeView();
  ASSERT_NE(view, nullptr);
  // The view leaves room for the button and two margins. With a margin of 10 and a button height
  // of 20 it would end at 300 - 20 - 10 - 10 = 260, the button would run from 270 to 290, and 10
  // pixels would stay free below.
  const URect viewFrame(m, m, 400 - m, 300 - bh - m - m);
  EXPECT_EQ(view->getFrame(), viewFrame);
  EXPECT_EQ(view->getAttachment(), 0xF00u);
  UView* close = panel->getCloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_STREQ(close->titleString().text(), "Close");
  EXPECT_EQ(close->getFrame(), URect(viewFrame.right - bw, viewFrame.bottom + m, viewFrame.right,
                                     viewFrame.bottom + m + bh));
  EXPECT_EQ(close->getAttachment(), 0xC00u);

  const int32 w = viewFrame.getWidth(), h = viewFrame.getHeight();
  UMatrixView* t = view->getTable();
  ASSERT_NE(t, nullptr);
  // In the view's own coordinates, so it starts at 0. The 60 pixels left at the bottom hold the
  // preset chooser, which begins one margin below the table.
  EXPECT_EQ(t->getFrame(), URect(0, 0, w, h - 60));
  EXPECT_EQ(t->getStyle() & 0xC01Au, 0xC01Au);
  EXPECT_EQ(t->getAttachment(), 0xF00u);
  EXPECT_STREQ(t->getMatrixDef()->getClassName(), "UMatrixDef");
  UColumnList* columns = t->getColumnList();
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->getCount(), 2);
  int32 left = 0, right = 0;
  EXPECT_TRUE(columns->getColumnBounds(0, left, right));
  EXPECT_EQ(right - left, 20);
  EXPECT_TRUE(columns->getColumnBounds(1, left, right));
  // The two columns fill the table exactly: with a margin of 10 the view is 380 wide, which leaves
  // 360 for the names beside the 20 of the swatches.
  EXPECT_EQ(right - left, w - 20);
  EXPECT_EQ(t->getRowCount(), 2) << "the item and the adding row";
  UView* chooser = view->getPresetView();
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->isTypeOf("UPresetView"));
  EXPECT_EQ(chooser->getFrame().left, 0);
  EXPECT_EQ(chooser->getFrame().top, h - 60 + m);
  EXPECT_EQ(chooser->getAttachment(), 0x800u);
  wmshots::settledScreenshot(panel, "color_theme_panel");
}

TEST_F(ThemePanelTest, TheTableShowsSwatchesNamesAndTheAddingRow) {
  addItem("scheme.buttonface", kThemeBlue);
  addItem("Accent", kRust);
  UColorThemePanel* panel = open();
  ASSERT_NE(panel, nullptr);
  // Waits because the cells are painted while the loop runs. The second swatch is then read
  // directly.
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return swatchPixel(0) == kThemeBlue; }));
  EXPECT_EQ(swatchPixel(1), kRust);
  // The names and the adding row's grey "<Add Item...>" in the name column.
  auto columnHas = [&](int32 row, const std::function<bool(uint32)>& wanted) {
    // Scans 120 pixels from the left edge of the name cell over the row's height. A single
    // matching pixel is enough, so the test does not depend on the exact shape or place of the
    // letters.
    UMatrixView* t = table();
    URect cell;
    if (!t->getCellRect(1, row, cell)) return false;
    UPoint origin(cell.left, cell.top);
    t->getMatrixClient()->localToScreen(origin);
    UPoint window(0, 0);
    panel->localToScreen(window);
    const int32 left = origin.h - window.h, top = origin.v - window.v;
    for (uint32 p :
         windowtest::clientArea(panel, URect(left, top, left + 120, top + cell.getHeight())))
      if (wanted(p)) return true;
    return false;
  };
  EXPECT_TRUE(columnHas(0, [](uint32 p) { return p == 0x000000; })) << "the name in black";
  EXPECT_TRUE(columnHas(2, [](uint32 p) { return p == 0xA0A0A0; })) << "the adding row in grey";
  // Finding grey alone would not exclude black text beside it. Rows 0 and 1 are the items, so row
  // 2 is the adding row.
  EXPECT_FALSE(columnHas(2, [](uint32 p) { return p == 0x000000; }));
  wmshots::settledScreenshot(panel, "color_theme_table");
}

TEST_F(ThemePanelTest, TheSwatchsColourSelectorRecoloursTheInterfaceLive) {
  UColorThemeItem* face = addItem("scheme.buttonface", kRust);
  UColorThemePanel* panel = open();
  ASSERT_NE(panel, nullptr);
  UMatrixView* t = table();
  auto* def = static_cast<UThemeMatrixDef*>(t->getMatrixDef());
  const int32 buttonFace = UScheme::colorIndexOf("buttonface");
  // Noted by the steps while the selector is open and checked only after play() has returned, so a
  // wrong value does not end the test with a modal dialog on the screen.
  bool editing = false, liveItem = false, liveScheme = false, startedWithItem = false;
  const bool played =
      play({clickCell(0, 0), DialogDriver::waitForDialog(),
            [&] {
              auto* d = static_cast<UColorSelectorDialog*>(
                  CmObjectCast("UColorSelectorDialog", DialogDriver::shownDialog()));
              // Another dialog or none makes the step repeat, so the cast pointer is used only
              // when the selector is really in front.
              if (!d) return false;
              startedWithItem = rgbOf(d->currentColor()) == kRust;
              editing = def->getEditItem() == face;
              d->getText()->setTextNotifying("#2080C0");
              windowtest::screenshot(d, "color_theme_selector");
              return true;
            },
            clickButton("Apply"), until([&] {
              // Apply: the item and the scheme change while the selector is open (it covers the
              // panel, whose swatch is read once it has gone).
              liveItem = rgbOf(theme->itemColor("scheme.buttonface")) == kThemeBlue;
              liveScheme = rgbOf(UScheme::getDefault()->getColor(buttonFace)) == kThemeBlue;
              // The dialog has to be shown still, which tells Apply from OK: it changes the
              // colours without closing the selector.
              return liveItem && liveScheme && DialogDriver::shownDialog() != nullptr;
            }),
            clickButton("OK"), until([] { return !DialogDriver::shownDialog(); })});
  EXPECT_TRUE(played);
  EXPECT_TRUE(startedWithItem) << "the selector starts with the item's colour";
  EXPECT_TRUE(editing) << "the definition knows the edited item while the selector runs";
  EXPECT_TRUE(liveItem);
  EXPECT_TRUE(liveScheme);
  EXPECT_EQ(rgbOf(theme->itemColor("scheme.buttonface")), kThemeBlue);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return swatchPixel(0) == kThemeBlue; }));
  // The edited item is known only while the selector runs; it has to be cleared once the dialog
  // has gone.
  EXPECT_EQ(def->getEditItem(), nullptr);
  wmshots::settledScreenshot(panel, "color_theme_recoloured");
}

TEST_F(ThemePanelTest, TheNameColumnRenamesAndRemovesItems) {
  // Items keep the order in which they are added, so "ab" is row 0 and "cd" row 1 in the steps
  // below.
  addItem("ab", kThemeBlue);
  addItem("cd", kRust);
  UColorThemePanel* panel = open();
  ASSERT_NE(panel, nullptr);
  std::string title;
  ASSERT_TRUE(play({clickCell(1, 0), DialogDriver::waitForDialog(),
                    [&] {
                      // Read while the prompt is open and compared later, since the dialog has
                      // gone by the time play() returns.
                      title = DialogDriver::shownDialog()->titleString().text();
                      return true;
                    },
                    shot("color_theme_rename"), erase(2), type("glow"), DialogDriver::key("Return"),
                    until([&] { return !DialogDriver::shownDialog(); })}));
  EXPECT_EQ(title, "Rename Item");
  ASSERT_EQ(theme->countItems(), 2);
  EXPECT_STREQ(theme->itemAt(0)->name.text(), "glow");
  EXPECT_EQ(rgbOf(theme->itemColor("glow")), kThemeBlue) << "the colour stays";

  // Cancelled: nothing changes.
  ASSERT_TRUE(play({clickCell(1, 1), DialogDriver::waitForDialog(), erase(2), clickTag(-1),
                    until([&] { return !DialogDriver::shownDialog(); })}));
  EXPECT_STREQ(theme->itemAt(1)->name.text(), "cd");

  // An empty name removes the item; the last row stays the adding row.
  ASSERT_TRUE(
      play({clickCell(1, 0), DialogDriver::waitForDialog(), erase(4), DialogDriver::key("Return"),
            until([&] { return !DialogDriver::shownDialog(); })}));
  ASSERT_EQ(theme->countItems(), 1);
  // "cd" has moved from position 1 to 0, so row 0 must now show its rust swatch as well.
  EXPECT_STREQ(theme->itemAt(0)->name.text(), "cd");
  EXPECT_EQ(table()->getRowCount(), 2);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return swatchPixel(0) == kRust; }));
}

TEST_F(ThemePanelTest, TheAddingRowOffersTheSchemesColourNames) {
  addItem("Accent", kThemeBlue);
  UColorThemePanel* panel = open();
  ASSERT_NE(panel, nullptr);
  const int32 buttonFace = UScheme::colorIndexOf("buttonface");
  // The new item carries the name of a scheme colour. The button face is remembered to show that
  // adding such an item does not recolour the interface by itself.
  const uint32 faceBefore = rgbOf(UScheme::getDefault()->getColor(buttonFace));
  std::vector<std::string> offered;
  std::string title;
  UComboBox* combo = nullptr;
  // Names count from 0, so index 1 is the second row of the list, the one clicked below.
  const std::string second = std::string("scheme.") + UScheme::colorNameAt(1);
  // Holds the combo box pointer by reference because a later step fills it in. It is usable only
  // while the prompt is open, and until the box is found the text is empty.
  auto fieldText = [&] {
    FString text;
    if (combo && combo->getValue()) combo->getValue()->toString(text);
    return std::string(text.text());
  };
  ASSERT_TRUE(
      play({clickCell(1, 1), DialogDriver::waitForDialog(),
            [&] {
              UWindow* w = DialogDriver::shownDialog();
              title = w->titleString().text();
              combo = static_cast<UComboBox*>(
                  findView(w, [](UView* v) { return v->isTypeOf("UComboBox"); }));
              if (!combo) return false;
              UStringListValue* list = combo->getList();
              // Without a list nothing is collected, and the comparison with 39 names fails after
              // the dialog has closed.
              for (int32 i = 0; list && i < list->countStrings(); ++i)
                offered.push_back(list->getString(i));
              return true;
            },
            shot("color_theme_add"),
            // The arrow drops the names down; a click on the second takes it.
            [&] {
              // Half the arrow's width in from the right edge, which is the middle of the arrow
              // and not the text field.
              UPoint p(combo->getWidth() - UComboBox::kArrowWidth / 2, combo->getHeight() / 2);
              combo->localToScreen(p);
              windowtest::click(p.h, p.v);
              return true;
            },
            until([] {
              UWindow* list = UPopupSelector::getOpenWindow();
              return list && (list->getStateFlags() & UWindow::kPainted) != 0;
            }),
            [n = 0]() mutable { return ++n > 5; },
            [&] {
              UPoint at(0, 0);
              combo->localToScreen(at);
              windowtest::screenshotScreen(URect(at.h - 80, at.v - 40, at.h + 320, at.v + 150),
                                           "color_theme_add_choices");
              // The list hangs below the control, so one and a half rows further down is the
              // middle of the second row: with rows 16 pixels high, 24 pixels below the box.
              UPoint p(10, combo->getHeight() + controltest::popupListRowHeight() * 3 / 2);
              combo->localToScreen(p);
              windowtest::moveMouse(p.h, p.v);
              windowtest::click(p.h, p.v);
              return true;
            },
            until([&] { return !UPopupSelector::isOpen() && fieldText() == second; }),
            DialogDriver::key("Return"), until([] { return !DialogDriver::shownDialog(); })}));
  EXPECT_EQ(title, "Add Item");
  ASSERT_EQ(offered.size(), 39u);
  for (int32 i = 0; i < 39; ++i)
    EXPECT_EQ(offered[i], std::string("scheme.") + UScheme::colorNameAt(i)) << i;
  ASSERT_EQ(theme->countItems(), 2);
  EXPECT_EQ(theme->itemAt(1)->name.text(), second);
  // Two items and the adding row. The adding row moves down with every new item, so the next
  // clicks go to row 2 and then to row 3.
  EXPECT_EQ(table()->getRowCount(), 3);
  EXPECT_EQ(rgbOf(UScheme::getDefault()->getColor(buttonFace)), faceBefore) << "not applied";

  // A typed name is taken as it stands; cancelling adds nothing.
  ASSERT_TRUE(
      play({clickCell(1, 2), DialogDriver::waitForDialog(), type("glow"),
            DialogDriver::key("Return"), until([] { return !DialogDriver::shownDialog(); })}));
  ASSERT_EQ(theme->countItems(), 3);
  EXPECT_STREQ(theme->itemAt(2)->name.text(), "glow");
  ASSERT_TRUE(play({clickCell(1, 3), DialogDriver::waitForDialog(), type("more"), clickTag(-1),
                    until([] { return !DialogDriver::shownDialog(); })}));
  // The prompt was cancelled with "more" typed in, so the count stays at 3 and the adding row
  // stays row 3.
  EXPECT_EQ(theme->countItems(), 3);
  EXPECT_EQ(table()->getRowCount(), 4);
}

TEST_F(ThemePanelTest, ThePresetChooserStoresAndRecallsTheTheme) {
  // The item is named after a scheme colour, so recalling the preset can be checked in the theme,
  // in the scheme and on the screen.
  UColorThemeItem* face = addItem("scheme.buttonface", kThemeBlue);
  UColorThemePanel* panel = open();
  ASSERT_NE(panel, nullptr);
  auto* chooser = static_cast<UPresetView*>(panel->getThemeView()->getPresetView());
  ASSERT_NE(chooser, nullptr);
  UView* store = chooser->getButton(UPresetView::kStoreTag);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(play({[store] {
                      UPoint p(store->getWidth() / 2, store->getHeight() / 2);
                      store->localToScreen(p);
                      windowtest::click(p.h, p.v);
                      return true;
                    },
                    DialogDriver::waitForDialog(), type("blue"), DialogDriver::key("Return"),
                    until([] { return !DialogDriver::shownDialog(); })}));
  ASSERT_EQ(presets->countPresets(), 1);
  EXPECT_STREQ(presets->getPresetName(0), "blue");
  CmObject* stored = presets->getPresetObject(0);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->isTypeOf("FAttributes")) << "a preset holds the theme's attributes";

  // Changes the theme after storing, so that the blue seen below can only come from the preset.
  face->setColor(UColor(static_cast<int32>(kRust)));
  // Selecting position 0 through the chooser's value recalls the preset without a click on the
  // menu.
  panel->getThemeView()->getPresetValue()->setValue(0);
  EXPECT_EQ(rgbOf(theme->itemColor("scheme.buttonface")), kThemeBlue);
  EXPECT_EQ(rgbOf(UScheme::getDefault()->getColor(UScheme::colorIndexOf("buttonface"))),
            kThemeBlue);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return swatchPixel(0) == kThemeBlue; }));
}

TEST_F(ThemePanelTest, TheTableFollowsThemeChangesFromElsewhere) {
  addItem("Accent", kThemeBlue);
  UColorThemePanel* panel = open();
  ASSERT_NE(panel, nullptr);
  addItem("Other", kRust);
  // The item was put into the theme directly, which tells nobody; the table keeps its old rows
  // until the theme is applied.
  EXPECT_EQ(table()->getRowCount(), 2);
  manager().applyTheme(nullptr, nullptr);
  // Checked without running the loop in between, so the rows have to follow during the call
  // itself. Only the painting of the new swatch is waited for.
  EXPECT_EQ(table()->getRowCount(), 3);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return swatchPixel(1) == kRust; }));
}

TEST_F(ThemePanelTest, TheCloseButtonASkinChangeAndAnotherThemeCloseThePanel) {
  // Each case has its own way of closing the panel, and the checks after it are the same for all
  // of them.
  struct Case {
    const char* name;
    std::function<void(UColorThemePanel*)> act;
  } const cases[] = {
      {"the Close button",
       [](UColorThemePanel* panel) {
         UView* close = panel->getCloseButton();
         UPoint p(close->getWidth() / 2, close->getHeight() / 2);
         close->localToScreen(p);
         windowtest::click(p.h, p.v);
       }},
      {"a skin change", [](UColorThemePanel*) { ISkinDependent::notifySkinChanged(); }},
      {"another theme selected", [](UColorThemePanel*) { manager().selectTheme("OtherTheme"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case leaves another theme selected, so each round selects the test's own theme
    // first and fetches the pointer again.
    manager().selectTheme(themeName.c_str());
    theme = manager().getCurrentTheme();
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    c.act(panel);
    // Waits instead of checking at once, because the click on the button is worked off only when
    // the loop runs.
    EXPECT_TRUE(windowtest::runLoopUntil([] { return UColorThemePanel::findOpen() == nullptr; }));
    // A view that stayed registered would be called for later theme changes after its panel had
    // gone.
    EXPECT_EQ(manager().countDependents(), dependents) << "the view leaves the manager";
  }
}

TEST_F(ThemePanelTest, ThePanelOpensAndClosesManyTimes) {
  addItem("Accent", kThemeBlue);
  for (int32 round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    // An open panel adds exactly one dependent. If one were left behind on closing, the count
    // would grow with the rounds and fail here or after the close.
    EXPECT_EQ(manager().countDependents(), dependents + 1);
    // Odd rounds close the panel by calling close(), even ones through the window's close box, so
    // each way is taken six times.
    if (round % 2)
      ASSERT_TRUE(panel->close());
    else
      windowtest::closeBox(panel);
    ASSERT_TRUE(windowtest::runLoopUntil([] { return UColorThemePanel::findOpen() == nullptr; }));
    EXPECT_EQ(manager().countDependents(), dependents);
  }
  // Theme changes after the panels went reach no view.
  manager().applyTheme(nullptr, nullptr);
}
} // namespace
