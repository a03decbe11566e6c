/*
 * Finds the handler that reads or writes a graphic file and carries out the write. Handlers sit in
 * one registry keyed by file type, and the BMP handler enters it at start-up or at the first call
 * that needs it, whichever comes first. WriteGraphic looks up the handler, offers its settings
 * when interactive, and lets it write to the stream. WriteGraphicFile runs that against a memory
 * stream and touches the destination only after the encoding has succeeded. The two dialog hooks
 * are shared by all writes and remain null until installed.
 */
#include "UGraphicFileHandler.h"
#include "CmDictionary.h"
#include "CmIterator.h"
#include "FClass.h"
#include "FFileSystem.h"
#include "FFileType.h"
#include "FIntIDAttribute.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FPath.h"
#include "FSafeFile.h"
#include "FPreInitializer.h"
#include "UBitmapFileHandler.h"
#include "UDIBitmap.h"
#include "UTranslator.h"
#include "UView.h"
#include <new>

namespace {
CmObject* newGraphicFormat() { return new (std::nothrow) UGraphicFormat; }
CmObject* newGraphicMetaInfo() { return new (std::nothrow) UGraphicMetaInfo; }

// The registry: file type copies -> handlers, both owned, in registration order.
CmDictionary& registry() {
  // Never destroyed; made in static storage, so that making it cannot fail.
  alignas(CmDictionary) static unsigned char storage[sizeof(CmDictionary)];
  // Built on the first call, so handlers can be registered from start-up code no matter which
  // static object is initialised first.
  static CmDictionary* dictionary = [] {
    auto* d = new (storage) CmDictionary;
    d->setOwnership(CmContainer::kOwning);
    return d;
  }();
  return *dictionary;
}

// The "Bitmap File" type as registered, with its translated display name.
FFileType& bitmapFileType() {
  // A single static object, because registration hands out its address and the detector returns
  // it; it has to stay alive as long as file types are looked up.
  static FFileType type(gFileTypeBitmap);
  return type;
}

const FFileType* detectBitmap(const uint8* bytes, int32 length) {
  // The length is tested first, so a shorter sample is never read past its end.
  return length >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? &bitmapFileType() : nullptr;
}

GraphicSettingsDialogHook gSettingsDialog = nullptr;
GraphicErrorAlertHook gErrorAlert = nullptr;

bool registerAtStartUp() {
  RegisterBitmapFileHandler();
  return true;
}
// Registers the BMP handler at start-up. Functions that depend on it still call
// RegisterBitmapFileHandler themselves, which covers uses that come earlier.
FPreInitializer gBitmapHandlerPreInitializer(registerAtStartUp, "UBitmapFileHandler", 0);
} // namespace

FClass UGraphicFileHandler::classRecord("UGraphicFileHandler", &CmObject::classRecord, nullptr,
                                        sizeof(UGraphicFileHandler), 0);
FClass* UGraphicFileHandler::getClass() const { return &UGraphicFileHandler::classRecord; }
bool UGraphicFileHandler::isA(const char* className) const {
  return CmSameClassName(className, "UGraphicFileHandler");
}
const char* UGraphicFileHandler::getClassName() const { return "UGraphicFileHandler"; }
bool UGraphicFileHandler::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UGraphicFileHandler") || CmObject::isTypeOf(className);
}

CM_DEFINE_CLASS(UGraphicFormat, CmObject, newGraphicFormat, 0)
CM_DEFINE_CLASS(UGraphicMetaInfo, CmObject, newGraphicMetaInfo, 0)

UGraphicMetaInfo::UGraphicMetaInfo(const UGraphicMetaInfo& other) : CmObject(other) {
  attributes_.assign(other.attributes_);
}

bool UGraphicMetaInfo::setFormat(const UGraphicFormat& format) {
  auto* copy = new (std::nothrow) UGraphicFormat(format);
  if (!copy) return false;
  // On success the list owns the copy. On failure the reference is still held here and must be
  // dropped.
  if (attributes_.setObject(kFormatId, copy, FIntAttributeList::kTakeOver)) return true;
  copy->dropReference();
  return false;
}

UGraphicFormat* UGraphicMetaInfo::getFormat() const {
  FIntIDAttribute* entry = attributes_.find(kFormatId);
  CmObject* object = entry ? entry->getObject() : nullptr;
  // The attribute list is open to callers through getAttributes, so another kind of object may be
  // stored under this id; the type is checked before the cast.
  return object && object->isTypeOf("UGraphicFormat") ? static_cast<UGraphicFormat*>(object)
                                                      : nullptr;
}

// The handler's reference is used up whatever the outcome, so a caller can pass a newly made
// object and ignore the result. A null handler, such as one whose allocation failed, is refused
// before a key is made.
bool RegisterGraphicFileHandler(const FFileType& type, UGraphicFileHandler* handler) {
  if (!handler) return false;
  auto* key = new (std::nothrow) FFileType(type);
  if (key && registry().addAssociation(key, handler)) return true;
  if (key) key->dropReference();
  handler->dropReference();
  return false;
}

// The pointer is borrowed from the registry: callers must not drop a reference they did not add. A
// type without an entry gives null.
UGraphicFileHandler* FindGraphicFileHandler(const FFileType& type) {
  return static_cast<UGraphicFileHandler*>(registry().valueFor(&type));
}

int32 GraphicFileHandlerCount() { return registry().count(); }

const FFileType* GraphicFileHandlerTypeAt(int32 index) {
  auto* a = static_cast<CmAssociation*>(registry().at(index));
  return a ? static_cast<const FFileType*>(a->getKey()) : nullptr;
}

UGraphicFileHandler* GraphicFileHandlerAt(int32 index) {
  auto* a = static_cast<CmAssociation*>(registry().at(index));
  return a ? static_cast<UGraphicFileHandler*>(a->getValue()) : nullptr;
}

void RegisterBitmapFileHandler() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a call that comes back here during registration returns at
  // once. It also means that registration is attempted only once, even if a step fails.
  registered = true;
  FFileType& type = bitmapFileType();
  // The name must be set before the handler is registered, because the registry stores a copy of
  // the type and would not see a later change.
  type.setName(UTranslator::global().translate(gFileTypeBitmap.getName().text()));
  RegisterFileType(&type);
  RegisterFileTypeDetector(detectBitmap);
  RegisterGraphicFileHandler(type, new (std::nothrow) UBitmapFileHandler);
}

void SetGraphicWriteDialogs(GraphicSettingsDialogHook settings, GraphicErrorAlertHook error) {
  gSettingsDialog = settings;
  gErrorAlert = error;
}

bool WriteGraphic(const UDIBitmap& bitmap, FStream& stream, bool interactive, int32 flags) {
  RegisterBitmapFileHandler();
  UGraphicFileHandler* handler = FindGraphicFileHandler(stream.getFileType());
  if (!handler) handler = FindGraphicFileHandler(gFileTypeBitmap);
  if (!handler) return false;
  if (interactive) {
    // The settings view arrives with a reference that has to end up somewhere: it is dropped here
    // when no dialog is installed, and otherwise passes to the dialog, even when the user cancels.
    // That is why the cancel branch releases nothing.
    if (UView* view = handler->getSettingsView()) {
      if (!gSettingsDialog) {
        view->dropReference();
      } else if (!gSettingsDialog(view)) {
        return false;
      }
    }
  }
  if (handler->write(bitmap, stream, flags)) return true;
  if (interactive && gErrorAlert) {
    const char* text = handler->getErrorText();
    if (text && *text) gErrorAlert(text);
  }
  return false;
}

bool WriteGraphicFile(const UDIBitmap& bitmap, FPath& path, bool interactive, int32 flags) {
  FMemoryStream memory;
  // WriteGraphic chooses the handler by the stream's type, so the memory stream must carry the
  // path's type before the call.
  memory.setFileType(path.getFileType());
  if (!WriteGraphic(bitmap, memory, interactive, flags) || !memory.isValid()) return false;
  // The position after writing is taken as the file's size. A handler that goes back to fill in a
  // header must therefore return to the end before it finishes.
  const int64 size = memory.tell();
  // A native file is written beside itself and moved over the old one once complete.
  if (path.isTypeOf("FNPath")) {
    const FString native = static_cast<FNPath&>(path).getNativePath();
    // The sign is checked before the cast, since a negative size would turn into a huge unsigned
    // one.
    return !native.isEmpty() && size >= 0 &&
           FSafeFile::write(native.text(), memory.getData(), static_cast<size_t>(size));
  }
  int32 error = 0;
  FStream* file = gFileSystem ? gFileSystem->createStream(&path, 2, &error) : nullptr;
  if (!file) return false;
  // The position is at the end after encoding; without the rewind there would be nothing left to
  // transfer.
  memory.rewind();
  bool ok = memory.transferTo(*file);
  // Comparing positions also catches a transfer that reports success but stops short. The stream
  // is closed in either case.
  ok = ok && file->tell() == size;
  gFileSystem->closeStream(file);
  return ok;
}
