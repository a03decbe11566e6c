// Windows alerts: the framework's alert on the main thread, through the main thread from
// any other; the system's icon of its kind at its left (show: information, showWithDontAsk:
// warning; a question when the caller asks for one).
#include "UAlert.h"
#include "IViewServices.h"
#include "UIconBitmap.h"
#include "UImage.h"
#include "UThreadUI.h"
#include <new>
#include <windows.h>

int32 UAlert::show(const char* text, const char* button1, const char* button2,
                   const char* button3) {
  if (!IViewServices::isMainThread()) return UThreadUI::showAlert(text, button1, button2, button3);
  return run(text, button1, button2, button3, nullptr, 0, kNote);
}

int32 UAlert::showWithDontAsk(const char* text, const char* button1, const char* button2,
                              const char* button3, bool* dontAsk) {
  if (!IViewServices::isMainThread())
    return UThreadUI::showAlertWithDontAsk(text, button1, button2, button3, dontAsk);
  return run(text, button1, button2, button3, dontAsk);
}

UView* UAlert::newIconView(const URect& square, Kind kind) {
  // IDI_QUESTION, IDI_EXCLAMATION and IDI_ASTERISK (the information icon).
  const int32 id = kind == kQuestion ? 32514 : (kind == kNote ? 32516 : 32515);
  HANDLE icon =
      LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
  if (!icon) return nullptr;
  auto* bitmap = new (std::nothrow) UIconBitmap(static_cast<void*>(icon));
  if (!bitmap) return nullptr;
  const int32 w = bitmap->getWidth() > 0 ? bitmap->getWidth() : 32;
  const int32 h = bitmap->getHeight() > 0 ? bitmap->getHeight() : 32;
  const int32 left = square.left + (square.getWidth() - w) / 2;
  const int32 top = square.top + (square.getHeight() - h) / 2;
  UView* view = new (std::nothrow) UImage(URect(left, top, left + w, top + h), bitmap);
  bitmap->dropReference();
  return view;
}
