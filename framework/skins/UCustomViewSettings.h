// The model behind a custom view: the items a "customsettings" definition of the UI
// description lists (each shown by the template of its name), which of them are shown and
// in which order, the variant shown instead of them, the context menu that changes that,
// and the stored state in the application defaults. The "extended" form adds groups,
// per-item visibility values ("customview.visible." plus the item name) and conditions
// that test items by name. The settings are reference counted and are their own
// controller for the item views: what they do not answer goes to the target controller.
// User-interface thread only.
#pragma once
#include "CmObject.h"
#include "CmTArray.h"
#include "FString.h"
#include "FControllerList.h"
#include "UKeyCode.h"
#include "URect.h"
#include <new>

class FAttributes;
class FTemplateNode;
class UIDescription;
class UMenu;
class UValue;
class UView;
class UViewLayouter;
class UWindow;
class UCustomViewSettings;

// What the layers above the skins give the custom views' settings: the presets of the
// preset pool's list named like the settings, and the setup dialog. The custom view area
// installs it at start-up; without it the context menu lists no presets and no "Setup...".
class ICustomViewServices {
public:
  // The number of presets of the pool list of the name; 0 when there is no such list.
  virtual int32 countPresets(const char* listName) = 0;
  // The preset's name; null outside the list.
  virtual const char* getPresetName(const char* listName, int32 index) = 0;
  // Restores the preset of the settings' list into them; false when there is none.
  virtual bool restorePreset(UCustomViewSettings* settings, int32 index) = 0;
  // Runs the setup dialog of the template over the settings; false when it cannot run.
  virtual bool runSetupDialog(UCustomViewSettings* settings, const char* templateName) = 0;
  // The layouts menu of the settings' owner (the caller's reference); null when the owner
  // is not a custom view's layouts.
  [[nodiscard]] virtual UMenu* createLayoutsMenu(CmObject* owner) = 0;

protected:
  ~ICustomViewServices() = default;
};

// What the window manager above the skins gives a floating item: the controller of its
// window's own buttons and title ("window.close", "window.title" and the others), which
// the item's templates reach by the name "floating". The window manager installs it at
// start-up; without it "floating" is a name of the settings like any other.
class IFloatingWindowServices {
public:
  // A new window controller (the caller's reference) whose window is the desktop's window
  // of the key as its controller; null when none can be made.
  [[nodiscard]] virtual IController* createWindowController(IController* key) = 0;

protected:
  ~IFloatingWindowServices() = default;
};

class UCustomSettingsItem : public CmObject {
public:
  // Style bits ("customitem" style); kHidden is also the run-time hidden state.
  static constexpr int32 kFixed = 0x1;
  static constexpr int32 kHidden = 0x2;
  static constexpr int32 kVariant = 0x8;
  static constexpr int32 kSizable = 0x10;
  static constexpr int32 kFloating = 0x20;

  UCustomSettingsItem() = default;
  UCustomSettingsItem(const char* itemName, const char* itemTitle, const char* itemCondition,
                      int32 itemStyle, int16 group);
  UCustomSettingsItem(const UCustomSettingsItem& other);
  UCustomSettingsItem& operator=(const UCustomSettingsItem&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomSettingsItem(*this); }

  // The template of the name in the current wizard's description, else of the alternative.
  FTemplateNode* findTemplate() const;
  bool isHidden() const { return (style & kHidden) != 0; }
  bool isFixed() const { return (style & kFixed) != 0; }
  void setHidden(bool hidden) { style = hidden ? (style | kHidden) : (style & ~kHidden); }

  FString name;
  FString alternative;
  FString title;
  FString condition;
  int16 groupNumber = 0;
  int16 index = -1;
  int32 style = 0;
};

class UExtCustomSettingsItem : public UCustomSettingsItem {
public:
  UExtCustomSettingsItem();
  UExtCustomSettingsItem(const char* itemName, const char* itemTitle, int32 itemStyle,
                         const char* itemCondition, const char* group, const char* itemCommand,
                         const UKeyCode& key);
  UExtCustomSettingsItem(const UExtCustomSettingsItem& other);
  ~UExtCustomSettingsItem() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  FString groupName;
  // The item's view while it is shown (not counted).
  UView* itemView = nullptr;
  FString command;
  UKeyCode shortcut;
  // Whether the item is shown; the settings hear its changes (tag 10000). One reference;
  // null only without memory.
  UValue* visibleValue = nullptr;
};

class UCustomSettingsGroup : public CmObject {
public:
  static constexpr int32 kVertical = 0x1;
  UCustomSettingsGroup() = default;
  UCustomSettingsGroup(const char* groupName, const char* parentName, int32 groupStyle,
                       int32 attachment);
  UCustomSettingsGroup(const UCustomSettingsGroup& other);
  UCustomSettingsGroup& operator=(const UCustomSettingsGroup&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomSettingsGroup(*this); }

  FString name;
  FString parent;
  int32 attach = 0;
  // The group's view while it exists (not counted).
  UView* groupView = nullptr;
  int32 style = 0;
};

class UCustomViewSettings : public CmObject, public UDelegatingController {
public:
  // Style bits ("customsettings" style).
  static constexpr int32 kGrouping = 0x1;
  static constexpr int32 kReorder = 0x2;
  static constexpr int32 kSizeWindow = 0x4;
  static constexpr int32 kExtended = 0x8;
  static constexpr int32 kNoMenu = 0x10;
  static constexpr int32 kVertical = 0x20;
  static constexpr int32 kCommands = 0x80;
  static constexpr int32 kDefault = 0x100;
  // Context menu ids: items 1 to 1000, "Show All", variants 1002 to 2000, "Default",
  // presets 2002 to 2022 and "Setup...".
  static constexpr int32 kMaxMenuItems = 1000;
  static constexpr int32 kShowAll = 1001;
  static constexpr int32 kFirstVariant = 1002;
  static constexpr int32 kMaxMenuVariants = 999;
  static constexpr int32 kRestoreDefault = 2001;
  static constexpr int32 kFirstPreset = 2002;
  static constexpr int32 kMaxMenuPresets = 21;
  static constexpr int32 kSetup = 2023;
  // The setup dialog's template, and the dialog flags it runs with.
  static constexpr const char* kSetupTemplate = "CustomViewSetup";
  static constexpr int32 kSetupDialogFlags = 0x2000;
  // The command tag of the item values.
  static constexpr int32 kValueTag = 10000;
  // The menu command message (its "MenuItem").
  static constexpr int32 kMenuCommand = 1002;

  UCustomViewSettings() = default;
  UCustomViewSettings(const char* settingsName, const char* settingsTitle);
  UCustomViewSettings(const UCustomViewSettings& other);
  UCustomViewSettings& operator=(const UCustomViewSettings&) = delete;
  ~UCustomViewSettings() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  // The menu command message (1002 with "MenuItem") performs the chosen item (answered 1).
  int32 handleMessage(FMessage& message) override;

  // The services of the layers above (not owned); null removes them.
  static void setServices(ICustomViewServices* services);
  static ICustomViewServices* getServices();

  // The settings of the description's "customsettings" node of the name (extended when its
  // style says so), one reference for the caller; null without such a node or memory.
  static UCustomViewSettings* create(UIDescription* description, const char* settingsName);

  virtual bool registerCommands() { return true; }
  virtual bool isItemAvailable(UCustomSettingsItem* item);
  // Empties the view (after telling the target "ResetView" with "View").
  virtual void resetView();
  virtual void restoreState();
  virtual void saveState();
  // Builds the shown items' views into the view; the content rectangle is theirs.
  virtual void buildDefaultLayout(URect& content);
  virtual void setItemVisible(UCustomSettingsItem* item, bool show);
  virtual bool getItemShortcut(UCustomSettingsItem* item, UKeyCode& key) {
    (void)item;
    (void)key;
    return false;
  }
  // The view of the item's template (else of its alternative); one reference, or null.
  [[nodiscard]] virtual UView* createItemView(UCustomSettingsItem* item, IController* controller);
  virtual void updateValues() {}

  // The view and its layouter record (not counted); the target controller is counted.
  void attach(UView* view, IController* controller, UViewLayouter* layout);
  // Empties and builds the view anew.
  void rebuild();
  // Take over the caller's reference (freed when they cannot be added).
  bool addItem(UCustomSettingsItem* item);
  bool addVariant(UCustomSettingsItem* item);
  UCustomSettingsItem* findItem(const char* itemName) const;
  // Moves the listed items (not the reference) to directly before or after the reference.
  void moveItemsBefore(UCustomSettingsItem* reference, const CmTArray<UCustomSettingsItem*>& list) {
    moveItems(reference, list, 0);
  }
  void moveItemsAfter(UCustomSettingsItem* reference, const CmTArray<UCustomSettingsItem*>& list) {
    moveItems(reference, list, 1);
  }
  // The item's visibility value (extended items only), with the settings as its command.
  UValue* getItemValue(const char* itemName);

  // Every item under its name: "Order" and, when hidden, "Hidden" = 1.
  bool storeItems(FAttributes& attributes) const;
  bool loadItems(FAttributes& attributes);
  // A new attribute list of the items (the caller's reference), or null.
  [[nodiscard]] CmObject* storePreset();
  bool restorePreset(CmObject* preset);

  // A new menu (the caller's reference), or null.
  [[nodiscard]] UMenu* createContextMenu();
  bool showContextMenu(const UPoint& where);
  void handleMenuCommand(int32 id);
  void setCurrentVariant(int32 index) { currentVariant = static_cast<int16>(index); }

  int32 countItems() const { return items_.count(); }
  UCustomSettingsItem* getItem(int32 index) const {
    return index >= 0 && index < items_.count() ? items_.at(index) : nullptr;
  }
  int32 countVariants() const { return variants_.count(); }
  UCustomSettingsItem* getVariant(int32 index) const {
    return index >= 0 && index < variants_.count() ? variants_.at(index) : nullptr;
  }
  bool isExtended() const { return (style & kExtended) != 0; }
  UView* getView() const { return view_; }
  // The layouts that made the settings (not counted), or null.
  void setOwner(CmObject* layouts) { owner_ = layouts; }
  CmObject* getOwner() const { return owner_; }

  // IController: the settings count their own references and are their own object; the
  // rest goes to the target.
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }
  bool testCondition(const char* key) override {
    return getTarget() && getTarget()->testCondition(key);
  }

  FString name;
  FString title;
  int16 style = 0;
  int16 currentVariant = -1;

protected:
  // Whether the layout shows the item's view inside the custom view (floating items of
  // extended settings have windows of their own).
  virtual bool isPlacedInView(const UCustomSettingsItem* item) const {
    (void)item;
    return true;
  }
  // The item views remember the view they got in the layout (extended items).
  virtual void itemViewBuilt(UCustomSettingsItem* item, UView* view) {
    (void)item;
    (void)view;
  }
  UIDescription* description() const;
  // Each listed item (not the reference) is put at the reference's index plus the offset.
  void moveItems(UCustomSettingsItem* reference, const CmTArray<UCustomSettingsItem*>& list,
                 int32 offset);
  CmTArray<UCustomSettingsItem*> items_;
  CmTArray<UCustomSettingsItem*> variants_;
  CmObject* owner_ = nullptr;
  // False in a copy whose lists could not be copied whole.
  bool copied_ = true;
  UView* view_ = nullptr;
  UViewLayouter* layout_ = nullptr;
};

class UExtCustomViewSettings : public UCustomViewSettings {
public:
  // The prefix of the item values' names.
  static constexpr const char* kVisiblePrefix = "customview.visible.";

  UExtCustomViewSettings() = default;
  UExtCustomViewSettings(const char* settingsName, const char* settingsTitle)
      : UCustomViewSettings(settingsName, settingsTitle) {}
  UExtCustomViewSettings(const UExtCustomViewSettings& other);
  ~UExtCustomViewSettings() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  // The commands' perform (2000) and query (2001) messages of the category's item
  // commands, "ShowItem" ("Item"), "SetVariant" ("Variant") and the menu command.
  int32 handleMessage(FMessage& message) override;
  // The item values (tag 10000) show, hide and select through posted messages.
  void update(CmObject* changedObject, int32 message) override;

  // With "commands" and a category: each item's command is provided by the command
  // manager, the item's shortcut added to its keys, and the settings become a handler.
  bool registerCommands() override;
  // With "commands" and a category: the first key bound to the item's command, its
  // character in capitals; false when none.
  bool getItemShortcut(UCustomSettingsItem* item, UKeyCode& key) override;
  // Empties the view; the floating items' windows close meanwhile and keep their items
  // shown, so that the build opens them again.
  void resetView() override;
  // The stored state and, as "WindowPos", the place of the custom view's window: written
  // while the view is in a window, and the window moved there when it is read.
  void saveState() override;
  void restoreState() override;
  // With groups: a row or column per group, nested by their parents, each holding the
  // views of its shown items. The shown floating items open their windows.
  void buildDefaultLayout(URect& content) override;
  void setItemVisible(UCustomSettingsItem* item, bool show) override;
  void updateValues() override;
  // "customview.visible." plus an item name: that item's value; the rest the target's.
  UValue* getValue(const char* key) override;
  // An item's name holds while the item is shown; other names are the target's.
  bool testCondition(const char* key) override;
  // "Before Close" of a floating item's window ("Window"): the item is hidden and forgets
  // its view. Every message then goes to the target.
  int32 notify(FMessage& message) override;

  // Opens the floating item's view in a window of its own, whose controller is a new
  // floating-item controller over these settings, or closes that window (its "Before
  // Close" then hides the item).
  void setItemFloating(UCustomSettingsItem* item, bool open);
  // Closes the window of every floating item that has a view.
  void closeFloatingWindows() { closeFloating(false); }

  // Takes over the caller's reference.
  bool addGroup(UCustomSettingsGroup* group);
  UCustomSettingsGroup* findGroup(const char* groupName) const;
  int32 countGroups() const { return groups_.count(); }
  // Shown items of the item's group before it in the list.
  int32 countShownBefore(UCustomSettingsItem* item) const;

  FString category;

protected:
  bool isPlacedInView(const UCustomSettingsItem* item) const override;
  void itemViewBuilt(UCustomSettingsItem* item, UView* view) override;

private:
  void closeFloating(bool keepShown);
  // Every shown floating item without a window opens one.
  void openFloatingItems();
  void postMessage(FMessage* message);
  // The first top-level group's view, or null.
  UView* rootGroupView() const;
  // Shows or hides the item in the group views; false when there is none to hold it.
  bool setGroupedItemVisible(UExtCustomSettingsItem* item, bool show);
  bool bindsCommands() const { return (style & kCommands) && !category.isEmpty(); }
  // The perform and query messages: -1 without "Action", 0 for a command of no item.
  int32 handleCommand(FMessage& message, bool perform);
  CmTArray<UCustomSettingsGroup*> groups_;
  bool handler_ = false;
  // Floating windows closed by the settings themselves keep their items shown.
  bool keepFloatingShown_ = false;
};

// The controller of a floating item's views and of their window: templates learn that
// they float ("isFloatingItem"), the window's context menu offers the settings' menu, and
// everything else goes to the settings. It closes its window when the settings go. The
// controller is counted (the window holds it); the settings are not: it is one of their
// dependents and forgets them when they go.
class UFloatingItemController : public CmObject, public UDelegatingController {
public:
  explicit UFloatingItemController(UCustomViewSettings* settings = nullptr);
  UFloatingItemController(const UFloatingItemController& other);
  UFloatingItemController& operator=(const UFloatingItemController&) = delete;
  ~UFloatingItemController() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFloatingItemController(*this); }

  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  // "isFloatingItem" holds; other names are the settings'.
  bool testCondition(const char* key) override;
  // The context-menu request (2005 with "ContextMenu") gets the settings' menu first;
  // every message then goes to the settings, whose answer is returned.
  int32 notify(FMessage& message) override;
  // The settings going (message 2): they are forgotten and the window closes.
  void update(CmObject* changedObject, int32 message) override;
  // "floating": the window's own controller, when the window manager gave one; other
  // names are the settings'.
  IController* getController(const char* name) override;
  // The desktop's window whose controller this is, or null.
  UWindow* findWindow() const;
  UCustomViewSettings* getSettings() const { return settings_; }

  static void setWindowServices(IFloatingWindowServices* services);
  static IFloatingWindowServices* getWindowServices();

private:
  void makeWindowController();
  UCustomViewSettings* settings_ = nullptr;
  // The controller of the window's buttons (one reference), or null without the services.
  IController* windowController_ = nullptr;
};
