// The organize-presets dialog on the test display with real input (xdotool natively,
// SendInput under Wine): its layout by the scheme's metrics, rows deleted (a fixed preset's
// row stays) and renamed through the name prompt on the working copy, OK handing the copy
// to the list and Cancel leaving it as it was, for a pool list and for a folder list whose
// files change only on OK. Each state is saved under QXM_SCREENSHOTS.
#include "DialogDriver.h"
#include "FNPath.h"
#include "FPreset.h"
#include "FPresetPool.h"
#include "PresetTestSupport.h"
#include "TempFolder.h"
#include "UOrganizePresetsDialog.h"
#include "UMatrixClient.h"
#include "UScheme.h"
#include "UStringList.h"
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::DialogDriver;
using windowtest::runLoopFor;

namespace {
std::vector<std::string> rows(UStringList* list) {
  std::vector<std::string> out;
  for (int32 i = 0; i < list->getCount(); ++i) out.push_back(list->getString(i).text());
  return out;
}

std::vector<std::string> names(FPresetList* list) {
  std::vector<std::string> out;
  for (int32 i = 0; i < list->countPresets(); ++i) out.push_back(list->getPresetName(i));
  return out;
}

class OrganizePresetsTest : public controltest::DialogTest {
protected:
  static UOrganizePresetsDialog* shown() {
    return static_cast<UOrganizePresetsDialog*>(
        CmObjectCast("UOrganizePresetsDialog", DialogDriver::shownDialog()));
  }
  static UPoint rowPoint(UOrganizePresetsDialog* d, int32 row) {
    URect cell;
    if (!d->getListBox()->getCellRect(0, row, cell)) return UPoint(-1, -1);
    UPoint p((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    d->getListBox()->getMatrixClient()->localToScreen(p);
    return p;
  }
  // Steps: the dialog shown; a click on a row; a drag over rows; a click on a button.
  void open() {
    steps.push_back([this] {
      dialog = shown();
      if (!dialog) return false;
      windowtest::activate(dialog);
      return true;
    });
  }
  void clickRow(int32 row) {
    steps.push_back([this, row] {
      const UPoint p = rowPoint(dialog, row);
      if (p.h < 0) return false;
      windowtest::click(p.h, p.v);
      return true;
    });
    steps.push_back([this, row] { return dialog->getListBox()->isRowSelected(row); });
  }
  void dragRows(int32 from, int32 to) {
    steps.push_back([this, from, to] {
      const UPoint a = rowPoint(dialog, from), b = rowPoint(dialog, to);
      if (a.h < 0 || b.h < 0) return false;
      windowtest::drag(a.h, a.v, b.h, b.v);
      return true;
    });
    steps.push_back([this, from, to] {
      for (int32 r = from; r <= to; ++r)
        if (!dialog->getListBox()->isRowSelected(r)) return false;
      return true;
    });
  }
  void clickButton(int32 tag) {
    steps.push_back(DialogDriver::clickView([tag](UWindow* w) {
      auto* d = static_cast<UOrganizePresetsDialog*>(CmObjectCast("UOrganizePresetsDialog", w));
      return d ? d->getButton(tag) : nullptr;
    }));
  }
  // "Rename", then the name typed into the prompt over the proposed one.
  void rename(const std::string& name) {
    clickButton(UOrganizePresetsDialog::kRenameTag);
    steps.push_back([this] {
      UWindow* front = DialogDriver::shownDialog();
      if (!front || front == dialog) return false;
      windowtest::activate(front);
      return true;
    });
    for (int i = 0; i < 12; ++i) steps.push_back(DialogDriver::key("BackSpace"));
    for (char ch : name)
      steps.push_back([ch] {
        windowtest::typeKey(ch);
        return true;
      });
    steps.push_back(DialogDriver::key("Return"));
    steps.push_back([this] { return DialogDriver::shownDialog() == dialog; });
  }
  void check(const std::function<void()>& what) {
    steps.push_back([what] {
      what();
      return true;
    });
  }
  void screenshot(const char* name) {
    check([this, name] { windowtest::screenshot(dialog, name); });
  }
  // Plays the steps while the dialog runs on the list; the answer of organize.
  bool run(FPresetList* list) {
    bool accepted = false;
    EXPECT_TRUE(drive(steps, [&] { accepted = UOrganizePresetsDialog::organize(list, nullptr); }))
        << "the steps were not all played";
    steps.clear();
    dialog = nullptr;
    return accepted;
  }

  std::vector<DialogDriver::Step> steps;
  UOrganizePresetsDialog* dialog = nullptr;
};

FPresetList* poolList() {
  auto* list = new FPresetList("Tones");
  list->addPreset(presettest::valueSet(100), "factory", false, -1);
  list->addPreset(presettest::valueSet(1), "warm", true, -1);
  list->addPreset(presettest::valueSet(2), "cool", true, -1);
  list->addPreset(presettest::valueSet(3), "soft", true, -1);
  list->newSubList("More")->addPreset(presettest::valueSet(4), "deep", true, -1);
  return list;
}
} // namespace

TEST_F(OrganizePresetsTest, TheDialogIsLaidOutByTheSchemesMetrics) {
  FPresetList* list = poolList();
  auto* d = new UOrganizePresetsDialog(list, nullptr);
  UScheme* scheme = d->getScheme();
  const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2);
  const int32 w = d->getWidth(), h = d->getHeight();
  EXPECT_EQ(w, 180);
  EXPECT_EQ(h, 250);
  EXPECT_TRUE(d->hasTitleText("Organize Presets"));
  // The list box fills the dialog less the margins and two button rows, less what its
  // whole rows leave over.
  const URect box = d->getListBox()->getFrame();
  const int32 rowHeight = d->getListBox()->getRowHeight();
  EXPECT_EQ(URect(box.left, box.top, box.right, 0), URect(m0, m0, w - m0, 0));
  EXPECT_LE(box.bottom, h - 4 * m0 - 2 * m1);
  EXPECT_GT(box.bottom, h - 4 * m0 - 2 * m1 - rowHeight);
  EXPECT_EQ(rows(d->getListBox()), (std::vector<std::string>{"factory", "warm", "cool", "soft"}));
  // Rename and Delete right-aligned above OK and Cancel, m2 wide, m0 apart.
  const int32 top = h - 2 * m0 - 2 * m1;
  EXPECT_EQ(d->getButton(UOrganizePresetsDialog::kDeleteTag)->getFrame(),
            URect(w - m0 - m2, top, w - m0, top + m1));
  EXPECT_EQ(d->getButton(UOrganizePresetsDialog::kRenameTag)->getFrame(),
            URect(w - 2 * m0 - 2 * m2, top, w - 2 * m0 - m2, top + m1));
  EXPECT_EQ(d->getButton(UOrganizePresetsDialog::kCancelTag)->getFrame(),
            URect(w - m0 - m2, h - m0 - m1, w - m0, h - m0));
  EXPECT_EQ(d->getButton(UOrganizePresetsDialog::kOkTag), d->getDefaultButton());
  d->dropReference();
  auto* titled = new UOrganizePresetsDialog(list, "Tone Presets");
  EXPECT_TRUE(titled->hasTitleText("Tone Presets"));
  titled->dropReference();
  list->dropReference();
}

TEST_F(OrganizePresetsTest, DeletingKeepsTheFixedRowRenamingShowsTheNameAndOkHandsTheCopyOver) {
  FPresetList* list = poolList();
  CmObject* softObject = list->getPresetObject(3);
  open();
  screenshot("organize_presets_start");
  // A selection from the fixed preset to "cool": the fixed row stays.
  dragRows(0, 2);
  clickButton(UOrganizePresetsDialog::kDeleteTag);
  steps.push_back([this] { return dialog->getListBox()->getCount() == 2; });
  check([&] {
    EXPECT_EQ(rows(dialog->getListBox()), (std::vector<std::string>{"factory", "soft"}));
    // Only the working copy changed so far.
    EXPECT_EQ(list->countPresets(), 4);
  });
  clickRow(1);
  rename("gentle");
  check([&] {
    EXPECT_EQ(rows(dialog->getListBox()), (std::vector<std::string>{"factory", "gentle"}));
    EXPECT_STREQ(list->getPresetName(3), "soft");
  });
  // A fixed preset keeps its name.
  clickRow(0);
  rename("plain");
  check([&] { EXPECT_EQ(dialog->getListBox()->getString(0), FString("factory")); });
  screenshot("organize_presets_edited");
  clickButton(UOrganizePresetsDialog::kOkTag);
  EXPECT_TRUE(run(list));
  EXPECT_EQ(names(list), (std::vector<std::string>{"factory", "gentle"}));
  EXPECT_FALSE(list->isPresetModifiable(0));
  EXPECT_EQ(presettest::valueOf(list->getPresetObject(0)), 100);
  // The preset keeps its object; the sub-list is still there.
  EXPECT_EQ(presettest::valueOf(list->getPresetObject(1)), 3);
  EXPECT_EQ(list->getPresetObject(1), softObject);
  ASSERT_EQ(list->countSubLists(), 1);
  EXPECT_STREQ(list->getSubList(0)->getPresetName(0), "deep");
  list->dropReference();
}

TEST_F(OrganizePresetsTest, CancelAndEscapeLeaveTheListAsItWas) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Escape" : "Cancel");
    FPresetList* list = poolList();
    open();
    clickRow(1);
    clickButton(UOrganizePresetsDialog::kDeleteTag);
    steps.push_back([this] { return dialog->getListBox()->getCount() == 3; });
    clickRow(1);
    rename("bright");
    if (byKey)
      steps.push_back(DialogDriver::key("Escape"));
    else
      clickButton(UOrganizePresetsDialog::kCancelTag);
    EXPECT_FALSE(run(list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"factory", "warm", "cool", "soft"}));
    list->dropReference();
  }
}

TEST_F(OrganizePresetsTest, AFolderListsFilesChangeOnlyOnOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    testsupport::TempFolder temp("organize");
    FNPath folder(temp.text("Tones").c_str(), FPath::kFolder);
    auto* files = new FFilePresetList(folder, "Tones");
    for (const char* name : {"alpha", "beta", "gamma"}) {
      FAttributes* set = presettest::valueSet(7);
      ASSERT_GE(files->addPreset(set, name, true, -1), 0);
      set->dropReference();
    }
    const std::vector<std::string> before = names(files);
    open();
    // The row of the first file goes; the second is renamed, first to no name, then to one another row has (both refused), then to a new one.
    clickRow(0);
    clickButton(UOrganizePresetsDialog::kDeleteTag);
    steps.push_back([this] { return dialog->getListBox()->getCount() == 2; });
    const int32 second = 0;
    clickRow(second);
    rename("");
    rename(before[2]);
    check([&, second] {
      EXPECT_EQ(dialog->getListBox()->getString(second), FString(before[1].c_str()));
    });
    rename("delta");
    check([&] {
      // Nothing is written before OK.
      EXPECT_EQ(names(files), before);
      for (const std::string& n : before)
        EXPECT_TRUE(std::filesystem::exists(temp.at("Tones/" + n + ".xml"))) << n;
    });
    if (ok) screenshot("organize_presets_folder");
    clickButton(ok ? UOrganizePresetsDialog::kOkTag : UOrganizePresetsDialog::kCancelTag);
    EXPECT_EQ(run(files), ok);
    std::vector<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(temp.at("Tones")))
      onDisk.push_back(entry.path().filename().string());
    std::sort(onDisk.begin(), onDisk.end());
    std::vector<std::string> expected;
    for (const std::string& n : ok ? std::vector<std::string>{"delta", before[2]} : before)
      expected.push_back(n + ".xml");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(onDisk, expected);
    files->dropReference();
  }
}
