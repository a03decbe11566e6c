// The menu model: a tree of reference-counted items that lives apart from the native menus.
// UMenuItem is the abstract item, UCommandMenuItem sends its command to a target,
// UMenu holds items (a submenu, a pop-up or a top-level menu of a bar) and UMenuBar the
// row of top-level menus of a window. The native form (UPlatformMenu) exists only while a
// menu is shown; the model keeps the enabled, checked, hidden, title, mnemonic and key
// state and pushes each change to the native menu when there is one.
//
// A chosen item sends message 1002 with "MenuItem" (the item) and "Tag" (its command
// number) to its target; before a menu opens each command item asks its target with 1003
// (the same attributes) whether it is enabled: exactly 1 means yes.
// A menu holds one reference on each of its items, a bar on each of its menus; the parent
// pointer of an item is not counted. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "IMenu.h"
#include "UKeyCode.h"
#include "URect.h"
#include <vector>

class UMenu;
class CmIterator;
class UMenuBar;
class UPlatformMenu;
class UWindow;

class UMenuItem : public CmObject {
public:
  // Flags.
  static constexpr uint32 kEnabled = 0x1;
  static constexpr uint32 kChecked = 0x2;
  static constexpr uint32 kMenuBreak = 0x4;
  static constexpr uint32 kHidden = 0x8;
  static constexpr uint32 kBarDisabled = 0x10;
  static constexpr uint32 kInNative = 0x20;
  static constexpr uint32 kFixedState = 0x40;
  static constexpr uint32 kStaysEnabled = 0x80;
  static constexpr uint32 kNoAutoHide = 0x100;
  static constexpr uint32 kFixedVisibility = 0x200;
  static constexpr uint32 kFixedMnemonic = 0x400;
  static constexpr uint32 kOwnsTarget = 0x800;
  static constexpr uint32 kOwnerDraw = 0x1000;
  // Kinds of change pushed to the native menu.
  static constexpr int32 kChangeTitle = 0;
  static constexpr int32 kChangeEnabled = 1;
  static constexpr int32 kChangeChecked = 2;
  static constexpr int32 kChangeMnemonic = 3;
  static constexpr int32 kChangeKeyCode = 4;
  static constexpr int32 kChangeVisibility = 5;
  // Messages.
  static constexpr int32 kMenuCommand = 1002;
  static constexpr int32 kMenuEnable = 1003;
  // Titles longer than this are cut to 96 characters and "...".
  static constexpr int32 kMaxTitle = 100;
  static constexpr const char* kSeparator = "~-~";

  UMenuItem(const char* title, uint32 flags);
  UMenuItem(const UMenuItem& other);
  UMenuItem& operator=(const UMenuItem&) = delete;
  ~UMenuItem() override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UMenuItem"; }
  bool isTypeOf(const char* className) const override;

  virtual bool isSeparator() const { return false; }
  virtual UMenu* getSubMenu() { return nullptr; }
  virtual bool setEnabled(bool on);
  virtual void setChecked(bool) {}
  virtual CmObject* getIcon() const { return nullptr; }
  virtual bool setTarget(CmObject*, bool) { return false; }
  virtual CmObject* getTarget() const { return nullptr; }
  virtual void setKeyCode(const UKeyCode&) {}
  virtual bool getKeyCode(UKeyCode&) const { return false; }
  // Whether the item is enabled now (asking its target); the menus set their items by it.
  virtual bool updateState() = 0;
  virtual bool execute() { return false; }
  virtual void createPlatformMenu() = 0;
  virtual void destroyPlatformMenu() = 0;
  virtual int32 getTag() const { return 0; }
  virtual void setTag(int32) {}
  // Answers IMenuItem, then as CmObject.
  tresult queryInterface(const TUID iid, void** obj) override;
  // The item's IMenuItem, without a reference.
  IMenuItem* getMenuItemInterface() { return &itemInterface_; }

  bool setTitle(const char* title);
  const FString& getTitle() const { return title_; }
  // A text that marks the item for whoever added it (a class id, a component's tag).
  void setTagText(const char* text) { tagText_ = text ? text : ""; }
  const FString& getTagText() const { return tagText_; }
  const FString& getName() const { return name_; }
  // The slash path of English names from the bar ("/MainMenu/File/Open..."); false
  // without a bar at the root.
  bool getPath(FString& out);
  // The mnemonic is a 16-bit character (0: none).
  void setMnemonic(uint16 c);
  uint16 getMnemonic() const { return mnemonic_; }
  bool setHidden(bool hide);
  bool isHidden() const { return (flags_ & kHidden) != 0; }
  bool isEnabled() const { return (flags_ & kEnabled) != 0; }
  bool isChecked() const { return (flags_ & kChecked) != 0; }
  // Unchecks every item of the parent menu, then checks this one.
  void checkExclusively();
  int32 getId() const { return id_; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }
  UMenu* getParentMenu() const { return parentMenu_; }
  UMenuBar* getParentBar() const { return parentBar_; }
  void setParent(UMenu* menu, UMenuBar* bar) {
    parentMenu_ = menu;
    parentBar_ = bar;
  }
  int32 indexInParent() const;

  // Gives mnemonics to a list of items: the first letter of each title not used before.
  static void assignMnemonics(const std::vector<UMenuItem*>& items);
  // Whether the system language uses a multi-byte code page.
  static bool isDoubleByteLanguage();
  // Pushes a change of the given kind to the parent's native menu when the entry exists.
  bool pushChange(int32 kind);
  // The native command ids in use are unique among live items, from 100 upwards.
  static int32 countLiveIds();

protected:
  void setMnemonicInternal(uint16 c);

  // The IMenuItem table of the item.
  class ItemInterface final : public IMenuItem {
  public:
    explicit ItemInterface(UMenuItem& owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override {
      return owner_.queryInterface(iid, obj);
    }
    int32 addRef() override { return owner_.addReference(); }
    int32 release() override { return owner_.dropReference(); }
    int32 getKind() override;
    const char* getTitle() override { return owner_.getTitle().text(); }
    void setTitle(const char* title) override { owner_.setTitle(title); }
    IMenu* getParentMenu() override;
    int32 getState() override;
    void setState(int32 state) override;
    int32 getTag() override { return owner_.getTag(); }
    void setTag(int32 tag) override { owner_.setTag(tag); }
    void setPluginTarget(FUnknown* target) override;
    FUnknown* getPluginTarget() override;

  private:
    UMenuItem& owner_;
  };

  FString title_;
  FString name_;
  FString tagText_;
  ItemInterface itemInterface_{*this};
  uint16 mnemonic_ = 0;
  uint32 flags_ = 0;
  int32 id_ = -1;
  UMenu* parentMenu_ = nullptr;
  UMenuBar* parentBar_ = nullptr;
};

class UCommandMenuItem : public UMenuItem {
public:
  // The target is not counted; the icon gets one reference.
  UCommandMenuItem(const char* title, int32 tag, CmObject* target, CmObject* icon = nullptr,
                   uint32 flags = 0);
  UCommandMenuItem(const UCommandMenuItem& other);
  ~UCommandMenuItem() override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UCommandMenuItem"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  bool isSeparator() const override;
  void setChecked(bool on) override;
  CmObject* getIcon() const override { return icon_; }
  bool setTarget(CmObject* target, bool owns) override;
  CmObject* getTarget() const override { return target_; }
  void setKeyCode(const UKeyCode& key) override;
  bool getKeyCode(UKeyCode& out) const override;
  bool updateState() override;
  bool execute() override;
  void createPlatformMenu() override {}
  void destroyPlatformMenu() override {}
  int32 getTag() const override { return tag_; }
  void setTag(int32 tag) override { tag_ = tag; }

private:
  CmObject* icon_ = nullptr;
  CmObject* target_ = nullptr;
  int32 tag_ = 0;
  UKeyCode key_;
};

class UMenu : public UMenuItem {
public:
  explicit UMenu(const char* title = nullptr, uint32 flags = 0);
  // One command item per title of the null-terminated list (tag 0, no target).
  UMenu(const char* title, const char* const* titles);
  UMenu(const UMenu& other);
  ~UMenu() override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UMenu"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  UMenu* getSubMenu() override { return this; }
  // Answers IMenu, then as an item.
  tresult queryInterface(const TUID iid, void** obj) override;
  // The menu's IMenu, without a reference.
  IMenu* getMenuInterface() { return &menuInterface_; }
  bool updateState() override;
  void createPlatformMenu() override;
  void destroyPlatformMenu() override;

  // Items. insertItem takes over the caller's reference to the item.
  UMenuItem* insertItem(UMenuItem* item, int32 index);
  UMenuItem* addItem(UMenuItem* item) { return insertItem(item, -1); }
  UMenuItem* insertCommandItem(int32 index, const char* title, int32 tag, CmObject* target,
                               CmObject* icon = nullptr, uint32 flags = 0);
  UMenuItem* addCommandItem(const char* title, int32 tag, CmObject* target,
                            CmObject* icon = nullptr, uint32 flags = 0) {
    return insertCommandItem(-1, title, tag, target, icon, flags);
  }
  UMenuItem* addSeparator() { return addCommandItem(kSeparator, 0, nullptr); }
  // An item for the command manager's command (made and registered when missing) as its
  // uncounted target; a null title takes the command's title. The item shows the
  // command's first key; it starts hidden when the command can be switched off and is
  // not shown now. Null when the command cannot be had.
  UMenuItem* insertCommand(const char* category, const char* name, const char* title, int32 index,
                           int32 tag, CmObject* icon);
  bool removeItem(UMenuItem* item);
  bool removeAllItems();
  int32 countItems() const { return static_cast<int32>(items_.size()); }
  UMenuItem* getItem(int32 index) const;
  const std::vector<UMenuItem*>& getItems() const { return items_; }
  int32 indexOfDirectItem(const UMenuItem* item) const;
  UMenuItem* findItemById(int32 tag) const;
  UMenuItem* findItemByNativeId(int32 id, bool skipHidden = false) const;
  UMenuItem* findItemByName(const char* name) const;
  UMenuItem* findItemByTitle(const char* title) const;
  int32 countAllItems() const;
  UMenuItem* getItemAtFlatIndex(int32 index) const;
  int32 indexOfItem(const UMenuItem* item) const;
  int32 countItemsDeep() const;
  int32 countVisibleItems() const;
  bool hasPlatformMenu() const { return native_ != nullptr; }
  UPlatformMenu* getPlatformMenu() const { return native_; }
  // Shows the menu as a pop-up at the screen point; the chosen item's flat index or -1.
  int32 popup(const UPoint& where, int32 checkIndex = -1, int32* outTag = nullptr,
              int32 defaultTag = 0);
  bool performShortcut(const UKeyCode& key);
  // Hides empty submenus and superfluous separators (leading, doubled, trailing).
  void hideSuperfluous();

  // The native position of a direct item: the number of earlier items present natively.
  int32 nativePosition(const UMenuItem* item) const;
  // Inserts or removes a direct item's native entry (the item's own native menu first).
  bool insertNative(UMenuItem* item);
  bool removeNative(UMenuItem* item);

private:
  // The IMenu table of the menu.
  class MenuInterface final : public IMenu {
  public:
    explicit MenuInterface(UMenu& owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override {
      return owner_.queryInterface(iid, obj);
    }
    int32 addRef() override { return owner_.addReference(); }
    int32 release() override { return owner_.dropReference(); }
    tresult insertItem(FUnknown* item, int32 index) override;
    IMenuItem* insertCommand(const char* category, const char* name, int32 index) override;
    tresult removeItem(FUnknown* item) override;
    tresult removeAll() override;
    IMenuItem* findItem(int32 tag) override;
    int32 countItems() override { return owner_.countItems(); }
    IMenuItem* getItem(int32 index) override;
    int32 countAllItems() override { return owner_.countAllItems(); }
    IMenuItem* getItemAtFlatIndex(int32 index) override;
    int32 indexOfItem(FUnknown* item) override;

  private:
    UMenu& owner_;
  };

  UPlatformMenu* native_ = nullptr;
  std::vector<UMenuItem*> items_;
  MenuInterface menuInterface_{*this};
};

class UWindowsMenu;

class UMenuBar : public CmObject {
public:
  static constexpr uint32 kAttached = 0x1;
  static constexpr uint32 kUpdateScheduled = 0x2;
  static constexpr uint32 kDisabled = 0x4;

  UMenuBar();
  UMenuBar(const UMenuBar&) = delete;
  UMenuBar& operator=(const UMenuBar&) = delete;
  ~UMenuBar() override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UMenuBar"; }
  bool isTypeOf(const char* className) const override;
  int32 handleMessage(FMessage& message) override;

  // Menus. addMenu takes over the caller's reference.
  bool addMenu(UMenu* menu);
  bool insertMenu(UMenu* menu, UMenu* before);
  bool setHelpMenu(UMenu* menu);
  bool removeMenu(UMenu* menu);
  UMenu* findMenu(const char* title) const;
  int32 countMenus() const { return static_cast<int32>(menus_.size()); }
  // A cursor over the bar's menus in order; the caller deletes it.
  CmIterator* newMenuIterator() const;
  UMenu* getMenu(int32 index) const;
  const std::vector<UMenu*>& getMenus() const { return menus_; }
  UWindowsMenu* getWindowMenu() const { return windowMenu_; }
  UMenu* getHelpMenu() const { return helpMenu_; }
  UWindow* getWindow() const { return window_; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }
  bool isAttached() const { return (flags_ & kAttached) != 0; }
  UPlatformMenu* getPlatformMenu() const { return native_; }

  // Shows the bar in the window (null: the application's frame window).
  bool attach(UWindow* window);
  bool detach();
  // The window showing the bar goes: a bar the window shows itself (Windows) is detached
  // before the native window can take it along; the application's bar (the Mac) stays where
  // it is and only forgets the window. Nothing for another window.
  void leaveWindow(UWindow* window);
  // Hides empty submenus and superfluous separators of every menu; ends a scheduled update.
  void update();
  void setDisabled(bool disable);
  // A command chosen in the native bar: the item with the native id executes. A menu's
  // command id always comes with an lParam of 0.
  bool executeById(int32 nativeId, intptr_t lParam);
  // A command chosen in a Carbon menu: the menu id and the item's command id.
  bool dispatchMenuCommand(int32 menuId, int32 commandId);
  // Refreshes the states of the top-level menu whose native menu is menuHandle.
  void updateForNativeMenu(void* barHandle, void* menuHandle);
  bool performShortcut(const UKeyCode& key);

  // The "Window" menu.
  bool createWindowMenu();
  // Hooks the layers above fill: the "Workspaces" submenu the window menu ends with (the
  // maker answers null for none; the menu takes the reference) and the window browser that
  // the window menu's "Windows..." opens.
  using SubmenuMaker = UMenu* (*)();
  static void setWorkspacesMenuMaker(SubmenuMaker maker);
  static SubmenuMaker getWorkspacesMenuMaker();
  using BrowserOpener = void (*)();
  static void setBrowserOpener(BrowserOpener opener);
  void addWindowItem(UWindow* window);
  void removeWindowItem(UWindow* window);
  void retitleWindowItem(UWindow* window);

  bool insertNative(UMenu* menu);
  bool removeNative(UMenu* menu);

private:
  std::vector<UMenu*> menus_;
  UWindowsMenu* windowMenu_ = nullptr;
  UMenu* helpMenu_ = nullptr;
  UWindow* window_ = nullptr;
  UPlatformMenu* native_ = nullptr;
  uint32 flags_ = 0;
};
