// Mac bodies of the modal runs, the double-click answer, the key-release wait and the
// keep-alive step: the system's application-modal loop for the dialog's window, the
// event's click count, and the keyboard events of the queue.
#include "HIToolbox/HIToolbox.h"
#include "UCarbonEventHandler.h"
#include "UController.h"
#include "UWindow.h"

bool UController::platformRunModal(UWindow* dialog) {
  WindowRef w = static_cast<WindowRef>(dialog->getNativeHandle());
  if (!w) {
    // A window without a native window: the loop runs the controller's own steps.
    while (inModalLoop_)
      if (!processNextMessage() && quitRequested_) break;
    return true;
  }
  RunAppModalLoopForWindow(w);
  return true;
}

void UController::platformEndModal(UWindow* dialog) {
  if (WindowRef w = dialog ? static_cast<WindowRef>(dialog->getNativeHandle()) : nullptr)
    QuitAppModalLoopForWindow(w);
}

// The modal loop itself keeps input from the other windows; they stay as they are.
void UController::platformEnableWindow(UWindow*, bool) {}

bool UController::platformIsWindowEnabled(UWindow* window) const {
  return window->getNativeHandle() != nullptr;
}

void UController::platformYield() {
  setModifierFlags(UCarbonEventHandler::convertModifiers(GetCurrentKeyModifiers()));
  // At most one pending event (updates and timers among them), without waiting.
  EventRef event = nullptr;
  if (ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &event) == noErr && event) {
    SendEventToEventTarget(event, GetEventDispatcherTarget());
    ReleaseEvent(event);
  }
}

bool UController::platformMouseHeld() const { return GetCurrentButtonState() != 0; }

bool UController::platformDetectDoubleClick() {
  return UCarbonEventHandler::get().getClickCount() == 2;
}

bool UController::platformWaitForKeyRelease(int32 key) {
  const EventTypeSpec keys[] = {{kEventClassKeyboard, kEventRawKeyUp},
                                {kEventClassKeyboard, kEventRawKeyRepeat}};
  const int32 wantedCode = (key >> 8) & 0xFF;
  const char wantedChar = static_cast<char>(key & 0xFF);
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  // The wait ends at the key's release; a release that never comes (the key was let go
  // before the call) ends it after a few seconds.
  const uint32 start = getMilliseconds();
  while (getMilliseconds() - start < 5000) {
    onIdle(true);
    EventRef event = nullptr;
    if (ReceiveNextEvent(2, keys, 0.05, true, &event) != noErr || !event) continue;
    const UInt32 kind = GetEventKind(event);
    UInt32 code = 0;
    char charCode = 0;
    GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof charCode,
                      nullptr, &charCode);
    ReleaseEvent(event);
    if (kind == kEventRawKeyRepeat) continue; // auto-repeat is swallowed
    char character = 0;
    int32 virtualKey = 0;
    if (!UCarbonEventHandler::translateKey(static_cast<UInt16>(code), charCode, character,
                                           virtualKey))
      return true;
    if (virtualKey != 0 && virtualKey == wantedCode) return true;
    if (lower(character) == lower(wantedChar)) return true;
  }
  return true;
}

bool UController::waitForKeyRelease(int32 key) { return platformWaitForKeyRelease(key); }
