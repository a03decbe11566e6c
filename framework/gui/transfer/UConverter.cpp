/*
 * Keeps filters and hooks in ordered lists and answers each conversion, read or write by scanning
 * them until one fits. The operations that do the work ask hooks before filters; several of the
 * yes-or-no queries look at the filters alone. A file filter has no stream of its own: the caller
 * lends it one with setStream, calls read or write, and takes it back with a null setStream, so a
 * filter serves one stream at a time. The converter is a function-local static, built on first use
 * with the text filter already registered.
 */
#include "UConverter.h"
#include "FClass.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "FClassRegistry.h"
#include "FInitializer.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FStream.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace {
CmObject* newObjectFilter() { return new (std::nothrow) UObjectFilter; }
CmObject* newFileFilter() { return new (std::nothrow) UFileFilter; }
CmObject* newTextFilter() { return new (std::nothrow) UTextFilter; }

// The converter is made with the text filter; the initializer makes sure it exists.
bool makeConverter() {
  // The call is made for its effect: the first use constructs the static converter.
  TheConverter();
  return true;
}
FInitializer gConverterInitializer(makeConverter, "UConverter", nullptr);

// Compares through the class registry because a filter knows its target only by name; a name that
// is not registered derives from nothing, so its filter is passed over.
bool classDerives(const char* className, const char* base) {
  FClassRegistry* registry = FClassRegistry::instance();
  FClass* record = registry ? registry->find(className) : nullptr;
  return record && record->isTypeOf(base);
}

// The cast is unchecked. It holds because the two lists are filled only by addObjectFilter and
// addFileFilter; the index must be below the list's count.
template <typename Filter>
Filter* filterAt(const CmLinkedList* list, int32 index) {
  return static_cast<Filter*>(list->at(index));
}
} // namespace

CM_DEFINE_CLASS(UObjectFilter, CmObject, newObjectFilter, 0)
CM_DEFINE_CLASS(UFileFilter, CmObject, newFileFilter, 0)
CM_DEFINE_CLASS(UTextFilter, UFileFilter, newTextFilter, 0)
CM_DEFINE_CLASS(UConverter, CmObject, nullptr, 0)

CmObject* UObjectFilter::create() { return newObjectFilter(); }
CmObject* UFileFilter::create() { return newFileFilter(); }
CmObject* UTextFilter::create() { return newTextFilter(); }

// Takes objects of derived classes too, unlike findFileFilter, which compares the class name
// exactly.
bool UFileFilter::accepts(const CmObject* object) const {
  return object && object->isTypeOf(className_.text());
}

namespace {
// Shared by all file filters; either may be null, and exportToFile tests each before calling it.
UFileFilter::SaveDialog gSaveDialog = nullptr;
UFileFilter::FailureAlert gFailureAlert = nullptr;
} // namespace

void UFileFilter::setExportDialogs(SaveDialog save, FailureAlert failure) {
  gSaveDialog = save;
  gFailureAlert = failure;
}

void UFileFilter::getExportDialogs(SaveDialog& save, FailureAlert& failure) {
  save = gSaveDialog;
  failure = gFailureAlert;
}

// A path passed in suppresses the save dialog and stays the caller's. Without one the dialog's
// path is used and released at the end. When neither gives a target the answer is false, with no
// alert and no file touched.
bool UFileFilter::exportToFile(const CmObject* object, FPath* path) {
  if (!canWrite()) return false;
  FNFileSystem& fs = FNFileSystem::global();
  FPath* chosen = path ? nullptr : (gSaveDialog ? gSaveDialog(getFileType()) : nullptr);
  FPath* target = path ? path : chosen;
  if (!target) return false;
  FStream* stream = fs.createStream(target, FFileSystem::kWrite, nullptr);
  bool written = false;
  if (stream) {
    setStream(stream);
    // The stream is checked after the write as well, so both the filter's answer and the stream's
    // state must be good.
    written = write(object) && stream->isValid();
    // Taken back before the stream is closed, or the filter would keep a pointer to a closed
    // stream.
    setStream(nullptr);
    fs.closeStream(stream);
  }
  if (!written) {
    if (gFailureAlert) gFailureAlert(target->getName().text());
    fs.deleteFile(target);
  }
  if (chosen) chosen->dropReference();
  return written;
}

UTextFilter::UTextFilter() : UFileFilter("CmString", TextFileType()) {}

// Appends to whatever the string already holds, so pass an empty one, as readObject does with its
// new object. With full reads, 600 bytes arrive as 255, 255 and 90. Only one closing zero byte is
// cut; earlier ones stay in the text.
bool UTextFilter::read(CmObject* object) {
  if (!object || !object->isTypeOf("CmString") || !stream_) return false;
  auto* text = static_cast<CmString*>(object);
  char chunk[255];
  for (;;) {
    const int64 got = stream_->read(chunk, sizeof chunk);
    if (got <= 0) break;
    text->append(chunk, static_cast<int32>(got));
  }
  // The writer's closing zero byte is no part of the string.
  if (text->length() > 0 && text->text()[text->length() - 1] == 0) text->resize(text->length() - 1);
  return true;
}

bool UTextFilter::write(const CmObject* object) {
  if (!object || !object->isTypeOf("CmString") || !stream_) return false;
  const auto* text = static_cast<const CmString*>(object);
  // "abc" goes out as 4 bytes; a shorter write counts as failure.
  const int64 length = text->length() + 1; // with the zero byte that ends every text
  return stream_->write(text->text(), length) == length;
}

const FFileType& TextFileType() { return gFileTypePlainText; }

// The bytes 'a', 'b', 'c', 0 with size 4 give 3; the same text without the zero, size 3, also
// gives 3. Null data gives 0.
int64 WrittenTextLength(const char* data, int64 size) {
  return data && size > 0 && data[size - 1] == 0 ? size - 1 : (data ? size : 0);
}

// A list that cannot be allocated stays null, which the loops and the add methods allow for. Being
// added here, the text filter stands before every filter a program registers and wins over later
// ones for the same class and type.
UConverter::UConverter() {
  objectFilters_ = new (std::nothrow) CmLinkedList;
  fileFilters_ = new (std::nothrow) CmLinkedList;
  if (objectFilters_) objectFilters_->setOwnership(CmContainer::kOwning);
  if (fileFilters_) fileFilters_->setOwnership(CmContainer::kOwning);
  addFileFilter(new (std::nothrow) UTextFilter);
}

UConverter::~UConverter() {
  if (objectFilters_) objectFilters_->dropReference();
  if (fileFilters_) fileFilters_->dropReference();
}

void UConverter::addObjectFilter(UObjectFilter* filter) {
  // The reference is dropped here when the filter cannot be stored, so the caller must not release
  // it in either case.
  if (filter && (!objectFilters_ || !objectFilters_->append(filter))) filter->dropReference();
}

void UConverter::addFileFilter(UFileFilter* filter) {
  if (filter && (!fileFilters_ || !fileFilters_->append(filter))) filter->dropReference();
}

// A null or empty class name matches every class and a null type every type, but at least one must
// be given. The name must be equal: a class derived from "CmString" does not find the text filter
// here.
UFileFilter* UConverter::findFileFilter(const char* className, const FFileType* type) const {
  if ((!className || !*className) && !type) return nullptr;
  for (int32 i = 0; fileFilters_ && i < fileFilters_->count(); ++i) {
    UFileFilter* f = filterAt<UFileFilter>(fileFilters_, i);
    if (className && *className && std::strcmp(f->getHandledClassName(), className) != 0) continue;
    if (type && !f->getFileType().matches(*type)) continue;
    return f;
  }
  return nullptr;
}

// Matches by accepts, so a filter for a base class that was registered earlier hides a later one
// for the derived class.
UFileFilter* UConverter::findFileFilterFor(const CmObject* object, const FFileType* type) const {
  if (!object && !type) return nullptr;
  for (int32 i = 0; fileFilters_ && i < fileFilters_->count(); ++i) {
    UFileFilter* f = filterAt<UFileFilter>(fileFilters_, i);
    if (object && !f->accepts(object)) continue;
    if (type && !f->getFileType().matches(*type)) continue;
    return f;
  }
  return nullptr;
}

// The source class must be the object's own class exactly, while the target may be any class
// derived from the wanted one.
UObjectFilter* UConverter::findObjectFilter(const CmObject* object, const char* targetClass) const {
  if (!object || !targetClass) return nullptr;
  for (int32 i = 0; objectFilters_ && i < objectFilters_->count(); ++i) {
    UObjectFilter* f = filterAt<UObjectFilter>(objectFilters_, i);
    if (std::strcmp(f->getSourceClass(), object->getClassName()) != 0) continue;
    if (!classDerives(f->getTargetClass(), targetClass)) continue;
    if (f->canConvert(object)) return f;
  }
  return nullptr;
}

// Hooks have no query for conversions, so the conversion is really carried out and its result
// released; this can cost as much as convert.
bool UConverter::canConvert(const CmObject* object, const char* className) const {
  if (!object || !className) return false;
  for (const UConverterFilter* hook : hooks_)
    if (CmObject* o = hook->convert(*object, className)) {
      o->dropReference();
      return true;
    }
  return findObjectFilter(object, className) != nullptr;
}

// Scans by itself instead of using findObjectFilter, so that a filter that agrees in canConvert
// but then returns null lets the next one try. A true canConvert is therefore no promise of an
// object.
CmObject* UConverter::convert(const CmObject* object, const char* className) const {
  if (!object || !className) return nullptr;
  for (const UConverterFilter* hook : hooks_)
    if (CmObject* o = hook->convert(*object, className)) return o;
  for (int32 i = 0; objectFilters_ && i < objectFilters_->count(); ++i) {
    UObjectFilter* f = filterAt<UObjectFilter>(objectFilters_, i);
    if (std::strcmp(f->getSourceClass(), object->getClassName()) != 0) continue;
    if (!classDerives(f->getTargetClass(), className) || !f->canConvert(object)) continue;
    if (CmObject* o = f->convert(object)) return o;
  }
  return nullptr;
}

bool UConverter::writeObject(const CmObject* object, FStream& stream) const {
  if (!object) return false;
  // The first hook that claims the type decides: if its write fails, neither other hooks nor
  // filters are tried.
  for (const UConverterFilter* hook : hooks_)
    if (hook->canWrite(*object, stream.getFileType())) return hook->write(*object, stream);
  UFileFilter* f = findFileFilterFor(object, &stream.getFileType());
  if (!f || !f->canWrite()) return false;
  f->setStream(&stream);
  const bool written = f->write(object);
  f->setStream(nullptr);
  return written;
}

CmObject* UConverter::readObject(FStream& stream, const char* className) const {
  for (const UConverterFilter* hook : hooks_) {
    // A hook may consume bytes before it gives up, so the position is restored for the next
    // reader.
    const int64 start = stream.tell();
    if (CmObject* o = hook->read(stream, className)) return o;
    stream.seek(start, 0);
  }
  UFileFilter* f = findFileFilter(className, &stream.getFileType());
  FClassRegistry* registry = FClassRegistry::instance();
  // The filter fills an object made here by class name; it is released below on every path that
  // does not return it.
  CmObject* object = registry && className ? registry->createObject(className) : nullptr;
  if (f && object && f->canRead()) {
    f->setStream(&stream);
    const bool read = f->read(object);
    f->setStream(nullptr);
    if (read) return object;
  }
  if (object) object->dropReference();
  return nullptr;
}

bool UConverter::canReadOrWriteClass(bool read, const char* className,
                                     const FFileType* type) const {
  // A file filter for this very class is tried first. With a null class name the type alone picks
  // the filter, and the object filters below are skipped.
  UFileFilter* direct = findFileFilter(className, type);
  if (direct && (read ? direct->canRead() : direct->canWrite())) return true;
  bool answer = false;
  for (int32 i = 0; objectFilters_ && className && i < objectFilters_->count(); ++i) {
    UObjectFilter* f = filterAt<UObjectFilter>(objectFilters_, i);
    if (read && std::strcmp(f->getSourceClass(), className) == 0) {
      UFileFilter* file = findFileFilter(f->getTargetClass(), type);
      answer = file && file->canRead();
    } else if (!read && classDerives(f->getTargetClass(), className)) {
      UFileFilter* file = findFileFilter(f->getSourceClass(), type);
      answer = file && file->canWrite();
    }
  }
  return answer;
}

// Hooks are not consulted, as they offer no query for reading.
bool UConverter::canReadFileType(const FFileType& type, const char* className) const {
  return canReadOrWriteClass(true, className, &type);
}

// Only the first matching filter counts; a later one that could do the work is not looked for.
bool UConverter::canReadOrWrite(bool read, const CmObject* object, const FFileType* type) const {
  UFileFilter* f = findFileFilterFor(object, type);
  return f && (read ? f->canRead() : f->canWrite());
}

// Asks hooks and filters in the same order as writeObject, about writing only.
bool UConverter::canConvertFile(const CmObject* object, const FFileType& type) const {
  if (!object) return false;
  for (const UConverterFilter* hook : hooks_)
    if (hook->canWrite(*object, type)) return true;
  return canReadOrWrite(false, object, &type);
}

bool UConverter::canWriteObject(const CmObject* object) const {
  return object && canReadOrWrite(false, object, nullptr);
}

// The list is made at the first usable filter, so null rather than an empty list means no type.
// Two filters with equal types yield one entry, and the entries are copies because the list owns
// what it holds.
CmLinkedList* UConverter::getFileTypes(const CmObject* object) const {
  CmLinkedList* list = nullptr;
  for (int32 i = 0; object && fileFilters_ && i < fileFilters_->count(); ++i) {
    UFileFilter* f = filterAt<UFileFilter>(fileFilters_, i);
    if (!f->canWrite() || !f->accepts(object)) continue;
    if (!list) {
      list = new (std::nothrow) CmLinkedList;
      if (!list) return nullptr;
      list->setOwnership(CmContainer::kOwning);
    }
    bool listed = false;
    for (int32 k = 0; k < list->count() && !listed; ++k)
      listed = list->at(k)->isEqual(&f->getFileType());
    if (listed) continue;
    auto* copy = new (std::nothrow) FFileType(f->getFileType());
    if (copy && !list->append(copy)) copy->dropReference();
  }
  return list;
}

void UConverter::addFilter(UConverterFilter* filter) {
  // Adding A and then B gives the order B, A.
  if (filter) hooks_.insert(hooks_.begin(), filter);
}

// Removes every entry of the hook, even if it was added twice. A hook must be removed before it is
// destroyed, since only its pointer is kept.
void UConverter::removeFilter(UConverterFilter* filter) {
  hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), filter), hooks_.end());
}

UConverter& TheConverter() {
  static UConverter converter;
  return converter;
}
