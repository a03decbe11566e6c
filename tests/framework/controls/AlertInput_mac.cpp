/*
 * Translates the state of the running standard alert into a ShownAlert: buttons in argument order,
 * bounds as URect and the alert type as a kind number. With no alert running it returns false and
 * leaves the result untouched.
 */
#include "AlertInput.h"
#include "HIToolbox/Dialogs.h"

namespace controltest {
bool shownAlert(ShownAlert* out) {
  QxmAlertState state;
  if (!QxmRunningAlert(&state)) return false;
  out->text = state.message;
  // The save-changes question's buttons by its answers: Save, Don't Save, Cancel.
  const int items[3] = {0, state.saveChanges ? 2 : 1, state.saveChanges ? 1 : 2};
  for (int i = 0; i < 3; ++i) {
    // For the save-changes question, arguments 1 and 2 read items 2 and 1; otherwise the index is
    // the item.
    const int item = i == 0 ? 0 : items[i];
    out->buttons[i] = state.buttons[item];
    const Rect& b = state.buttonBounds[item];
    out->frames[i] = URect(b.left, b.top, b.right, b.bottom);
  }
  out->window = URect(state.bounds.left, state.bounds.top, state.bounds.right, state.bounds.bottom);
  out->kind = state.type == kAlertNoteAlert ? 2 : (state.type == kAlertCautionAlert ? 0 : -1);
  return true;
}
} // namespace controltest
