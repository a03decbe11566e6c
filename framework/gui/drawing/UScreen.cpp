#include "UScreen.h"
#include "CmArray.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newScreen() { return new (std::nothrow) UScreen; }

// The batch's screens, each with a reference of the batch's own.
CmArray& batch() {
  static CmArray screens(0, 4);
  return screens;
}
bool gBatchSwitch = false;
} // namespace

CM_DEFINE_CLASS(UScreen, UPhysicalDrawDevice, newScreen, 0)

UScreen::UScreen() = default;

UScreen::UScreen(void* nativeWindow, void* paintContext) : window_(nativeWindow) {
  // A paint context given by the system draws without a window of its own.
  if (nativeWindow || paintContext) openContext(paintContext);
}

UScreen::UScreen(WholeDisplay) : wholeDisplay_(true) { openDisplayContext(); }

UScreen::~UScreen() { closeContext(); }

void UScreen::setBatchSwitch(bool on) { gBatchSwitch = on; }

bool UScreen::isBatchSwitchOn() { return gBatchSwitch; }

int32 UScreen::countBatch() { return batch().count(); }

void UScreen::holdInBatch(UScreen* screen) {
  // A screen the batch cannot hold simply ends with its caller, as outside a batch.
  if (batch().add(screen)) screen->addReference();
}

void UScreen::clearBatch() {
  // Taken out one at a time, so that a screen's end finds the batch consistent.
  while (batch().count() > 0) {
    CmObject* screen = batch().at(batch().count() - 1);
    batch().removeAt(batch().count() - 1);
    screen->dropReference();
  }
}

void UScreen::releaseBatchedScreen(void* nativeWindow) {
  for (int32 i = batch().count() - 1; i >= 0; --i) {
    auto* screen = static_cast<UScreen*>(batch().at(i));
    if (screen->window_ != nativeWindow) continue;
    batch().removeAt(i);
    // Whoever else still holds it draws nothing from here on.
    screen->closeContext();
    screen->window_ = nullptr;
    screen->dropReference();
  }
}

UScreen* UScreen::forWindow(void* nativeWindow) {
  for (int32 i = 0; i < batch().count(); ++i) {
    auto* screen = static_cast<UScreen*>(batch().at(i));
    if (screen->window_ == nativeWindow && screen->getContext()) {
      screen->addReference();
      return screen;
    }
  }
  return new (std::nothrow) UScreen(nativeWindow, nullptr);
}
