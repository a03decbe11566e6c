#include "UConverter.h"
#include "CmString.h"
#include "FStream.h"
#include <algorithm>
#include <new>

namespace {
bool isText(const FFileType& type) {
  return type.getName() == "Text File" || type.matches(TextFileType());
}

// Strings as text and back; the text is taken by the stream's length, never up to a zero.
class TextFilter : public UConverterFilter {
public:
  bool canWrite(const CmObject& object, const FFileType& type) const override {
    return object.isTypeOf("CmString") && isText(type);
  }
  bool write(const CmObject& object, FStream& stream) const override {
    if (!canWrite(object, stream.getFileType())) return false;
    const auto& text = static_cast<const CmString&>(object);
    const int64 length = text.length();
    return stream.write(text.text(), length) == length;
  }
  CmObject* read(FStream& stream, const char* className) const override {
    if (!className || !CmSameClassName(className, "CmString") || !isText(stream.getFileType()))
      return nullptr;
    auto* out = new (std::nothrow) CmString;
    if (!out) return nullptr;
    char chunk[4096];
    for (;;) {
      const int64 got = stream.read(chunk, sizeof chunk);
      if (got <= 0) break;
      const int32 before = out->length();
      out->append(chunk, static_cast<int32>(got));
      if (out->length() != before + got) {
        out->dropReference();
        return nullptr;
      }
    }
    return out;
  }
  CmObject* convert(const CmObject&, const char*) const override { return nullptr; }
};

TextFilter gTextFilter;
} // namespace

const FFileType& TextFileType() { return gFileTypePlainText; }

UConverter::UConverter() { filters_.push_back(&gTextFilter); }
UConverter::~UConverter() = default;

void UConverter::addFilter(UConverterFilter* filter) {
  if (filter) filters_.insert(filters_.begin(), filter);
}

void UConverter::removeFilter(UConverterFilter* filter) {
  filters_.erase(std::remove(filters_.begin(), filters_.end(), filter), filters_.end());
}

bool UConverter::canConvertFile(const CmObject* object, const FFileType& type) const {
  if (!object) return false;
  for (const UConverterFilter* f : filters_)
    if (f->canWrite(*object, type)) return true;
  return false;
}

bool UConverter::convertStream(const CmObject* object, FStream& stream) const {
  if (!object) return false;
  for (const UConverterFilter* f : filters_)
    if (f->canWrite(*object, stream.getFileType())) return f->write(*object, stream);
  return false;
}

CmObject* UConverter::readObject(FStream& stream, const char* className) const {
  for (const UConverterFilter* f : filters_) {
    const int64 start = stream.tell();
    if (CmObject* o = f->read(stream, className)) return o;
    stream.seek(start, 0);
  }
  return nullptr;
}

CmObject* UConverter::convert(const CmObject* object, const char* className) const {
  if (!object || !className) return nullptr;
  for (const UConverterFilter* f : filters_)
    if (CmObject* o = f->convert(*object, className)) return o;
  return object->isTypeOf(className) ? object->clone() : nullptr;
}

bool UConverter::canConvert(const CmObject* object, const char* className) const {
  CmObject* o = convert(object, className);
  if (!o) return false;
  o->dropReference();
  return true;
}

std::vector<const FFileType*> UConverter::getFileTypes(
    const CmObject* object, const std::vector<const FFileType*>& candidates) const {
  std::vector<const FFileType*> out;
  for (const FFileType* t : candidates)
    if (t && canConvertFile(object, *t)) out.push_back(t);
  return out;
}

UConverter& TheConverter() {
  static UConverter converter;
  return converter;
}
