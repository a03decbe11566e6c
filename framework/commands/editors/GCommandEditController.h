// The controller of the key-command editor that the UI description supplies as the dialog
// template "KeyCommands". Its editing half (the trees of commands and keys) is not built
// yet: until it is, the command manager opens the built-in editor GCommandEditor.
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
#include "UPresetListValue.h"
#include <new>

class CmContainer;
class FAttributes;
class FNPath;
class GCommandManager;
class UPresetController;

class GCommandEditController : public UDialogController, public IPresetStorage {
public:
  static constexpr const char* kSetFolder = "Alt_Keycommands";
  // How long the pop-up that names a loaded set stays (ms).
  static constexpr int32 kLoadedTextTime = 1400;

  static constexpr const char* kPresetListName = "KeyCommands";

  GCommandEditController(GCommandManager* manager, const char* templateName);
  GCommandEditController(const GCommandEditController&) = delete;
  GCommandEditController& operator=(const GCommandEditController&) = delete;
  ~GCommandEditController() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  GCommandManager* getManager() const { return manager_; }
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
  GCommandManager* manager_ = nullptr;
  UPresetController* presetController_ = nullptr;
};
