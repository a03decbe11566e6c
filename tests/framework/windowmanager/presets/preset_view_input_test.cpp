// The preset controls on the test display with real input (xdotool natively, SendInput
// under Wine): the framed preset view in a document window, storing through its "Store"
// button and the name prompt, the overwrite and read-only questions, removing, an invalid
// preset, the menu of a list with sub-lists, and many open and close cycles with the window going first. Each state is saved
// under QXM_SCREENSHOTS.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FAttributes.h"
#include "FNPath.h"
#include "FPreset.h"
#include "FPresetPool.h"
#include "MenuTestSupport.h"
#include "TempFolder.h"
#include "UAlert.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UPresetControls.h"
#include "UPresetListValue.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

using controltest::DialogDriver;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// A live object with one level; equal by level.
class Dial : public CmObject {
public:
  explicit Dial(int32 v = 0) : level(v) {}
  CmObject* clone() const override { return new Dial(level); }
  bool isEqual(const CmObject* other) const override {
    auto* o = dynamic_cast<const Dial*>(other);
    return o && o->level == level;
  }
  int32 level;
};

std::string shown(const UValue* value) {
  FString t;
  value->toString(t);
  return t.text();
}

class PresetViewTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    controltest::DialogTest::SetUp();
    list = new FPresetList("Dials");
    list->addPreset(new Dial(100), "factory", false, -1);
    live = new Dial(1);
    value = new UPresetListValue(live, list, UPresetListValue::kDefaultMode);
    window = new UDocWindow(URect(120, 120, 460, 260), 0, "presets");
    view = new UPresetView(UPoint(10, 10), value, true);
    window->addView(view);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(50);
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    value->dropReference();
    live->dropReference();
    list->dropReference();
    controltest::DialogTest::TearDown();
  }
  // Clicks the view's button and plays the steps in the dialogs it opens.
  bool clickButton(int32 tag, std::vector<DialogDriver::Step> steps) {
    UView* button = view->getButton(tag);
    if (!button) return false;
    DialogDriver driver(std::move(steps));
    driver.start();
    UPoint p(button->getWidth() / 2, button->getHeight() / 2);
    button->localToScreen(p);
    windowtest::click(p.h, p.v);
    const bool done = runLoopUntil([&] { return driver.finished(); }, 20000);
    driver.stop();
    runLoopFor(100);
    return done;
  }
  static std::vector<DialogDriver::Step> typeName(const std::string& name) {
    std::vector<DialogDriver::Step> s{DialogDriver::waitForDialog()};
    // The proposed name goes first.
    for (int i = 0; i < 12; ++i) s.push_back(DialogDriver::key("BackSpace"));
    for (char ch : name)
      s.push_back([ch] {
        windowtest::typeKey(ch);
        return true;
      });
    s.push_back(DialogDriver::key("Return"));
    return s;
  }
  // Waits for the alert (the framework's on Windows, the system's on the Mac) and clicks its
  // button (0 the first).
  static std::vector<DialogDriver::Step> alertButton(int32 index) {
    return {[index] {
      controltest::ShownAlert alert;
      if (!controltest::shownAlert(&alert) || alert.frames[index].isEmpty()) return false;
      const URect& r = alert.frames[index];
      windowtest::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      return true;
    }};
  }
  static std::vector<DialogDriver::Step> join(std::vector<DialogDriver::Step> a,
                                              const std::vector<DialogDriver::Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  FPresetList* list = nullptr;
  Dial* live = nullptr;
  UPresetListValue* value = nullptr;
  UDocWindow* window = nullptr;
  UPresetView* view = nullptr;
};
} // namespace

TEST_F(PresetViewTest, StoreAsksForANameAndSelectsTheNewPreset) {
  windowtest::screenshot(window, "preset_view_start");
  EXPECT_EQ(shown(value), "-");
  live->level = 2;
  ASSERT_TRUE(clickButton(UPresetView::kStoreTag, typeName("warm")));
  ASSERT_EQ(list->countPresets(), 2);
  EXPECT_STREQ(list->getPresetName(1), "warm");
  EXPECT_EQ(value->getValue(), 1);
  EXPECT_EQ(shown(value), "warm");
  windowtest::screenshot(window, "preset_view_stored");

  // The same name again: "Overwrite" keeps the position, "Cancel" stores nothing.
  live->level = 3;
  ASSERT_TRUE(clickButton(UPresetView::kStoreTag, join(typeName("warm"), alertButton(0))));
  ASSERT_EQ(list->countPresets(), 2);
  EXPECT_STREQ(list->getPresetName(1), "warm");
  EXPECT_EQ(static_cast<Dial*>(list->getPresetObject(1))->level, 3);
  live->level = 4;
  ASSERT_TRUE(clickButton(UPresetView::kStoreTag, join(typeName("warm"), alertButton(1))));
  EXPECT_EQ(list->countPresets(), 2);
  EXPECT_EQ(static_cast<Dial*>(list->getPresetObject(1))->level, 3);

  // A fixed preset's name: the read-only question; "OK" asks for a name again.
  ASSERT_TRUE(clickButton(UPresetView::kStoreTag,
                          join(join(typeName("factory"), alertButton(0)), typeName("cool"))));
  ASSERT_EQ(list->countPresets(), 3);
  EXPECT_STREQ(list->getPresetName(2), "cool");
  EXPECT_EQ(shown(value), "cool");

  // "Remove" takes the selected preset away without asking.
  ASSERT_TRUE(clickButton(UPresetView::kRemoveTag, {}));
  EXPECT_EQ(list->countPresets(), 2);
  EXPECT_EQ(value->getValue(), -1);
  windowtest::screenshot(window, "preset_view_removed");
}

TEST_F(PresetViewTest, AnInvalidPresetIsToldAndDeselected) {
  testsupport::TempFolder temp("presetview");
  FNPath folder(temp.text("Broken").c_str(), FPath::kFolder);
  auto* files = new FFilePresetList(folder, "Broken");
  auto* set = new FAttributes;
  set->setInt("Level", 1);
  ASSERT_EQ(files->addPreset(set, "lost", true, -1), 0);
  set->dropReference();
  {
    std::FILE* f = std::fopen(temp.text("Broken/lost.xml").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<BrokenPreset><", f);
    std::fclose(f);
  }
  Dial target(0);
  auto* folderValue = new UPresetListValue(&target, files, UPresetListValue::kAttributesMode);
  bool told = false;
  DialogDriver driver({[&told] {
    controltest::ShownAlert alert;
    if (!controltest::shownAlert(&alert)) return false;
    told = alert.text == "Preset is invalid!" && alert.buttons[0] == "OK";
    windowtest::screenshotScreen(URect(0, 0, 1024, 768), "preset_invalid_alert");
    const URect& r = alert.frames[0];
    windowtest::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
  }});
  driver.start();
  folderValue->setValue(0);
  driver.stop();
  EXPECT_TRUE(told);
  EXPECT_EQ(folderValue->getValue(), -1);
  folderValue->dropReference();
  files->dropReference();
}

TEST_F(PresetViewTest, ManyWindowsOpenAndCloseWithTheValueLivingOn) {
  window->close();
  window = nullptr;
  for (int i = 0; i < 25; ++i) {
    auto* w = new UDocWindow(URect(140, 140, 480, 280), 0, "cycle");
    auto* v = new UPresetView(UPoint(10, 10), value, i % 2 == 0);
    w->addView(v);
    w->show();
    runLoopFor(10);
    if (i == 23) windowtest::screenshot(w, "preset_view_vertical");
    // The window goes first; the value outlives it.
    w->close();
  }
  runLoopFor(50);
  EXPECT_GE(value->getRefCount(), 1);
  EXPECT_EQ(shown(value), "-");
}

TEST_F(PresetViewTest, TheMenuOfAListWithSubListsChoosesFromItsSubMenus) {
  // The menu: the sub-list "More" first, then "factory" and "warm"; flat indexes 0 and 1 are
  // the top list's, 2 and 3 the sub-list's.
  list->addPreset(new Dial(2), "warm", true, -1);
  FPresetList* more = list->newSubList("More");
  more->addPreset(new Dial(5), "deep", true, -1);
  more->addPreset(new Dial(6), "dark", true, -1);
  struct Case {
    const char* name;
    std::vector<int32> path; // menu positions, the sub-menu's entry first
    int32 index;
    const char* shown;
    int32 level;
  };
  const Case cases[] = {
      {"a top entry", {2}, 1, "warm", 2},
      {"an entry of the sub-list", {0, 1}, 3, "More - dark", 6},
  };
  UPresetOptionMenu* menu = view->getMenu();
  ASSERT_NE(menu, nullptr);
  int32 x = 5;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    URect parent, entry;
    // Each case clicks elsewhere on the control, so that two never make a double click
    // (which renames the selected preset).
    x += 12;
    std::vector<DialogDriver::Step> steps{[&] {
      UPoint p(x, menu->getHeight() / 2);
      menu->localToScreen(p);
      windowtest::click(p.h, p.v);
      return true;
    }};
    if (k.path.size() == 2) {
      // Over the sub-menu's entry until the sub-menu is the open one.
      steps.push_back([&] {
        if (!menutest::openItemRect(k.path[0], parent)) return false;
        windowtest::moveMouse((parent.left + parent.right) / 2, (parent.top + parent.bottom) / 2);
        return true;
      });
      steps.push_back(
          [&] { return menutest::openItemRect(0, entry) && entry.left != parent.left; });
    }
    steps.push_back([&] {
      if (!menutest::openItemRect(k.path.back(), entry)) return false;
      if (k.path.size() == 2 && entry.left == parent.left) return false;
      windowtest::screenshotScreen(URect(0, 0, 1024, 768),
                                   std::string("preset_menu_") + std::to_string(k.path.size()));
      menutest::clickIn(entry);
      return true;
    });
    steps.push_back([&] { return !menutest::openItemRect(0, entry); });
    DialogDriver driver(std::move(steps));
    driver.start();
    EXPECT_TRUE(runLoopUntil([&] { return driver.finished(); }, 20000))
        << "steps done: " << driver.done();
    driver.stop();
    runLoopFor(100);
    EXPECT_EQ(value->getValue(), k.index);
    EXPECT_EQ(shown(value), k.shown);
    auto* target = dynamic_cast<Dial*>(value->getTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->level, k.level);
  }
  windowtest::screenshot(window, "preset_view_sub_list_chosen");
}

namespace {
// Renaming asks for the new name; a name that is taken shows the read-only question even
// for a modifiable preset, and "OK" there asks again. A fixed preset is not renamed.
TEST_F(PresetViewTest, RenamingToATakenNameShowsTheReadOnlyQuestionAndAsksAgain) {
  list->addPreset(new Dial(2), "warm", true, -1);
  list->addPreset(new Dial(3), "cool", true, -1);
  value->setValue(1);
  ASSERT_EQ(shown(value), "warm");
  std::string question;
  std::vector<DialogDriver::Step> steps = typeName("cool");
  steps.push_back([&question] {
    controltest::ShownAlert alert;
    if (!controltest::shownAlert(&alert)) return false;
    question = alert.text;
    return true;
  });
  steps = join(join(steps, alertButton(0)), typeName("mild"));
  DialogDriver driver(std::move(steps));
  driver.start();
  EXPECT_TRUE(value->renameSelectedPreset());
  driver.stop();
  EXPECT_TRUE(driver.finished());
  EXPECT_NE(question.find("\"cool\"!"), std::string::npos) << question;
  EXPECT_NE(question.find("It is read only. You can not overwrite it!"), std::string::npos)
      << question;
  EXPECT_STREQ(list->getPresetName(1), "mild");
  EXPECT_STREQ(list->getPresetName(2), "cool");
  EXPECT_TRUE(list->isPresetRenamed(1));
  EXPECT_EQ(shown(value), "mild");
  value->setValue(0);
  EXPECT_FALSE(value->renameSelectedPreset());
  EXPECT_STREQ(list->getPresetName(0), "factory");
}
} // namespace
