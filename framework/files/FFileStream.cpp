/*
 * Keeps the stream's state around the native calls: path reference, first error, progress counter.
 */
#include "FFileStream.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newFileStream() { return new (std::nothrow) FFileStream(0); }
} // namespace

CM_DEFINE_CLASS(FFileStream, FStream, newFileStream, 0)

FFileStream::~FFileStream() {
  close();
  if (path_) path_->release();
}

CmObject* FFileStream::clone() const { return new (std::nothrow) FFileStream(*this); }

// The new path is referenced before the old is released, as the old may hold its last reference.
void FFileStream::setPath(CmObject* path) {
  if (path == path_) return;
  if (path) path->addRef();
  if (path_) path_->release();
  path_ = path;
}

// After 5, both 0 and 32 leave 5.
void FFileStream::setError(int32 code) {
  if (code != 0 && error_ == 0) error_ = code;
}

int32 FFileStream::getError(bool raw) const { return raw ? error_ : fileErrorCode(error_); }

void FFileStream::advanceCounter(int64 size) {
  if (counter_) counter_->setPosition(counter_->getPosition() + static_cast<int32>(size));
}
