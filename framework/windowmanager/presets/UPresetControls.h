// The controls around a preset value: the option menu that shows the preset list as a menu
// tree (a double click on a modifiable preset renames it), the controller a UI description
// asks for the preset buttons and menu, and a ready-made framed group of the menu and the
// "Store" and "Remove" buttons. User-interface thread only.
#pragma once
#include "IController.h"
#include "UOptionMenu.h"
#include "UView.h"

class UPresetListValue;

class UPresetOptionMenu : public UOptionMenu {
  CM_DECLARE_CLASS
public:
  // The menu opens below the control.
  static constexpr int32 kBelowStyle = 0x1000;

  UPresetOptionMenu();
  UPresetOptionMenu(const URect& frame, int32 style, UValue* value);
  UPresetOptionMenu(const UPresetOptionMenu& other) = default;
  CmObject* clone() const override;
  static CmObject* create();
  bool onMouseDown(const UPoint& p) override;

private:
  UPresetListValue* presetValue() const;
};

class UPresetController : public CmObject, public IController {
public:
  // Takes over the caller's reference of the value.
  explicit UPresetController(UPresetListValue* value);
  UPresetController(const UPresetController&) = delete;
  UPresetController& operator=(const UPresetController&) = delete;
  ~UPresetController() override;
  CmObject* clone() const override { return nullptr; }

  // "store preset", "remove preset", "rename preset" (made on first request) and
  // "preset list"; null for any other name.
  UValue* getValue(const char* name) override;
  // For the description "preset control": the preset menu over the value.
  UView* createView(FTagNode* node, UIDescription* description) override;
  void update(CmObject* changedObject, int32 message) override;
  CmObject* getObject() override { return this; }
  UPresetListValue* getPresetValue() const { return value_; }

private:
  UValue* button(UValue*& slot);

  UPresetListValue* value_ = nullptr;
  UValue* storeValue_ = nullptr;
  UValue* removeValue_ = nullptr;
  UValue* renameValue_ = nullptr;
};

class UPresetView : public UView {
  CM_DECLARE_CLASS
public:
  static constexpr int32 kStoreTag = 1000;
  static constexpr int32 kRemoveTag = 1001;

  UPresetView();
  // A new value over the pool list of the name, for the target (copies of it).
  UPresetView(const UPoint& origin, CmObject* target, const char* listName, bool horizontal);
  // Shares the value.
  UPresetView(const UPoint& origin, UPresetListValue* value, bool horizontal);
  UPresetView(const UPresetView&) = delete;
  ~UPresetView() override;
  CmObject* clone() const override { return nullptr; }
  static CmObject* create();

  void update(CmObject* changedObject, int32 message) override;
  UPresetOptionMenu* getMenu() const { return menu_; }
  UView* getButton(int32 tag) const;
  // The size of the view: horizontal or vertical, by the scheme's metrics.
  static UPoint sizeFor(bool horizontal);

private:
  void build(const UPoint& origin, UPresetListValue* value, bool horizontal);

  UPresetOptionMenu* menu_ = nullptr;
  UPresetListValue* value_ = nullptr;
  UView* buttons_[2] = {nullptr, nullptr};
  UValue* buttonValues_[2] = {nullptr, nullptr};
};
