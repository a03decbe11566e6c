// The one-column lists of texts, on the table view: UStringList owns its rows (CmString
// objects), keeps the selected row in an integer value that owners bind to (its command
// hears of every selection), measures its texts to widen its column when it has a
// horizontal scroll bar, draws "~-~" rows as separator lines, may show its texts through the
// translator and may let the user edit a row in place. UStringListWithTranslation keeps its
// rows sorted by their shown (translated) texts and remembers the key each was added with.
// CmStringWithId is a string that carries an integer. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmString.h"
#include "UFont.h"
#include "UMatrixDef.h"
#include "UMatrixView.h"
#include "UValue.h"

class CmIterator;
class UStringList;

class CmStringWithId : public CmString {
public:
  CmStringWithId() = default;
  CmStringWithId(const char* text, int32 stringId) : CmString(text), id(stringId) {}
  CmStringWithId(const CmStringWithId& other) : CmString(other), id(other.id) {}
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "CmStringWithId"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) CmStringWithId(*this); }

  int32 id = 0;
};

// The definition a string list makes for itself.
class UStringListDef : public UMatrixDef {
public:
  UStringListDef(UStringList* list, bool translate);
  UStringListDef(const UStringListDef& other);
  ~UStringListDef() override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UStringListDef"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UStringListDef(*this); }

  // The in-place editor's value: its text becomes the edited row's.
  void update(CmObject* changedObject, int32 message) override;
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  bool editCell(const URect& cell, int32 column, int32 row, bool byKey) override;
  const char* getRowText(int32 row) override;
  void beginDrawRows() override;
  void advanceDrawRow() override;
  void endDrawRows() override;

  bool translates() const { return translate_; }
  void setList(UStringList* list) { list_ = list; }

private:
  UStringList* list_;
  CmIterator* drawIterator_ = nullptr;
  CmObject* drawCurrent_ = nullptr;
  bool translate_;
};

class UStringList : public UMatrixView {
public:
  // Style bits.
  static constexpr int32 kEditOnDoubleClick = 0x1;
  static constexpr int32 kEditOnClick = 0x2;
  static constexpr int32 kTranslate = 0x4;
  // The text of a separator row.
  static constexpr const char* kSeparator = "~-~";

  // The class factory's list: the table view's default form, no definition.
  UStringList();
  // A column title makes the header strip (and a one-column list of that title).
  UStringList(const URect& frame, uint32 viewFlags, int32 style, const char* columnTitle);
  UStringList(const UStringList&) = delete;
  ~UStringList() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  int32 getCount() const { return strings_.count(); }
  // False when the string could not be made (nothing changes).
  bool addString(const char* text);
  bool addStringSorted(const char* text);
  bool insertString(int32 index, const char* text);
  void setString(int32 index, const char* text);
  // False for a missing row.
  bool removeString(int32 index);
  virtual bool removeAll();
  // The row's text; a shared empty text for a missing row.
  const FString& getString(int32 index) const;
  void setStrings(const CmContainer& container);
  void setFont(const UFont& font) { font_ = font; }
  const UFont& getFont() const { return font_; }
  // The selection value's command and tag (not owned).
  void setSelectionTarget(CmObject* target, int32 tag);
  int32 getSelectedRow() const { return selectionValue_->getValue(); }
  void setSelectedRow(int32 row);
  void selectRow(int32 row) override;
  // A row outside the list changes nothing.
  void deselectRow(int32 row) override;
  void deselectAll() override;

  int32 getMarkedRow() const { return markedRow_; }
  void setMarkedRow(int32 row) { markedRow_ = row; }
  int32 getStringStyle() const { return style_; }
  UValue* getSelectionValue() const { return selectionValue_; }
  const CmLinkedList& getStrings() const { return strings_; }
  CmLinkedList& strings() { return strings_; }
  // The string of a row (null when missing).
  CmString* stringAt(int32 index) const;

protected:
  // The width rule: a list with a horizontal scroll bar widens column 0 to the text.
  void widenTo(const char* text);
  void rowsChanged();

private:
  int32 markedRow_ = -1;
  int32 style_ = 0;
  UValue* selectionValue_ = nullptr; // a UIntValue, -1 .. count - 1
  UFont font_;
  CmLinkedList strings_;
};

class UStringListWithTranslation : public UStringList {
public:
  UStringListWithTranslation();
  UStringListWithTranslation(const URect& frame, uint32 viewFlags, const char* columnTitle);
  ~UStringListWithTranslation() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // A row of the (translated) text in sorted order; its key is the untranslated text, or
  // the key given when the text is not translated. False when nothing could be added.
  bool addStringWithId(const char* text, bool translate, const char* key);
  // The shown text (displayed) or the key of a row; null for a missing row.
  const FString* getEntry(int32 row, bool displayed) const;
  bool removeAll() override;
  const CmLinkedList& getKeys() const { return keys_; }

private:
  CmLinkedList keys_;
};
