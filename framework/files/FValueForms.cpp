// The archive and attribute forms of the core's values (dates, times, variants and
// attribute values): the classes live in the core, their stored forms go through the
// archives, streams and attribute sets here.
#include "CmDate.h"
#include "CmTime.h"
#include "CmVariant.h"
#include "FArchive.h"
#include "FAttributeValue.h"
#include "FAttributes.h"
#include "FIntIDAttribute.h"
#include "FStream.h"
#include "FStringIDAttribute.h"
#include "CmDelegatingUnknown.h"
#include "CmString.h"

namespace {
// An object, float, text or integer variant stores at most one of these type bits, and 0 passes as
// well. A mixture such as 3 (1 and 2 together) is refused, because loadAttributes could not tell
// which member of the union it means.
bool isSingleType(uint16 low) { return low == 0 || low == 1 || low == 2 || low == 4 || low == 8; }

// True when exactly one kind bit is set.
bool isSingleKind(uint16 flags) {
  uint16 kind = static_cast<uint16>(flags & FAttributeValue::kKindMask);
  // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero only for a
  // single bit: 4 & 3 is 0 and passes, 6 & 5 is 4 and fails. Zero would pass that test too and is
  // excluded first.
  return kind != 0 && (kind & (kind - 1)) == 0;
}
} // namespace

bool CmDate::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  uint32 value = 0;
  if (!stream || !stream->readInt32u(value)) return false;
  // The stream call is unsigned, so a negative day number travels as its bit pattern: -1 is
  // written as 0xFFFFFFFF and this cast turns it back into -1.
  julian_ = static_cast<int32>(value);
  return true;
}

bool CmDate::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  return stream && stream->writeInt32u(static_cast<uint32>(julian_));
}

bool CmDate::storeAttributes(FAttributes& attributes) const {
  return attributes.setInt("Julian", julian_);
}

bool CmDate::loadAttributes(FAttributes& attributes) {
  int64 stored = 0;
  // A missing attribute fails the load and leaves the date as it was.
  if (!attributes.getInt64("Julian", stored)) return false;
  julian_ = static_cast<int32>(stored);
  return true;
}

bool CmTime::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  uint32 value = 0;
  if (!stream || !stream->readInt32u(value)) return false;
  value_ = value;
  return true;
}

bool CmTime::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  return stream && stream->writeInt32u(value_);
}

bool CmTime::storeAttributes(FAttributes& attributes) const {
  return attributes.setInt("Seconds", value_);
}

bool CmTime::loadAttributes(FAttributes& attributes) {
  // The 64-bit variable can hold the whole uint32 range, including second counts above 2147483647.
  int64 stored = 0;
  if (!attributes.getInt64("Seconds", stored)) return false;
  value_ = static_cast<uint32>(stored);
  return true;
}

bool CmVariant::storeAttributes(FAttributes& attributes) const {
  // The whole type_ goes in, with the owned bit if it is set. loadAttributes accepts that bit but
  // decides ownership anew for each type.
  attributes.setInt("type", type_);
  switch (getType()) {
    case kObject:
      if (value_.object) {
        // The set takes over a reference when it accepts the object, so one is added first and
        // given back if setObject fails. A null object leaves just the type in the set.
        value_.object->addReference();
        if (!attributes.setObject("obj", value_.object, true)) value_.object->dropReference();
      }
      break;
    case kFloat: attributes.setDouble("fValue", value_.number); break;
    case kText:
      if (value_.text) attributes.setString("str", value_.text, true);
      break;
    default: attributes.setInt("lValue", value_.integer); break;
  }
  return true;
}

bool CmVariant::loadAttributes(FAttributes& attributes) {
  // The former value is released before anything is checked, so it is gone even when the load
  // fails.
  clear();
  std::memset(value_.bytes, 0, sizeof(value_.bytes));
  int64 stored = 0;
  if (!attributes.getInt64("type", stored)) return false;
  // The mask hides surplus bits, which is why the test below also checks the full 64-bit number
  // for its range.
  const uint16 low = static_cast<uint16>(stored & kTypeMask);
  // Stored bits beyond one type and the owned bit would make the value unsafe to free.
  if (stored < 0 || stored > (kTypeMask | kOwned) || !isSingleType(low)) return false;
  switch (low) {
    case kObject: {
      CmObject* object = attributes.getObject("obj", nullptr); // with a reference for us
      // The reference that came with the object passes to the variant, which gives it back later
      // as an owner.
      setObject(object, true);
      break;
    }
    case kFloat: {
      double number = 0.0;
      // A missing number is no failure: the variables preset to zero here and in the integer case
      // keep that value.
      attributes.getDouble("fValue", number);
      type_ = kFloat;
      value_.number = number;
      break;
    }
    case kText:
      // The set's text is borrowed first and then copied, whatever owned bit was stored.
      type_ = kText;
      setText(const_cast<char*>(attributes.getCString("str")));
      // Without this copy the variant would go on pointing into the set's text after the set has
      // changed or gone.
      makeOwned();
      break;
    default: {
      int64 integer = 0;
      attributes.getInt64("lValue", integer);
      // An integer has nothing to free, so the owned bit is dropped.
      type_ = static_cast<uint16>(stored & ~kOwned);
      value_.integer = integer;
      break;
    }
  }
  return true;
}

bool FAttributeValue::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  // The flags go first because readFrom needs the kind to know which form follows. A false result
  // can therefore leave a partly written cell in the stream.
  if (!stream || !stream->writeInt16u(flags_)) return false;
  if (flags_ & kObject) {
    archive.writeObject(static_cast<CmObject*>(rawPointer()), true);
  } else if (flags_ & kUnknown) {
    FUnknown* unknown = static_cast<FUnknown*>(rawPointer());
    if (unknown) unknown->addRef(); // the wrapper takes over one reference
    CmDelegatingUnknown* wrapper = new (std::nothrow) CmDelegatingUnknown(unknown, nullptr);
    if (!wrapper) {
      // No wrapper exists to take the reference over, so it is given back here.
      if (unknown) unknown->release();
      return false;
    }
    bool written = wrapper->writeTo(archive);
    wrapper->dropReference();
    if (!written) return false;
  } else if (flags_ & kText) {
    if (flags_ & kBorrowed) return false;
    archive.writeObject(getStringObject(), true);
  } else if (flags_ & kInteger) {
    stream->writeInt64(bits_);
  } else if (flags_ & kFloat) {
    stream->writeDouble(getFloat());
  } else {
    return false;
  }
  // The results of writeObject are not looked at above; a failure there shows up in the archive's
  // status.
  return archive.getStatus() == FArchive::kNoError;
}

bool FAttributeValue::readFrom(FArchive& archive) {
  clear();
  // Each branch below puts the value in place before it sets flags_, so a cell whose read stops
  // early has no kind and is never taken to hold a pointer.
  flags_ = 0;
  FStream* stream = archive.getStream();
  uint16 stored = 0;
  if (!stream || !stream->readInt16u(stored)) return false;
  if (archive.getStatus() != FArchive::kNoError) return false;
  // Mixed kinds would make the cell release one kind's pointer as another's.
  if (!isSingleKind(stored)) return false;
  if (stored & kObject) {
    CmObject* object = archive.readObjectToKeep("CmObject");
    // The object comes with a reference the cell must give back, so a plain cell
    // becomes an owning one.
    if (object && !(stored & (kShared | kOwned))) stored = static_cast<uint16>(stored | kOwned);
    setRawPointer(object);
    flags_ = stored;
    return archive.getStatus() == FArchive::kNoError;
  }
  if (stored & kUnknown) {
    CmDelegatingUnknown wrapper;
    if (!wrapper.readFrom(archive)) return false;
    FUnknown* inner = wrapper.getInner();
    if (!inner) return false;
    // The wrapper is a local and keeps the inner object only for its own lifetime, so the cell
    // needs a reference of its own before the wrapper goes.
    inner->addRef();
    setRawPointer(inner);
    flags_ = static_cast<uint16>(stored | kShared); // the added reference is the cell's
    return true;
  }
  if (stored & kText) {
    CmObject* object = archive.readObjectToKeep("CmString");
    // An object of another class must not be cast to a string. Its reference is given back and the
    // cell becomes a text without a string, which still counts as read if the archive reports no
    // error.
    if (object && !object->isTypeOf("CmString")) {
      object->dropReference();
      object = nullptr;
    }
    setRawPointer(static_cast<CmString*>(object));
    flags_ = static_cast<uint16>(stored & ~kBorrowed); // the string is the cell's own
    return archive.getStatus() == FArchive::kNoError;
  }
  if (stored & kInteger) {
    int64 value = 0;
    if (!stream->readInt64(value)) return false;
    bits_ = value;
    flags_ = stored;
    return true;
  }
  if (stored & kFloat) {
    double value = 0;
    if (!stream->readDouble(value)) return false;
    // The cell keeps a float as its bit pattern in bits_, so the bytes are copied rather than
    // converted: 1.0 becomes 0x3FF0000000000000, not 1.
    std::memcpy(&bits_, &value, sizeof(value));
    flags_ = stored;
    return true;
  }
  return false;
}

bool FIntIDAttribute::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  // The ID precedes the value, and readFrom must take them in the same order.
  if (!stream || !stream->writeInt32u(id_)) return false;
  return FAttributeValue::writeTo(archive);
}

bool FIntIDAttribute::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  // The ID is replaced before the value is read, so a failure in the value leaves the new ID in
  // place.
  if (!stream || !stream->readInt32u(id_)) return false;
  return FAttributeValue::readFrom(archive);
}

bool FStringIDAttribute::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  // The name goes straight to the stream, ahead of the value's flags; readFrom relies on that
  // order.
  if (!stream || !name_.writeTo(*stream)) return false;
  return FAttributeValue::writeTo(archive);
}

bool FStringIDAttribute::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  if (!stream || !name_.readFrom(*stream)) return false;
  return FAttributeValue::readFrom(archive);
}
