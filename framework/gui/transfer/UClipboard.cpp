/*
 * Adds the system clipboard to a data package: removing everything clears both, and an added
 * object that converts to text is also put there as text, with one shared instance for the
 * program.
 */
#include "UClipboard.h"
#include "FClass.h"
#include "FMemoryStream.h"
#include "UConverter.h"
#include <new>

CM_DEFINE_CLASS(UClipboard, UDataPackage, nullptr, 0)

CmObject* UClipboard::clone() const { return new (std::nothrow) UClipboard(*this); }

void UClipboard::removeAll() {
  clearSystem();
  UDataPackage::removeAll();
}

bool UClipboard::add(CmObject* object) {
  if (!object) return false;
  if (TheConverter().canConvertFile(object, TextFileType())) {
    auto* stream = new (std::nothrow) FMemoryStream;
    if (stream) {
      stream->setFileType(TextFileType());
      if (TheConverter().writeObject(object, *stream) && stream->isValid())
        putSystemText(stream->getData(),
                      static_cast<int32>(WrittenTextLength(stream->getData(), stream->getSize())));
      // Dropped only after putSystemText has used the stream's data.
      stream->dropReference();
    }
  }
  return UDataPackage::add(object);
}

UClipboard& TheClipboard() {
  static UClipboard clipboard;
  return clipboard;
}
