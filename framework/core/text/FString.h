// The string class the framework declares its strings with: a String whose "default"
// platform text encoding (65535) is the framework's 8-bit text encoding of the build.
#pragma once
#include "String.h"

class FString : public FTypes::String {
public:
  FString() = default;
  FString(const char* text, int32 count = -1) : String(text, count) {}
  FString(const String& other, int32 count = -1) : String(other, count) {}
  FString(const FString& other) : String(other, -1) {}
  FString(FString&& other) noexcept : String(static_cast<String&&>(other)) {}
  explicit FString(const StringRange& range) : String(range) {}
  FString& operator=(const FString& other) {
    assign(other, -1);
    return *this;
  }
  FString& operator=(const String& other) {
    assign(other, -1);
    return *this;
  }
  FString& operator=(const char* text) {
    String::operator=(text);
    return *this;
  }

  bool fromCFString(CFStringRef string, uint32 encoding) override;
  CFStringRef toCFString(uint32 encoding) const override;

  // Equality in the process-wide default case mode.
  bool isEqual(const String& other) const { return compare(other, 0) == 0; }

  // The encoding "default" stands for: the Mac build's MacRoman, or Shift-JIS while the
  // current language is Japanese; 0 elsewhere.
  static uint32 defaultEncoding();
  static constexpr uint32 kDefaultEncoding = 65535;
};
