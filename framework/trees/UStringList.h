// One-column lists of text rows on the table view: UStringList owns its rows (CmString),
// keeps the selected row in an integer value whose command hears of every selection, draws
// "~-~" rows as separators and the marked row bold, may translate its texts for display and
// lets the user edit a row in place. UStringListWithTranslation keeps its rows sorted by
// their shown text while each row remembers the key it was added with. User-interface
// thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmString.h"
#include "UFont.h"
#include "UMatrixDef.h"
#include "UMatrixView.h"
#include "UValue.h"

class CmIterator;
class UStringList;

// A string with an integer id (a translated row's index into its list's keys).
class CmStringWithId : public CmString {
public:
  CmStringWithId() = default;
  CmStringWithId(const char* text, int32 rowId) : CmString(text), id(rowId) {}
  CmStringWithId(const CmStringWithId& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) CmStringWithId(*this); }
  int32 id = 0;
};

// The definition a string list makes for itself.
class UStringListDef : public UMatrixDef {
public:
  UStringListDef(UStringList* list, bool translate) : list_(list), translate_(translate) {}
  UStringListDef(const UStringListDef& other) = default;
  ~UStringListDef() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UStringListDef(*this); }
  void update(CmObject* changedObject, int32 message) override;
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  bool editCell(const URect& cell, int32 column, int32 row, bool byKey) override;
  const char* getRowText(int32 row) override;
  void beginDrawRows() override;
  void advanceDrawRow() override;
  void endDrawRows() override;

private:
  UStringList* list_;
  CmIterator* drawIterator_ = nullptr;
  int32 drawRow_ = 0;
  bool translate_;
};

class UStringList : public UMatrixView {
public:
  // Styles.
  static constexpr int32 kEditOnDoubleClick = 0x1;
  static constexpr int32 kEditOnClick = 0x2;
  static constexpr int32 kTranslate = 0x4;
  static constexpr const char* kSeparator = "~-~";

  UStringList();
  // The view flags lose 0x80000 and 0x400000 and get the header (0x8) exactly with a title.
  UStringList(const URect& frame, uint32 viewFlags, int32 style, const char* title);
  ~UStringList() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void selectRow(int32 row) override;
  void deselectRow(int32 row) override;
  void deselectAll() override;

  int32 getCount() const { return strings_.count(); }
  void addString(const char* text);
  void addStringSorted(const char* text);
  void insertString(int32 index, const char* text);
  // Replaces a row's text (and redraws it); a missing row is only measured.
  void setString(int32 index, const char* text);
  bool removeString(int32 index);
  bool removeAll();
  // The row's text; the empty text for a missing row.
  const FString& getString(int32 index) const;
  void setFont(const UFont& font) { font_ = font; }
  const UFont& getFont() const { return font_; }
  // The selection value's command and tag: told of every selection (value = row).
  void setSelectionTarget(CmObject* target, int32 tag) {
    selectionValue_.setCommand(target, tag, false);
  }
  void setValueTarget(CmObject* target, int32 tag) { setSelectionTarget(target, tag); }
  UIntValue& getSelectionValue() { return selectionValue_; }
  int32 getSelectedRow() const { return selectionValue_.getValue(); }
  int32 getSelected() const { return getSelectedRow(); }
  void setSelectedRow(int32 row) { selectionValue_.setValueNotifying(row); }
  int32 getStyleBits() const { return style_; }
  void setMarkedRow(int32 row) { markedRow_ = row; }
  int32 getMarkedRow() const { return markedRow_; }
  CmLinkedList& getStrings() { return strings_; }
  const CmLinkedList& getStrings() const { return strings_; }

protected:
  // The row count and the selection's range follow the rows.
  void rowsChanged();
  // Widens column 0 to the text when the list has a horizontal bar.
  void widenFor(const char* text);

  int32 markedRow_ = -1;
  int32 style_ = 0;
  UIntValue selectionValue_{-1, -1};
  UFont font_;
  CmLinkedList strings_;
};

class UStringListWithTranslation : public UStringList {
public:
  UStringListWithTranslation() = default;
  UStringListWithTranslation(const URect& frame, uint32 viewFlags, const char* title);
  ~UStringListWithTranslation() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // A row showing the translated text (kept: the text) or the text (kept: the key), in
  // the order of the shown texts.
  void addStringWithId(const char* text, bool translate, const char* key);
  // The shown text or the kept key of the row; null for a missing row.
  const FString* getEntry(int32 row, bool displayed) const;
  bool removeAll();

private:
  CmLinkedList keys_;
};
