/*
 * Lets the user edit a copy of a preset list and carries the result back on OK. List box row k,
 * working preset k and, for a folder list, origins_ entry k belong together, so each deletion must
 * hit all of them. The buttons report through their tagged values to update(), which calls the
 * rename, delete or accept step. accept() hands the whole copy to an ordinary list, but replays
 * the differences on a folder list: deletions first, then renames. A failed allocation in the
 * constructor marks the dialog incomplete and leaves a state the destructor can still release.
 */
#include "UOrganizePresetsDialog.h"
#include "FClass.h"
#include "FPreset.h"
#include "FPresetFiles.h"
#include "UCommonDialog.h"
#include "UControl.h"
#include "UStringList.h"
#include "UTranslatedFormat.h"
#include <cstring>
#include <new>

CM_DEFINE_CLASS(UOrganizePresetsDialog, UModalDialog, nullptr, 0)

namespace {
// A working copy that touches no file: the names and flags of the top-level presets.
FPresetList* namesOnlyCopy(FPresetList& list, CmTArray<int32>& origins) {
  auto* copy = new (std::nothrow) FPresetList(list.getName().text());
  if (!copy) return nullptr;
  for (int32 i = 0; i < list.countPresets(); ++i) {
    const char* name = list.getPresetName(i);
    // Presets are appended in order, so origins entry k names the list index behind copy row k. If
    // either append fails the two would no longer match, so the copy is given up.
    if (copy->addPreset(nullptr, name ? name : "", list.isPresetModifiable(i), -1) < 0 ||
        !origins.add(i)) {
      copy->dropReference();
      return nullptr;
    }
  }
  return copy;
}
} // namespace

UOrganizePresetsDialog::UOrganizePresetsDialog(FPresetList* list, const char* title)
    : UModalDialog(URect(0, 0, kWidth, kHeight), static_cast<int32>(kStyle),
                   title ? title : translateText("Organize Presets")),
      list_(list) {
  if (!list_) {
    setIncomplete();
    return;
  }
  // Taken only after the null check and before any later failure, so the destructor's releaseList
  // has exactly one retain to undo.
  list_->retainList();
  folder_ = list_->getListKind() == kFolderPresetList;
  workingList_ = folder_ ? namesOnlyCopy(*list_, origins_)
                         : static_cast<FPresetList*>(CmObjectCast("FPresetList", list_->clone()));
  if (!workingList_) {
    setIncomplete();
    return;
  }
  const int32 m0 = metric(kMetricMargin), m1 = metric(kMetricButtonHeight),
              m2 = metric(kMetricButtonWidth);
  const int32 w = getWidth(), h = getHeight();
  listBox_ = new (std::nothrow) UStringList(URect(m0, m0, w - m0, h - 4 * m0 - 2 * m1),
                                            kListBoxStyle, 0, translateText("Presets"));
  if (!listBox_) {
    setIncomplete();
    return;
  }
  for (int32 i = 0; i < workingList_->countPresets(); ++i) {
    const char* name = workingList_->getPresetName(i);
    // A row that is missing here would shift the later rows against the working list, hence the
    // incomplete mark.
    if (!listBox_->addString(name ? name : "")) setIncomplete();
  }
  listBox_->setAttachment(kAttachAll);
  addView(listBox_); // the dialog adopts the list box's reference

  // "Rename" and "Delete" right-aligned above the OK/Cancel row.
  const int32 top = h - 2 * m0 - 2 * m1;
  // Delete ends one margin from the right edge and Rename one margin left of it. With width 180,
  // margin 8 and button width 80, Delete spans 92 to 172 and Rename 4 to 84.
  const struct {
    const char* caption;
    int32 tag;
    int32 right;
    UView** slot;
  } buttons[] = {{"Rename", kRenameTag, w - 2 * m0 - m2, &renameButton_},
                 {"Delete", kDeleteTag, w - m0, &deleteButton_}};
  for (const auto& b : buttons) {
    UView* button =
        newButton(URect(b.right - m2, top, b.right, top + m1), nullptr, translateText(b.caption));
    auto* control = static_cast<UControl*>(CmObjectCast("UControl", button));
    if (!control) {
      // A button that is no UControl was not yet given to the dialog, so its reference is dropped
      // here.
      if (button) button->dropReference();
      setIncomplete();
      continue;
    }
    control->setCommand(this, b.tag);
    button->setAttachment(kAttachRight | kAttachBottom);
    *b.slot = button;
    addView(button);
  }
  (void)addOkCancelButtons(kOkTag, kCancelTag, nullptr);
  setFocusView(listBox_);
}

UOrganizePresetsDialog::~UOrganizePresetsDialog() {
  if (workingList_) workingList_->dropReference();
  if (list_) list_->releaseList();
}

UView* UOrganizePresetsDialog::getButton(int32 tag) const {
  return findControlWithTag(const_cast<UOrganizePresetsDialog*>(this), tag);
}

bool UOrganizePresetsDialog::renameRow(int32 row, const char* name) {
  if (!workingList_ || !listBox_ || !name) return false;
  if (folder_) {
    // The name becomes a file name: only a safe one that no other row has.
    if (!FPresetFiles::isSafeName(name)) return false;
    const FString wanted(name);
    for (int32 i = 0; i < workingList_->countPresets(); ++i)
      if (i != row && wanted.compare(workingList_->getPresetName(i), 0) == 0) return false;
  }
  if (!workingList_->renamePreset(row, name)) return false;
  // The text is read back from the working list, so the row shows the name as stored there.
  listBox_->setString(row, workingList_->getPresetName(row));
  listBox_->invalidate();
  return true;
}

bool UOrganizePresetsDialog::renameSelected() {
  if (!listBox_) return false;
  const int32 row = listBox_->getFirstSelected();
  if (row < 0 || row >= listBox_->getCount()) return false;
  const FString current(listBox_->getString(row));
  FString answer(current);
  if (!UCommonDialog::askText(translateText("Type In Preset Name"), translateText("Name"),
                              current.text(), &answer, false))
    return false;
  return renameRow(row, answer.text());
}

bool UOrganizePresetsDialog::deleteSelected() {
  if (!listBox_ || !workingList_) return false;
  bool removed = false;
  // Going from the last row up keeps the numbers of the rows still to be visited: with rows 1 and
  // 3 selected, removing 3 leaves 1 in place.
  for (int32 row = listBox_->getCount() - 1; row >= 0; --row) {
    if (!listBox_->isRowSelected(row) || !workingList_->removePreset(row)) continue;
    listBox_->removeString(row);
    // Keeps the origins parallel to the remaining rows; accept() finds deleted presets by their
    // absence from it.
    if (folder_) (void)origins_.removeAt(row);
    removed = true;
  }
  if (removed) {
    listBox_->deselectAll();
    listBox_->invalidate();
  }
  return removed;
}

bool UOrganizePresetsDialog::applyToFolderList() {
  const int32 count = list_->countPresets();
  // Where each preset of the list stands once the deleted ones went.
  CmTArray<int32> newIndex;
  // Filled before any file is touched, so running out of memory here changes nothing.
  for (int32 i = 0; i < count; ++i)
    if (!newIndex.add(i)) return false;
  bool whole = true;
  // The presets without a working row go, from the last to the first.
  for (int32 i = count - 1; i >= 0; --i) {
    if (origins_.indexOf(i) >= 0) continue;
    if (!list_->removePreset(i)) {
      whole = false;
      continue;
    }
    // Only a removal that succeeded moves the later presets down. With four presets and 1 deleted,
    // newIndex becomes 0, 1, 1, 2: old preset 2 now stands at 1 and old preset 3 at 2.
    for (int32 j = i + 1; j < count; ++j) newIndex.at(j) -= 1;
  }
  for (int32 k = 0; k < origins_.count(); ++k) {
    const int32 at = newIndex.at(origins_.at(k));
    const char* wanted = workingList_->getPresetName(k);
    const char* now = list_->getPresetName(at);
    // An unchanged name is skipped, so its file is not renamed onto itself.
    if (!wanted || !now || std::strcmp(wanted, now) == 0) continue;
    if (!list_->renamePreset(at, wanted)) whole = false;
  }
  return whole;
}

bool UOrganizePresetsDialog::accept() {
  if (!list_ || !workingList_) return false;
  if (folder_) return applyToFolderList();
  list_->takeOver(*workingList_);
  return true;
}

void UOrganizePresetsDialog::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value) {
    UModalDialog::update(changedObject, message);
    return;
  }
  switch (value->getTag()) {
    case kRenameTag: (void)renameSelected(); break;
    case kDeleteTag: (void)deleteSelected(); break;
    case kOkTag:
      (void)accept();
      // Set whatever accept() returned, so wasAccepted() tells that OK was chosen, not that every
      // file could be changed.
      accepted_ = true;
      (void)close();
      break;
    case kCancelTag: (void)close(); break;
    default: UModalDialog::update(changedObject, message); break;
  }
}

bool UOrganizePresetsDialog::organize(FPresetList* list, const char* title) {
  auto* dialog = new (std::nothrow) UOrganizePresetsDialog(list, title);
  if (!dialog) return false;
  const bool ran = dialog->runModal();
  // Read before the reference is dropped, as the dialog may be gone afterwards.
  const bool accepted = ran && dialog->wasAccepted();
  dialog->dropReference();
  return accepted;
}
