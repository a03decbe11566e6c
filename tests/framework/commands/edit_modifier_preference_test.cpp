// The edit modifiers' preference: the settings file, the defaults fixed by the first load,
// the working pool of an open page and the page's registration by the first set.
#include "CmTArray.h"
#include "FAttributes.h"
#include "FNPath.h"
#include "GEditModifierPool.h"
#include "GEditModifierPreference.h"
#include "GPreferenceManager.h"
#include "UView.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {
// The global pool emptied for the test and given back afterwards; the user's data folder in
// a fresh folder of the test's own.
class EditModifierPreferenceTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = new GEditModifierPool(GEditModifierPool::get());
    GEditModifierPool::get().removeAll();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("qxm_editmodifiers_" + std::string(info->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    FNPath::setLocationOverride(FNPath::kUserDataFolder, root_.string().c_str());
  }
  void TearDown() override {
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    fs::remove_all(root_);
    GEditModifierPool& pool = GEditModifierPool::get();
    pool.removeAll();
    for (int32 i = 0; i < saved_->countSets(); ++i)
      pool.addSet(static_cast<GEditModifiers*>(saved_->getSetAt(i)->clone()));
    saved_->dropReference();
  }
  static int32 copyIn(const GEditModifierPool& pool) {
    return getEntry(pool.findSet("Drag & Drop"), "Copy");
  }
  static void setCopy(GEditModifierPool& pool, int32 modifiers) {
    pool.findSet("Drag & Drop")->setEntry("Copy", modifiers);
  }
  fs::path file() const { return root_ / "Edit Modifiers.xml"; }

  GEditModifierPool* saved_ = nullptr;
  fs::path root_;
};

// A preference whose page is a plain view that counts its updates.
class PageView : public UView {
public:
  explicit PageView(const URect& r) : UView(r, "page") {}
  void update(CmObject*, int32 message) override {
    if (message == 1) ++updates;
  }
  int32 updates = 0;
};

class WithPage : public GEditModifierPreference {
public:
  ~WithPage() override {
    if (page) page->dropReference();
  }
  UView* makeEditView(const URect& rect, GEditModifierPool*) override {
    page = new PageView(rect);
    return page;
  }
  PageView* page = nullptr;
};
} // namespace

TEST_F(EditModifierPreferenceTest, ThePoolGoesThroughItsFileAndTheFirstLoadKeepsTheDefaults) {
  registerDragDropModifiers(2, 3, 4);
  GEditModifierPool& global = GEditModifierPool::get();
  WithPage preference;
  EXPECT_STREQ(preference.getTitle(), "Edit Modifiers");

  // No file yet: nothing changes, and the registered values become the defaults.
  preference.loadFromDefaults();
  EXPECT_EQ(copyIn(global), 2);
  ASSERT_NE(GEditModifierPreference::getDefaultsPool(), nullptr);
  EXPECT_EQ(copyIn(*GEditModifierPreference::getDefaultsPool()), 2);

  setCopy(global, 1);
  preference.saveToDefaults();
  ASSERT_TRUE(fs::exists(file()));
  setCopy(global, 8);
  preference.loadFromDefaults();
  EXPECT_EQ(copyIn(global), 1) << "the stored Shift";
  EXPECT_EQ(copyIn(*GEditModifierPreference::getDefaultsPool()), 2) << "fixed by the first load";

  // A file that is no document of the pool changes nothing.
  std::ofstream(file(), std::ios::trunc) << "<not-the-pool";
  preference.loadFromDefaults();
  EXPECT_EQ(copyIn(global), 1);

  // The open page edits a working copy, at least 350 pixels wide; storing takes the copy.
  URect narrow(0, 0, 200, 300);
  UView* page = preference.createEditView(&narrow);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getWidth(), 350);
  GEditModifierPool* working = preference.getWorkingPool();
  ASSERT_NE(working, nullptr);
  setCopy(*working, 4);
  EXPECT_EQ(copyIn(global), 1);
  FAttributes stored;
  ASSERT_TRUE(preference.storeAttributes(stored));
  auto* set = static_cast<FAttributes*>(stored.getObject("Drag & Drop"));
  ASSERT_NE(set, nullptr);
  FString text;
  EXPECT_TRUE(set->getString("Copy", text));
  set->dropReference();
  EXPECT_STREQ(text.text(), "Ctrl");

  // "Defaults" goes back to the registered values and tells the page; apply copies them out.
  preference.restoreDefault();
  EXPECT_EQ(copyIn(*working), 2);
  EXPECT_EQ(preference.page->updates, 1);
  EXPECT_EQ(copyIn(global), 1);
  preference.apply();
  EXPECT_EQ(copyIn(global), 2);
  preference.closeEditView();
  EXPECT_EQ(preference.getWorkingPool(), nullptr);

  // Without a page nothing is opened.
  GEditModifierPreference plain;
  EXPECT_EQ(plain.createEditView(&narrow), nullptr);
  EXPECT_EQ(plain.getWorkingPool(), nullptr);
  EXPECT_STREQ(plain.getClassName(), "GEditModifierPreference");
}

TEST_F(EditModifierPreferenceTest, TheFirstSetAddsThePageUnderEditingOnceTheSwitchIsOn) {
  auto* manager = new GPreferenceManager;
  GPreferenceManager* before = GPreferenceManager::global();
  GPreferenceManager::setGlobal(manager);
  const char* editing[] = {"Editing", nullptr};
  CmTArray<GPreference*> found;

  setSelectToolModifier("Lasso", 1);
  manager->getPreferences(editing, found);
  EXPECT_EQ(found.count(), 0) << "the switch is off at start";

  GEditModifierPool::get().removeAll();
  enableEditModifierPreference();
  registerDragDropModifiers(2, 3, 4);
  setSelectToolModifier("Lasso", 1);
  found.removeAll();
  manager->getPreferences(editing, found);
  ASSERT_EQ(found.count(), 1) << "one page, for the first set only";
  EXPECT_STREQ(found.at(0)->getClassName(), "GEditModifierPreference");

  GEditModifierPool::setFirstSetHook(nullptr);
  GPreferenceManager::setGlobal(before);
  manager->dropReference();
}
