// Object model shared by the stand-in's bodies: every object starts with a type id and a
// reference count and is freed through its virtual destructor by the last CFRelease.
#pragma once
#include "CoreFoundation.h"
#include <atomic>
#include <string>
#include <vector>

namespace qxmcf {
enum TypeId : CFTypeID {
  kString = 7,
  kArray = 18,
  kDictionary = 19,
  kNumber = 22,
  kBoolean = 21,
  kURL = 29,
  kBundle = 30,
  kAttributedString = 62,
  kLocale = 40,
  kUUID = 41,
  kHIShape = 204
};

struct Object {
  explicit Object(CFTypeID t) : type(t) {}
  virtual ~Object() = default;
  CFTypeID type;
  std::atomic<long> refs{1};
};

// Converts bytes of one encoding into UTF-16; false when the bytes are not valid there.
bool decode(const char* bytes, size_t size, CFStringEncoding encoding, std::u16string& out);
// Converts UTF-16 into one encoding; false when a character has no form there.
bool encode(const std::u16string& text, CFStringEncoding encoding, std::string& out);
// Same for one character (a surrogate pair counts as one), used for lossy conversions.
bool encodeOne(const std::u16string& text, CFStringEncoding encoding, std::string& out);
} // namespace qxmcf

struct QxmCFString : qxmcf::Object {
  QxmCFString() : Object(qxmcf::kString) {}
  std::u16string chars;
};
struct QxmCFArray : qxmcf::Object {
  QxmCFArray() : Object(qxmcf::kArray) {}
  ~QxmCFArray() override {
    for (const void* v : values) CFRelease(v);
  }
  std::vector<const void*> values;
};
struct QxmCFLocale : qxmcf::Object {
  QxmCFLocale() : Object(qxmcf::kLocale) {}
  ~QxmCFLocale() override {
    if (measurement) CFRelease(measurement);
  }
  CFStringRef measurement = nullptr;
};
struct QxmCFUUID : qxmcf::Object {
  QxmCFUUID() : Object(qxmcf::kUUID) {}
  CFUUIDBytes bytes{};
};
