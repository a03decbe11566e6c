// The organize-presets dialog: renames and deletes the top-level presets of one list on a
// working copy; OK hands the copy's state to the list, Cancel leaves the list as it was.
// A folder list's copy holds only the names and flags of its presets, so that nothing
// touches its files before OK; OK then deletes and renames the files. User-interface
// thread only.
#pragma once
#include "CmTArray.h"
#include "UModalDialog.h"

class FPresetList;
class UStringList;

class UOrganizePresetsDialog : public UModalDialog {
  CM_DECLARE_CLASS
public:
  static constexpr int32 kOkTag = 96547;
  static constexpr int32 kCancelTag = 96548;
  static constexpr int32 kRenameTag = 96549;
  static constexpr int32 kDeleteTag = 96550;
  static constexpr int32 kWidth = 180;
  static constexpr int32 kHeight = 250;
  static constexpr uint32 kStyle = 8192;
  static constexpr uint32 kListBoxStyle = 65554;

  // A null title gives the translated "Organize Presets".
  UOrganizePresetsDialog(FPresetList* list, const char* title);
  UOrganizePresetsDialog(const UOrganizePresetsDialog&) = delete;
  ~UOrganizePresetsDialog() override;
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;

  // The first selected row renamed through the name prompt; false when nothing changed.
  bool renameSelected();
  // The selected rows deleted from the last to the first; rows of fixed presets stay.
  // False when no row went.
  bool deleteSelected();
  // The working copy taken over by the list; false when a folder list's file could not
  // be deleted or renamed (what could be done is done).
  bool accept();
  // True once OK closed the dialog.
  bool wasAccepted() const { return accepted_; }

  UStringList* getListBox() const { return listBox_; }
  FPresetList* getWorkingList() const { return workingList_; }
  UView* getButton(int32 tag) const;

  // Runs the dialog on the list; true when OK took the changes over.
  static bool organize(FPresetList* list, const char* title);

private:
  bool renameRow(int32 row, const char* name);
  bool applyToFolderList();

  FPresetList* list_ = nullptr;
  FPresetList* workingList_ = nullptr;
  UStringList* listBox_ = nullptr;
  UView* renameButton_ = nullptr;
  UView* deleteButton_ = nullptr;
  // A folder list's copy: the list's index of each working preset.
  CmTArray<int32> origins_;
  bool folder_ = false;
  bool accepted_ = false;
};
