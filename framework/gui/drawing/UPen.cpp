/*
 * Copies, compares and stores the drawing styles. The archive form is a bare sequence of fields,
 * colour first, so each readFrom() must take them in the order and width its writeTo() used;
 * UBrush can also go through named attributes, where order does not matter. The one owned resource
 * is the brush's pattern object: setPattern() does the reference counting for it, and assign()
 * moves the reference instead. Neither stored form contains the pattern object.
 */
#include "UPen.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include <new>

namespace {
CmObject* newPen() { return new (std::nothrow) UPen; }
CmObject* newBrush() { return new (std::nothrow) UBrush; }

bool writeAntialias(FStream* s, bool antialias) { return s->writeInt16(antialias ? 1 : 0); }
// A failed read keeps the value the caller already had.
void readAntialias(FStream* s, bool& antialias) {
  int16 value = 0;
  if (s->readInt16(value)) antialias = value != 0;
}
} // namespace

CM_DEFINE_CLASS(UPen, CmObject, newPen, 0)
CM_DEFINE_CLASS(UBrush, CmObject, newBrush, 2)

// ---- UPen

UPen::UPen(const UPen& o) : CmObject() { *this = o; }

// Copies the style fields only; the CmObject part of the target is left alone.
UPen& UPen::operator=(const UPen& o) {
  mode = o.mode;
  dotted = o.dotted;
  width = o.width;
  color = o.color;
  alpha = o.alpha;
  antialias = o.antialias;
  return *this;
}

bool UPen::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (!s || !color.writeTo(archive)) return false;
  s->writeInt16(mode);
  s->writeInt16(dotted);
  s->writeInt32(width);
  s->writeFloat(alpha);
  writeAntialias(s, antialias);
  // The results of the single writes are not looked at; the archive's status decides for them all.
  return archive.getStatus() == FArchive::kNoError;
}

// Reads straight into the fields, so after a false result the pen may hold a mixture of old and
// new values.
bool UPen::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  if (!s || !color.readFrom(archive)) return false;
  s->readInt16(mode);
  s->readInt16(dotted);
  s->readInt32(width);
  s->readFloat(alpha);
  readAntialias(s, antialias);
  return archive.getStatus() == FArchive::kNoError;
}

// ---- UBrush

UBrush::UBrush(CmObject* patternBitmap) : color(UColor::Standard{0}) { setPattern(patternBitmap); }

// patternObject is already null from its initialiser when the assignment runs, so setPattern() has
// nothing to drop.
UBrush::UBrush(const UBrush& o) : CmObject() { *this = o; }

UBrush& UBrush::operator=(const UBrush& o) {
  if (this == &o) return *this;
  copySettings(o);
  setPattern(o.patternObject);
  return *this;
}

UBrush::~UBrush() { setPattern(nullptr); }

void UBrush::assign(UBrush& o) {
  if (this == &o) return;
  copySettings(o);
  // Drops this brush's own reference first; the pointer then moves over with the reference the
  // other brush held, so no count changes. If both share one bitmap counted twice, the count falls
  // to 1 and this brush holds that one.
  setPattern(nullptr);
  patternObject = o.patternObject;
  o.patternObject = nullptr;
}

void UBrush::copySettings(const UBrush& o) {
  mode = o.mode;
  pattern = o.pattern;
  color = o.color;
  alpha = o.alpha;
  antialias = o.antialias;
}

void UBrush::setPattern(CmObject* object) {
  // Setting the same object again must not count it twice.
  if (object == patternObject) return;
  // The new object is referenced before the old one is dropped, in case the old one holds the last
  // reference to it.
  if (object) object->addReference();
  if (patternObject) patternObject->dropReference();
  patternObject = object;
}

bool UBrush::operator==(const UBrush& o) const {
  return color == o.color && mode == o.mode && pattern == o.pattern && alpha == o.alpha &&
         antialias == o.antialias;
}

bool UBrush::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (!s || !color.writeTo(archive)) return false;
  s->writeInt16(mode);
  s->writeInt16(pattern);
  s->writeFloat(alpha);
  writeAntialias(s, antialias);
  return archive.getStatus() == FArchive::kNoError;
}

bool UBrush::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  if (!s || !color.readFrom(archive)) return false;
  s->readInt16(mode);
  s->readInt16(pattern);
  s->readFloat(alpha);
  // Archives before version 2 have no antialias value; the brush keeps its current one and the
  // stream stays in step.
  if (archive.getVersion() >= 2) readAntialias(s, antialias);
  return archive.getStatus() == FArchive::kNoError;
}

bool UBrush::storeAttributes(FAttributes& a) const {
  FAttributes* colorAttributes = new (std::nothrow) FAttributes;
  if (!colorAttributes) return false;
  color.storeAttributes(*colorAttributes);
  a.setObject("Color", colorAttributes, true);
  a.setInt("Mode", mode);
  a.setInt("Pattern", pattern);
  a.setDouble("Alpha", alpha);
  a.setInt("Antialias", antialias ? 1 : 0);
  return true;
}

// A missing name leaves its field as it was, so a partial set of attributes changes only what it
// names. The result is true even when nothing was found.
bool UBrush::loadAttributes(FAttributes& a) {
  if (FAttributes* colorAttributes = a.getAttributes("Color"))
    color.loadAttributes(*colorAttributes);
  int64 value = 0;
  // Read as 64 bits and narrowed to the field's 16.
  if (a.getInt64("Mode", value)) mode = static_cast<int16>(value);
  if (a.getInt64("Pattern", value)) pattern = static_cast<int16>(value);
  float f = 0;
  if (a.getFloat("Alpha", f)) alpha = f;
  if (a.getInt64("Antialias", value)) antialias = value != 0;
  return true;
}
