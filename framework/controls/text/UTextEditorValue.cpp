/*
 * Makes the text of an editor buffer usable as a value: reading takes the buffer's text, and
 * setting it updates the buffer, then its view, then sends the command. Each value holds a counted
 * reference to its buffer, and copies share that buffer, so a text set through one copy shows in
 * the others. Hosts create the value by its class id through hostTextEditorValue().
 */
#include "UTextEditorValue.h"
#include "FHostClassEntry.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorView.h"
#include <new>

const FUID CID_UTextEditorValue(0x9CB036D5, 0xD1F34E26, 0x908E80AD, 0x78962E01);

namespace {
FUnknown* hostTextEditorValue() {
  UTextEditorValue* v = new (std::nothrow) UTextEditorValue;
  if (!v) return nullptr;
  // The constructor cannot report that its buffer could not be allocated, so it is checked here
  // and the half-made value dropped.
  if (!v->getBuffer()) {
    v->dropReference();
    return nullptr;
  }
  return v->getInterface();
}
void registerTextEditorHostClass() {
  FHostClasses::registerHostClass(CID_UTextEditorValue, &hostTextEditorValue);
}
FHostClassInit gTextEditorHostClass(&registerTextEditorHostClass);
} // namespace

UTextEditorValue::UTextEditorValue() : buffer_(new (std::nothrow) UTextEditorBuffer) {}

UTextEditorValue::UTextEditorValue(UTextEditorBuffer* buffer) : buffer_(buffer) {
  if (buffer_)
    buffer_->addReference();
  else
    buffer_ = new (std::nothrow) UTextEditorBuffer;
}

UTextEditorValue::UTextEditorValue(const UTextEditorValue& other)
    : UValue(other), buffer_(other.buffer_) {
  if (buffer_) buffer_->addReference();
}

UTextEditorValue::~UTextEditorValue() {
  if (buffer_) buffer_->dropReference();
}

bool UTextEditorValue::isA(const char* className) const {
  return CmSameClassName(className, "UTextEditorValue");
}

bool UTextEditorValue::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UTextEditorValue") || UValue::isTypeOf(className);
}

void UTextEditorValue::setBuffer(UTextEditorBuffer* buffer) {
  // Null is ignored, so a value that has a buffer never loses it.
  if (!buffer || buffer == buffer_) return;
  buffer->addReference();
  if (buffer_) buffer_->dropReference();
  buffer_ = buffer;
}

void UTextEditorValue::toString(FString& text) const {
  if (buffer_)
    buffer_->getText(text);
  else
    text = "";
}

void UTextEditorValue::setTextNotifying(const char* text) {
  if (!buffer_) return;
  // The buffer keeps the text also while no view shows it (it would be lost otherwise).
  buffer_->setText(text);
  // The command comes last, so that listeners find the new text in both the buffer and the view.
  if (UTextEditorView* view = buffer_->getView()) view->setText(text);
  notifyCommand();
}
