// A URL as a path object: protocol, host, port, file (the path on the host without its
// leading "/"), user and password, with the path class's folder and name kept in step, so
// code that handles paths can hold a URL in the same place. A URL opens its resource
// through the protocol handler that the handler registry makes for its protocol; the
// handler is made on first use and belongs to the URL. One thread at a time.
#pragma once
#include "FPath.h"
#include "FString.h"
#include "FUID.h"

class FUrl;
class FUrlHandler;
struct IBStream;

extern const FUID IID_IUrl;

// The URL face that components see. Results 0 success, 1 failure, the invalid-argument
// code when openStream gets no place for its result.
class IUrl : public FUnknown {
public:
  static constexpr int32 kUrlBufferSize = 1024;
  virtual tresult setUrl(const char* text) = 0;
  // At most 1023 characters and a terminating zero.
  virtual tresult getUrl(char* buffer) = 0;
  virtual tresult set(const char* protocol, const char* host, uint16 port, const char* file) = 0;
  // The opened resource's stream with one reference for the caller.
  virtual tresult openStream(IBStream** stream) = 0;

protected:
  ~IUrl() = default;
};

// Percent-encoding of the bytes outside "&+-./0-9=?A-Za-z_~" (lower-case digits), and its
// reverse; both change the text in place. A "%" without two hexadecimal digits after it
// stays as it is.
void UrlEncode(FString& text);
void UrlDecode(FString& text);

// A port given as text: true when the whole text is a decimal number from 1 to 65535.
bool UrlParsePort(const FString& text, uint16& port);

class FUrl : public FPath {
public:
  using HandlerFactory = FUrlHandler* (*)(FUrl& url);

  FUrl();
  FUrl(const char* protocol, const char* host, uint16 port, const char* file, const char* user,
       const char* password);
  // The port is the protocol's default.
  FUrl(const char* protocol, const char* host, const char* file);
  explicit FUrl(const char* text);
  FUrl(const FUrl& other);
  ~FUrl() override;
  CM_DECLARE_CLASS
  static CmObject* create();

  tresult queryInterface(const TUID iid, void** obj) override;
  CmObject* clone() const override;
  bool isEqual(const CmObject* other) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // Path operations on the file part.
  void descend(const char* name, int32 kind) override;
  bool ascend() override;
  bool isRoot() const override;
  bool getFullPath(FString& text) const override;
  bool setFullPath(const char* text, int32 kind) override;
  char getSeparator() const override { return '/'; }

  // Parses URL text; parts the text does not mention keep their value.
  void setUrl(const char* text);
  // protocol://host[:port]/file; user and password never appear. False when empty.
  bool getUrl(FString& text) const;
  FString getUrl() const;
  void assign(const FUrl& other);
  void setFile(const char* file, bool encode);

  const FString& getProtocol() const { return protocol_; }
  const FString& getHost() const { return host_; }
  uint16 getPort() const { return port_; }
  const FString& getFile() const { return file_; }
  const FString& getUser() const { return user_; }
  const FString& getPassword() const { return password_; }
  void setProtocol(const char* text) { protocol_ = text ? text : ""; }
  void setHost(const char* text);
  void setPort(uint16 port) { port_ = port; }
  void setUser(const char* text) { user_ = text ? text : ""; }
  void setPassword(const char* text) { password_ = text ? text : ""; }
  void updatePath();

  // The handler made for this URL by the first registered factory of its protocol that
  // answers one; false when there is none.
  bool findHandler();
  FUrlHandler* getHandler() const { return handler_; }
  void setDefaultPort();
  // Opens the resource and hands out its stream (one reference for the caller), or null.
  IBStream* openStream();

  static void registerHandler(const char* protocol, uint16 defaultPort, HandlerFactory factory);
  // The default port registered for the protocol (0 when none is).
  static uint16 defaultPortOf(const char* protocol);

private:
  class Interface : public IUrl {
  public:
    explicit Interface(FUrl* owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override;
    int32 addRef() override { return owner_->addReference(); }
    int32 release() override { return owner_->dropReference(); }
    tresult setUrl(const char* text) override;
    tresult getUrl(char* buffer) override;
    tresult set(const char* protocol, const char* host, uint16 port, const char* file) override;
    tresult openStream(IBStream** stream) override;

  private:
    FUrl* owner_;
  };

  void releaseHandler();

  FString protocol_;
  FString host_;
  uint16 port_ = 0;
  FString file_;
  FString user_;
  FString password_;
  FUrlHandler* handler_ = nullptr;
  Interface urlInterface_{this};
};
