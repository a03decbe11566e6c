// Mac alerts: the framework's alert on the main thread, through the main thread from any
// other; the system's caution icon (with the application's badge when the bundle has one)
// in its icon square.
#include "UAlert.h"
#include "UAlertIcon.h"
#include "UBitmap.h"
#include "UController.h"
#include "UImage.h"
#include "UThreadUI.h"
#include <new>

int32 UAlert::show(const char* text, const char* button1, const char* button2,
                   const char* button3) {
  if (!UController::isMainThread()) return UThreadUI::showAlert(text, button1, button2, button3);
  return run(text, button1, button2, button3, nullptr);
}

int32 UAlert::showWithDontAsk(const char* text, const char* button1, const char* button2,
                              const char* button3, bool* dontAsk) {
  if (!UController::isMainThread())
    return UThreadUI::showAlertWithDontAsk(text, button1, button2, button3, dontAsk);
  return run(text, button1, button2, button3, dontAsk);
}

UView* UAlert::newIconView(const URect& square, bool question) {
  UAlertIcons icons;
  if (!MakeAlertIcons(!question, square, CFBundleGetMainBundle(), icons)) return nullptr;
  UView* view = new (std::nothrow) UImage(icons.iconRect, icons.icon);
  if (view && icons.badge) {
    URect badge = icons.badgeRect;
    badge.offset(-icons.iconRect.left, -icons.iconRect.top);
    if (UView* badgeView = new (std::nothrow) UImage(badge, icons.badge)) {
      view->addView(badgeView);
    }
  }
  icons.icon->dropReference();
  if (icons.badge) icons.badge->dropReference();
  return view;
}
