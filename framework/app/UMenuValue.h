// An integer value bound to a menu: the value selects one item, either by its position
// counted across all submenus (by index) or by its command id (by id). The option-menu
// control shows it as the selected item's title; the range, text and steps follow the
// menu. Outside code reaches the menu through the value's IOptionMenu interface.
// User-interface thread only.
#pragma once
#include "IMenu.h"
#include "UValue.h"

class UMenu;
class UMenuItem;

// The option-menu side of a menu value (its third interface).
class IOptionMenu : public FUnknown {
public:
  virtual void setUseIds(bool byId) = 0;
  virtual bool getUseIds() = 0;
  // The menu's own interface, without a reference.
  virtual IMenu* getMenu() = 0;
  virtual void updateRange() = 0;
  // Run by the option-menu control before it shows the menu.
  virtual void willPopup() = 0;
};

extern const FUID IID_IOptionMenu;
extern const FUID CID_UMenuValue;

class UMenuValue : public UIntValue {
public:
  // Takes a reference on the menu, or makes a new empty one; the menu's items get no
  // mnemonics in their native text.
  explicit UMenuValue(UMenu* menu = nullptr, bool byId = false);
  UMenuValue(const UMenuValue& other);
  UMenuValue& operator=(const UMenuValue&) = delete;
  ~UMenuValue() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UMenuValue(*this); }
  tresult queryInterface(const TUID iid, void** obj) override;

  UMenu* getMenu() const { return menu_; }
  // Stores the switch; the range is not recomputed.
  void setUseIds(bool byId) { byId_ = byId; }
  bool getUseIds() const { return byId_; }
  // By index 0..(items across submenus - 1); by id the smallest to the largest command
  // id of the items without a submenu (0..0 for a menu without items).
  void updateRange();
  // The pop-up hooks: nothing here.
  virtual void willPopup() {}
  virtual void popupReserved() {}

  // The selected item's title (" - " for "~"); no such item: the text is left.
  void toString(FString& text) const override;
  // By id: the item before or after the selected one in menu order, when there is one.
  void decrement() override;
  void increment() override;
  IOptionMenu* getOptionMenu() { return &option_; }

private:
  // The item the value selects, or null.
  UMenuItem* selectedItem() const;
  void stepById(int32 delta);

  class Option final : public IOptionMenu {
  public:
    explicit Option(UMenuValue& owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override {
      return owner_.queryInterface(iid, obj);
    }
    int32 addRef() override { return owner_.addReference(); }
    int32 release() override { return owner_.dropReference(); }
    void setUseIds(bool byId) override { owner_.setUseIds(byId); }
    bool getUseIds() override { return owner_.getUseIds(); }
    IMenu* getMenu() override;
    void updateRange() override { owner_.updateRange(); }
    void willPopup() override { owner_.willPopup(); }

  private:
    UMenuValue& owner_;
  };

  UMenu* menu_ = nullptr;
  bool byId_ = false;
  Option option_{*this};
};
