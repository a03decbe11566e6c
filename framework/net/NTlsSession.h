// TLS over a connected network stream, with the peer's certificate chain verified against
// the system's trusted roots and its name against the host asked for. OpenSSL in the Mac
// build, Schannel in the Windows builds. All transport goes through the stream's raw
// receive and send, so its time-out and abort hold during the handshake and every read.
#pragma once
#include "CmTypes.h"

class NStream;

class NTlsSession {
public:
  // Null when the handshake or the verification fails.
  static NTlsSession* start(NStream& stream, const char* host);
  virtual ~NTlsSession() = default;
  // Decrypted bytes: the count, 0 at the end of the connection, negative on error.
  virtual int32 read(void* buffer, int32 size) = 0;
  virtual int32 write(const void* data, int32 size) = 0;
  // Sends the closing alert (best effort).
  virtual void shutdown() = 0;
};
