// The archive and attribute forms of the core's containers (arrays, associations, bit
// sets, buffers and the container base): the classes live in the core, their stored forms
// go through the archives, streams and attribute sets here.
#include "CmArray.h"
#include "CmAssociation.h"
#include "CmBitSet.h"
#include "CmBuffer.h"
#include "CmContainer.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FStream.h"
#include <new>
#include <vector>

namespace {
// Notes an element read and kept (see keepReadElements).
void noteRead(std::vector<CmObject*>& read, CmObject* element) {
  try {
    read.push_back(element);
  } catch (const std::bad_alloc&) {}
}
} // namespace

bool CmArray::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  return stream && stream->writeInt32(delta_) && CmContainer::writeTo(archive);
}

bool CmArray::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  int32 delta = 0;
  if (!stream || !stream->readInt32(delta)) return false;
  // While it is read the array grows by at most its element count (which the container
  // form bounds by the bytes left), then takes its own delta: an array that never grows
  // (delta 0) was written full, and a stored delta far beyond the elements would make one
  // needless huge block.
  const int64 here = stream->tell();
  int16 mode = 0;
  int32 n = 0;
  const bool peeked = here >= 0 && stream->readInt16(mode) && stream->readInt32(n);
  if (here >= 0) stream->seek(here, 0);
  const int32 count = peeked && n > 0 ? n : 1;
  changeDelta(delta <= 0 || delta > count ? count : delta);
  const bool ok = CmContainer::readFrom(archive);
  setDelta(delta);
  return ok;
}

bool CmAssociation::writeTo(FArchive& archive) const {
  return archive.writeObject(key_, true) && archive.writeObject(value_, true);
}

bool CmAssociation::readFrom(FArchive& archive) {
  dropOwned();
  CmObject* key = archive.readObjectToKeep("CmObject");
  CmObject* value = key ? archive.readObjectToKeep("CmObject") : nullptr;
  if (!key || !value) {
    // Nobody would release half a pair.
    if (key) key->dropReference();
    key_ = nullptr;
    value_ = nullptr;
    return false;
  }
  key_ = key;
  value_ = value;
  ownsKey_ = ownsValue_ = true;
  return true;
}

bool CmBitSet::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream || !stream->writeInt32(size_)) return false;
  if (size_ <= 0) return true;
  int16 order = stream->getByteOrder();
  stream->setByteOrder(0);
  bool ok = stream->writeInt32uArray(words_, wordCount_);
  stream->setByteOrder(order);
  return ok;
}

bool CmBitSet::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  int32 n = 0;
  if (!stream || !stream->readInt32(n)) return false;
  if (n < 0) return false;
  if (n == 0) {
    setSize(0);
    return true;
  }
  // The words the size asks for must all be in the stream before anything is allocated.
  int32 w = wordsFor(n);
  int64 here = stream->tell();
  int64 end = stream->seek(0, 2);
  stream->seek(here, 0);
  if (here < 0 || end < here || (end - here) / 4 < w) return false;
  CmBitSet incoming(n);
  if (incoming.size() != n) return false;
  int16 order = stream->getByteOrder();
  stream->setByteOrder(0);
  bool ok = stream->readInt32uArray(incoming.words_, w);
  stream->setByteOrder(order);
  if (!ok) return false;
  incoming.clearTail();
  *this = incoming;
  return size_ == n;
}

bool CmBitSet::storeAttributes(FAttributes& attributes) const {
  if (size_ <= 0) return true;
  attributes.setInt("Bitsize", size_);
  CmBuffer bytes(wordCount_ * 4);
  if (bytes.getSize() != static_cast<uint32>(wordCount_) * 4) return false;
  uint8* out = reinterpret_cast<uint8*>(bytes.data());
  for (int32 w = 0; w < wordCount_; ++w)
    for (int32 b = 0; b < 4; ++b) out[4 * w + b] = static_cast<uint8>(words_[w] >> (8 * b));
  return attributes.setBinary("Bits", bytes.data(), wordCount_ * 4, true);
}

bool CmBitSet::loadAttributes(FAttributes& attributes) {
  int64 bits = 0;
  attributes.getInt64("Bitsize", bits);
  if (bits < 0 || bits > 0x7FFFFFFF) return false;
  const int32 stored = attributes.binarySize("Bits");
  setSize(static_cast<int32>(bits));
  clearAll();
  if (bits == 0 || stored <= 0) return true;
  CmBuffer bytes(stored);
  if (bytes.getSize() != static_cast<uint32>(stored)) return false;
  if (!attributes.getBinary("Bits", bytes.data(), stored)) return false;
  const int32 n = stored < wordCount_ * 4 ? stored : wordCount_ * 4;
  const uint8* in = reinterpret_cast<const uint8*>(bytes.data());
  for (int32 i = 0; i < n; ++i) words_[i / 4] |= static_cast<uint32>(in[i]) << (8 * (i % 4));
  clearTail();
  return true;
}

bool CmBuffer::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  bool ok = stream->writeInt32u(getSize()) && stream->writeInt32u(getFillSize());
  if (ok && getSize()) ok = stream->write(data(), getSize()) == static_cast<int64>(getSize());
  return ok;
}

bool CmBuffer::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  uint32 size = 0;
  uint32 used = 0;
  if (!stream || !stream->readInt32u(size) || !stream->readInt32u(used)) return false;
  int64 here = stream->tell();
  int64 end = stream->seek(0, 2);
  stream->seek(here, 0);
  if (here < 0 || end < here || static_cast<uint64>(end - here) < size) return false;
  Buffer incoming(static_cast<int32>(0));
  incoming.setSize(size);
  if (incoming.getSize() != size) return false;
  if (size && stream->read(incoming.data(), size) != static_cast<int64>(size)) return false;
  incoming.setFillSize(used > size ? size : used);
  take(incoming);
  return true;
}

bool CmContainer::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream || !stream->writeInt16(ownership_) || !stream->writeInt32(count())) return false;
  CmIterator* it = newIterator();
  if (!it) return count() == 0;
  bool ok = true;
  while (ok && !it->done()) ok = archive.writeObject(it->next(), true);
  delete it;
  return ok;
}

bool CmContainer::readFrom(FArchive& archive) { return readContainerForm(archive, nullptr); }

bool CmContainer::readContainerForm(FArchive& archive, ReadFilter filter) {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  setMode(kListOnly);
  int16 mode = kListOnly;
  int32 n = 0;
  if (!stream->readInt16(mode) || !stream->readInt32(n)) return false;
  if (mode != kListOnly && mode != kOwning && mode != kSharing) return false;
  // Every element takes at least its 4-byte marker.
  const int64 left = archive.remainingBytes();
  bool ok = left < 0 || n <= left / 4;
  std::vector<CmObject*> read;
  for (int32 i = 0; ok && i < n; ++i) {
    CmObject* element = archive.readObject("CmObject", true);
    if (!element) {
      ok = false;
      break;
    }
    // An element that is still being read contains this container: listed only, as mode 0
    // means, it is kept without a reference; a container that would own it fails instead.
    const bool loop = archive.isBeingRead(element);
    if (loop && mode != kListOnly) {
      element->dropReference();
      archive.setStatus(FArchive::kStreamError);
      ok = false;
      break;
    }
    if ((!filter || filter(*this, element)) && add(element)) {
      if (loop)
        element->dropReference();
      else
        noteRead(read, element);
    } else {
      // An element the container refuses (wrong kind, duplicate key) is not kept.
      element->dropReference();
      ok = false;
    }
  }
  setMode(mode);
  keepReadElements(read);
  return ok;
}

bool CmContainer::storeAttributes(FAttributes& attributes) const {
  if (ownership_ != kListOnly) attributes.getList().setInt("ownership", ownership_);
  CmIterator* it = newIterator();
  if (!it) return count() == 0;
  bool ok = true;
  while (ok && !it->done()) {
    CmObject* element = it->next();
    if (element) ok = attributes.appendToObjectList("obj", element, false);
  }
  delete it;
  return ok;
}

bool CmContainer::loadAttributes(FAttributes& attributes) {
  setMode(kListOnly);
  int64 mode = kListOnly;
  attributes.getList().getInt("ownership", mode);
  if (mode != kListOnly && mode != kOwning && mode != kSharing) return false;
  attributes.rewindList("obj");
  const int32 n = attributes.getListCount("obj");
  std::vector<CmObject*> read;
  for (int32 i = 0; i < n; ++i) {
    CmObject* element = attributes.getObjectFromList("obj");
    if (!element) break;
    // An element the container refuses is not kept.
    if (add(element))
      noteRead(read, element);
    else
      element->dropReference();
  }
  setMode(static_cast<int16>(mode));
  keepReadElements(read);
  return true;
}
