// Tables for components: a component asks the host for a matrix value (its host class), a
// value whose integer is the selected row. The value carries UPlugMatrixDef, the table
// definition that draws and edits cells by asking the component's data source, and answers
// IMatrix, through which the component sets its source and row count, redraws and selects
// rows. The UI description turns a table control bound to such a value into a UMatrixView
// with the columns its column nodes add. Main thread only.
#pragma once
#include "CmArray.h"
#include "FString.h"
#include "UMatrixDef.h"
#include "UValue.h"
#include <new>

class UBitmap;
class UMatrixValue;

extern const FUID IID_IMatrix;
extern const FUID CID_UMatrixValue;

// The component's data source: results 0 (kResultOk) for success. getText writes at most
// kMatrixTextSize bytes, the terminating zero included.
constexpr int32 kMatrixTextSize = 256;
class IMatrixSource : public FUnknown {
public:
  virtual tresult getText(int32 row, const char* column, char* text) = 0;
  virtual tresult setText(int32 row, const char* column, const char* text) = 0;
  virtual tresult getValue(int32 row, const char* column, uint8* value) = 0;
  virtual tresult setValue(int32 row, const char* column, uint8 value) = 0;

protected:
  ~IMatrixSource() = default;
};

class IMatrix : public FUnknown {
public:
  // Keeps the source (a reference; the old one is released). The source is taken as it is
  // handed over: an object with IMatrixSource's operations.
  virtual void setSource(FUnknown* source) = 0;
  // The current count again redraws every row.
  virtual void setRowCount(int32 count) = 0;
  virtual void invalidateRow(int32 row) = 0;
  // -1: every row.
  virtual void selectRow(int32 row) = 0;
  virtual void deselectRow(int32 row) = 0;
  virtual int32 getRowCount() = 0;
  virtual bool isRowSelected(int32 row) = 0;
  virtual int32 getSelectedRow() = 0;
  // Starts editing the cell of the named column (the first column when the name is
  // unknown) in the row.
  virtual void editCell(const char* column, int32 row) = 0;

protected:
  ~IMatrix() = default;
};

class UPlugColDef : public CmObject {
public:
  // Kinds (the low 16 bits of the kind word) and flags.
  static constexpr int32 kText = 1;
  static constexpr int32 kRowNumber = 2;
  static constexpr int32 kOptionMark = 4;
  static constexpr int32 kCheckMark = 8;
  static constexpr int32 kBitmap = 16;
  static constexpr int32 kEditable = 0x10000;
  static constexpr int32 kDoubleClickEdit = 0x20000;

  // Keeps a reference to the bitmap (null: none).
  UPlugColDef(const char* name, int32 kindAndFlags, int32 alignment, UBitmap* bitmap);
  UPlugColDef(const UPlugColDef& other);
  UPlugColDef& operator=(const UPlugColDef&) = delete;
  ~UPlugColDef() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UPlugColDef"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UPlugColDef(*this); }

  const FString& getName() const { return name_; }
  int32 getKind() const { return kindAndFlags_ & 0xFFFF; }
  int32 getFlags() const { return kindAndFlags_; }
  int32 getAlignment() const { return alignment_; }
  UBitmap* getBitmap() const { return bitmap_; }

private:
  FString name_;
  int32 kindAndFlags_;
  int32 alignment_;
  UBitmap* bitmap_;
};

class UPlugMatrixDef : public UMatrixDef {
public:
  explicit UPlugMatrixDef(UMatrixValue* owner);
  UPlugMatrixDef(const UPlugMatrixDef& other);
  ~UPlugMatrixDef() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UPlugMatrixDef"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UPlugMatrixDef(*this); }

  // A column for the next position (the description builder adds one per column node).
  void addColumn(const char* name, int32 kindAndFlags, int32 alignment, UBitmap* bitmap);
  // The first column of the name (exact case), -1 when none.
  int32 columnIndex(const char* name) const;
  int32 countColumns() const { return columns_.count(); }
  UPlugColDef* columnAt(int32 index) const;

  // The view this definition is attached to takes the kept row count.
  void setMatrixView(UMatrixView* view) override;
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  bool editCell(const URect& cell, int32 column, int32 row, bool byKey) override;
  bool onRowSelected(int32 row) override;
  // The in-place editor's value: its text goes to the source for the edited cell.
  void update(CmObject* changedObject, int32 message) override;

  // What IMatrix asks of the definition.
  void setSource(FUnknown* source);
  IMatrixSource* getSource() const { return source_; }
  void setRowCount(int32 count);
  int32 getRowCount() const;
  void invalidateRow(int32 row);
  void selectRow(int32 row);
  void deselectRow(int32 row);
  // The view's answer (not the definition-held selection: this definition holds none).
  bool isSelected(int32 row) const;
  int32 getSelectedRow() const;
  void editCellNamed(const char* column, int32 row);
  void setOwner(UMatrixValue* owner) { owner_ = owner; }
  UMatrixValue* getOwner() const { return owner_; }

private:
  // The text of a cell from the source; false when it has none.
  bool sourceText(int32 row, const UPlugColDef& column, FString& text) const;

  IMatrixSource* source_ = nullptr;
  UMatrixValue* owner_;
  CmArray columns_;
  int32 rowCount_ = 0;
  int32 editColumn_ = -1;
  int32 editRow_ = -1;
};

class UMatrixValue : public UValue, public IMatrix {
public:
  UMatrixValue();
  UMatrixValue(const UMatrixValue& other);
  ~UMatrixValue() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UMatrixValue"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UMatrixValue(*this); }

  // FUnknown: IMatrix for its id, every other id as the value answers it.
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  // The selected row (0 without a view); setting it selects that row.
  void setValue(int32 v) override;
  int32 getValue() const override;
  int32 getMin() const override { return 0; }
  int32 getMax() const override;
  int32 getKind() const override { return kIntKind; }

  void setSource(FUnknown* source) override;
  void setRowCount(int32 count) override;
  void invalidateRow(int32 row) override;
  void selectRow(int32 row) override;
  void deselectRow(int32 row) override;
  int32 getRowCount() override;
  bool isRowSelected(int32 row) override;
  int32 getSelectedRow() override;
  void editCell(const char* column, int32 row) override;

  UPlugMatrixDef* getDefinition() const { return definition_; }

private:
  UPlugMatrixDef* definition_;
};
