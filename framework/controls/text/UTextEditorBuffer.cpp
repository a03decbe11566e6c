/*
 * Keeps an editor's text as bytes and moves it in and out of two archive forms. Saving first pulls
 * the current text from the view. Loading and setText() build the new bytes in a separate block
 * and hand it over with take() only once it is complete, so a failure leaves the old text in
 * place. Only readFrom() passes the new text on to the view; after the other two that is up to the
 * caller.
 */
#include "UTextEditorBuffer.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include "UTextEditorView.h"
#include <cstring>
#include <new>

namespace {
CmObject* newTextEditorBuffer() { return new (std::nothrow) UTextEditorBuffer; }
} // namespace

CM_DEFINE_CLASS(UTextEditorBuffer, CmBuffer, newTextEditorBuffer, 0)

UTextEditorBuffer::UTextEditorBuffer(const UTextEditorBuffer& other)
    : CmBuffer(other), view_(other.view_), cursor_(other.cursor_) {}

CmObject* UTextEditorBuffer::clone() const { return new (std::nothrow) UTextEditorBuffer(*this); }

void UTextEditorBuffer::terminate() {
  const uint32 used = getFillSize();
  // With 5 used bytes in a block of 5, the block grows to 6 and byte 5 becomes zero. The second
  // test guards the write in case the block did not grow.
  if (getSize() <= used) setSize(used + 1);
  if (getSize() > used) data()[used] = 0;
}

void UTextEditorBuffer::getText(FString& out) const {
  const uint32 used = getFillSize();
  if (!used || !data()) {
    out = "";
    return;
  }
  const char* bytes = data();
  // The search stays within the used bytes, so it does not depend on a terminator being there.
  const void* zero = std::memchr(bytes, 0, used);
  const int32 n =
      zero ? static_cast<int32>(static_cast<const char*>(zero) - bytes) : static_cast<int32>(used);
  out = FString(bytes, n);
}

bool UTextEditorBuffer::setText(const char* text) {
  const size_t n = text ? std::strlen(text) : 0;
  // The length plus its terminator must still fit a signed 32-bit number, as getTextLength()
  // returns one.
  if (n >= 0x7FFFFFFF) return false;
  Buffer incoming(static_cast<int32>(0));
  incoming.setSize(static_cast<uint32>(n) + 1);
  if (incoming.getSize() < n + 1) return false;
  if (n) std::memcpy(incoming.data(), text, n);
  incoming.data()[n] = 0;
  // The terminator is not counted: "abc" takes a block of 4 bytes with a used size of 3.
  incoming.setFillSize(static_cast<uint32>(n));
  take(incoming);
  return true;
}

void UTextEditorBuffer::takeFromView() const {
  // A view without its native control has no text to give: the buffer's own text stands.
  if (!view_ || !view_->getNativeControl()) return;
  // The buffer's bytes follow the view's text; the object stays the same record.
  view_->getText(*const_cast<UTextEditorBuffer*>(this), true);
}

bool UTextEditorBuffer::writeTo(FArchive& archive) const {
  takeFromView();
  if (!CmBuffer::writeTo(archive)) return false;
  FStream* stream = archive.getStream();
  return stream && stream->writeInt32(cursor_) && stream->writeInt32(0) && stream->writeInt32(0);
}

bool UTextEditorBuffer::readFrom(FArchive& archive) {
  // Read whole before anything changes: a record cut short leaves the buffer as it was.
  CmBuffer incoming;
  if (!incoming.readFrom(archive)) return false;
  FStream* stream = archive.getStream();
  // The two unused numbers must be read too, or the next record in the archive would start at the
  // wrong place.
  int32 cursor = 0, unused = 0;
  if (!stream || !stream->readInt32(cursor) || !stream->readInt32(unused) ||
      !stream->readInt32(unused))
    return false;
  take(incoming);
  cursor_ = cursor;
  terminate();
  if (view_) {
    FString text;
    getText(text);
    view_->setText(text.text());
  }
  return true;
}

bool UTextEditorBuffer::storeAttributes(FAttributes& attributes) const {
  takeFromView();
  attributes.setBinary("Data", data(), static_cast<int32>(getFillSize()), true);
  attributes.setInt("Cursor", cursor_);
  return true;
}

bool UTextEditorBuffer::loadAttributes(FAttributes& attributes) {
  // A missing "Data" keeps the present text, and a missing "Cursor" the present position. If the
  // data cannot be read, both stay unchanged.
  if (attributes.contains("Data")) {
    const int32 size = attributes.getBinarySize("Data");
    if (size < 0) return false;
    Buffer incoming(static_cast<int32>(0));
    // One byte more than stored, because storeAttributes() writes the used bytes without the
    // terminator.
    incoming.setSize(static_cast<uint32>(size) + 1);
    if (incoming.getSize() < static_cast<uint32>(size) + 1) return false;
    if (!attributes.getBinary("Data", incoming.data(), size)) return false;
    incoming.data()[size] = 0;
    incoming.setFillSize(static_cast<uint32>(size));
    take(incoming);
  }
  int32 cursor = 0;
  if (attributes.getInt("Cursor", cursor)) cursor_ = cursor;
  return true;
}
