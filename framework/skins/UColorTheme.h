// Colour themes: named sets of colours that recolour the running interface. Items named
// "scheme." and a colour-table name recolour the application scheme; any item can tint the
// skin's theme bitmaps (greyscale pictures that take the item's colour). One theme per skin,
// stored in the defaults between runs; one global manager holds the themes, the current one
// and every object that shows theme colours, and tells them when a theme changes.
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"
#include "FString.h"
#include "UBitmapCollection.h"
#include <vector>

class FAttributes;
class FMessage;
class IPresetStorage;
class UColor;
class UDIBitmap;
class UMenu;

// A channel of 0..1 as a byte: below 0 gives 0, above 1 gives 255, else x 255 truncated.
int32 ColorChannelToByte(float x);

class UColorThemeItem : public CmObject {
public:
  explicit UColorThemeItem(const char* itemName = nullptr) : name(itemName ? itemName : "") {}
  UColorThemeItem(const UColorThemeItem& other)
      : CmObject(), name(other.name), red(other.red), green(other.green), blue(other.blue) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorThemeItem(*this); }
  // The float attributes "red", "green" and "blue".
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // The direct RGB colour of the channels' bytes.
  void getColor(UColor& out) const;
  // Each channel becomes the colour's 8-bit channel / 255.
  void setColor(const UColor& color);

  FString name;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
};

class UColorTheme : public CmObject {
public:
  explicit UColorTheme(const char* name = nullptr);
  UColorTheme(const UColorTheme& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorTheme(*this); }
  // "Items": one sub-list per item in order with its "id" and channels. Loading keeps the
  // items it does not name.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // The first item of the name (created and appended when create is set), or null.
  UColorThemeItem* findItem(const char* name, bool create);
  bool getItemColor(UColor& out, const char* name) const;
  // The item's colour, black when there is none.
  UColor itemColor(const char* name) const;
  void removeAllItems() { items_.removeAll(); }
  bool removeItem(UColorThemeItem* item) { return items_.remove(item); }
  int32 countItems() const { return items_.count(); }
  UColorThemeItem* itemAt(int32 index) const {
    return static_cast<UColorThemeItem*>(items_.at(index));
  }
  const FString& getName() const { return name_; }

  // The theme's attributes in the defaults: group "UColorTheme\" + name, "State".
  void saveState() const;
  // Loads the stored attributes when the defaults hold them; else nothing changes.
  void loadState();

private:
  FString name_;
  CmLinkedList items_;
};

// An object that shows theme colours: told after a theme changed (item: the one item that
// changed, null when the whole theme may have).
class IColorThemeDependent {
public:
  virtual ~IColorThemeDependent() = default;
  virtual void themeChanged(UColorTheme* theme, UColorThemeItem* item) = 0;
};

// What the layers above the skins give the theme manager: the theme menu with the current
// theme's presets, the theme panel, the theme presets' storage. The theme panel's area
// installs it at start-up; without it the manager has no menu, panel or preset storage.
class IColorThemeServices {
public:
  // A new menu (the caller's), null when it cannot be made.
  virtual UMenu* buildThemeMenu() = 0;
  virtual void openThemePanel() = 0;
  // Restores the preset of the theme's preset list whose menu command is the tag; nothing
  // when there is none.
  virtual void restoreMenuPreset(UColorTheme* theme, int32 tag) = 0;
  // The manager's face to the preset values: makes and applies the themes' presets.
  virtual IPresetStorage* getPresetStorage() = 0;

protected:
  ~IColorThemeServices() = default;
};

class UColorThemeManager : public CmObject {
public:
  // The command of the menu item "Edit Theme..." (the tag of its command message).
  static constexpr int32 kEditThemeCommand = 10000;

  UColorThemeManager();
  ~UColorThemeManager() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // The one manager (a static object, made before the program's entry runs).
  static UColorThemeManager& get();

  UColorTheme* findTheme(const char* name, bool create);
  void removeTheme(const char* name);
  // The current theme; "UColorTheme" (found or made) when none is current.
  UColorTheme* getCurrentTheme();
  // Saves the current theme's state, closes the open theme panel, then makes the named theme ("UColorTheme" for none)
  // current and loads its stored state; the theme is not applied.
  void selectTheme(const char* name);
  // The theme (the current one for null) recolours the application scheme, every dependent
  // is told, and every open window is painted again in the new colours.
  void applyTheme(UColorTheme* theme, UColorThemeItem* item);
  // Dependents are kept in ascending order (equal orders in order of adding).
  void addDependent(IColorThemeDependent* dependent, int16 order);
  void removeDependent(IColorThemeDependent* dependent);
  int32 countDependents() const { return static_cast<int32>(dependents_.size()); }

  // A theme's attributes as a new set (the caller's), null for an object that is no theme.
  FAttributes* storePreset(CmObject* object);
  // A theme loads the set (applied when it is the current theme); true in every case.
  bool restorePreset(CmObject* object, CmObject* data);
  // The defaults' save hook: the current theme's state is saved first.
  static void saveCurrentTheme();

  // "Color Theme": "Edit Theme..." and the current theme's presets; null without services.
  UMenu* buildThemeMenu();
  // Brings the open theme panel to the front, else opens a new one.
  void openThemePanel();
  // A menu command (1002): tag kEditThemeCommand opens the panel, any other restores that
  // preset of the current theme. 1 for every menu command, 0 for other messages.
  int32 handleMessage(FMessage& message) override;
  // Null without services.
  IPresetStorage* getPresetStorage();
  static void setServices(IColorThemeServices* services);
  static IColorThemeServices* getServices();

private:
  struct Dependent {
    IColorThemeDependent* dependent;
    int16 order;
  };
  CmLinkedList themes_;
  UColorTheme* current_ = nullptr;
  std::vector<Dependent> dependents_;
};

// A theme bitmap: a greyscale 32-bit source drawn through a copy tinted with the colour of
// one theme item, recoloured whenever the theme changes.
class UColorThemeBitmap : public UDelegatedBitmap, public IColorThemeDependent {
public:
  // A source of another depth is taken as its 32-bit copy.
  UColorThemeBitmap(UDIBitmap* source, const char* itemName);
  // A copy shares the source and the tinted bitmap and is not told of theme changes.
  UColorThemeBitmap(const UColorThemeBitmap& other);
  ~UColorThemeBitmap() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorThemeBitmap(*this); }

  void recolor(const UColorThemeItem& item);
  void themeChanged(UColorTheme* theme, UColorThemeItem* item) override;
  const FString& getItemName() const { return itemName_; }

private:
  UDIBitmap* source_ = nullptr;
  FString itemName_;
  bool registered_ = false;
};
