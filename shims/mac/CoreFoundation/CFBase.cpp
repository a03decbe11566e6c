/*
 * Counts references through the base that the object types share; null is accepted throughout.
 */
#include "CFInternal.h"

const CFAllocatorRef kCFAllocatorDefault = nullptr;

static qxmcf::Object* asObject(CFTypeRef object) {
  return static_cast<qxmcf::Object*>(const_cast<void*>(object));
}

CFTypeRef CFRetain(CFTypeRef object) {
  if (object) asObject(object)->refs.fetch_add(1);
  return object;
}

void CFRelease(CFTypeRef object) {
  if (!object) return;
  qxmcf::Object* o = asObject(object);
  // fetch_sub answers the count before the subtraction, so 1 means this call gave back the last
  // reference.
  if (o->refs.fetch_sub(1) == 1) delete o;
}

CFTypeID CFGetTypeID(CFTypeRef object) { return object ? asObject(object)->type : 0; }

CFIndex CFGetRetainCount(CFTypeRef object) { return object ? asObject(object)->refs.load() : 0; }
