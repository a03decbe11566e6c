/*
 * Draws texts in rows of a fixed height and finds the row under a point by dividing by that same
 * height. show hands the request to a registered shower or else builds the list here, and run then
 * drives it through a selector until the pop-up ends. The selector translates between the pop-up's
 * row and column pair and the list's one selected row, which doubles as the highlight.
 */
#include "UPopupList.h"
#include <new>
#include "UDrawPort.h"
#include "UScheme.h"
#include "UTextLayout.h"

namespace {
// Scheme entries: the list's font and background.
constexpr int32 kPopupListFont = 5;
constexpr int32 kListBrush = 12;
constexpr int32 kPopupListBlack = 0;
constexpr int32 kPopupListWhite = 1;
} // namespace

// count() reads rows_ here, so rows_ must stay declared before selected_. With three rows, a
// selected of 3 becomes -1.
UPopupList::UPopupList(int32 width, int32 height, std::vector<FString> rows, int32 selected)
    : rows_(std::move(rows)), selected_(selected >= 0 && selected < count() ? selected : -1) {
  setFrame(URect(0, 0, width, height), false);
}

bool UPopupList::draw(const URect&) {
  UDrawPort port(this);
  UScheme* scheme = UScheme::getCurrent();
  port.setBrush(scheme->getBrush(kListBrush));
  port.fillRect(getSizeRect());
  UFont font = scheme->getFont(kPopupListFont);
  font.setMode(0);
  // The rows that fit the list's height are shown.
  for (int32 i = 0; i < count() && i * kRowHeight < getHeight(); ++i) {
    // A last row that fits in part is still drawn: a height of 40 shows rows starting at 0, 16 and
    // 32.
    const URect r(0, i * kRowHeight, getWidth(), (i + 1) * kRowHeight);
    if (i == selected_) {
      port.setBrushColor(kPopupListBlack);
      port.fillRect(r);
    }
    font.setColor(UColor::standard(i == selected_ ? kPopupListWhite : kPopupListBlack));
    port.setFont(font);
    port.drawStringInRect(rows_[static_cast<size_t>(i)].text(), r, UTextLayout::kLeft, 3);
  }
  return true;
}

int32 UPopupList::rowAt(const UPoint& p) const {
  // Negative heights must go before the division, which truncates towards zero: -5 / 16 would give
  // row 0.
  if (p.v < 0 || p.h < 0 || p.h >= getWidth()) return -1;
  const int32 row = p.v / kRowHeight;
  return row < count() ? row : -1;
}

void UPopupList::select(int32 row) {
  selected_ = row >= 0 && row < count() ? row : -1;
  invalidate();
}

namespace {
UPopupList::Shower gShower = nullptr;
} // namespace

void UPopupList::setShower(Shower shower) { gShower = shower; }

UPopupList::Shower UPopupList::getShower() { return gShower; }

int32 UPopupList::show(int32 width, int32 height, std::vector<FString> rows, int32 selected,
                       const UPoint& where, uint32 listStyle, bool reveal) {
  // Only a registered shower receives the style and the reveal flag; the list built below does
  // without them.
  if (gShower) return gShower(width, height, rows, selected, where, listStyle, reveal);
  return run(new (std::nothrow) UPopupList(width, height, std::move(rows), selected), where);
}

int32 UPopupList::run(UPopupList* list, const UPoint& where) {
  if (!list) return -1;
  UPopupListSelector selector(list);
  int32 row = -1, column = -1;
  const bool chosen = selector.popup(where, row, column, 0);
  // Gives up the reference handed to run. This has to wait until popup has returned, because the
  // window and the selector use the list until then.
  list->dropReference();
  return chosen && row >= 0 ? row : -1;
}

bool UPopupListSelector::findItemAt(const UPoint& p, int32& row, int32& column) {
  row = list_->rowAt(p);
  column = row >= 0 ? 0 : -1;
  return row >= 0;
}

void UPopupListSelector::setHighlight(int32 row, int32, bool on) {
  // Switching off clears the selection only if that row still holds it, so a newer highlight
  // survives.
  if (on)
    list_->select(row);
  else if (list_->selected() == row)
    list_->select(-1);
}

bool UPopupListSelector::getSelected(int32& row, int32& column) {
  row = list_->selected();
  column = row >= 0 ? 0 : -1;
  return row >= 0;
}
