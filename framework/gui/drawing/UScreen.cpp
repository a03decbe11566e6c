#include "UScreen.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newScreen() { return new (std::nothrow) UScreen; }
} // namespace

CM_DEFINE_CLASS(UScreen, UPhysicalDrawDevice, newScreen, 0)

UScreen::UScreen() = default;

UScreen::UScreen(void* nativeWindow, void* paintContext) : window_(nativeWindow) {
  // A paint context given by the system draws without a window of its own.
  if (nativeWindow || paintContext) openContext(paintContext);
}

UScreen::UScreen(WholeDisplay) : wholeDisplay_(true) { openDisplayContext(); }

UScreen::~UScreen() { closeContext(); }
