/*
 * Collects what an HTTP response header says, one line at a time. parse cuts the bytes into lines
 * and passes them to addLine, which takes the first as the status line and later ones as fields.
 * An empty line completes the header; a broken rule marks it malformed, and after either no
 * further line is taken.
 */
#include "NHttpResponse.h"
#include <cstdint>
#include <cstring>

bool NHttpResponse::startsWithName(const FString& line, const char* name) {
  const int32 n = static_cast<int32>(std::strlen(name));
  return line.length() >= n && line.compareN(name, n, 2) == 0;
}

FString NHttpResponse::valueAfter(const FString& line, const char* name) {
  FString value = line.substring(static_cast<int32>(std::strlen(name)));
  value.trim();
  return value;
}

bool NHttpResponse::addLine(const FString& line) {
  if (complete_ || malformed_) return false;
  if (line.length() > kMaxLineLength || ++lines_ > kMaxLines) {
    malformed_ = true;
    return false;
  }
  if (lines_ == 1) {
    // "HTTP/1.x 200 Reason" (or another protocol's name, "ICY 200 OK"): the three-digit
    // number after the first blank.
    const int32 blank = line.findChar(' ');
    int64 code = 0;
    int32 digits = 0;
    // For "HTTP/1.1 200 OK" the blank is at 8 and the digits at 9 to 11 give 2, 20, 200.
    for (int32 i = blank + 1; blank >= 0 && i < line.length() && digits < 3; ++i, ++digits) {
      const char c = line.text()[i];
      if (c < '0' || c > '9') break;
      code = code * 10 + (c - '0');
    }
    if (blank < 1 || digits != 3) {
      malformed_ = true;
      return false;
    }
    status_ = static_cast<int32>(code);
    return true;
  }
  if (line.isEmpty() || (line.length() == 1 && line.text()[0] == '\n')) {
    complete_ = true;
    return false;
  }
  if (startsWithName(line, "Content-Length:")) {
    const FString value = valueAfter(line, "Content-Length:");
    int64 length = 0;
    bool valid = !value.isEmpty();
    for (int32 i = 0; valid && i < value.length(); ++i) {
      const char c = value.text()[i];
      // Tested before multiplying, so that length * 10 + 9 still fits into 64 bits.
      valid = c >= '0' && c <= '9' && length <= (INT64_MAX - 9) / 10;
      if (valid) length = length * 10 + (c - '0');
    }
    if (!valid) {
      malformed_ = true;
      return false;
    }
    contentLength_ = length;
    hasLength_ = true;
  } else if (startsWithName(line, "Location:")) {
    location_ = valueAfter(line, "Location:");
  } else if (startsWithName(line, "Proxy-Authenticate:")) {
    // A challenge counts only with the status it belongs to, so the status line must have been
    // read first.
    if (status_ == 407 && startsWithName(valueAfter(line, "Proxy-Authenticate:"), "Basic"))
      proxyBasic_ = true;
  } else if (startsWithName(line, "WWW-Authenticate:")) {
    if (status_ == 401 && startsWithName(valueAfter(line, "WWW-Authenticate:"), "Basic"))
      serverBasic_ = true;
  }
  return true;
}

int32 NHttpResponse::parse(const char* data, int32 size) {
  int32 at = 0;
  while (at < size) {
    int32 end = at;
    while (end < size && data[end] != '\n' && end - at <= kMaxLineLength) ++end;
    // Input that merely stops early answers -1 without becoming malformed.
    if (end >= size || data[end] != '\n') {
      malformed_ = malformed_ || end - at > kMaxLineLength;
      return -1;
    }
    int32 length = end - at;
    if (length > 0 && data[end - 1] == '\r') --length;
    const FString line(data + at, length);
    at = end + 1;
    if (!addLine(line)) return complete_ ? at : -1;
  }
  return -1;
}
