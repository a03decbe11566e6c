// The command manager: the one place where the application's named commands live, in
// categories, and the key-command table that binds keys to them. Firing a command offers
// its action to the handler chain: the front modal window alone when there is one, else
// the front panel, the front document window, the handlers added here (the manager itself
// first) and the application; the first non-zero answer decides.
//
// Key table: sorted by command (category, then name; keys of one command in the order they
// were bound), each entry caching the code of its normalised key. A key is bound at most
// once through addKeyCommand (the first binding wins); a command may have many keys.
// Stored bindings whose command is not registered yet wait in the pending list and are
// bound when the command is registered.
//
// One manager per process (get), made on first use; a manager constructed before that is
// the process-wide one. The manager owns its categories, commands and key commands; the
// handler list holds no references. User-interface thread only, no locks.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "UKeyCode.h"
#include <new>
#include <vector>

class CmContainer;
class FMessage;
class GCommand;
class GCommandCategory;
class GKeyCommand;
class UMenu;
class UMenuBar;
class UWindow;

// One row of a default key table.
struct GKeyCommandRecord {
  const char* category;
  const char* name;
  char character;
  uint8 virtualKey;
  uint8 modifiers;
};

class GCommandManager : public CmObject {
public:
  GCommandManager();
  // Copies the categories (with their commands), the key table and the pending list.
  GCommandManager(const GCommandManager& other);
  GCommandManager& operator=(const GCommandManager&) = delete;
  ~GCommandManager() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GCommandManager(*this); }
  int32 handleMessage(FMessage& message) override;

  static GCommandManager& get();

  // Categories.
  GCommandCategory* findCategory(const char* name) const;
  bool addCategory(const char* name);
  // Answers false, as it always did (callers do not rely on the answer).
  bool removeCategory(const char* name);
  int32 countCategories() const { return static_cast<int32>(categories_.size()); }
  GCommandCategory* getCategoryAt(int32 index) const;

  // Commands.
  GCommand* findCommand(const char* category, const char* name) const;
  // Takes over the caller's reference; the command, or null (released) when its category
  // cannot be made.
  GCommand* registerCommand(GCommand* command);
  // A new command with the key as its first default key (when not empty), registered.
  GCommand* createCommand(const char* category, const char* name, const UKeyCode* key,
                          const char* title);
  GCommand* findOrAddCommand(const char* category, const char* name, const char* title);
  // Adds a non-empty key to the command's default keys and binds it; registers the command
  // first when missing.
  GCommand* addCommandKey(const char* category, const char* name, const UKeyCode& key);
  void addKeyCommands(const GKeyCommandRecord* records, int32 count);
  bool removeCommand(const char* category, const char* name);
  void removeAllCommands();
  bool renameCommand(const char* category, const char* oldName, const char* newName);

  // Key commands.
  // True when bound or when the key is empty; false when the key is bound already.
  bool addKeyCommand(const char* category, const char* name, const UKeyCode& key);
  GKeyCommand* findKeyCommandByKey(const UKeyCode& key) const;
  bool removeKeyCommandByKey(const UKeyCode& key);
  // Appends the command's key commands (table order) to the container; true when any.
  bool findKeyCommands(const char* category, const char* name, CmContainer& out) const;
  // The first and the last key command of the command in table order, or null.
  GKeyCommand* findFirstKeyCommand(const char* category, const char* name) const;
  GKeyCommand* findLastKeyCommand(const char* category, const char* name) const;
  bool removeKeyCommands(const char* category, const char* name);
  bool clearKeyCommands();
  // Rebinds every command's default keys (categories, commands and keys in order).
  bool resetKeyCommands();
  // "(" the keys' texts joined by ", " ")"; false when the command has no key commands.
  bool getKeysText(const char* category, const char* name, FString& out) const;
  int32 countKeyCommands() const { return static_cast<int32>(keyTable_.size()); }
  GKeyCommand* getKeyCommandAt(int32 index) const;
  // A stored binding whose command may not exist yet: bound now when the command exists,
  // and kept for the command's registration. Takes over the caller's reference.
  void addPendingKeyCommand(GKeyCommand* keyCommand);
  int32 countPendingKeyCommands() const { return static_cast<int32>(pending_.size()); }
  bool getKeepKeyCommands() const { return keepKeyCommands_ != 0; }
  void setKeepKeyCommands(bool keep) { keepKeyCommands_ = keep ? 1 : 0; }

  // Firing. True when the key was taken (a bound key is consumed even when its command is
  // missing); the modifier keys alone are never looked up.
  bool processKey(const UKeyCode& key);
  // Fires the command by category and name: 0 when it ran (or was posted), 1 when nobody
  // took it or it is not registered, -1 when refused.
  int32 performCommand(const char* category, const char* name);
  // 0 when the command is registered and the handler chain enables it, else 1.
  int32 testCommand(const char* category, const char* name);
  // Offers a message carrying an "Action" to the handler chain: the first non-zero answer.
  int32 sendToChain(FMessage& message);
  // Hands an action message to the first handler that answers "EditorCanInterpret".
  bool sendToEditor(FMessage& message);
  void addHandler(CmObject* handler);
  void removeHandler(CmObject* handler);
  bool isHandler(const CmObject* handler) const;

  // Menus.
  // Every menu item bound to the command in the main bar and the windows' bars shows the
  // key (a small letter as its capital).
  void updateMenuKeys(GCommand* command, const UKeyCode& key);
  // Every command menu item shows its command's last key command, or no key.
  void updateAllMenuKeys();
  void scheduleMenuUpdate(UWindow* window);
  void addMacroMenu(UMenu* menu);
  bool removeMacroMenu(UMenu* menu);

  // Where every fired command is counted ("GCommandFire-" + category, name, 1); the
  // application sets it.
  using UsageCounter = void (*)(const char* kind, const char* name, int32 count);
  static void setUsageCounter(UsageCounter counter);
  static void countUsage(const char* kind, const char* name);

private:
  // The index where a key command for (category, name) goes: after all equal entries.
  size_t insertionIndex(const FString& category, const FString& name) const;
  // The first index of the command's entries (binary search) and the end of its run.
  void findRange(const char* category, const char* name, size_t& first, size_t& last) const;
  // Visits every menu of the main bar and the windows' bars, breadth first.
  template <typename Visit>
  void forEachMenuItem(Visit visit);

  std::vector<CmObject*> handlers_;
  std::vector<GCommandCategory*> categories_;
  std::vector<UMenu*> macroMenus_;
  std::vector<GKeyCommand*> keyTable_;
  std::vector<GKeyCommand*> pending_;
  uint8 keepKeyCommands_ = 1;
};
