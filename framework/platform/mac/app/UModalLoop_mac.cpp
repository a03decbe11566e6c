// Mac bodies of the modal runs, the double-click answer, the key-release wait and the
// keep-alive step: the system's application-modal loop for the dialog's window, the
// event's click count, and the keyboard events of the queue.
#include "HIToolbox/HIToolbox.h"
#include "UCarbonEventHandler.h"
#include "UController.h"
#include "UMenu.h"
#include "UWindow.h"

bool UController::platformRunModal(UWindow* dialog) {
  if (WindowRef w = static_cast<WindowRef>(dialog->getNativeHandle())) {
    RunAppModalLoopForWindow(w);
  } else {
    // A window without a native window: the loop runs the controller's own steps.
    while (inModalLoop_)
      if (!processNextMessage() && quitRequested_) break;
  }
  return true;
}

// The Mac has no mouse capture to keep.
void UController::platformTakeCapture(bool) {}

void UController::platformEndModal(UWindow* dialog) {
  if (WindowRef w = dialog ? static_cast<WindowRef>(dialog->getNativeHandle()) : nullptr)
    QuitAppModalLoopForWindow(w);
}

// The modal loop itself keeps input from the other windows; they stay as they are.
void UController::platformEnableWindow(UWindow*, bool) {}

// Every menu of the bar is disabled, and the application menu's standard commands with it.
void UController::platformDisableMenuBar(bool disable) {
  if (menuBar_) menuBar_->setDisabled(disable);
}

bool UController::platformIsWindowEnabled(UWindow* window) const {
  return window->getNativeHandle() != nullptr;
}

void UController::refreshModifierFlags() {
  setModifierFlags(UCarbonEventHandler::convertModifiers(GetCurrentKeyModifiers()));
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
  return UCarbonEventHandler::get().waitForKeyUp(key);
}

bool UController::waitForKeyRelease(int32 key) { return platformWaitForKeyRelease(key); }
