// The organiser panel ("Organize Workspaces"): the manager's workspaces and the current
// layouts list in two tables, buttons that create, remove, activate, restore and convert
// them, switches for the manager's options, in-place renaming, lock boxes and an ID menu per
// row. Its layout is the UI description "WindowManagerPanel" (a built-in one serves when
// the skin has none); the panel is the controller the description binds to. At most one is
// open (UWindowManager::organize reuses it). UNewLayoutDialog asks for the name of a new or
// recaptured layout or workspace. User-interface thread only.
#pragma once
#include "UMatrixDef.h"
#include "UModalDialog.h"
#include "UPanel.h"
#include "UValueContainer.h"

class UMatrixView;
class UTextEdit;
class UWindowLayout;

class UWindowManagerPanel : public UPanel, public UValueContainer {
public:
  // Value tags.
  enum Tag : int32 {
    kNewWorkspace = 0,
    kRemoveWorkspace = 1,
    kActivateWorkspace = 2,
    kNewLayout = 3,
    kRemoveLayout = 4,
    kRestoreLayout = 5,
    kUseIDs = 6,
    kKeepOpen = 7,
    kProjectLayouts = 8,
    kOk = 9,
    kLayoutToWorkspace = 10,
    kWorkspaceToLayout = 11,
    kAutoInstantiate = 12
  };
  static constexpr uint32 kStyle = 0x430D3;
  static constexpr const char* kTemplateName = "WindowManagerPanel";
  // The description used when the skin has none of that name.
  static const char* const kTemplate;

  // The class factory's panel (no native window).
  UWindowManagerPanel();
  // The panel over the manager, built from the description; shown by open.
  explicit UWindowManagerPanel(bool build);
  UWindowManagerPanel(const UWindowManagerPanel&) = delete;
  ~UWindowManagerPanel() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // Makes, shows and answers the panel (the open one brought to the front).
  static UWindowManagerPanel* open();

  // IController.
  UValue* getValue(const char* name) override { return UValueContainer::getValue(name); }
  CmObject* getObject() override { return this; }
  UView* createView(FTagNode* node, UIDescription* description) override;
  UView* viewCreated(UView* view, FTagNode* node) override;

  void update(CmObject* changedObject, int32 message) override;
  void refreshTable(UMatrixView* table);

  UMatrixView* getWorkspaceTable() const { return workspaceTable_; }
  UMatrixView* getLayoutTable() const { return layoutTable_; }
  UView* getLayoutsTitle() const { return layoutsTitle_; }

private:
  void build();
  UMatrixView* makeTable(const URect& rect, bool workspaces);
  void addEntry(bool workspaces);
  void removeSelected(bool workspaces);
  void setLayoutsTitle();

  UMatrixView* workspaceTable_ = nullptr;
  UMatrixView* layoutTable_ = nullptr;
  UView* layoutsTitle_ = nullptr;
  bool dependent_ = false;
};

// One table of the panel: its rows are the workspaces or the current layouts.
class UWindowManagerDef : public UMatrixDef {
public:
  static constexpr int32 kNameTag = 1000;
  static constexpr int32 kIDTag = 23000;

  explicit UWindowManagerDef(bool workspaces) : workspaces_(workspaces) {}
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UWindowManagerDef"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UWindowManagerDef(*this); }

  const char* getRowTitle(int32 row) const;
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  // Clicks (byKey false) and the cell mode's keys (true).
  bool editCell(const URect& cell, int32 column, int32 row, bool byKey) override;
  bool onKeyDown(const UKeyCode& key) override;
  // The in-place editors' values.
  void update(CmObject* changedObject, int32 message) override;
  void activateRow(int32 row);
  void beginEdit(const URect& cell, int32 row);
  void beginEditID(const URect& cell, int32 row);

  void setKeepOpenValue(UValue* value) { keepOpen_ = value; }
  bool isWorkspaces() const { return workspaces_; }
  // The row count the table should have.
  int32 countRows() const;

private:
  void toggleLocks();
  void chooseID(const URect& cell, int32 row);
  void closePanel();
  UValue* keepOpen_ = nullptr;
  bool workspaces_ = false;
};

class UNewLayoutDialog : public UModalDialog {
public:
  static constexpr int32 kStyle = 0x2000;
  UNewLayoutDialog(UWindowLayout* layout, const char* title);
  UNewLayoutDialog(const UNewLayoutDialog&) = delete;
  ~UNewLayoutDialog() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  bool getResult() const { return result_ != 0; }
  UTextEdit* getTextEdit() const { return edit_; }

  // The manager's name dialog: runs the dialog modally; true after OK.
  static bool ask(UWindowLayout* layout, const char* title);

private:
  uint8 result_ = 0;
  UWindowLayout* layout_ = nullptr;
  UTextEdit* edit_ = nullptr;
};
