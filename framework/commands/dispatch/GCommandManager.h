// The command manager: the one place where the application's named commands live, in
// categories, and the key-command table that binds keys to them. Firing a command offers
// its action to the handler chain: the front modal window alone when there is one, else
// the front panel, the front document window, the handlers added here (the manager itself
// first) and the application; the first non-zero answer decides.
//
// Key table: sorted by command (category, then name; keys of one command in the order they
// were bound), each entry caching the code of its normalised key; the codes also lie in one
// array of their own, so that a key press compares integers only. A key is bound at most
// once through addKeyCommand (the first binding wins); a command may have many keys.
// Stored bindings whose command is not registered yet wait in the pending list and are
// bound when the command is registered.
//
// The key table and the macros are stored in the settings file "Key Commands" (an XML
// attribute tree, GCommandManagerStorage.cpp) by hooks of the defaults pool; the older
// binary file "Key Commands.bin" is read when the XML file cannot be.
//
// Components reach the manager through its IActionManager (queryInterface).
//
// One manager per process (get), made on first use; a manager constructed before that is
// the process-wide one. The manager owns its categories, commands and key commands; the
// handler list holds no references. User-interface thread only, no locks.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"
#include "CmOrderedArray.h"
#include "CmTArray.h"
#include "FString.h"
#include "IActionManager.h"
#include "UKeyCode.h"
#include <new>

class CmContainer;
class CmIterator;
class FAttributes;
class FMessage;
class GCommand;
class GCommandCategory;
class GKeyCommand;
class GMacroCommand;
class UMenu;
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
  static constexpr const char* kSettingsName = "Key Commands";
  static constexpr const char* kSettingsRoot = "KeyCommands";
  static constexpr const char* kBinaryName = "Key Commands.bin";
  static constexpr const char* kMacroRoot = "MacroCommands";
  static constexpr const char* kToggleAlternate = "Toggle Alternate Key Commands";
  // A stored counted string longer than this is refused.
  static constexpr int32 kMaxStoredString = 50000;

  GCommandManager();
  // Copies the categories (with their commands), the key table and the pending list.
  GCommandManager(const GCommandManager& other);
  GCommandManager& operator=(const GCommandManager&) = delete;
  ~GCommandManager() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GCommandManager(*this); }
  int32 handleMessage(FMessage& message) override;
  // Answers IActionManager with the manager's interface, else as CmObject.
  tresult queryInterface(const TUID iid, void** obj) override;
  IActionManager* getActionManager() { return &actionManager_; }

  static GCommandManager& get();
  // The process-wide manager when it exists (none during the program's last moments).
  static GCommandManager* peek();

  // Categories.
  GCommandCategory* findCategory(const char* name) const;
  bool addCategory(const char* name);
  // Answers false, as it always did (callers do not rely on the answer).
  bool removeCategory(const char* name);
  int32 countCategories() const { return categories_.count(); }
  GCommandCategory* getCategoryAt(int32 index) const;
  // A new iterator over the categories (the caller deletes it).
  CmIterator* newCategoryIterator() const { return categories_.newIterator(); }
  int32 indexOfCategory(const GCommandCategory* category) const;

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
  // Takes the command's keys away, drops it from every macro's steps and removes it from
  // its category; the macro menus are rebuilt when it was a macro.
  bool removeCommand(const char* category, const char* name);
  void removeAllCommands();
  bool renameCommand(const char* category, const char* oldName, const char* newName);

  // Macros (category "Macro").
  // The macro of the name, or a new empty one registered (null when the name belongs to
  // another kind of command).
  GMacroCommand* findOrAddMacro(const char* name, const char* title);
  GCommand* addMacroCommand(const char* name, const UKeyCode& key);
  // A new menu "Macros" kept in the macro-menu list and filled; the caller places it.
  UMenu* createMacroMenu();
  void buildMacroMenu(UMenu* menu);
  void updateMacroMenus();
  void addMacroMenu(UMenu* menu);
  bool removeMacroMenu(UMenu* menu);
  int32 countMacroMenus() const { return macroMenus_.count(); }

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
  // "(" the keys' translated texts joined by ", " ")"; false when the command has none.
  bool getKeysText(const char* category, const char* name, FString& out) const;
  int32 countKeyCommands() const { return keyTable_.count(); }
  GKeyCommand* getKeyCommandAt(int32 index) const;
  // A stored binding whose command may not exist yet: bound now when the command exists,
  // and kept for the command's registration. Takes over the caller's reference.
  void addPendingKeyCommand(GKeyCommand* keyCommand);
  int32 countPendingKeyCommands() const { return pending_.count(); }
  bool getKeepKeyCommands() const { return keepKeyCommands_ != 0; }
  void setKeepKeyCommands(bool keep) { keepKeyCommands_ = keep ? 1 : 0; }

  // Firing. True when the key was taken (a bound key is consumed even when its command is
  // missing); the modifier keys alone are never looked up.
  bool processKey(const UKeyCode& key);
  // Fires the command by category and name: 0 when it ran (or was posted), 1 when nobody
  // took it or it is not registered, -1 when refused. Off the main thread the command is
  // not fired there but posted (postPerform) and 0 answered.
  int32 performCommand(const char* category, const char* name);
  // Posts the command its execute request (message 1002 with the command under "Command",
  // which holds a reference), so that it performs on the main thread when the messenger
  // delivers it. False without a messenger or memory.
  static bool postPerform(GCommand* command);
  // 0 when the command is registered and the handler chain enables it, else 1.
  int32 testCommand(const char* category, const char* name);
  // Offers a message carrying an "Action" to the handler chain: the first non-zero answer.
  int32 sendToChain(FMessage& message);
  // Hands an action message to the first handler that answers "EditorCanInterpret".
  bool sendToEditor(FMessage& message);
  void addHandler(CmObject* handler);
  void removeHandler(CmObject* handler);
  bool isHandler(const CmObject* handler) const;
  int32 countHandlers() const { return handlers_.count(); }
  CmObject* getHandlerAt(int32 index) const { return handlers_.at(index); }

  // Menus.
  // Every menu item bound to the command in the main bar and the windows' bars shows the
  // key (a small letter as its capital).
  void updateMenuKeys(GCommand* command, const UKeyCode& key);
  // The same with the command's last key command, or no key.
  void updateMenuKeys(GCommand* command);
  // Every command menu item shows its command's last key command, or no key.
  void updateAllMenuKeys();
  void scheduleMenuUpdate(UWindow* window);

  // The key-command editor: the template "KeyCommands" of the UI description when there
  // is one, else the built-in dialog. With a non-zero flag nothing opens. Answers 0.
  // (Defined with the editors.)
  int32 openKeyCommandEditor(bool flag);
  // What the action "Toggle Alternate Key Commands" runs: the next alternative key set is
  // loaded (true) or there is none (false). The editors install it.
  using AlternateSetToggle = bool (*)();
  static void setAlternateSetToggle(AlternateSetToggle toggle);

  // Storage (GCommandManagerStorage.cpp).
  // "Categories" with every command's keys, and "Macros" when the category "Macro" exists.
  bool storeAttributes(FAttributes& attributes) const override;
  // Macros, then key commands; rebuilds the macro menus and the menus' keys, tells the
  // dependents (change 1). False when a set without "Name" ended the load (what was read
  // before stays).
  bool loadAttributes(FAttributes& attributes) override;
  bool storeKeyCommands(FAttributes& attributes) const;
  // The macros of the list (all of the category "Macro" when null) under "Macros".
  bool storeMacros(FAttributes& attributes, const CmContainer* macros) const;
  bool storeMacroCommands(FAttributes& attributes) const {
    return storeMacros(attributes, nullptr);
  }
  bool loadMacros(FAttributes& attributes);
  bool loadKeyCommands(FAttributes& attributes);
  // The binary form: a count and the records of GKeyCommand::writeTo.
  bool writeTo(FArchive& archive) const override;
  bool readFrom(FArchive& archive) override;
  // Writes the settings file now.
  [[nodiscard]] bool saveKeyCommands();
  // Reads a binary key-command file; one that could not be read whole is set aside (its
  // records read so far stay in effect).
  [[nodiscard]] bool loadBinaryFile(const char* nativePath);
  // The load hook: the settings file, else the binary file (set aside when unreadable).
  [[nodiscard]] bool loadKeyCommandsBin();
  // Where a stored file that could not be read is kept ("name_damaged"); the new name, or
  // empty when nothing was set aside.
  static FString setAsideDamagedFile(const char* nativePath);

  // Messages of the stored files ("Could not read keycommands") go to the alert, or to the
  // hook when one is set (null: the alert again). The text is translated.
  using MessageHook = void (*)(const char* text);
  static void setMessageHook(MessageHook hook);
  static void showMessage(const char* english);

  // Where every fired command is counted ("GCommandFire-" + category, name, 1); the
  // application sets it.
  using UsageCounter = void (*)(const char* kind, const char* name, int32 count);
  static void setUsageCounter(UsageCounter counter);
  static void countUsage(const char* kind, const char* name);

private:
  // The index where a key command for (category, name) goes: after all equal entries.
  int32 insertionIndex(const FString& category, const FString& name) const;
  // The first index of the command's entries (binary search) and the end of its run.
  void findRange(const char* category, const char* name, int32& first, int32& last) const;
  // The index of the first entry with the code, or -1.
  int32 indexOfCode(uint32 code) const;
  // Inserts a key command at its sorted place (taking over the caller's reference).
  bool insertKeyCommand(GKeyCommand* keyCommand);
  void removeKeyCommandAt(int32 index);
  // Visits every menu item of the main bar and the windows' bars, breadth first.
  template <typename Visit>
  void forEachMenuItem(Visit visit);
  // Takes the command out of every macro's steps.
  void dropMacroSteps(GCommand* command);

  // The component interface (GPlugCommandHandler.cpp); it counts nothing, since the
  // process-wide manager is a static object.
  class ActionManager final : public IActionManager {
  public:
    explicit ActionManager(GCommandManager& owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override {
      return owner_.queryInterface(iid, obj);
    }
    int32 addRef() override { return 1; }
    int32 release() override { return 1; }
    tresult addCommand(const char* category, const char* name) override;
    tresult removeCommand(const char* category, const char* name) override;
    tresult addCommandHandler(IPlugCommandHandler* handler) override;
    tresult removeCommandHandler(IPlugCommandHandler* handler) override;
    tresult performCommand(const char* category, const char* name) override;
    tresult isCommandEnabled(const char* category, const char* name) override;
    int32 countCategories() override { return owner_.countCategories(); }
    tresult getCategoryName(int32 index, const char** name) override;
    int32 findCategory(const char* name) override;
    tresult getCategoryTitle(int32 index, const char** title) override;
    int32 countCommands(int32 categoryIndex) override;
    tresult getCommandName(int32 categoryIndex, int32 commandIndex, const char** name) override;
    tresult getCommandTitle(int32 categoryIndex, int32 commandIndex, const char** title) override;
    int32 findCommand(int32 categoryIndex, const char* name) override;
    tresult getLastCommand(const char** category, const char** name) override;

  private:
    GCommandManager& owner_;
  };

  ActionManager actionManager_{*this};
  CmTArray<CmObject*> handlers_;
  CmLinkedList categories_;
  CmTArray<UMenu*> macroMenus_;
  CmOrderedArray keyTable_;
  CmTArray<uint32> codes_;
  CmLinkedList pending_;
  uint8 keepKeyCommands_ = 1;
};
