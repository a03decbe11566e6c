// The protocol handlers that open URLs, and the registry entry that makes them. A handler
// serves one URL (which owns it) and holds the stream of the open resource; it is closed
// (no stream) or open.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "FUrl.h"
#include <new>

class FStream;

// One protocol of the handler registry: its name, default port and handler factory.
class UrlMetaHandler : public CmObject {
public:
  UrlMetaHandler() = default;
  UrlMetaHandler(const char* protocol, uint16 port, FUrl::HandlerFactory factory)
      : protocol_(protocol), port_(port), factory_(factory) {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) UrlMetaHandler(*this); }

  const FString& getProtocol() const { return protocol_; }
  uint16 getPort() const { return port_; }
  FUrlHandler* make(FUrl& url) const { return factory_ ? factory_(url) : nullptr; }

private:
  FString protocol_;
  uint16 port_ = 0;
  FUrl::HandlerFactory factory_ = nullptr;
};

class FUrlHandler : public CmObject {
public:
  explicit FUrlHandler(FUrl* url = nullptr) : url_(url) {}
  FUrlHandler(const FUrlHandler& other) : CmObject(other), url_(other.url_) {}
  ~FUrlHandler() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // True when the resource is open (at once when a stream is held).
  virtual bool open() { return stream_ != nullptr; }
  virtual bool close();
  // Breaks off a transfer in progress; may be called from another thread.
  virtual void abort() {}
  virtual FStream* getStream() const { return stream_; }
  virtual int64 getSize() const { return 0; }

  FUrl* getUrl() const { return url_; }
  void setUrl(FUrl* url) { url_ = url; }

protected:
  // Takes over the caller's reference (null forgets the stream without closing it).
  void setStream(FStream* stream);
  FUrl* url_ = nullptr;
  FStream* stream_ = nullptr;
};

// "file" URLs: the file part, decoded, names a local file that is opened for reading.
class FUrlFileHandler : public FUrlHandler {
public:
  explicit FUrlFileHandler(FUrl* url = nullptr) : FUrlHandler(url) {}
  ~FUrlFileHandler() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override;

  bool open() override;
  bool close() override;
  int64 getSize() const override { return size_; }
  // The native path text the file part names.
  static FString nativeTextOf(const FUrl& url);

private:
  int64 size_ = 0;
};
