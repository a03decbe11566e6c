// Mac alerts: a plain question is a standard alert of the system (note alert from show,
// caution alert from showWithDontAsk), a question whose second button reads "Don't Save"
// is the Navigation save-changes question, and a question with the check box is the
// framework's own alert. Off the main thread they go through the main thread. While a
// system alert runs, the application's handler does not see text input and key releases,
// and the idle pass keeps running.
#include "HIToolbox/Dialogs.h"
#include "HIToolbox/HIToolbox.h"
#include "FString.h"
#include "UAlert.h"
#include "UNotification.h"
#include "UAlertIcon.h"
#include "UBitmap.h"
#include "UCarbonEventHandler.h"
#include "IViewServices.h"
#include "UImage.h"
#include "UThreadUI.h"
#include "UTranslator.h"
#include <cstring>
#include <new>

namespace {
UTranslatableString kCancelText = {"Cancel", 0};
UTranslatableString kDontSaveText = {"Don't Save", 0};

// The framework's 8-bit texts are in the default encoding (MacRoman, or Shift-JIS while the
// language is Japanese); none when the text is not valid there.
CFStringRef newString(const char* text) {
  return text ? FString(text).toCFString(FString::kDefaultEncoding) : nullptr;
}

void releaseString(CFStringRef s) {
  if (s) CFRelease(s);
}

bool equalsTranslated(const char* text, UTranslatableString& word) {
  return text && std::strcmp(text, UTranslatableString::get(word)) == 0;
}

// The standard alert of the type; the pressed button's number, 0 when none could be made.
int32 runStandardAlert(AlertType type, const char* text, const char* button1, const char* button2,
                       const char* button3) {
  AlertStdCFStringAlertParamRec param;
  GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne);
  param.movable = true;
  // Over the window the user works in, not across the screen.
  param.position = kWindowAlertPositionParentWindow;
  param.defaultText = newString(button1);
  param.cancelText = newString(button2);
  param.otherText = newString(button3);
  if (button1) param.defaultButton = kAlertStdAlertOKButton;
  if (button2)
    param.cancelButton = button3 && equalsTranslated(button3, kCancelText)
                             ? kAlertStdAlertOtherButton
                             : kAlertStdAlertCancelButton;
  CFStringRef message = newString(text ? text : "");
  DialogRef alert = nullptr;
  DialogItemIndex hit = 0;
  if (message && CreateStandardAlert(type, message, nullptr, &param, &alert) == noErr && alert) {
    notifyUserIfInBackground();
    UCarbonEventHandler& handler = UCarbonEventHandler::get();
    const bool app = handler.getApplicationHandler() != nullptr;
    if (app) {
      handler.suspendAlertKeys();
      handler.installIdleTimer();
    }
    RunStandardAlert(alert, nullptr, &hit);
    if (app) {
      handler.removeIdleTimer();
      handler.resumeAlertKeys();
    }
  }
  releaseString(message);
  releaseString(param.defaultText);
  releaseString(param.cancelText);
  releaseString(param.otherText);
  return hit;
}
} // namespace

int32 UAlert::show(const char* text, const char* button1, const char* button2,
                   const char* button3) {
  if (!IViewServices::isMainThread()) return UThreadUI::showAlert(text, button1, button2, button3);
  SetUserFocusWindow(reinterpret_cast<WindowRef>(-1));
  return runStandardAlert(kAlertNoteAlert, text, button1, button2, button3);
}

int32 UAlert::showWithDontAsk(const char* text, const char* button1, const char* button2,
                              const char* button3, bool* dontAsk) {
  if (!IViewServices::isMainThread())
    return UThreadUI::showAlertWithDontAsk(text, button1, button2, button3, dontAsk);
  if (dontAsk) {
    notifyUserIfInBackground();
    return run(text, button1, button2, button3, dontAsk);
  }
  if (equalsTranslated(button2, kDontSaveText)) return askSaveChanges(text);
  return runStandardAlert(kAlertCautionAlert, text, button1, button2, button3);
}

int32 UAlert::askSaveChanges(const char* text) {
  notifyUserIfInBackground();
  UCarbonEventHandler& handler = UCarbonEventHandler::get();
  const bool app = handler.getApplicationHandler() != nullptr;
  if (app) handler.suspendAlertKeys();
  NavDialogCreationOptions options;
  NavGetDefaultDialogCreationOptions(&options);
  CFStringRef message = newString(text);
  options.message = message;
  NavDialogRef dialog = nullptr;
  int32 answer = 0;
  if (NavCreateAskSaveChangesDialog(&options, 0, nullptr, nullptr, &dialog) == noErr && dialog) {
    answer = static_cast<int32>(NavDialogRun(dialog));
    switch (NavDialogGetUserAction(dialog)) {
      case kNavUserActionSaveChanges: answer = 1; break;
      case kNavUserActionDontSaveChanges: answer = 2; break;
      case kNavUserActionCancel: answer = 3; break;
      default: break;
    }
    NavDialogDispose(dialog);
  }
  if (app) handler.resumeAlertKeys();
  releaseString(message);
  return answer;
}

UView* UAlert::newIconView(const URect& square, Kind kind) {
  // The framework's own alert is the warning with the check box here (the note and the
  // caution alert are the system's): the caution icon, the stop icon for a question.
  UAlertIcons icons;
  if (!MakeAlertIcons(kind != kQuestion, square, CFBundleGetMainBundle(), icons)) return nullptr;
  UView* view = new (std::nothrow) UImage(icons.iconRect, icons.icon);
  if (view && icons.badge) {
    URect badge = icons.badgeRect;
    badge.offset(-icons.iconRect.left, -icons.iconRect.top);
    if (UView* badgeView = new (std::nothrow) UImage(badge, icons.badge)) view->addView(badgeView);
  }
  icons.icon->dropReference();
  if (icons.badge) icons.badge->dropReference();
  return view;
}
