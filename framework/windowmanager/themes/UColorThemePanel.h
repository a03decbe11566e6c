// The colour theme's editor: the panel "Color Theme" holding the theme view, whose table
// lists the theme's items (a colour swatch and the name per row, and a last row that adds
// an item) above the theme's preset chooser. A click on a swatch opens the colour selector
// and recolours the interface live as the colour changes; a click on a name renames the
// item (an empty name removes it); a click on the last row adds an item, offering the
// scheme's colour names. At most one panel is open (UColorThemeManager::openThemePanel).
// User-interface thread only.
#pragma once
#include "ISkinDependent.h"
#include "UColorTheme.h"
#include "UMatrixDef.h"
#include "UPanel.h"
#include "UView.h"

class FPresetList;
class UMatrixView;
class UPresetListValue;

// The preset list of a theme: the pool list of its name followed by "ColorTheme", made
// when missing.
FPresetList* ColorThemePresetList(const UColorTheme& theme);

// The item table's definition: column 0 the swatch, column 1 the name; one row per item
// and a last row for adding. Known by the table definition's class name.
class UThemeMatrixDef : public UMatrixDef {
public:
  static constexpr int32 kSwatchColumn = 0;
  static constexpr int32 kNameColumn = 1;
  // The text margin of the name column and the colour of the adding row's text.
  static constexpr int32 kTextMargin = 2;
  static constexpr uint32 kAddRowColor = 0xA0A0A0;

  // The theme is not owned: it outlives the panel (the manager keeps it).
  explicit UThemeMatrixDef(UColorTheme* theme) : theme_(theme) {}
  UThemeMatrixDef(const UThemeMatrixDef& other) = default;
  CmObject* clone() const override { return new (std::nothrow) UThemeMatrixDef(*this); }

  // A change of the open colour selector recolours the edited item live.
  void update(CmObject* changedObject, int32 message) override;
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  // Clicks: a swatch opens the colour selector, a name the rename prompt, the last row the
  // adding prompt.
  bool editCell(const URect& cell, int32 column, int32 row, bool byKey) override;

  UColorTheme* getTheme() const { return theme_; }
  UColorThemeItem* getEditItem() const { return editItem_; }
  // The row count the table should have: the items and the adding row.
  int32 countRows() const;

private:
  void chooseColor(UColorThemeItem* item);
  void renameItem(UColorThemeItem* item, int32 row);
  void addItem();

  UColorTheme* theme_ = nullptr;
  UColorThemeItem* editItem_ = nullptr;
};

// The theme view: the item table (first subview) above the preset chooser (second).
class UColorThemeView : public UView, public IColorThemeDependent {
public:
  // The table's style and header height, the room below it and the swatch column's width.
  static constexpr uint32 kTableStyle = 0xC01A;
  static constexpr int32 kHeaderHeight = 16;
  static constexpr int32 kPresetRoom = 60;
  static constexpr int32 kSwatchWidth = 20;

  UColorThemeView(const URect& frame, UColorTheme* theme);
  UColorThemeView(const UColorThemeView&) = delete;
  ~UColorThemeView() override;
  CmObject* clone() const override { return nullptr; }

  // The table follows the theme's items; unless the change came from the table's own
  // colour selector, the table is drawn again at once.
  void themeChanged(UColorTheme* theme, UColorThemeItem* item) override;

  UMatrixView* getTable() const;
  UView* getPresetView() const { return countSubviews() > 1 ? getSubview(1) : nullptr; }
  UPresetListValue* getPresetValue() const { return presets_; }

private:
  UPresetListValue* presets_ = nullptr;
};

class UColorThemePanel : public UPanel, public ISkinDependent {
public:
  static constexpr int32 kWidth = 400;
  static constexpr int32 kHeight = 300;
  static constexpr uint32 kStyle = 0x30D3;

  // The empty panel of the class factory (no native window).
  UColorThemePanel();
  // The panel over the current theme (hidden until shown).
  explicit UColorThemePanel(bool build);
  UColorThemePanel(const UColorThemePanel&) = delete;
  ~UColorThemePanel() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // The Close button's value closes the panel.
  void update(CmObject* changedObject, int32 message) override;
  // The panel closes when the skin changes.
  void skinChanged() override;

  UColorThemeView* getThemeView() const { return view_; }
  UView* getCloseButton() const { return close_; }
  // The open panel, or null.
  static UColorThemePanel* findOpen();

private:
  UColorThemeView* view_ = nullptr;
  UView* close_ = nullptr;
};
