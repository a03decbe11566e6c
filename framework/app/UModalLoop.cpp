// The controller's modal runs (dialogs and progress windows), its idle lists (receivers of
// the idle message, idle handlers, objects released later) and the end of the session.
#include "FMessage.h"
#include "IController.h"
#include "UApplication.h"
#include "UController.h"
#include "UDesktop.h"
#include "UToolTip.h"
#include "UView.h"
#include "UWindow.h"
#include <algorithm>
#include <new>
#include <mutex>

namespace {
// Guards the idle receivers, the idle handlers and the objects released later: other
// threads may register and hand over objects. Recursive: a receiver may register another.
std::recursive_mutex& idleLock() {
  static std::recursive_mutex lock;
  return lock;
}

bool isViewObject(CmObject* object) { return object && object->isTypeOf("UView"); }

bool isPopupOrFullScreen(const UWindow* w) {
  return w->isTypeOf("UPopupWindow") || w->isTypeOf("UFullScreenWindow");
}

bool belongsTo(const UWindow* window, const UWindow* owner) {
  for (const UWindow* w = window; w; w = w->getOwner())
    if (w == owner) return true;
  return false;
}
} // namespace

// Modal dialogs --------------------------------------------------------------------------

bool UController::runModal(UWindow* dialog) {
  if (!dialog) return false;
  dialog->addReference();
  // The dialog follows the mouse, even when a press or a pop-up had switched that off.
  suspendMouseTracking(false);
  UToolTipCollection::get().releaseView();
  UDesktop& desktop = UDesktop::get();
  // Nobody keeps the look of the active window or the mouse.
  if (UWindow* front = desktop.getFrontDocWindow(); front && front != dialog) {
    front->setActiveState(false);
    front->onFocusLost();
  }
  setCursor(nullptr, nullptr);
  // The front panel loses its active look for the run.
  UWindow* panel = desktop.getFrontPanel();
  if (panel == dialog) panel = nullptr;
  if (panel) {
    panel->addReference();
    panel->setActiveState(false);
  }
  const bool outer = !inModalLoop_;
  if (outer) {
    // The window holding the mouse capture gives it up until the outermost run ends.
    platformTakeCapture(true);
    // Every other enabled window is disabled; exactly these are enabled again.
    disabledByModal_.clear();
    for (UWindow* w : desktop.getWindows()) {
      if (belongsTo(w, dialog) || !platformIsWindowEnabled(w)) continue;
      w->addReference();
      disabledByModal_.push_back(w);
      platformEnableWindow(w, false);
    }
  }
  platformDisableMenuBar(true);
  const bool saved = inModalLoop_;
  modalWindows_.push_back(dialog);
  dialog->show();
  dialog->bringToFront();
  inModalLoop_ = true;
  activateWindowFocus(dialog);
  // The dialog's controller hears that its modal run begins.
  if (IController* controller = dialog->getController()) {
    FMessage begin("Window beginModal");
    begin.setObject("UWindow", dialog, false);
    controller->notify(begin);
  }
  platformRunModal(dialog);
  // The dialog leaves the modal windows.
  UToolTipCollection::get().releaseView();
  dialog->onFocusLost();
  auto it = std::find(modalWindows_.begin(), modalWindows_.end(), dialog);
  if (it != modalWindows_.end()) modalWindows_.erase(it);
  inModalLoop_ = saved;
  if (!inModalLoop_) {
    for (UWindow* w : disabledByModal_) {
      platformEnableWindow(w, true);
      w->dropReference();
    }
    disabledByModal_.clear();
    platformTakeCapture(false);
    platformDisableMenuBar(false);
  }
  restoreAfterModal();
  if (panel) {
    panel->setActiveState(true);
    panel->dropReference();
  }
  dialog->dropReference();
  return true;
}

void UController::disableWindowsBehindModal() {
  for (UWindow* w : disabledByModal_) platformEnableWindow(w, false);
}

void UController::endModal(UWindow* dialog) {
  if (activeWindow_ == dialog) activeWindow_ = nullptr;
  inModalLoop_ = false;
  platformEndModal(dialog);
}

void UController::restoreAfterModal() {
  UWindow* front = UDesktop::get().getFrontDocWindow();
  if (!front) return;
  front->setActiveState(true);
  if (isPopupOrFullScreen(front)) return;
  activeWindow_ = front;
  activateWindowFocus(front);
}

// Modal progress -------------------------------------------------------------------------

void UController::beginModalWindow(UWindow* window) {
  if (!window) return;
  modalWindows_.push_back(window);
  modalWindow_ = window;
  // Tracking resumes for the progress window (the press that started it switched it off).
  suspendMouseTracking(false);
  setCursor(nullptr, nullptr);
  captureView_ = nullptr;
  window->bringToFront();
}

bool UController::endModalWindow(UWindow* window) {
  modalWindow_ = nullptr;
  if (window) window->onFocusLost();
  restoreAfterModal();
  auto it = std::find(modalWindows_.begin(), modalWindows_.end(), window);
  if (it != modalWindows_.end()) modalWindows_.erase(it);
  return trackMouseAtCursor();
}

int32 UController::beginProgressWindow(CmObject* object) {
  if (progress_) return kFail;
  if (!object || !object->isTypeOf("UWindow")) return kInvalidArgument;
  UWindow* window = static_cast<UWindow*>(object);
  window->addReference();
  progressCancelled_ = false;
  window->show();
  beginModalWindow(window);
  progress_ = window;
  return 0;
}

namespace {
UController::ProgressDialogMaker gProgressDialogMaker = nullptr;
} // namespace

void UController::setProgressDialogMaker(ProgressDialogMaker maker) {
  gProgressDialogMaker = maker;
}

int32 UController::beginProgress(const char* text) {
  if (progress_ || !gProgressDialogMaker) return kFail;
  progressCancelled_ = false;
  // The dialog shows itself and takes the modal progress state; one reference is handed
  // over to the controller.
  UWindow* window = gProgressDialogMaker(text, &progressCancelled_);
  if (!window) return kFail;
  progress_ = window;
  return 0;
}

int32 UController::endProgress() {
  if (!progress_) return kFail;
  UWindow* window = progress_;
  progress_ = nullptr;
  // A progress dialog ends its modal state itself when it closes.
  if (!window->isTypeOf("UProgressDialog")) endModalWindow(window);
  window->close();
  progressCancelled_ = false;
  window->dropReference();
  return 0;
}

bool UController::yield() {
  onIdle(true);
  platformYield();
  return true;
}

// Idle lists -----------------------------------------------------------------------------

void UController::addIdleHandler(CmObject* receiver) {
  if (!receiver) return;
  std::lock_guard<std::recursive_mutex> lock(idleLock());
  if (std::find(idleReceivers_.begin(), idleReceivers_.end(), receiver) != idleReceivers_.end())
    return;
  // A list that cannot grow leaves the receiver out.
  try {
    idleReceivers_.push_back(receiver);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (!isViewObject(receiver)) receiver->addReference();
}

void UController::removeIdleHandler(CmObject* receiver) {
  std::lock_guard<std::recursive_mutex> lock(idleLock());
  auto it = std::find(idleReceivers_.begin(), idleReceivers_.end(), receiver);
  if (it == idleReceivers_.end()) return;
  idleReceivers_.erase(it);
  if (!isViewObject(receiver)) receiver->dropReference();
}

bool UController::isIdleHandler(const CmObject* receiver) const {
  std::lock_guard<std::recursive_mutex> lock(idleLock());
  return std::find(idleReceivers_.begin(), idleReceivers_.end(), receiver) != idleReceivers_.end();
}

int32 UController::registerIdleHandler(IIdleHandler* handler) {
  if (!handler) return kInvalidArgument;
  std::lock_guard<std::recursive_mutex> lock(idleLock());
  // A list that cannot grow leaves the handler out, without telling.
  try {
    idleHandlers_.push_back(handler);
  } catch (const std::bad_alloc&) {}
  return 0;
}

int32 UController::unregisterIdleHandler(IIdleHandler* handler) {
  std::lock_guard<std::recursive_mutex> lock(idleLock());
  auto it = std::find(idleHandlers_.begin(), idleHandlers_.end(), handler);
  if (it == idleHandlers_.end()) return kInvalidArgument;
  idleHandlers_.erase(it);
  return 0;
}

void UController::releaseLater(CmObject* object) {
  if (!object) return;
  std::lock_guard<std::recursive_mutex> lock(idleLock());
  // A list that cannot grow keeps the object: releasing it now could pull it from under its
  // caller.
  try {
    releaseLater_.push_back(object);
  } catch (const std::bad_alloc&) {}
}

bool UController::emptyReleaseLater() {
  std::vector<CmObject*> list;
  {
    std::lock_guard<std::recursive_mutex> lock(idleLock());
    list.swap(releaseLater_);
  }
  // Released outside the lock: a destructor may hand over more objects.
  for (CmObject* object : list) object->dropReference();
  return !list.empty();
}

void UController::callIdleReceivers() {
  std::lock_guard<std::recursive_mutex> lock(idleLock());
  inIdleMessages_ = true;
  if (!idleReceivers_.empty()) {
    FMessage message(kIdleMessage);
    // The count is read again after each call: a receiver may leave or add others.
    for (size_t i = 0; i < idleReceivers_.size(); ++i) {
      CmObject* receiver = idleReceivers_[i];
      const bool counted = !isViewObject(receiver);
      if (counted) receiver->addReference();
      receiver->handleMessage(message);
      if (counted) receiver->dropReference();
    }
  }
  for (size_t i = 0; i < idleHandlers_.size(); ++i) idleHandlers_[i]->onIdle();
  inIdleMessages_ = false;
}

bool UController::setIdleSuppressed(bool on) {
  const bool old = inIdle_;
  inIdle_ = on;
  return old;
}

// The end of the session -----------------------------------------------------------------

bool UController::endSession() {
  endSession_ = true;
  const bool closed = UApplication::closeAllWindows();
  if (closed)
    quitRequested_ = true;
  else
    endSession_ = false;
  return closed;
}
