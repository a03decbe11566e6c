/*
 * Keeps a shadow's offset, colour, alpha and blur together with an owned Quartz colour built from
 * the colour and alpha. Constructors and assignment all reach createColor, which takes alpha from
 * the member, so alpha has to be set before the call. Saving, either as a stream or as named
 * attributes, covers the four plain values and not the Quartz colour.
 */
#include "UShadow.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include "UNativeDevice_mac.h"
#include <new>

namespace {
CmObject* newShadow() { return new (std::nothrow) UShadow; }
} // namespace

CM_DEFINE_CLASS(UShadow, CmObject, newShadow, 0)

UShadow::UShadow() { createColor(color); }
UShadow::UShadow(const UPoint& o) : offset(o) { createColor(color); }
UShadow::UShadow(const UPoint& o, const UColor& c, float blur, float a)
    : offset(o), alpha(a), blurFactor(blur) {
  createColor(c);
}
// Assignment can release the old Quartz colour here because the member initialiser has already
// made it null.
UShadow::UShadow(const UShadow& other) : CmObject() { *this = other; }

UShadow& UShadow::operator=(const UShadow& o) {
  if (this == &o) return *this;
  offset = o.offset;
  alpha = o.alpha;
  blurFactor = o.blurFactor;
  // Builds a Quartz colour of its own instead of sharing the pointer, so each object releases just
  // what it created.
  createColor(o.color);
  return *this;
}

UShadow::~UShadow() {
  if (quartzColor) CGColorRelease(quartzColor);
}

void UShadow::createColor(const UColor& c) {
  color = c;
  if (quartzColor) CGColorRelease(quartzColor);
  RGBColor rgb;
  c.getColorRef(rgb);
  const CGFloat components[4] = {quartzComponent(rgb.red), quartzComponent(rgb.green),
                                 quartzComponent(rgb.blue), alpha};
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  quartzColor = CGColorCreate(space, components);
  // The Quartz colour retains its colour space, so the local reference can go.
  CGColorSpaceRelease(space);
}

bool UShadow::operator==(const UShadow& o) const {
  // The Quartz colours are left out, since equal shadows hold different pointers; the floats must
  // match exactly.
  return offset == o.offset && color == o.color && blurFactor == o.blurFactor && alpha == o.alpha;
}

bool UShadow::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  if (!s || !offset.readFrom(archive) || !color.readFrom(archive)) return false;
  // Same order as in writeTo: offset, colour, alpha, blur.
  s->readFloat(alpha);
  s->readFloat(blurFactor);
  return archive.getStatus() == FArchive::kNoError;
}

bool UShadow::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (!s || !offset.writeTo(archive) || !color.writeTo(archive)) return false;
  s->writeFloat(alpha);
  s->writeFloat(blurFactor);
  return archive.getStatus() == FArchive::kNoError;
}

bool UShadow::storeAttributes(FAttributes& a) const {
  FAttributes* o = new (std::nothrow) FAttributes;
  FAttributes* c = new (std::nothrow) FAttributes;
  // Both groups are allocated before anything is stored, so running out of memory leaves the
  // caller's attributes untouched.
  if (!o || !c) {
    if (o) o->dropReference();
    if (c) c->dropReference();
    return false;
  }
  offset.storeAttributes(*o);
  a.setObject("Offset", o, true);
  color.storeAttributes(*c);
  a.setObject("Color", c, true);
  a.setDouble("Alpha", alpha);
  a.setDouble("BlurFactor", blurFactor);
  return true;
}

bool UShadow::loadAttributes(FAttributes& a) {
  // Without this group the offset keeps its present value.
  if (FAttributes* o = a.getAttributes("Offset")) offset.loadAttributes(*o);
  if (FAttributes* c = a.getAttributes("Color")) color.loadAttributes(*c);
  a.getFloat("Alpha", alpha);
  a.getFloat("BlurFactor", blurFactor);
  return true;
}
