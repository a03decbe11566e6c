// The preference editor: the modal dialog in which the user browses and edits the
// preferences of the preference manager. On the left the rows of the manager's tree (the
// groups and the preferences with a page of their own); on the right the page of the
// selected row: for a group one edit view per inline preference, stacked by sort key; for a
// standalone preference its own view. The views edit copies of the live values; "Apply"
// and "OK" make them live, "OK" also saves them into the defaults store. The selected row
// is remembered for the next run ("PreferenceEditor", "FocusEntry").
//
// Password preferences edit through a masked field that never copies its text to the
// clipboard, and are never written to the store (see GPreference.h).
// User-interface thread only.
#pragma once
#include "FString.h"
#include "GPreferenceManager.h"
#include "GTreeInformer.h"
#include "UModalDialog.h"
#include <vector>

class GTree;
class GTreeEntry;
class GTreeView;
class GTreeViewerBase;
class ULabel;
class UPresetListValue;
class UValue;

// The informer of the preference editor's tree: entries carry their preferences (groups
// none); column 1 is the mark column, where marked entries (flag 0x4) show a cross and a
// click toggles the mark of the entry and, for the entries that have pages, of its subtree
// (of the whole tree with a modifier key held). Marks go to the manager's entries too.
class GTreePrefInformer : public GTreeInformer {
  CM_DECLARE_CLASS
public:
  static constexpr uint32 kEditorFlags = 7;
  static constexpr int32 kMarkColumn = 1;

  GTreePrefInformer() = default;
  explicit GTreePrefInformer(GTree* tree) : GTreeInformer(tree, kEditorFlags) {}
  CmObject* clone() const override { return nullptr; }

  bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                int32 row) override;
  bool onCellClick(GTreeEntry* entry, const URect& cell, int32 column, GTreeViewerBase* viewer,
                   int32 kind) override;
  // The manager's entry an entry of the tree stands for.
  void bind(GTreeEntry* entry, GPreferenceManager::Entry* managed);
  GPreferenceManager::Entry* managedOf(const GTreeEntry* entry) const;

private:
  void setMark(GTreeEntry* entry, bool on);
  std::vector<std::pair<const GTreeEntry*, GPreferenceManager::Entry*>> managed_;
};

class GPreferenceEditor : public UModalDialog {
public:
  static constexpr int32 kTagOk = 1;
  static constexpr int32 kTagCancel = -1;
  static constexpr int32 kTagApply = 1000;
  static constexpr int32 kTagDefaults = 1001;
  static constexpr int32 kTagStorePreset = 1002;
  static constexpr int32 kTagRenamePreset = 1003;
  static constexpr int32 kTagDeletePreset = 1004;
  static constexpr int32 kTagMarkedOnly = 1005;
  // The folder list of the preference presets; the least width of the mark column.
  static constexpr const char* kPresetListName = "Configurations";
  static constexpr int32 kMarkColumnWidth = 35;
  static constexpr const char* kDefaultsGroup = "PreferenceEditor";
  static constexpr const char* kFocusKey = "FocusEntry";
  static constexpr int32 kWidth = 550;
  static constexpr int32 kHeight = 350;
  static constexpr int32 kTreeWidth = 180;
  static constexpr int32 kRowHeight = 18;

  // One row of the tree: an entry other than the root that has children or flag 0x200,
  // depth first; its depth (1 for the root's children) and its path text.
  struct Row {
    GPreferenceManager::Entry* entry = nullptr;
    int32 depth = 0;
    FString path;
    // The row's entry in the tree view's tree.
    GTreeEntry* treeEntry = nullptr;
  };
  static void collectRows(GPreferenceManager::Entry& root, std::vector<Row>& rows);
  // The row whose path text equals the text (default case mode), or -1.
  static int32 findRow(const std::vector<Row>& rows, const char* pathText);

  // focusIndex -1: the row stored from the last run (the first when none).
  GPreferenceEditor(GPreferenceManager& manager, int32 focusIndex);
  GPreferenceEditor(const GPreferenceEditor&) = delete;
  ~GPreferenceEditor() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;

  // Shows the row's page; false outside the rows.
  bool selectRow(int32 index);
  int32 getSelectedRow() const { return selected_; }
  const std::vector<Row>& getRows() const { return rows_; }
  UView* getCurrentPage() const { return currentPage_; }
  GTreeView* getTreeView() const { return treeView_; }
  GTree* getTree() const { return tree_; }
  GTreePrefInformer* getInformer() const { return informer_; }
  UView* getPageFrame() const { return pageFrame_; }
  const FString& getTitleText() const { return titleText_; }
  // The page of an entry: built on first use and kept for the run (null: no page).
  UView* pageOf(GPreferenceManager::Entry* entry);
  // apply of every touched preference.
  void applyAll();
  // "Defaults" on the selected row.
  void restoreDefaults();
  // The edit view of one preference (null when its kind has none).
  UView* createEditView(GPreference* preference, const URect& area);
  // The preset section's value (null without presets) and frame.
  UPresetListValue* getPresetValue() const { return presetValue_; }
  UView* getPresetSection() const { return presetSection_; }
  // Shows or hides the mark column ("Store marked preferences only").
  void showMarkColumn(bool on);
  bool isMarkColumnShown() const { return markColumnShown_; }
  int32 getMarkColumnWidth() const { return markColumnWidth_; }

private:
  // The tree of the rows and their inline preferences, made from the manager's entries.
  void buildTree();
  void addTreeEntries(GPreferenceManager::Entry& entry, GTreeEntry* parent);
  // The selection step: the page of the viewer's selected row.
  void followViewer();
  UView* createPage(GPreferenceManager::Entry* entry);
  // A slider of the scheme's control factory (a plain one when it makes none).
  UView* newSlider(const URect& frame, UValue* value);
  void forEachPreference(void (*f)(GPreference*));
  // The preset section in the frame (made when the manager has presets enabled).
  void buildPresetSection(const URect& frame);

  GPreferenceManager& manager_;
  std::vector<Row> rows_;
  std::vector<std::pair<GPreferenceManager::Entry*, UView*>> pages_;
  GTree* tree_ = nullptr;
  GTreePrefInformer* informer_ = nullptr;
  GTreeView* treeView_ = nullptr;
  bool selecting_ = false;
  UView* pageFrame_ = nullptr;
  UView* currentPage_ = nullptr;
  ULabel* titleDisplay_ = nullptr;
  FString titleText_;
  int32 selected_ = -1;
  UPresetListValue* presetValue_ = nullptr;
  UView* presetSection_ = nullptr;
  bool markColumnShown_ = false;
  int32 markColumnWidth_ = kMarkColumnWidth;
};
