/*
 * Turns presence announcements and messages into their wire forms and back. NPresence formats and
 * parses one line of blank-separated fields. NMessageRecord writes a target, an id and a counted
 * run of attributes through a simple archive, but reads them back by hand, so that each size and
 * kind is checked before it is used. While reading, a broken value loses the whole message,
 * whereas a refused one only ends the reading.
 */
#include "NMessageRecord.h"
#include "CmOrderedArray.h"
#include "CmString.h"
#include "FAttributeValue.h"
#include "FIntIDAttribute.h"
#include "FMessage.h"
#include "FSimpleArchive.h"
#include "FStream.h"
#include "FUrl.h"
#include <cstring>
#include <new>

namespace {
// The simple archive's class header of the first text, and its number afterwards.
constexpr int32 kNewClass = FSimpleArchive::kClassDefinition;
constexpr uint32 kClassReference = FSimpleArchive::kClassReference;

bool isPlain(uint16 flags) {
  const uint16 kind = flags & FAttributeValue::kKindMask;
  return kind == FAttributeValue::kInteger || kind == FAttributeValue::kFloat ||
         kind == FAttributeValue::kText;
}

// Attributes with either flag are left out of a record, both in the count and in the values.
bool isTransient(uint16 flags) {
  return (flags & (FAttributeValue::kMarkerA | FAttributeValue::kPointer)) != 0;
}

// How reading a text ended: read; refused for its class (the record's reading stops there,
// keeping what was read); or broken (cut short or of a refused size: the record is lost).
enum class TextRead { kRead, kRefused, kBroken };

// The class name is spelled out with the first text only; later texts refer to it by number.
// textClass carries this from call to call: 0 before the definition, 1 after it.
TextRead readText(FStream& stream, int32& textClass, FString& text) {
  int32 header = 0;
  if (!stream.readInt32(header)) return TextRead::kBroken;
  if (header == kNewClass) {
    char* name = stream.readCountedString();
    if (!name) return TextRead::kBroken;
    const bool isString = std::strcmp(name, "CmString") == 0;
    // Freed before the next read, so that no return below leaks it.
    std::free(name);
    int16 version = 0;
    if (!stream.readInt16(version)) return TextRead::kBroken;
    // A class other than CmString is refused, and so is a second definition.
    if (!isString || textClass != 0) return TextRead::kRefused;
    textClass = 1;
  } else if (static_cast<uint32>(header) != (kClassReference | 1u) || textClass != 1) {
    return TextRead::kRefused;
  }
  int32 size = 0;
  // The size includes the closing zero byte, hence the 1 above the longest text.
  if (!stream.readInt32(size) || size < 0 || size > NMessageRecord::kMaxTextLength + 1)
    return TextRead::kBroken;
  if (size == 0) {
    text = "";
    return TextRead::kRead;
  }
  char buffer[4096];
  FString out;
  // Read in pieces, so memory grows with the bytes that really arrive and not with the size
  // claimed. A size of 5000 takes one read of 4096 and one of 904.
  int32 left = size;
  while (left > 0) {
    const int32 n =
        left < static_cast<int32>(sizeof buffer) ? left : static_cast<int32>(sizeof buffer);
    if (stream.read(buffer, n) != n) return TextRead::kBroken;
    out.append(buffer, n);
    left -= n;
  }
  // The counted form ends in its zero byte.
  if (out.text()[size - 1] != 0 && out.length() == size) return TextRead::kBroken;
  // Copied as a C text, which ends at the first zero byte and leaves the closing one out.
  text = FString(out.text());
  return TextRead::kRead;
}
} // namespace

FString NPresence::format() const {
  // An empty field would shift the others: it goes as "unknown", as a missing host name.
  FString name = program.isEmpty() ? FString("unknown") : program;
  FString ver = version.isEmpty() ? FString("unknown") : version;
  // A blank separates fields, so one inside a name would shift everything after it; parse turns
  // the underscores back into blanks.
  name.replaceChar(' ', '_');
  ver.replaceChar(' ', '_');
  FString text = available ? kAvailablePrefix : kByeByePrefix;
  FString fields;
  fields.printf("%s %s %u %s", name.text(), ver.text(), static_cast<unsigned>(port),
                host.isEmpty() ? "unknown" : host.text());
  text += fields;
  for (const FString& a : addresses) {
    text += " ";
    text += a;
  }
  return text;
}

bool NPresence::parse(const char* bytes, int32 count) {
  if (!bytes || count <= 0 || count > kMaxDatagram) return false;
  // The scan stops at the zero byte or at count, so the datagram need not be terminated.
  int32 n = 0;
  while (n < count && bytes[n]) ++n;
  FString text(bytes, n);
  text.trim();
  const int32 availableLength = static_cast<int32>(std::strlen(kAvailablePrefix));
  const int32 byeLength = static_cast<int32>(std::strlen(kByeByePrefix));
  int32 start = 0;
  if (text.length() >= availableLength &&
      text.compareN(kAvailablePrefix, availableLength, 1) == 0) {
    available = true;
    start = availableLength;
  } else if (text.length() >= byeLength && text.compareN(kByeByePrefix, byeLength, 1) == 0) {
    available = false;
    start = byeLength;
  } else {
    return false;
  }
  std::vector<FString> fields;
  const char* s = text.text();
  // Runs of blanks give no empty fields. After the last field i becomes length + 1, which ends the
  // loop.
  for (int32 i = start; i <= text.length();) {
    int32 end = i;
    while (end < text.length() && s[end] != ' ') ++end;
    if (end > i) fields.emplace_back(s + i, end - i);
    i = end + 1;
  }
  // Four fixed fields and up to 16 addresses: 4 to 20 fields pass.
  if (fields.size() < 4 || fields.size() > static_cast<size_t>(4 + kMaxAddresses)) return false;
  program = fields[0];
  version = fields[1];
  program.replaceChar('_', ' ');
  version.replaceChar('_', ' ');
  uint16 value = 0;
  // By now some members are already replaced, so the object is of use only after a true result.
  if (!UrlParsePort(fields[2], value)) return false;
  port = value;
  host = fields[3];
  addresses.assign(fields.begin() + 4, fields.end());
  return true;
}

bool NMessageRecord::write(FStream& stream, const char* target, const FMessage& message) {
  const FIntAttributeList& attributes = message.attributes();
  // The count goes out before the attributes, which takes a pass of its own. Both loops must apply
  // the same test, or the reader would lose its place.
  int32 count = 0;
  for (int32 i = 0; i < attributes.count(); ++i) {
    const uint16 flags = attributes.at(i)->getFlags();
    if (isPlain(flags) && !isTransient(flags)) ++count;
  }
  if (!stream.writeCountedString(target && *target ? target : nullptr) ||
      !stream.writeInt32(static_cast<int32>(message.getId())) || !stream.writeInt32(count))
    return false;
  // One archive serves all attributes, as the text class is defined once per record and only
  // referred to afterwards.
  FSimpleArchive archive(&stream, true);
  for (int32 i = 0; i < attributes.count(); ++i) {
    const FIntIDAttribute* a = attributes.at(i);
    if (!isPlain(a->getFlags()) || isTransient(a->getFlags())) continue;
    if (!a->writeTo(archive)) return false;
  }
  return archive.getStatus() == FArchive::kNoError;
}

FMessage* NMessageRecord::read(FStream& stream, FString& target) {
  int32 length = 0;
  if (!stream.readInt32(length) || length < 0 || length > kMaxTargetLength + 1) return nullptr;
  target = "";
  if (length > 0) {
    char name[kMaxTargetLength + 1];
    // The closing zero must be there, because the buffer is taken as a C text below.
    if (stream.read(name, length) != length || name[length - 1] != 0) return nullptr;
    target = name;
  }
  int32 id = 0, count = 0;
  if (!stream.readInt32(id) || !stream.readInt32(count) || count < 0 || count > kMaxAttributes)
    return nullptr;
  FMessage* message = new (std::nothrow) FMessage(id);
  if (!message) return nullptr;
  // Lives outside the loop: the class defined by one text holds for the later ones.
  int32 textClass = 0;
  bool broken = false;
  for (int32 i = 0; i < count && !broken; ++i) {
    uint32 attributeId = 0;
    uint16 flags = 0;
    if (!stream.readInt32u(attributeId) || !stream.readInt16u(flags)) {
      broken = true;
      break;
    }
    const uint16 kind = flags & FAttributeValue::kKindMask;
    if (kind == FAttributeValue::kInteger) {
      int64 value = 0;
      broken = !stream.readInt64(value) || !message->attributes().setInt(attributeId, value);
    } else if (kind == FAttributeValue::kFloat) {
      double value = 0;
      broken = !stream.readDouble(value) || !message->attributes().setFloat(attributeId, value);
    } else if (kind == FAttributeValue::kText) {
      FString text;
      const TextRead r = readText(stream, textClass, text);
      // Leaves broken false, so the message is returned with the attributes read so far.
      if (r == TextRead::kRefused) break;
      broken = r == TextRead::kBroken ||
               !message->attributes().setString(attributeId, text.text(), false);
    } else {
      // Objects and interfaces are refused; without sizes, nothing after them can be read.
      break;
    }
  }
  if (broken) {
    message->release();
    return nullptr;
  }
  return message;
}
