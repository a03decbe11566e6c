/*
 * Collects copies of byte blocks, each with its size and type, and hands them out by index. Since
 * add copies its input, callers may free their buffer right after the call, and the destructor
 * deletes the copies.
 */
#include "CDropSource.h"

#include <cstring>
#include <new>

namespace qxmgui {

// The result of add is not passed on, so null or empty input shows only as a count of 0.
CDropSource::CDropSource(const void* buffer, int32_t bufferSize, Type type) {
  add(buffer, bufferSize, type);
}

CDropSource::~CDropSource() {
  while (!entries_.empty()) {
    delete[] entries_.back().buffer;
    entries_.pop_back();
  }
}

bool CDropSource::isTypeOf(const char* className) const {
  return isName(className, "CDropSource") || CBaseObject::isTypeOf(className);
}

bool CDropSource::add(const void* buffer, int32_t bufferSize, Type type) {
  if (bufferSize <= 0 || buffer == nullptr) {
    return false;
  }
  // The nothrow form turns a failed allocation into a false return.
  uint8_t* copy = new (std::nothrow) uint8_t[bufferSize];
  if (copy == nullptr) {
    return false;
  }
  std::memcpy(copy, buffer, bufferSize);
  entries_.push_back(Entry{copy, bufferSize, type});
  return true;
}

// Returns the size, or -1 for a bad index, in which case both outputs stay untouched. The buffer
// remains owned by the source and must not be used after it.
int32_t CDropSource::getEntry(int32_t index, const void*& buffer, Type& type) const {
  if (index < 0 || index >= getCount()) {
    return -1;
  }
  buffer = entries_[index].buffer;
  type = entries_[index].type;
  return entries_[index].bufferSize;
}

int32_t CDropSource::getEntrySize(int32_t index) const {
  return (index < 0 || index >= getCount()) ? -1 : entries_[index].bufferSize;
}

CDropSource::Type CDropSource::getEntryType(int32_t index) const {
  // Zero is a real type, so -1 marks a bad index.
  return (index < 0 || index >= getCount()) ? static_cast<Type>(-1) : entries_[index].type;
}

bool CDragContainer::isTypeOf(const char* className) const {
  return isName(className, "CDragContainer") || CBaseObject::isTypeOf(className);
}

} // namespace qxmgui
