// The network messenger's wire forms. A presence datagram announces a program (or its
// leaving): prefix, program name and version (blanks as "_"), message port, host name and
// the host's addresses, blank-separated, ended by a zero byte. A message record carries one
// message per TCP connection: target name, message id, the count of attributes and each
// attribute (id, kind flags, value), integers big-endian as the simple object archive
// writes them. Received records are bounded and take plain value kinds only (integers,
// floats, texts); anything else ends the reading.
#pragma once
#include "FString.h"
#include <vector>

class FMessage;
class FStream;

struct NPresence {
  static constexpr const char* kAvailablePrefix = "pock...pock...MARNOVASK ";
  static constexpr const char* kByeByePrefix = "bye bye";
  static constexpr int32 kMaxDatagram = 1024;
  static constexpr int32 kMaxAddresses = 16;

  bool available = true; // false: "bye bye"
  FString program;
  FString version;
  int32 port = 0;
  FString host;
  std::vector<FString> addresses;

  // The datagram text (without its zero byte).
  FString format() const;
  // False for anything that is not a well-formed presence datagram.
  bool parse(const char* bytes, int32 count);
};

struct NMessageRecord {
  static constexpr int32 kMaxTargetLength = 256;
  static constexpr int32 kMaxAttributes = 64;
  static constexpr int32 kMaxTextLength = 64 * 1024;
  // The largest record these bounds allow: target, id, count, and every attribute a text of
  // the largest length with its class header.
  static constexpr int64 kMaxRecordBytes =
      12 + kMaxTargetLength + 1 +
      int64(kMaxAttributes) * (6 + 4 + 4 + 9 + 2 + 4 + kMaxTextLength + 1);

  // Writes target name, id and the message's plain, non-transient attributes.
  static bool write(FStream& stream, const char* target, const FMessage& message);
  // A new message (one reference for the caller) and its target name, or null when the
  // record is malformed, cut short or breaks a bound. A value of a kind or class this reader
  // refuses ends the reading there: the attributes read before it are kept.
  static FMessage* read(FStream& stream, FString& target);
};
