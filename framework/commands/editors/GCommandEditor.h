// The built-in key-command editor, shown when the UI description has no template
// "KeyCommands": a modal dialog (GCommandEditor) built in code around the key editor view
// (GCommandEditorView: category list, command list, key panel) and, on demand, a macro pane
// (GMacroCommandView with a table of macros and a table of the selected macro's commands).
// Key changes reach the menus at once; "OK" saves the key commands. It remembers the
// command selected when it closed for the next opening (GCommand::lastPerformed's sibling,
// lastCommand). User-interface thread only.
#pragma once
#include "FString.h"
#include "UMatrixDef.h"
#include "UModalDialog.h"
#include "UView.h"

class GCommand;
class GCommandCategory;
class GCommandEditorView;
class GCommandManager;
class GMacroCommand;
class GMacroCommandView;
class ULabel;
class UKeyCodeEdit;
class UMatrixView;
class UStringList;
class UStringListWithTranslation;
class UKeyCode;

// What both key-command editors share: a key's text as their lists show it (with translated
// key names), and a question answered with the button of the text or "Cancel".
namespace keyeditor {
FString keyText(const UKeyCode& key);
bool askYesNo(const char* text, const char* yes);
} // namespace keyeditor

class GCommandEditor : public UModalDialog {
public:
  // Button tags.
  static constexpr int32 kOk = 1;
  static constexpr int32 kResetAll = 10000;
  static constexpr int32 kShowMacros = 10001;
  static constexpr int32 kSearch = 10002;

  GCommandEditor();
  explicit GCommandEditor(GCommandManager* manager);
  // Releases a hidden macro pane.
  ~GCommandEditor() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  // Keeps the shown command for the next opening, hides the macros, then closes.
  bool close() override;

  void showMacros(bool show);
  bool areMacrosShown() const;
  GCommandEditorView* getEditorView() const { return editorView_; }
  UView* getMacroFrame() const { return macroFrame_; }
  GMacroCommandView* getMacroView() const { return macroView_; }
  UView* getShowMacrosButton() const { return showMacrosButton_; }
  UView* getEditorFrame() const { return editorFrame_; }

  // Asks for a key or macro file and reads it into the manager; true when one was read.
  static bool importKeyFile(GCommandManager& manager);
  // The command selected when an editor last closed (empty category and name: none).
  static GCommand& lastCommand();

private:
  GCommandManager* manager_ = nullptr;
  GCommandEditorView* editorView_ = nullptr;
  UView* editorFrame_ = nullptr;
  UView* macroFrame_ = nullptr;
  GMacroCommandView* macroView_ = nullptr;
  UView* showMacrosButton_ = nullptr;
};

class GCommandEditorView : public UView {
public:
  // Tags of the lists and buttons.
  static constexpr int32 kCommandRow = 1000;
  static constexpr int32 kCategoryRow = 1001;
  static constexpr int32 kKeyRow = 1002;
  static constexpr int32 kAssign = 1003;
  static constexpr int32 kRemove = 1004;
  static constexpr int32 kReset = 1005;
  static constexpr int32 kImport = 1006;
  static constexpr int32 kExport = 1007;
  static constexpr int32 kShowList = 1008;

  GCommandEditorView();
  GCommandEditorView(const URect& frame, GCommandManager* manager);
  ~GCommandEditorView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;

  void fillCategories();
  void fillCommands();
  void fillKeyList();
  GCommand* getCommand(int32 commandRow) const;
  // Frees a key held by another command, asking first; false when the user refused.
  bool confirmKeyFree(const UKeyCode& key);
  void assignKey();
  void resetCommand();
  void removeKey();
  void resetAll(bool ask);
  void importKeys();
  bool exportKeyFile();
  void showKeyList();
  void selectCategoryAndCommand(const char* categoryText, const char* commandText);

  GCommandManager* getManager() const { return manager_; }
  GCommand* getCurrentCommand() const { return currentCommand_; }
  UStringListWithTranslation* getCategoryList() const { return categoryList_; }
  UStringListWithTranslation* getCommandList() const { return commandList_; }
  UStringList* getKeyList() const { return keyList_; }
  UKeyCodeEdit* getKeyInput() const { return keyInput_; }
  ULabel* getAssignedLabel() const { return assignedLabel_; }
  UView* getButton(int32 tag) const;
  UView* getKeyPanel() const { return keyPanel_; }
  // The category row's kept name, or null.
  const char* selectedCategoryName() const;

private:
  void setAssignedText(const char* text);
  void showAssignedFor(const UKeyCode& key);
  // The menus of the current command show its last key.
  void showLastKeyInMenus(GCommand* command);
  void addKeyCommand(const UKeyCode& key);

  GCommandManager* manager_ = nullptr;
  int32 categoryIndex_ = 0;
  int32 commandIndex_ = -1;
  GCommand* currentCommand_ = nullptr;
  // The category the command list was last filled from.
  FString filledCategory_;
  UStringListWithTranslation* categoryList_ = nullptr;
  UStringListWithTranslation* commandList_ = nullptr;
  UStringList* keyList_ = nullptr;
  int32 keyRow_ = -1;
  UKeyCodeEdit* keyInput_ = nullptr;
  ULabel* assignedLabel_ = nullptr;
  UView* keyPanel_ = nullptr;
};

// The table definition of the macros.
class GMacroCommandListDef : public UMatrixDef {
public:
  static constexpr int32 kTitleEdit = 1000;

  explicit GMacroCommandListDef(GCommandEditorView* editorView);
  ~GMacroCommandListDef() override;
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  // Edits a macro's title in place: forced, or on a double click.
  bool editCell(const URect& cell, int32 column, int32 row, bool forced) override;

  void updateRowCount();
  GMacroCommand* getMacroAt(int32 row) const;
  GMacroCommand* getSelectedMacro() const;
  void newMacro();
  void deleteMacro();

private:
  GCommandEditorView* editorView_;
  GCommandCategory* macroCategory_ = nullptr;
  int32 editRow_ = -1;
};

// The table definition of the selected macro's commands.
class GMacroCommandDef : public UMatrixDef {
public:
  explicit GMacroCommandDef(GMacroCommandListDef* listDef) : listDef_(listDef) {}
  ~GMacroCommandDef() override;
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  void setMatrixView(UMatrixView* view) override;

  void updateRowCount();
  void addCommand(GCommand* command);
  void removeCommand();

private:
  GMacroCommandListDef* listDef_;
  UMatrixView* watchedTable_ = nullptr;
};

class GMacroCommandView : public UView {
public:
  static constexpr int32 kNewMacro = 5000;
  static constexpr int32 kDeleteMacro = 5001;
  static constexpr int32 kAddCommand = 5002;
  static constexpr int32 kRemoveCommand = 5003;

  GMacroCommandView();
  GMacroCommandView(const URect& frame, GCommandEditorView* editorView);
  ~GMacroCommandView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;

  UMatrixView* getMacroTable() const { return macroTable_; }
  UMatrixView* getCommandTable() const { return commandTable_; }
  GMacroCommandListDef* getListDef() const { return listDef_; }
  GMacroCommandDef* getCommandDef() const { return commandDef_; }
  UView* getButton(int32 tag) const;

private:
  GCommandEditorView* editorView_ = nullptr;
  UMatrixView* macroTable_ = nullptr;
  UMatrixView* commandTable_ = nullptr;
  GMacroCommandListDef* listDef_ = nullptr;
  GMacroCommandDef* commandDef_ = nullptr;
};
