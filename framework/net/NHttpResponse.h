// The header of an HTTP response, read line by line: the status code, the content length,
// the redirect target and the Basic challenges of the proxy and the server. Bounded: a
// line longer than kMaxLineLength or more than kMaxLines lines make the header malformed.
#pragma once
#include "FString.h"

class NHttpResponse {
public:
  static constexpr int32 kMaxLineLength = 8192;
  static constexpr int32 kMaxLines = 200;

  // Takes one line without its line end. True while the header goes on; false when it has
  // ended (an empty line) or is malformed.
  bool addLine(const FString& line);
  // Reads a whole header from bytes (lines ended by LF, a CR before it dropped); answers
  // the bytes the header took, or -1 when it did not end well within them.
  int32 parse(const char* data, int32 size);

  bool isComplete() const { return complete_; }
  bool isMalformed() const { return malformed_; }
  int32 getLineCount() const { return lines_; }
  int32 getStatus() const { return status_; }
  int64 getContentLength() const { return contentLength_; }
  bool hasContentLength() const { return hasLength_; }
  const FString& getLocation() const { return location_; }
  bool isRedirect() const { return status_ == 301 || status_ == 302 || status_ == 307; }
  bool proxyAsksBasic() const { return proxyBasic_; }
  bool serverAsksBasic() const { return serverBasic_; }

private:
  static bool startsWithName(const FString& line, const char* name);
  static FString valueAfter(const FString& line, const char* name);

  int32 lines_ = 0;
  bool complete_ = false;
  bool malformed_ = false;
  int32 status_ = 0;
  int64 contentLength_ = 0;
  bool hasLength_ = false;
  FString location_;
  bool proxyBasic_ = false;
  bool serverBasic_ = false;
};
