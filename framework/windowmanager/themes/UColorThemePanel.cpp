/*
 * Builds and runs an editor for the current colour theme. The panel creates a view, the view
 * creates a table and a preset chooser, and the table's definition draws the cells and turns
 * clicks into edits of the theme's items. While a colour selector runs, its changes reach
 * UThemeMatrixDef::update, which writes the colour into editItem_ and has the manager apply the
 * theme. The view's themeChanged compares against that same editItem_ to avoid redrawing the whole
 * table for a change the table made itself.
 */
#include "UColorThemePanel.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FPresetPool.h"
#include "UPen.h"
#include "UColorSelector.h"
#include "UColumnList.h"
#include "UCommonDialog.h"
#include "UControl.h"
#include "UDesktop.h"
#include "UDrawPort.h"
#include "UMatrixView.h"
#include "UPresetControls.h"
#include "UPresetListValue.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextButton.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include <cstdio>
#include <new>

namespace {
CmObject* newColorThemePanel() { return new (std::nothrow) UColorThemePanel; }

// An unknown metric name or a missing scheme gives 0, so the layout still works out, only without
// that margin or size.
int32 themePanelMetric(const UScheme* scheme, const char* name) {
  const int32 index = UScheme::metricIndexOf(name);
  return scheme && index >= 0 ? scheme->getMetric(index) : 0;
}
} // namespace

CM_DEFINE_CLASS(UColorThemePanel, UPanel, newColorThemePanel, 0)

FPresetList* ColorThemePresetList(const UColorTheme& theme) {
  // A theme named "Dark" uses the pool list "DarkColorTheme", so each theme name has its own
  // presets.
  FString name(theme.getName());
  name += "ColorTheme";
  return FPresetPool::global().findList(name.text(), kPoolPresetList);
}

// The extra row is the adding row, whose index equals countItems(); drawCell and editCell
// recognise it by that.
int32 UThemeMatrixDef::countRows() const { return theme_ ? theme_->countItems() + 1 : 1; }

bool UThemeMatrixDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  if (!port || !theme_) return true;
  URect text = cell;
  // Only the text is indented; the swatch fills the whole cell.
  text.left += kTextMargin;
  if (row < theme_->countItems()) {
    UColorThemeItem* item = theme_->itemAt(row);
    if (column == kSwatchColumn) {
      UColor color;
      item->getColor(color);
      port->setBrush(UBrush(color));
      (void)port->fillRect(cell);
    } else if (column == kNameColumn) {
      (void)port->drawStringInRect(item->name.text(), text, 1, 0);
    }
    return true;
  }
  if (column != kNameColumn) return true;
  // The adding row: "<Add Item...>" in the table's list font, greyed.
  char shown[256];
  std::snprintf(shown, sizeof shown, "<%s...>", translateText("Add Item"));
  // The port's font is put back afterwards, so the grey colour does not carry over to whatever is
  // drawn next.
  const UFont saved = port->getFont();
  const int32 listFont = UScheme::fontIndexOf("list");
  UMatrixView* table = getMatrixView();
  // The table's own scheme is preferred, and the current one serves when the definition has no
  // table. If there is no "list" font either, the port's font is used, still greyed.
  UScheme* scheme = table ? table->getScheme() : UScheme::getCurrent();
  UFont font = listFont >= 0 && scheme ? scheme->getFont(listFont) : saved;
  font.setColor(UColor(static_cast<int32>(kAddRowColor)));
  port->setFont(font);
  (void)port->drawStringInRect(shown, text, 1, 0);
  port->setFont(saved);
  return true;
}

// Acts on clicks only; calls made by key change nothing. A click on the swatch column of the
// adding row does nothing either.
bool UThemeMatrixDef::editCell(const URect&, int32 column, int32 row, bool byKey) {
  if (byKey || !theme_ || row < 0) return true;
  if (row < theme_->countItems()) {
    UColorThemeItem* item = theme_->itemAt(row);
    if (column == kSwatchColumn)
      chooseColor(item);
    else if (column == kNameColumn)
      renameItem(item, row);
  } else if (row == theme_->countItems() && column == kNameColumn) {
    addItem();
  }
  return true;
}

void UThemeMatrixDef::chooseColor(UColorThemeItem* item) {
  UColor color;
  item->getColor(color);
  auto* selector = new (std::nothrow) UColorSelector(color, false);
  if (!selector) return;
  // Set only while the selector runs. update needs it to know which item to recolour, and
  // themeChanged to recognise the change as the table's own.
  editItem_ = item;
  // The selector tells the definition of every colour the user picks; the panel follows.
  selector->addDependent(this);
  (void)selector->run();
  // Unhooked before the reference is dropped, so the selector holds no link to this definition if
  // it lives on elsewhere.
  selector->removeDependent(this);
  editItem_ = nullptr;
  selector->dropReference();
}

void UThemeMatrixDef::renameItem(UColorThemeItem* item, int32 row) {
  FString name;
  if (!UCommonDialog::askText(translateText("Rename Item"), translateText("Name:"),
                              item->name.text(), &name, false))
    return;
  UMatrixView* table = getMatrixView();
  if (!name.isEmpty()) {
    item->name = name;
    if (table) table->redrawRow(row);
    return;
  }
  // An empty name removes the item. item must not be used after this, and the row count has to
  // shrink before the table draws again, as later items have moved up a row.
  theme_->removeItem(item);
  if (table) {
    table->setRowCount(countRows());
    table->redrawRow(-1);
  }
}

void UThemeMatrixDef::addItem() {
  // Offers names such as "scheme." followed by a scheme colour name. If the list cannot be made,
  // the prompt still opens with no choices.
  auto* choices = new (std::nothrow) UStringListValue;
  if (choices) {
    char text[64];
    for (int32 i = 0; i < UScheme::kColorCount; ++i) {
      std::snprintf(text, sizeof text, "scheme.%s", UScheme::colorNameAt(i));
      choices->addString(text);
    }
  }
  FString name;
  const bool confirmed = UCommonDialog::askTextWithChoices(
      translateText("Add Item"), translateText("Name:"), "", &name, choices);
  if (choices) choices->dropReference();
  // The findItem call is the adding step, so it must stay last: a cancelled prompt or an empty
  // name stops before it and leaves the theme as it was.
  if (!confirmed || name.isEmpty() || !theme_->findItem(name.text(), true)) return;
  if (UMatrixView* table = getMatrixView()) {
    table->setRowCount(countRows());
    table->redrawRow(-1);
  }
}

void UThemeMatrixDef::update(CmObject* changedObject, int32 message) {
  auto* selector = static_cast<UColorSelector*>(CmObjectCast("UColorSelector", changedObject));
  // Messages from anything but a colour selector, or arriving while no item is being edited, go to
  // the base class.
  if (!selector || !editItem_) {
    UMatrixDef::update(changedObject, message);
    return;
  }
  UColor now;
  editItem_->getColor(now);
  // A message that brings no new colour stops here, which saves applying the theme again.
  if (selector->getColor() == now) return;
  // The item takes the colour first, because the theme is applied from its items. Only the edited
  // row is then redrawn.
  editItem_->setColor(selector->getColor());
  UColorThemeManager::get().applyTheme(theme_, editItem_);
  if (UMatrixView* table = getMatrixView()) table->redrawRow(table->getEditRow());
}

UColorThemeView::UColorThemeView(const URect& frame, UColorTheme* theme)
    : UView(frame, "UColorThemeView") {
  const int32 m = themePanelMetric(getScheme(), "margin");
  const int32 w = frame.getWidth(), h = frame.getHeight();
  auto* columns = new (std::nothrow) UColumnList(0);
  auto* def = columns && theme ? new (std::nothrow) UThemeMatrixDef(theme) : nullptr;
  // The columns fill the width exactly: a view 380 wide gets a swatch column of 20 and a name
  // column of 360.
  const bool made = def && columns->addColumn(kSwatchWidth, "", kSwatchWidth) &&
                    columns->addColumn(w - kSwatchWidth, "", w - kSwatchWidth);
  UMatrixView* table = made ? new (std::nothrow)
                                  UMatrixView(URect(0, 0, w, h - kPresetRoom), kTableStyle, def,
                                              columns, kHeaderHeight)
                            : nullptr;
  // The table takes over the definition, so it is dropped here only when no table was made. The
  // column list is dropped in both cases, as the table keeps its own hold on it.
  if (!table && def) def->dropReference();
  if (columns) columns->dropReference();
  // Without a table the view stays empty, with no presets and no registration at the manager.
  if (!table) return;
  table->setAttachment(kAttachAll);
  table->setRowCount(def->countRows());
  addView(table); // adopts the creation reference
  FPresetList* list = ColorThemePresetList(*theme);
  // The theme is the value's context and the manager supplies the storage, so recalling a preset
  // goes through that storage and not through a target object.
  presets_ = list ? new (std::nothrow)
                        UPresetListValue(theme, list, UColorThemeManager::get().getPresetStorage())
                  : nullptr;
  if (presets_) {
    const URect& t = table->getFrame();
    if (auto* chooser =
            new (std::nothrow) UPresetView(UPoint(t.left, t.bottom + m), presets_, true)) {
      chooser->setAttachment(kAttachBottom);
      addView(chooser);
    }
  }
  UColorThemeManager::get().addDependent(this, 0);
}

UColorThemeView::~UColorThemeView() {
  // Unregistered first, so no theme change can reach the view while it is being taken apart.
  UColorThemeManager::get().removeDependent(this);
  if (presets_) presets_->dropReference();
}

// Relies on the table being added before the chooser. The answer is null when the constructor
// stopped early.
UMatrixView* UColorThemeView::getTable() const {
  UView* first = countSubviews() > 0 ? getSubview(0) : nullptr;
  return first && first->isTypeOf("UMatrixView") ? static_cast<UMatrixView*>(first) : nullptr;
}

void UColorThemeView::themeChanged(UColorTheme* theme, UColorThemeItem* item) {
  UMatrixView* table = getTable();
  if (!table || !theme) return;
  auto* def = static_cast<UThemeMatrixDef*>(table->getMatrixDef());
  // The row count is brought up to date even when the redraw below is skipped, since items may
  // have been added or removed.
  table->setRowCount(theme->countItems() + 1);
  // The definition redraws the edited row itself, so a full redraw for each colour picked would be
  // wasted work.
  if (item && def && item == def->getEditItem()) return;
  table->invalidate();
  if (UWindow* window = getWindow()) (void)window->paint();
}

UColorThemePanel::UColorThemePanel() = default;

UColorThemePanel::UColorThemePanel(bool)
    : UPanel(URect(0, 0, kWidth, kHeight), kStyle, translateText("Color Theme")) {
  UScheme* scheme = getScheme();
  const int32 m = themePanelMetric(scheme, "margin");
  const int32 bw = themePanelMetric(scheme, "buttonwidth");
  const int32 bh = themePanelMetric(scheme, "buttonheight");
  // Leaves room for the button row. With a margin of 10 and a button height of 20 the area ends at
  // 270, or 260 once inset, and the button spans 270 to 290, leaving a margin below it.
  URect area(0, 0, kWidth, kHeight - bh - m);
  area.inset(m);
  view_ = new (std::nothrow) UColorThemeView(area, UColorThemeManager::get().getCurrentTheme());
  if (view_) {
    view_->setAttachment(kAttachAll);
    addView(view_);
  }
  const URect buttonFrame(area.right - bw, area.bottom + m, area.right, area.bottom + m + bh);
  const char* title = translateText("Close");
  UView* button = scheme ? scheme->createControl(0, buttonFrame, 0, nullptr, title) : nullptr;
  // The code below casts the button to UControl, so a view of another kind is dropped and replaced
  // by a plain text button.
  if (button && !button->isTypeOf("UControl")) {
    button->dropReference();
    button = nullptr;
  }
  // The scheme makes no controls while no control classes are registered.
  if (!button) button = new (std::nothrow) UTextButton(buttonFrame, 0, nullptr, title);
  if (button) {
    // Tag 0 is what update looks for to recognise the Close button.
    static_cast<UControl*>(button)->setCommand(this, 0);
    button->setAttachment(kAttachRight | kAttachBottom);
    addView(button);
    close_ = button;
  }
  // The size the panel is built at is also its smallest; growth is limited only by the largest
  // int32.
  setSizeLimits(URect(kWidth, kHeight, 0x7FFFFFFF, 0x7FFFFFFF));
}

UColorThemePanel::~UColorThemePanel() {
  // The button may outlive this destructor body, so its command must stop pointing at the panel.
  if (close_) static_cast<UControl*>(close_)->setCommand(nullptr, 0);
}

CmObject* UColorThemePanel::clone() const { return nullptr; }

UColorThemePanel* UColorThemePanel::findOpen() {
  // The cast depends on the model name "UColorThemePanel" being used for windows of this class
  // alone.
  return static_cast<UColorThemePanel*>(
      UDesktop::get().findWindowForModel("UColorThemePanel", nullptr));
}

void UColorThemePanel::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  // Only a nonzero value closes the panel; a button going back to 0 is passed on to the base
  // class.
  if (value && value->getTag() == 0 && value->getValue() != 0) {
    postCloseMessage();
    return;
  }
  UPanel::update(changedObject, message);
}

void UColorThemePanel::skinChanged() { postCloseMessage(); }
