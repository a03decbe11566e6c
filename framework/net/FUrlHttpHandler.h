// The handler of "http" URLs (and, over TLS, of "https" URLs): one HTTP/1.0 GET request
// over TCP, directly or through the proxy of the defaults group "HttpHandlerDefaults",
// answering Basic challenges of the proxy and the server and following redirects, each at
// most kMaxRetries times. A successful open leaves the stream at the first byte of the
// body. open blocks on the network and, after a server's challenge, waits for the login
// answer, which the thread that delivers posted messages gives: run it on another thread
// (on that thread itself the login is asked at once).
#pragma once
#include <chrono>
#include "FEvent.h"
#include "FString.h"
#include "FUrlHandler.h"
#include <atomic>
#include <mutex>

class FUrlStream;
class NHttpResponse;

// Standard Base64 (RFC 4648 alphabet, "=" filling, no line breaks) of a text and back, in
// place; texts with bytes of 128 and above are refused (false, the text unchanged).
bool Base64Encode(FString& text);
bool Base64Decode(FString& text);

class FUrlHttpHandler : public FUrlHandler {
public:
  static constexpr int32 kMaxRetries = 10;
  static constexpr int32 kDefaultTimeout = 30000;
  // The longest time an open may take on the network (connecting, the request and the
  // response header of every round, the login dialog's time not counted).
  static constexpr int32 kDefaultOpenTimeout = 90000;

  // Asks the user for a name and password; true when confirmed. Runs on the thread that
  // delivers posted messages.
  using LoginPrompt = bool (*)(const char* title, FString& user, FString& password);
  static void setLoginPrompt(LoginPrompt prompt);

  explicit FUrlHttpHandler(FUrl* url = nullptr) : FUrlHandler(url) {}
  FUrlHttpHandler(const FUrlHttpHandler& other);
  ~FUrlHttpHandler() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override;

  bool open() override;
  bool close() override;
  void abort() override;
  int64 getSize() const override { return contentLength_; }
  int32 handleMessage(FMessage& message) override;

  // The status code of the last response (0 before any).
  int32 getStatus() const { return status_; }
  // The longest wait for data from the server, in milliseconds (0: no limit).
  void setTimeout(int32 milliseconds) { timeout_ = milliseconds; }
  // The longest time of an open, in milliseconds (0: no limit but the single waits').
  void setOpenTimeout(int32 milliseconds) { openTimeout_ = milliseconds; }
  bool timedOut() const { return timedOut_; }
  void setCredentials(const char* user, const char* password);

  // The proxy password as the defaults group keeps it: protected, never in the clear
  // (see NProxyPassword.h). Storing an empty text removes it.
  static bool storeProxyPassword(const char* password);
  static FString loadProxyPassword();

protected:
  // "https" runs the request over TLS.
  virtual bool isSecure() const { return false; }

private:
  struct Proxy {
    bool use = false;
    FString host;
    uint16 port = 0;
    FString user;
    FString password;
  };
  static Proxy readProxySettings();
  bool connect(const Proxy& proxy);
  bool tunnel(const Proxy& proxy);
  FString buildRequest(const Proxy& proxy) const;
  bool readHeader(NHttpResponse& response);
  bool followRedirect(const FString& location);
  bool askLogin();
  void dropStream();
  // Replaces the stream under the stream lock (see abort).
  void replaceStream(FStream* stream);

  int64 contentLength_ = 0;
  int32 proxyAuthorization_ = 0;
  int32 serverAuthorization_ = 0;
  FString user_;
  FString password_;
  uint8 loginAnswer_ = 0;
  FEvent loginSignal_;
  std::atomic<bool> aborted_{false};
  // Guards the stream between the opening thread, which replaces it, and abort, which may
  // come from any thread.
  std::mutex streamLock_;
  std::atomic<bool> waitingForLogin_{false};
  int32 status_ = 0;
  int32 timeout_ = kDefaultTimeout;
  int32 openTimeout_ = kDefaultOpenTimeout;
  std::chrono::steady_clock::time_point openDeadline_{};
  bool timedOut_ = false;
};

class FUrlHttpsHandler : public FUrlHttpHandler {
public:
  explicit FUrlHttpsHandler(FUrl* url = nullptr) : FUrlHttpHandler(url) {}
  FUrlHttpsHandler(const FUrlHttpsHandler& other) : FUrlHttpHandler(other) {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override;

protected:
  bool isSecure() const override { return true; }
};
