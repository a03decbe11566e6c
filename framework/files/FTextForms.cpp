// The stream, archive and attribute forms of the core's texts (strings, string objects and
// regular expressions): the classes live in the core, their stored forms go through the
// streams, archives and attribute sets here.
#include "CmRegularExpression.h"
#include "CmString.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FStream.h"
#include "FStreamer.h"
#include "String.h"

using FTypes::String;

bool CmRegularExpression::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  FString pattern;
  int16 flag = 0;
  if (!pattern.readFrom(*stream) || !stream->readInt16(flag)) return false;
  pattern_ = pattern;
  caseFlag_ = flag;
  return true;
}

bool CmRegularExpression::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  return stream && pattern_.writeTo(*stream) && stream->writeInt16(static_cast<int16>(caseFlag_));
}

bool CmString::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  return stream && FTypes::String::readFrom(*stream);
}

bool CmString::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  return stream && FTypes::String::writeTo(*stream);
}

bool CmString::storeAttributes(FAttributes& attributes) const {
  return attributes.setString("s", text(), true);
}

bool CmString::loadAttributes(FAttributes& attributes) {
  const char* stored = attributes.getCString("s");
  if (!stored) return false;
  // The attribute may be this very string's text (a set that shares it).
  FString copy(stored);
  assign(copy);
  return true;
}

bool String::writeTo(FStreamer& stream) const {
  const int32 size = length_ ? length_ + 1 : 0;
  if (!stream.writeInt32(size)) return false;
  if (size == 0) return true;
  return stream.write(buffer_, size) == size;
}

bool String::readFrom(FStreamer& stream) {
  int32 size = 0;
  if (!stream.readInt32(size)) return false;
  if (size < 0) return false;
  if (size > kMaxStreamLength) {
    stream.seek(size, 1);
    return false;
  }
  resize(0);
  if (size == 0) return true;
  if (!resize(size - 1)) return false;
  int64 got = stream.read(buffer_, size);
  if (got != size) {
    // A short read leaves no partly filled text behind.
    resize(0);
    return false;
  }
  buffer_[size - 1] = '\0';
  syncLength();
  return true;
}

bool String::store(FArchive& archive) const {
  FStream* stream = archive.getStream();
  return stream && writeTo(*stream);
}

bool String::load(FArchive& archive) {
  FStream* stream = archive.getStream();
  return stream && readFrom(*stream);
}
