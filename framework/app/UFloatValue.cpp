/*
 * Keeps a float inside a range and announces when it moves. Writes from integers, text, streams
 * and attributes end in setFloat, which clamps, ignores non-changes and announces; changeFloat
 * adds the command notification on top. Range changes go through setFloatMin and setFloatMax,
 * which announce even when the value itself stays put. The base class has no default, so the
 * default and reset calls answer false until UFloatDefValue supplies one.
 */
#include "UFloatValue.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FStream.h"
#include "URationalValue.h"
#include "ValueText.h"
#include <cmath>
#include <new>

const FUID CID_UFloatValue(0x20042660, 0x62E44B3C, 0x9384A3AA, 0x1968EF4B);

namespace {
CmObject* newFloatValue() { return new (std::nothrow) UFloatValue(0.f, 1.f); }
CmObject* newFloatDefValue() { return new (std::nothrow) UFloatDefValue(0.f, 1.f, 0.f); }
FUnknown* hostFloatValue() {
  UFloatValue* v = new (std::nothrow) UFloatValue(0.f, 1.f);
  return v ? v->getInterface() : nullptr;
}
void registerFloatHostClass() { FHostClasses::registerHostClass(CID_UFloatValue, &hostFloatValue); }
FHostClassInit gFloatHostClass(&registerFloatHostClass);
} // namespace

CM_DEFINE_CLASS(UFloatValue, UValue, newFloatValue, 0)
CM_DEFINE_CLASS(UFloatDefValue, UFloatValue, newFloatDefValue, 0)

UFloatValue::UFloatValue(float minimum, float maximum)
    : value_(minimum), min_(minimum), max_(maximum) {
  flags_ = 0x202;
}

float UFloatValue::clampFloat(float x) const {
  if (x < min_) return min_;
  if (x > max_) return max_;
  return x;
}

// NaN is refused first because both comparisons in clampFloat are false for it, so it would slip
// through into the value. The equality test follows the clamping, so asking for 5 while already at
// a maximum of 1 announces nothing.
void UFloatValue::setFloat(float x) {
  if (std::isnan(x)) return;
  x = clampFloat(x);
  if (x == value_) return;
  value_ = x;
  changed(kChanged);
}

// The command is told even when setFloat found nothing to change.
void UFloatValue::changeFloat(float x) {
  setFloat(x);
  notifyCommand();
}

bool UFloatValue::getFloatDefault(float&) const { return false; }
bool UFloatValue::setFloatDefault(float) { return false; }

bool UFloatValue::getDefault(int32& out) const {
  float d = 0;
  if (!getFloatDefault(d)) return false;
  out = TruncateToInt32(d);
  return true;
}

bool UFloatValue::resetToDefault() {
  float d = 0;
  if (!getFloatDefault(d)) return false;
  if (d == value_) return true;
  bool wrapped = isEditWrapped();
  if (wrapped) {
    beginEdit();
    changeFloat(value_);
  }
  changeFloat(d);
  if (wrapped) {
    endEdit();
    changeFloat(d);
  }
  return true;
}

void UFloatValue::setNormalized(float x) { setFloat(min_ + (max_ - min_) * x); }

float UFloatValue::getNormalized() const {
  // A range of zero width would divide by zero.
  if (max_ == min_) return 0.f;
  return (value_ - min_) / (max_ - min_);
}

float UFloatValue::step() const {
  if (precision_ == 1) return 0.1f;
  if (precision_ == 2 || precision_ < 0) return 0.01f;
  return 1.f;
}

void UFloatValue::setFrom(UValue* other) {
  if (!other) return;
  if (other->isTypeOf("UFloatValue")) {
    changeFloat(static_cast<UFloatValue*>(other)->getFloat());
  } else if (other->isTypeOf("URationalValue")) {
    auto* r = static_cast<URationalValue*>(other);
    // The division runs in double, so 1 over 4 gives 0.25, and only the quotient is narrowed.
    changeFloat(static_cast<float>(static_cast<double>(r->getNumerator()) / r->getDenominator()));
  } else {
    changeFloat(static_cast<float>(other->getValue()));
  }
}

void UFloatValue::toString(FString& text) const { FormatFloatText(text, value_, precision_); }

void UFloatValue::setTextNotifying(const char* text) {
  double result = 0;
  if (!ApplyOperatorText(text, value_, false, result)) return;
  changeFloat(static_cast<float>(result));
}

void UFloatValue::setFloatValue(float x, bool notify) {
  setFloat(x);
  if (notify) notifyCommand();
}

void UFloatValue::setFloatMin(float x) {
  if (x == min_ || std::isnan(x)) return;
  min_ = x;
  // The maximum must rise before setFloat clamps against it. With range 0 to 1 and value 0.5, a
  // minimum of 2 makes both maximum and value 2; otherwise clampFloat would answer the old
  // maximum, 1.
  if (max_ < x) max_ = x;
  if (value_ < x)
    setFloat(x);
  else
    changed(kChanged);
}

void UFloatValue::setFloatMax(float x) {
  if (x == max_ || std::isnan(x)) return;
  max_ = x;
  if (value_ > x)
    setFloat(x);
  else
    changed(kChanged);
}

bool UFloatValue::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  float x = 0;
  // A missing stream or a failed read keeps the old value, and the result is still true.
  if (stream && stream->readFloat(x)) changeFloat(x);
  return true;
}

bool UFloatValue::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (stream) stream->writeFloat(value_);
  return stream && archive.getStatus() == FArchive::kNoError;
}

bool UFloatValue::storeAttributes(FAttributes& a) const {
  a.setDouble("Value", value_);
  return true;
}

bool UFloatValue::loadAttributes(FAttributes& a) {
  double x = 0;
  // Unlike readFrom, this announces a change without telling the command.
  if (a.getDouble("Value", x)) setFloat(static_cast<float>(x));
  return true;
}
