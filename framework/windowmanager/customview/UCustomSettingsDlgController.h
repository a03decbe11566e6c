// The setup dialog of a custom view: a modal dialog built from the UI description's
// template "CustomViewSetup" over the view's settings. It shows two tables, the shown and
// the hidden items (every item that is not "fixed"), with buttons that move the selected
// items between the tables and up or down among the shown ones; the custom view is rebuilt
// at each change. "Preset" gives a preset controller over the pool list named like the
// settings. The area also gives the custom views' settings, through their services, their
// presets and this dialog (installed at start-up). User-interface thread only.
#pragma once
#include "UDialogController.h"
#include "UMatrixDef.h"
#include "UValueContainer.h"

class UCustomSettingsItem;
class UCustomViewSettings;
class UMatrixView;
class UPresetController;

// The rows of one of the dialog's tables: the settings' items in list order that are not
// "fixed" and whose hidden flag is the table's.
class UCustomItemsDef : public UMatrixDef {
public:
  UCustomItemsDef(UCustomViewSettings* settings, int32 hiddenTable)
      : settings_(settings), hidden(hiddenTable) {}
  UCustomItemsDef(const UCustomItemsDef& other) = default;
  CmObject* clone() const override { return new (std::nothrow) UCustomItemsDef(*this); }

  // Column 0: the item's title (grey while the item is not available).
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;

  int32 countItems() const;
  // The row's item, or null.
  UCustomSettingsItem* getItem(int32 row) const;
  // The item's row, or -1.
  int32 rowOf(const UCustomSettingsItem* item) const;
  // The table takes the number of items as its row count; unchanged, with redraw, it is
  // redrawn whole.
  void refresh(bool redraw);
  // The settings go before the table: the rows show nothing more.
  void forgetSettings() { settings_ = nullptr; }

private:
  bool lists(const UCustomSettingsItem* item) const;
  UCustomViewSettings* settings_;

public:
  // 0: the shown items' table; 1: the hidden items'.
  int32 hidden;
};

class UCustomSettingsDlgController : public UDialogController {
public:
  // The values' tags.
  enum Tag : int32 {
    kClose = 1,
    kShowItems = 100,
    kHideItems = 101,
    kMoveUp = 102,
    kMoveDown = 103
  };
  // The tables' flags and header height.
  static constexpr uint32 kTableFlags = 0x10012;
  static constexpr int32 kHeaderHeight = 16;

  // The settings get one reference and this controller as a dependent (the template name
  // is kept as given). The class factory's controller has neither.
  UCustomSettingsDlgController(const char* templateName = nullptr,
                               UCustomViewSettings* settings = nullptr);
  UCustomSettingsDlgController(const UCustomSettingsDlgController&) = delete;
  ~UCustomSettingsDlgController() override;
  CM_DECLARE_CLASS

  // The buttons' values by name.
  UValue* getValue(const char* name, int32 index) override;
  using UDialogController::getValue;
  // "Preset": the preset controller (made on first request; none without a settings name).
  IController* getController(const char* name) override;
  // "visibleItems" and "hiddenItems": the two tables; other nodes get their own views.
  UView* createView(FTagNode* node, UIDescription* description) override;
  using UDialogController::createView;
  void update(CmObject* changedObject, int32 message) override;

  UMatrixView* getTable(int32 hiddenTable) const {
    return hiddenTable ? hiddenTable_ : shownTable_;
  }
  UCustomViewSettings* getSettings() const { return settings_; }
  UValueContainer& values() { return values_; }

private:
  UMatrixView* makeTable(const URect& rect, int32 hiddenTable);
  UCustomItemsDef* definition(UMatrixView* table) const;
  void refreshTables(bool redraw);
  void flipSelected(UMatrixView* from);
  void moveSelected(bool up);

  UValueContainer values_;
  UPresetController* presetController_ = nullptr;
  UMatrixView* shownTable_ = nullptr;
  UMatrixView* hiddenTable_ = nullptr;
  UCustomViewSettings* settings_ = nullptr;
};
