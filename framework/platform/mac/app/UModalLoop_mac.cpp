// Mac bodies of the modal runs, the double-click answer, the key-release wait and the
// keep-alive step: the system's application-modal loop for the dialog's window, the
// event's click count, and the keyboard events of the queue.
#include "FMessage.h"
#include "HIToolbox/HIToolbox.h"
#include "IController.h"
#include "UCarbonEventHandler.h"
#include "UController.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UToolTip.h"
#include "UWindow.h"

bool UController::platformRunModal(UWindow* dialog) {
  // While the dialog runs no tooltip stays up, the front panel loses its active look, and
  // the dialog's controller hears that its modal run begins.
  UToolTipCollection::get().releaseView();
  UWindow* panel = UDesktop::get().getFrontPanel();
  if (panel == dialog) panel = nullptr;
  if (panel) {
    panel->addReference();
    panel->setActiveState(false);
  }
  if (IController* controller = dialog->getController()) {
    FMessage begin("Window beginModal");
    begin.setObject("UWindow", dialog, false);
    controller->notify(begin);
  }
  if (WindowRef w = static_cast<WindowRef>(dialog->getNativeHandle())) {
    RunAppModalLoopForWindow(w);
  } else {
    // A window without a native window: the loop runs the controller's own steps.
    while (inModalLoop_)
      if (!processNextMessage() && quitRequested_) break;
  }
  UToolTipCollection::get().releaseView();
  if (panel) {
    panel->setActiveState(true);
    panel->dropReference();
  }
  return true;
}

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
