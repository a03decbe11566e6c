#include "AlertInput.h"
#include "UAlert.h"
#include "UController.h"

namespace controltest {
bool shownAlert(ShownAlert* out) {
  UWindow* w = UController::get().getFrontModalWindow();
  auto* alert = static_cast<UAlert*>(CmObjectCast("UAlert", w));
  if (!alert || !alert->isVisible() || !(alert->getStateFlags() & UWindow::kPainted)) return false;
  out->text = alert->getText() ? alert->getText() : "";
  for (int32 i = 0; i < 3; ++i) {
    UView* b = alert->getButton(i);
    out->buttons[i] = b && alert->getButtonText(i) ? alert->getButtonText(i) : "";
    out->frames[i] = URect();
    if (!b) continue;
    UPoint topLeft(0, 0);
    b->localToScreen(topLeft);
    out->frames[i] =
        URect(topLeft.h, topLeft.v, topLeft.h + b->getWidth(), topLeft.v + b->getHeight());
  }
  return true;
}
} // namespace controltest
