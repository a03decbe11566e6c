/*
 * Keeps ordered lists of object pointers. Creating and appending retain what goes in, and the
 * array's destructor releases it; reading lends the pointer without a new reference.
 */
#include "CFInternal.h"

CFTypeID CFArrayGetTypeID(void) { return qxmcf::kArray; }

CFIndex CFArrayGetCount(CFArrayRef array) {
  return array ? static_cast<CFIndex>(array->values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
  if (!array || index < 0 || static_cast<size_t>(index) >= array->values.size()) return nullptr;
  return array->values[static_cast<size_t>(index)];
}

// The values are retained; the callbacks argument is accepted and ignored.
CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count, const void*) {
  auto* a = new QxmCFArray;
  // A null element is stored as null, since CFRetain passes it through; CFArrayAppendValue drops
  // one instead.
  for (CFIndex i = 0; values && i < count; ++i) a->values.push_back(CFRetain(values[i]));
  return a;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const void*) {
  return new QxmCFArray;
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
  if (array && value) array->values.push_back(CFRetain(value));
}
