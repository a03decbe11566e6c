// Mac body of TLS: OpenSSL, with the system's trusted roots (OpenSSL's default places,
// which SSL_CERT_FILE and SSL_CERT_DIR can point elsewhere) and host-name verification.
// The transport is a BIO over the stream's raw receive and send.
#include "NStream.h"
#include "NTlsSession.h"
#include <mutex>
#include <new>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace {
// Runs a TLS client session over an NStream. start makes the shared method and context once, joins
// an SSL to the stream through a BIO, and completes the handshake before it returns an
// OpenSslSession. Reads and writes of the session go through OpenSSL, which calls bioRead and
// bioWrite for the encrypted bytes. The BIO holds a bare pointer to the stream, so the stream must
// outlive the session.
BIO_METHOD* gMethod = nullptr;
SSL_CTX* gContext = nullptr;
std::once_flag gSetUp;

int bioWrite(BIO* bio, const char* data, int size) {
  auto* stream = static_cast<NStream*>(BIO_get_data(bio));
  // With no retry flag set, OpenSSL takes a failure as final and not as a request to call again.
  BIO_clear_retry_flags(bio);
  return stream ? stream->sendAll(data, size) : -1;
}

int bioRead(BIO* bio, char* buffer, int size) {
  auto* stream = static_cast<NStream*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  if (!stream) return -1;
  const int32 n = stream->receiveSome(buffer, size);
  return n < 0 ? -1 : n;
}

// OpenSSL flushes the BIO during the handshake and needs a success there; other commands are
// answered as unsupported.
long bioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int bioCreate(BIO* bio) {
  // OpenSSL refuses to read or write a BIO that is not marked initialised.
  BIO_set_init(bio, 1);
  return 1;
}

void setUp() {
  gMethod = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "NStream");
  if (gMethod) {
    BIO_meth_set_write(gMethod, bioWrite);
    BIO_meth_set_read(gMethod, bioRead);
    BIO_meth_set_ctrl(gMethod, bioControl);
    BIO_meth_set_create(gMethod, bioCreate);
  }
  gContext = SSL_CTX_new(TLS_client_method());
  if (!gContext) return;
  SSL_CTX_set_min_proto_version(gContext, TLS1_2_VERSION);
  SSL_CTX_set_verify(gContext, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_set_default_verify_paths(gContext) != 1) {
    // Without the roots no certificate could be checked, so the context is dropped and start
    // returns null from then on.
    SSL_CTX_free(gContext);
    gContext = nullptr;
  }
}

class OpenSslSession : public NTlsSession {
public:
  explicit OpenSslSession(SSL* ssl) : ssl_(ssl) {}
  // Frees the BIO as well, as the SSL owns it.
  ~OpenSslSession() override { SSL_free(ssl_); }
  int32 read(void* buffer, int32 size) override {
    const int n = SSL_read(ssl_, buffer, size);
    if (n > 0) return n;
    // 0 means the peer closed TLS properly; a transport that just ends gives -1, so cut-off data
    // can be told from a complete stream.
    return SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
  }
  int32 write(const void* data, int32 size) override {
    const int n = SSL_write(ssl_, data, size);
    return n > 0 ? n : -1;
  }
  void shutdown() override { SSL_shutdown(ssl_); }

private:
  SSL* ssl_;
};
} // namespace

NTlsSession* NTlsSession::start(NStream& stream, const char* host) {
  std::call_once(gSetUp, setUp);
  if (!gContext || !gMethod || !host || !*host) return nullptr;
  SSL* ssl = SSL_new(gContext);
  if (!ssl) return nullptr;
  BIO* bio = BIO_new(gMethod);
  if (!bio) {
    SSL_free(ssl);
    return nullptr;
  }
  BIO_set_data(bio, &stream);
  // Ownership of the BIO passes to the SSL here; later failures free only the SSL.
  SSL_set_bio(ssl, bio, bio);
  SSL_set_tlsext_host_name(ssl, host);
  // The peer's certificate must name the host (or hold its address, for a dotted host).
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  // The address form is tried first; a name does not parse as one and falls through to the host
  // check. This must precede SSL_connect, which verifies the certificate.
  const bool named = X509_VERIFY_PARAM_set1_ip_asc(param, host) == 1 ||
                     X509_VERIFY_PARAM_set1_host(param, host, 0) == 1;
  if (!named || SSL_connect(ssl) != 1 || SSL_get_verify_result(ssl) != X509_V_OK) {
    // Errors left in the thread's queue could mislead a later SSL_get_error.
    ERR_clear_error();
    SSL_free(ssl);
    return nullptr;
  }
  auto* session = new (std::nothrow) OpenSslSession(ssl);
  if (!session) SSL_free(ssl);
  return session;
}
