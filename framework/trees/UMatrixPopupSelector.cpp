#include "UMatrixPopupSelector.h"
#include "UMatrixView.h"
#include "UPopupList.h"
#include "UStringList.h"
#include <new>

namespace {
// The list of texts the option menu and the combo box drop down: a string list of their
// style shown through the table pop-up selector.
int32 showStringList(int32 width, int32 height, const std::vector<FString>& rows, int32 selected,
                     const UPoint& where, uint32 listStyle, bool reveal) {
  auto* list = new (std::nothrow) UStringList(URect(0, 0, width, height), listStyle, 0, nullptr);
  if (!list) return -1;
  for (const FString& text : rows)
    if (!list->addString(text.text())) {
      list->dropReference();
      return -1;
    }
  if (selected >= 0 && selected < list->getCount()) {
    list->selectRow(selected);
    if (reveal) list->makeCellVisible(0, selected);
  }
  UMatrixPopupSelector selector(list);
  int32 row = -1, column = -1;
  const bool chosen = selector.popup(where, row, column, 0);
  list->dropReference();
  return chosen && row >= 0 ? row : -1;
}

// The controls below reach the string list through their pop-up list's hook.
const bool gPopupListShown = (UPopupList::setShower(&showStringList), true);
} // namespace

UMatrixPopupSelector::UMatrixPopupSelector(UMatrixView* view) : UPopupSelector(view), view_(view) {}

bool UMatrixPopupSelector::findItemAt(const UPoint& point, int32& row, int32& column) {
  row = -1;
  column = -1;
  if (view_ && view_->hitTest(point, column, row) && row >= 0) return true;
  row = -1;
  column = -1;
  return false;
}

void UMatrixPopupSelector::setHighlight(int32 row, int32, bool on) {
  if (!view_ || row < 0) return;
  if (on)
    view_->selectRow(row);
  else
    view_->deselectRow(row);
}

bool UMatrixPopupSelector::getSelected(int32& row, int32& column) {
  row = view_ ? view_->getFirstSelected() : -1;
  column = row >= 0 ? 0 : -1;
  return row >= 0;
}
