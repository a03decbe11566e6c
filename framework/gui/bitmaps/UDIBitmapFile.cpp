// Reading device-independent bitmaps through the graphic file handlers.
#include "CmContainer.h"
#include "FFileSystem.h"
#include "FFileType.h"
#include "FPath.h"
#include "FStream.h"
#include "UDIBitmap.h"
#include "UResource.h"
#include "UGraphicFileHandler.h"

namespace {
// A type with no handler of its own gets the one registered for the importer type. The result is
// null when that is not registered either, so callers test it before reading.
UGraphicFileHandler* handlerFor(const FFileType& type) {
  RegisterBitmapFileHandler();
  UGraphicFileHandler* handler = FindGraphicFileHandler(type);
  return handler ? handler : FindGraphicFileHandler(gFileTypeMetaBitmapImporter);
}
} // namespace

UDIBitmap::UDIBitmap(FStream* stream, int32 depth) {
  width_ = 1;
  height_ = 1;
  if (stream) readStream(*stream, depth);
}

UDIBitmap::UDIBitmap(int32 resourceId, void* module, int32 depth) {
  width_ = 1;
  height_ = 1;
  opacity_ = 255;
  UResource resource(UResource::kData, resourceId, module);
  // The opened stream comes with a reference that belongs to this constructor, hence the
  // dropReference once the pixels are read.
  if (FStream* stream = resource.openStream()) {
    readStream(*stream, depth);
    stream->dropReference();
  }
}

void UDIBitmap::readStream(FStream& stream, int32 depth) {
  // Must come before detection: it installs the detector that recognises BMP content.
  RegisterBitmapFileHandler();
  // Detection reads from the stream, so the position is saved and restored. The handler then
  // starts at the first byte of the picture, which need not be byte 0 of the stream.
  const int64 position = stream.tell();
  const FFileType* type = FFileType::detect(stream);
  stream.seek(position, 0);
  stream.setFileType(type ? *type : gFileTypeMetaBitmapImporter);
  if (UGraphicFileHandler* handler = handlerFor(stream.getFileType()))
    readWith(*handler, stream, depth);
}

// The handler reads at the depth the platform asks for; whatever it gave (a failed read may
// leave pixels too), the platform then holds in its own form.
void UDIBitmap::readWith(UGraphicFileHandler& handler, FStream& stream, int32 depth) {
  handler.read(*this, stream, handlerDepth(depth), 0, nullptr);
  if (bits_) holdRead(depth);
}

UDIBitmap::UDIBitmap(FPath* path, int32 depth) {
  width_ = 1;
  height_ = 1;
  if (!path || !gFileSystem) return;
  // Here the path's type picks the handler; the content is not examined as it is in readStream.
  // Choosing first means that no file is opened when nothing could read it.
  UGraphicFileHandler* handler = handlerFor(path->getFileType());
  if (!handler) return;
  int32 error = 0;
  FStream* stream =
      gFileSystem->openStream(path, FFileSystem::kRead | FFileSystem::kShareRead, &error);
  if (!stream) return;
  readWith(*handler, *stream, depth);
  gFileSystem->closeStream(stream);
}

// The old pixels go before the size changes. The overload called last is not passed the size, so
// width_ and height_ must be set by then.
bool UDIBitmap::create(const UPoint& size, int32 depth, const UDibPalette* palette) {
  freePixels();
  width_ = size.h;
  height_ = size.v;
  return create(depth, palette);
}

void UDIBitmap::freePixels() {
  freeNativeSection();
  delete[] header_;
  header_ = nullptr;
  colorCount_ = 0;
}

// The container receives pointers to the registry's own keys, not copies. Changing one through the
// container would change the key its handler is found by.
void UDIBitmap::collectFileTypes(CmContainer& container, bool writableOnly) {
  RegisterBitmapFileHandler();
  for (int32 i = 0; i < GraphicFileHandlerCount(); ++i) {
    const FFileType* type = GraphicFileHandlerTypeAt(i);
    UGraphicFileHandler* handler = GraphicFileHandlerAt(i);
    if (!type || !handler || type->isEqual(&gFileTypeMetaBitmapImporter)) continue;
    if (writableOnly && !handler->canWrite()) continue;
    container.add(const_cast<FFileType*>(type));
  }
}
