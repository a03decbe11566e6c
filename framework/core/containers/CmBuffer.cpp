#include "CmBuffer.h"
#include "FArchive.h"
#include "FClass.h"
#include "FStream.h"
#include <cstring>
#include <new>

CM_DEFINE_CLASS(CmBuffer, CmObject, CmBuffer::create, 0)

CmObject* CmBuffer::create() { return new (std::nothrow) CmBuffer; }
CmObject* CmBuffer::clone() const { return new (std::nothrow) CmBuffer(*this); }

bool CmBuffer::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("CmBuffer")) return false;
  return Buffer::operator==(*static_cast<const CmBuffer*>(other));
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
