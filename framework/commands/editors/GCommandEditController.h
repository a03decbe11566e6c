// The controller of the key-command editor that the UI description supplies as the dialog
// template "KeyCommands" (the framework's own template is kTemplate, which the application
// adds to its description at start-up). It builds the views the template names: the command
// tree ("commandTree", categories and their commands with their keys, GCommandInformer), the
// keys of the selected command ("keyList") and the key field ("keyInput"); its values
// assign and remove keys, reset them and search the commands. Without the template the
// command manager opens the built-in editor GCommandEditor.
//
// It also keeps the alternative key sets: named copies of the key commands, one XML file
// per set (root "KeyCommands", the layout of the settings file) in the folder
// "Alt_Keycommands" of the user's data folder. The command "Toggle Alternate Key Commands"
// loads them one after the other (loadNextAlternateSet); a set's name is its file name
// without extension and is typed by the user, so it passes the file-name check of
// FNFileSystem::isSafeFileName first. The preset controller of the editor ("Preset") keeps
// the same content as presets of the folder list "KeyCommands". User-interface thread only.
#pragma once
#include "UDialogController.h"
#include "GTreeInformer.h"
#include "UPresetListValue.h"
#include "UValueContainer.h"
#include <new>

class CmContainer;
class FAttributes;
class FNPath;
class GCommand;
class GCommandManager;
class GTreeView;
class GTreeViewer;
class UKeyCode;
class UKeyCodeEdit;
class UPresetController;
class UStringList;

// The macro tree's informer: the manager (root, "Macros"), its macros (the commands of the
// category "Macro"), the commands of each macro in run order ("<category> - <title>").
// Only macro names are edited in place; a new name is the macro's name and title, and the
// observer hears of it (update with the macro and message 1).
class GMacroCommandInformer : public GTreeInformer {
  CM_DECLARE_CLASS
public:
  GMacroCommandInformer() = default;
  GMacroCommandInformer(GTree* tree, GCommandManager* manager, CmObject* observer);
  GMacroCommandInformer(const GMacroCommandInformer& other) = default;
  CmObject* clone() const override { return new (std::nothrow) GMacroCommandInformer(*this); }

  const char* getName(CmObject* object) override;
  bool setName(GTreeEntry* entry, const char* text) override;
  int32 getFocusKey(GTreeEntry* focus) override;
  bool initColumns(CmObject* objectOrEntry, UColumnList* list, bool refresh) override;
  bool mayHaveChildren(CmObject* object, GTreeEntry* parent) override;
  bool getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) override;
  bool canRename(CmObject* object) override;

  void setObserver(CmObject* observer) { observer_ = observer; }

private:
  GCommandManager* manager_ = nullptr;
  CmObject* observer_ = nullptr;
  // The text getName answered last.
  FString text_;
};

// The command tree's informer: the manager (root), its categories, their commands. Column 1
// shows a command's keys, column 2 ("Store", shown while kHideStore is clear) the entry's
// check mark, which a click toggles for the entry and everything below it (for the whole
// tree with a modifier key held).
class GCommandInformer : public GTreeInformer {
  CM_DECLARE_CLASS
public:
  static constexpr uint32 kHideStore = 0x4;
  static constexpr int32 kKeysColumn = 1;
  static constexpr int32 kStoreColumn = 2;

  GCommandInformer() = default;
  GCommandInformer(GTree* tree, GCommandManager* manager, uint32 flags);
  CmObject* clone() const override { return new (std::nothrow) GCommandInformer(*this); }

  const char* getName(CmObject* object) override;
  bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                int32 row) override;
  bool initColumns(CmObject* objectOrEntry, UColumnList* list, bool refresh) override;
  bool onCellClick(GTreeEntry* entry, const URect& cell, int32 column, GTreeViewerBase* viewer,
                   int32 kind) override;
  bool mayHaveChildren(CmObject* object, GTreeEntry* parent) override;
  bool acceptEntry(GTreeEntry* entry) override;
  bool getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) override;

  // The translated texts of the command's keys joined by "; ".
  static FString keysText(GCommandManager& manager, const GCommand& command);

private:
  GCommandManager* manager_ = nullptr;
};

class GCommandEditController : public UDialogController, public IPresetStorage {
public:
  static constexpr const char* kSetFolder = "Alt_Keycommands";
  // How long the pop-up that names a loaded set stays (ms).
  static constexpr int32 kLoadedTextTime = 1400;

  static constexpr const char* kPresetListName = "KeyCommands";

  static constexpr const char* kTemplateName = "KeyCommands";
  // The framework's "KeyCommands" template.
  static const char* const kTemplate;

  // The tags of the values.
  static constexpr int32 kOk = 1;
  static constexpr int32 kKeyListSelection = 1002;
  static constexpr int32 kResetAll = 10000;
  static constexpr int32 kShowMacros = 10001;
  static constexpr int32 kNewMacro = 5000;
  static constexpr int32 kDeleteMacro = 5001;
  static constexpr int32 kAddToMacro = 5002;
  static constexpr int32 kExpandAll = 10002;
  static constexpr int32 kCollapseAll = 10003;
  static constexpr int32 kAssignedCommand = 10004;
  static constexpr int32 kFindCommandFromKey = 10005;
  static constexpr int32 kRemoveKeyCommand = 10006;
  static constexpr int32 kAssignKeyCommand = 10007;
  static constexpr int32 kResetCurrent = 10008;
  static constexpr int32 kSearchText = 10009;
  static constexpr int32 kSearch = 10010;
  static constexpr int32 kStorageFilter = 10011;
  static constexpr int32 kImportKeyFile = 10012;
  static constexpr int32 kStoreAlternateSet = 10013;
  static constexpr int32 kDeleteAlternateSet = 10014;
  static constexpr int32 kLoadAlternateSet = 10015;

  GCommandEditController(GCommandManager* manager, const char* templateName);
  GCommandEditController& operator=(const GCommandEditController&) = delete;
  ~GCommandEditController() override;
  CM_DECLARE_CLASS
  // The same manager, template, options and modified flag, and a copy of every value,
  // reporting to the copy; no views (they belong to this controller's dialog). Null when a
  // value cannot be copied.
  CmObject* clone() const override;

  GCommandManager* getManager() const { return manager_; }

  // Adds kTemplate to the UI wizard's description when it holds no "KeyCommands" template;
  // false when the description takes none.
  static bool addBuiltInTemplate();

  // The dialog's views (null until the template has built them).
  GTreeView* getCommandView() const { return commandView_; }
  UStringList* getKeyList() const { return keyList_; }
  UKeyCodeEdit* getKeyInput() const { return keyInput_; }
  bool isModified() const { return modified_; }
  GTreeView* getMacroView() const { return macroView_; }
  UView* getMacroControls() const { return macroControls_; }
  UStringList* getAlternateSetList() const { return altKeySetList_; }

  UValue* getValue(const char* name, int32 index) override;
  using UDialogController::createView;
  using UDialogController::getValue;
  UView* createView(FTagNode* node, UIDescription* description) override;
  // Keeps the views named "showMacros" and "macroControls".
  UView* viewCreated(UView* view, FTagNode* node) override;
  // The whole dialog is built: the macro panel is hidden.
  void templateBuilt(UView* root, FTagNode* node) override;
  int32 notify(FMessage& message) override;
  void update(CmObject* changedObject, int32 message) override;

  // Focuses the command's entry in the command tree (revealed); false when it is not there.
  bool selectCommand(const char* category, const char* name);
  // The command of the focused entry of the command tree, or null.
  GCommand* getSelectedCommand() const;
  void fillKeyList();
  void keysChanged(bool rebuild);
  void rebuildTrees();
  void assignKey();
  void removeSelectedKey();
  void resetSelectedCommand();
  void resetAll();
  void findCommandFromKey();
  // Focuses the next command after the selected one whose title or category matches
  // "searchText" (wrapping around once); false without a match.
  bool search();
  void setStorageFilter(bool on);
  void expandAll(bool expand);
  // The macro panel: shown in its place again (the views after it move down, the dialog
  // grows by as much) or hidden (the other way round).
  void showMacroControls(bool show);
  bool areMacroControlsShown() const;
  // A new macro "New Command" whose name is edited at once (nothing while a macro without
  // commands exists).
  void newMacro();
  // The focused entry of the macro tree: a macro is removed from the manager, a command
  // is taken out of its macro.
  void deleteMacroEntry();
  // The selected command into the focused macro (at its end), or after the focused command
  // of a macro.
  void addToMacro();
  // The alternative sets: the list, and the list's actions.
  void fillAlternateSetList();
  void storeAlternateSet();
  void loadAlternateSet();
  void deleteAlternateSet();
  // What a stored set holds: everything the manager stores.
  bool storeCheckedCommands(FAttributes& attributes) const;

  // The set folder in the user's data folder (made when asked).
  static FNPath setFolder(bool create);
  // Copies of the paths of the sets ("XML File" entries of the set folder) in the folder's
  // order; the count.
  static int32 collectAlternateSets(CmContainer& paths);
  // Writes the set under the name (the extension "xml" added unless present); an existing
  // set of the name is replaced. False for a name that may not be a file name, or when the
  // file could not be written whole (an older file of the name then stays as it was).
  [[nodiscard]] static bool storeAlternateSet(const char* name, const FAttributes& set);
  // Loads the set at the position of the folder's order into the manager.
  [[nodiscard]] static bool loadAlternateSetAt(GCommandManager& manager, int32 index);
  [[nodiscard]] static bool deleteAlternateSetAt(int32 index);
  // Loads the set at the toggle position and moves the position on (back to the first
  // after the last); false when there are no sets.
  static bool loadNextAlternateSet();
  static int32 getTogglePosition();
  static void setTogglePosition(int32 position);
  // At start-up: the sets shipped in the program's folder become the user's when the user
  // has no set folder yet.
  [[nodiscard]] static bool copyAlternateSetsToUserFolder();

  // "Preset": the preset controller (made on the first request); null for other names.
  IController* getController(const char* name) override;
  // The presets: what a stored set holds, as an attribute set (null when nothing would be
  // stored); applying one loads it into the manager.
  CmObject* createPresetObject(void* context) override;
  void applyPresetObject(void* context, CmObject* object) override;

private:
  GCommandEditController(const GCommandEditController& other);
  GTreeViewer* commandViewer() const;
  GTreeEntry* findCommandEntry(const GCommand& command) const;
  bool searchFrom(const char* pattern, GCommand* start);
  bool focusEntry(GTreeEntry* entry);
  void showAssignedCommand();
  void redrawCommands();
  // Stops listening to the views (the dialog closes).
  void forgetViews();
  GTreeViewer* macroViewer() const;
  bool focusMacroObject(CmObject* object, CmObject* parentObject);
  bool focusMacroEntry(GTreeEntry* entry);
  // The height the panel takes in its parent: its own and the spacing after it.
  int32 macroControlsExtent() const;
  // Grows (or shrinks) the dialog and the root view by the change, their subviews fixed.
  void resizeForMacroControls(int32 change);
  // Hides or shows the panel in its parent, the views after it moving.
  void placeMacroControls(bool show);
  // The view's height changed by the change, its subviews staying as they are.
  static void growFixed(UView* view, int32 change);
  void windowResized(FMessage& message);

  GCommandManager* manager_ = nullptr;
  UPresetController* presetController_ = nullptr;
  UView* showMacrosButton_ = nullptr;
  // The panel is held by one reference of its own while it is hidden.
  UView* macroControls_ = nullptr;
  UView* macroControlsParent_ = nullptr;
  int32 macroControlsIndex_ = -1;
  UView* root_ = nullptr;
  bool resizing_ = false;
  UStringList* altKeySetList_ = nullptr;
  GTreeView* macroView_ = nullptr;
  GMacroCommandInformer* macroInformer_ = nullptr;
  UStringList* keyList_ = nullptr;
  UKeyCodeEdit* keyInput_ = nullptr;
  UValueContainer values_;
  GTreeView* commandView_ = nullptr;
  GCommandInformer* commandInformer_ = nullptr;
  bool modified_ = false;
};
