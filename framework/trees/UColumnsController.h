// The column chooser: a small modal dialog over a column list that shows every column with
// a check mark for the visible ones, moves the selected column up and down, shows or hides
// it and sets its width. The controller holds the values the dialog's template binds to and
// makes its list view; UColumnsDef draws and handles that view's rows. In apply mode the
// caller's list changes at once and Cancel puts back the copy taken at the start; otherwise
// a copy is edited and OK copies it back. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "UMatrixDef.h"
#include "UValueContainer.h"

class UColumnList;
class UColumnsController;

class UColumnsDef : public UMatrixDef {
public:
  explicit UColumnsDef(UColumnsController* controller) : controller_(controller) {}
  UColumnsDef(const UColumnsDef& other) = default;
  CmObject* clone() const override { return new (std::nothrow) UColumnsDef(*this); }

  // Column 0: the check box of a visible column; column 1: the column's title.
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  // A click in column 0, or a double click, shows or hides the row's column.
  bool editCell(const URect& cell, int32 column, int32 row, bool byKey) override;
  bool onRowSelected(int32 row) override;
  // The controller goes before its view: the rows show nothing more.
  void forgetController() { controller_ = nullptr; }

private:
  UColumnsController* controller_;
};

class UColumnsController : public CmObject, public UValueContainer {
public:
  // The values' tags.
  enum Tag : int32 {
    kOk = 1,
    kCancel = -1,
    kUp = 100,
    kDown = 101,
    kShow = 102,
    kHide = 103,
    kWidth = 104
  };
  static constexpr int32 kMaximumWidth = 10000;
  // The dialog's template and its name.
  static const char* const kTemplateName;
  static const char* const kTemplate;

  // The caller's list gets one more reference.
  UColumnsController(UColumnList* columnList, bool applyMode);
  UColumnsController(const UColumnsController&) = delete;
  ~UColumnsController() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UColumnsController"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return nullptr; }

  // Runs the dialog built from the template by the application's template source; false
  // without a source or when the template cannot be built.
  bool runDialog();
  // The view builder's view named "columns": the list view, made once.
  UView* createView(FTagNode* node, UIDescription* description) override;
  // The list view over the rectangle; null when it exists already or cannot be made.
  UView* createListView(const URect& rect);

  void updateControls(int32 row);
  void toggleVisible(int32 row);
  // The list view's first selected row, -1 without view.
  int32 getSelectedRow() const;

  // Changes of the values and of the edited list.
  void update(CmObject* changedObject, int32 message) override;

  UColumnList* getEditedList() const { return edited_; }
  UMatrixView* getListView() const { return listView_; }

  // IController: the values by name; counted as the object.
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }
  bool isTypeOf(const char* name) override {
    return static_cast<const UColumnsController&>(*this).isTypeOf(name);
  }

private:
  void move(int32 step);
  void close();

  bool applyMode_;
  UColumnList* edited_ = nullptr;
  UColumnList* other_ = nullptr;
  UMatrixView* listView_ = nullptr;
};
