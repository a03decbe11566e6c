// The lists of key assignments of the built-in key-command editor: the modal list of all
// assignments (UListKeyDialog over a UMatrixKeyView) and the command search (UCommandSearchDialog).
// Both show GKeyCommand records made for display, whose category and name are the shown
// texts (translated category, command title), in three columns: key, category, command.
// Their column list is kept in the defaults group "ListKeyDialog" ("Columns"), shared by
// both, so that widths the user sets persist. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "UMatrixDef.h"
#include "UMatrixView.h"
#include "UModalDialog.h"

class CmIterator;
class UColumnList;
class UStringValue;

// The table definition over a list of GKeyCommand records (not owned).
class PKeyWindowDef : public UMatrixDef {
public:
  explicit PKeyWindowDef(CmLinkedList* keys) : keyList_(keys) {}
  PKeyWindowDef(const PKeyWindowDef& other) : UMatrixDef(other), keyList_(other.keyList_) {}
  ~PKeyWindowDef() override;
  CmObject* clone() const override { return new (std::nothrow) PKeyWindowDef(*this); }
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  const char* getRowText(int32 row) override;
  void beginDrawRows() override;
  void advanceDrawRow() override;
  void endDrawRows() override;

  static constexpr int32 kKeyColumn = 0;
  static constexpr int32 kCategoryColumn = 1;
  static constexpr int32 kCommandColumn = 2;

private:
  CmLinkedList* keyList_;
  CmIterator* rowIterator_ = nullptr;
  int32 iteratorRow_ = 0;
};

// A key table that also jumps to the row of a key pressed in it.
class UMatrixKeyView : public UMatrixView {
public:
  UMatrixKeyView() = default;
  UMatrixKeyView(const URect& frame, uint32 style, UMatrixDef* def, UColumnList* columns,
                 int32 headerHeight, CmLinkedList* keys)
      : UMatrixView(frame, style, def, columns, headerHeight), keyList_(keys) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  bool onKeyDown(int32 event) override;

private:
  CmLinkedList* keyList_ = nullptr;
};

class UListKeyDialog : public UModalDialog {
public:
  static constexpr const char* kDefaultsGroup = "ListKeyDialog";
  static constexpr const char* kColumnsKey = "Columns";

  UListKeyDialog() = default;
  UListKeyDialog(const URect& frame, int32 style, const char* title, CmLinkedList* keys);
  // Keeps the table's column list in the defaults.
  ~UListKeyDialog() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;

  UMatrixKeyView* getTable() const { return table_; }
  // A copy of the stored column list (the caller holds it), or null.
  static UColumnList* storedColumns();
  static void storeColumns(const UColumnList* columns);
  // The "UListKeyDialog" initializer: the three columns when the group is empty.
  static bool registerDefaults();
  // The row height and scroll step of the key tables.
  static int32 rowHeight(const UScheme* scheme);

private:
  UMatrixKeyView* table_ = nullptr;
};

class UCommandSearchDialog : public UModalDialog {
public:
  UCommandSearchDialog();
  ~UCommandSearchDialog() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;

  // Lists every command whose title or translated category matches the search text.
  void search();
  // The selected record's category and command texts; false without a selection.
  bool getSelection(FString& category, FString& title) const;
  UStringValue* getSearchText() const { return searchText_; }
  UMatrixView* getTable() const { return table_; }
  const CmLinkedList& getResults() const { return results_; }
  UView* getSearchField() const { return field_; }

private:
  UStringValue* searchText_ = nullptr;
  UMatrixView* table_ = nullptr;
  UView* field_ = nullptr;
  CmLinkedList results_;
};
