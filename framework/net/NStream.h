// Sockets seen as framework streams: typed values go out and come in big-endian (network
// order). NStream is a TCP stream, FUrlStream an NStream opened for a URL, NUDPStream a
// connected UDP stream, NBroadcastStream a UDP stream that sends to the broadcast address
// (or another configured one) or receives on a port. A stream belongs to one thread at a
// time; only abort may come from another thread. Failures are results alone.
#pragma once
#include "FStream.h"
#include "FString.h"
#include "FUID.h"
#include <atomic>
#include <chrono>

class FUrl;
class NSocket;
class NTlsSession;

class NStream : public FStream {
public:
  NStream();
  // Takes over an accepted connection's socket and reads its peer at once.
  explicit NStream(NSocket* accepted);
  NStream(const NStream& other);
  ~NStream() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override;

  // host: a dotted address or a name (its first address). Releases any socket held before.
  virtual bool connect(const char* host, uint16 port, int32 protocol);
  virtual bool close();
  // Sets the abort flag and closes the socket, so that a blocked read returns. Any thread.
  virtual void abort();
  bool isAborted() const { return aborted_.load(); }
  bool isConnected() const { return connected_; }

  // One line without its CR LF (see the .cpp); its length, or -1 at the end or after abort.
  // Lines longer than maxLength bytes end the reading with -1 too.
  int32 readLine(FString& line, int32 maxLength = kMaxLineLength);
  using FStream::readLine;
  static constexpr int32 kMaxLineLength = 64 * 1024;

  int64 read(void* buffer, int64 size) override;
  int64 write(const void* buffer, int64 size) override;
  int64 seek(int64, int32) override { return 0; }
  int64 tell() override { return bytesRead_; }
  void rewind() override { bytesRead_ = 0; }
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;

  // The longest wait for data of one receive, in milliseconds (0: no limit, the default).
  void setTimeout(int32 milliseconds) { timeout_ = milliseconds; }
  int32 getTimeout() const { return timeout_; }
  // True when the last read ended because the time ran out.
  bool timedOut() const { return timedOut_; }
  // A time after which every receive and connect of the stream fails as timed out, however
  // the single waits went (milliseconds from now; 0 clears it).
  void setDeadline(int32 milliseconds);
  // The data a read may meet before the end of the connection is a clean end: a connection
  // that ends sooner makes the read fail (-1) and isCut true. Counted in bytes read so far
  // and from now (-1: any end is clean).
  void expectEndAfter(int64 bytes) { expectedEnd_ = bytes < 0 ? -1 : bytesRead_ + bytes; }
  bool isCut() const { return cut_; }
  // The longest wait for a connection to be made, in milliseconds (0: the system's own).
  static constexpr int32 kDefaultConnectTimeout = 20000;
  void setConnectTimeout(int32 milliseconds) { connectTimeout_ = milliseconds; }
  int32 getConnectTimeout() const { return connectTimeout_; }
  // Ends the sending direction and waits up to the milliseconds (0: without limit; it sets
  // the stream's deadline) for the peer to end the connection cleanly without a word. False
  // when it sends anything (refuse), resets the connection, the time runs out or the stream
  // is aborted.
  bool finishSending(int32 milliseconds);
  // Closes the connection with a reset, so that the peer sees a failure where the system
  // gives resets.
  void reset();
  // Sends the peer one byte, which finishSending takes for a refusal, then resets: a refusal
  // the peer sees whether or not the system resets.
  void refuse();

  // Runs TLS over the connection, verifying the peer's certificate chain against the
  // system's trusted roots and its name against host. False (and the stream closed) when
  // the handshake or the verification fails.
  bool startTls(const char* host);
  bool isSecure() const { return tls_ != nullptr; }

  void setMirror(FStream* mirror);
  void clearMirror() { setMirror(nullptr); }

  NSocket* getSocket() const { return socket_; }
  const FString& getPeerAddress() const { return peerAddress_; }
  uint16 getPeerPort() const { return peerPort_; }
  const FString& getLocalAddress() const { return localAddress_; }
  uint16 getLocalPort() const { return localPort_; }
  int64 getBytesRead() const { return bytesRead_; }

  // Raw transfer on the socket, under the time-out (the TLS layer's transport).
  int32 receiveSome(void* buffer, int32 size);
  int32 sendAll(const void* data, int32 size);

protected:
  // Takes over the caller's reference (null releases the socket held).
  void setSocket(NSocket* socket);
  bool openSocket(int32 type, int32 protocol);
  void readPeer();
  void readLocal();
  void copyToMirror(const void* data, int64 size);
  static int16 networkByteOrder();

  NSocket* socket_ = nullptr;
  NTlsSession* tls_ = nullptr;
  std::atomic<bool> aborted_{false};
  bool connected_ = false;
  FString peerAddress_;
  uint16 peerPort_ = 0;
  FString localAddress_;
  uint16 localPort_ = 0;
  int64 bytesRead_ = 0;
  FStream* mirror_ = nullptr;
  int32 timeout_ = 0;
  bool timedOut_ = false;
  int32 connectTimeout_ = kDefaultConnectTimeout;
  bool hasDeadline_ = false;
  std::chrono::steady_clock::time_point deadline_{};
  int64 expectedEnd_ = -1;
  bool cut_ = false;
  // The wait allowed now: the time-out, cut to what is left before the deadline (-1: none
  // left).
  int32 waitAllowed(int32 timeout);
};

class FUrlStream : public NStream {
public:
  explicit FUrlStream(FUrl* url = nullptr) : url_(url) {}
  FUrlStream(const FUrlStream& other) : NStream(other), url_(other.url_) {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override;
  FUrl* getUrl() const { return url_; }

private:
  FUrl* url_;
};

class NUDPStream : public NStream {
public:
  NUDPStream() = default;
  NUDPStream(const NUDPStream& other) : NStream(other) {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override;
  bool connect(const char* host, uint16 port, int32 protocol) override;
};

class NBroadcastStream : public NStream {
public:
  static constexpr uint16 kSend = 0;
  static constexpr uint16 kReceive = 1;
  explicit NBroadcastStream(uint16 mode = kSend) : mode_(mode) {}
  NBroadcastStream(const NBroadcastStream& other)
      : NStream(other),
        port_(other.port_),
        mode_(other.mode_),
        target_(other.target_),
        bindAddress_(other.bindAddress_) {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override;

  // Send mode: a datagram socket with broadcasting on. Receive mode: bound to the port on
  // the bind address (every local address unless set).
  bool open(uint16 port);
  bool close() override { return true; }
  // Receive mode: one datagram (waiting without limit); 0 bytes in send mode, on error or
  // when the socket was closed meanwhile.
  int64 read(void* buffer, int64 size) override;
  // Send mode: one datagram to the target address at the stream's port.
  int64 write(const void* buffer, int64 size) override;
  using NStream::read;
  using NStream::write;

  // Where datagrams go (255.255.255.255 unless set) and which address receives.
  void setTarget(uint32 address) { target_ = address; }
  void setBindAddress(uint32 address) { bindAddress_ = address; }
  uint16 getPort() const { return port_; }
  uint16 getMode() const { return mode_; }

private:
  uint16 port_ = 0;
  uint16 mode_ = kSend;
  uint32 target_ = 0xFFFFFFFFu;
  uint32 bindAddress_ = 0;
};

// The class id under which components get a new stream from the host (its IBStream).
extern const FUID CID_NStream;
