// Windows body of TLS: Schannel through SSPI. The certificate is verified here, not by
// Schannel (manual validation): the chain must lead to a trusted root of the system for
// server authentication and name the host (CERT_CHAIN_POLICY_SSL).
#define SECURITY_WIN32
#include "NStream.h"
#include "NTlsSession.h"
// WinSock's header comes before the system's, in whatever batch this file is compiled.
#include <winsock2.h>
#include <windows.h>
#include <schannel.h>
#include <security.h>
#include <sspi.h>
#include <wincrypt.h>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {
// Runs the client side of a TLS 1.2 connection over an NStream. start() builds a session and
// drives its handshake, and the caller gets the object only once the peer's certificate has passed
// verifyPeer. Encrypted input gathers in incoming_, which handshake and read share, and decrypted
// bytes wait in plain_ until read has handed them out. write cuts its data into records by the
// limits in sizes_, which the handshake fills last, so neither read nor write works before it has
// succeeded. shutdown only sends the closing token; the handles are freed by the destructor.
constexpr DWORD kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                ISC_REQ_CONFIDENTIALITY | ISC_REQ_EXTENDED_ERROR |
                                ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM |
                                ISC_REQ_MANUAL_CRED_VALIDATION;
// Cap on undecrypted input, 1,048,576 bytes. receiveMore tests it before it reads, so the buffer
// can pass the cap by less than one 16384-byte chunk.
constexpr size_t kMaxPending = 1 << 20;

// Gives true only when a chain could be built and the SSL policy finds no error in it. The
// certificate context is a reference of our own and is released on both outcomes.
bool verifyPeer(CtxtHandle& context, const char* host) {
  PCCERT_CONTEXT certificate = nullptr;
  if (QueryContextAttributesA(&context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) !=
          SEC_E_OK ||
      !certificate)
    return false;
  // The usage list takes non-const strings, hence the local array instead of the literal.
  char serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
  LPSTR usages[] = {serverAuth};
  CERT_CHAIN_PARA chainPara;
  std::memset(&chainPara, 0, sizeof chainPara);
  chainPara.cbSize = sizeof chainPara;
  chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
  chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  // The certificate's own store is passed along because it holds the intermediates the server
  // sent. Success here only means that a chain was built; an untrusted root is recorded in the
  // chain and judged by the policy check below.
  bool ok = CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore,
                                    &chainPara, 0, nullptr, &chain) != FALSE;
  if (ok) {
    std::wstring wide(std::strlen(host), L'\0');
    // Each byte becomes one wide character, which is right for ASCII names. The unsigned cast
    // keeps bytes above 127 from being sign-extended.
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<unsigned char>(host[i]);
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA extra;
    std::memset(&extra, 0, sizeof extra);
    extra.cbSize = sizeof extra;
    extra.dwAuthType = AUTHTYPE_SERVER;
    extra.pwszServerName = &wide[0];
    CERT_CHAIN_POLICY_PARA policy;
    std::memset(&policy, 0, sizeof policy);
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &extra;
    CERT_CHAIN_POLICY_STATUS status;
    std::memset(&status, 0, sizeof status);
    status.cbSize = sizeof status;
    // The return value only tells that the check could run; the verdict is in dwError, so both are
    // needed.
    ok = CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) &&
         status.dwError == 0;
    CertFreeCertificateChain(chain);
  }
  CertFreeCertificateContext(certificate);
  return ok;
}

class SchannelSession : public NTlsSession {
public:
  explicit SchannelSession(NStream& stream) : stream_(stream) {
    // Marking both handles invalid lets the destructor skip whatever the handshake never obtained.
    SecInvalidateHandle(&credentials_);
    SecInvalidateHandle(&context_);
  }
  ~SchannelSession() override {
    // The context was made from the credentials, so it goes first.
    if (SecIsValidHandle(&context_)) DeleteSecurityContext(&context_);
    if (SecIsValidHandle(&credentials_)) FreeCredentialsHandle(&credentials_);
  }

  // Swaps tokens with the server until Schannel reports SEC_E_OK, then verifies the peer and reads
  // the record sizes. After false the session is fit only for deletion.
  bool handshake(const char* host) {
    SCHANNEL_CRED cred;
    std::memset(&cred, 0, sizeof cred);
    cred.dwVersion = SCHANNEL_CRED_VERSION;
    cred.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    cred.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    char package[] = UNISP_NAME_A;
    TimeStamp expiry;
    if (AcquireCredentialsHandleA(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, &cred, nullptr,
                                  nullptr, &credentials_, &expiry) != SEC_E_OK)
      return false;
    std::string target(host);
    bool first = true;
    bool needData = false;
    // Rounds that only wait for the rest of a message count too, so an exchange that never settles
    // ends after 64 rounds.
    for (int32 round = 0; round < 64; ++round) {
      if (needData && !receiveMore()) return false;
      SecBuffer in[2];
      in[0].BufferType = SECBUFFER_TOKEN;
      in[0].pvBuffer = incoming_.data();
      in[0].cbBuffer = static_cast<unsigned long>(incoming_.size());
      in[1].BufferType = SECBUFFER_EMPTY;
      in[1].pvBuffer = nullptr;
      in[1].cbBuffer = 0;
      SecBufferDesc inDesc = {SECBUFFER_VERSION, 2, in};
      SecBuffer out[1];
      out[0].BufferType = SECBUFFER_TOKEN;
      out[0].pvBuffer = nullptr;
      out[0].cbBuffer = 0;
      SecBufferDesc outDesc = {SECBUFFER_VERSION, 1, out};
      unsigned long attributes = 0;
      // The first call has no context and no input: it creates context_ and yields the opening
      // token. Later calls pass that context together with the bytes received.
      const SECURITY_STATUS status =
          InitializeSecurityContextA(&credentials_, first ? nullptr : &context_, &target[0],
                                     kContextFlags, 0, 0, first ? nullptr : &inDesc, 0,
                                     first ? &context_ : nullptr, &outDesc, &attributes, &expiry);
      first = false;
      // The message is cut short. incoming_ stays as it is, and the next round appends to it and
      // offers the whole again.
      if (status == SEC_E_INCOMPLETE_MESSAGE) {
        needData = true;
        continue;
      }
      // The token goes out before the status is judged, so that an alert produced by a failed step
      // still reaches the server. SSPI allocated the buffer (ISC_REQ_ALLOCATE_MEMORY), so it is
      // freed whether or not the send worked.
      if (out[0].pvBuffer) {
        const bool sent = out[0].cbBuffer == 0 ||
                          stream_.sendAll(out[0].pvBuffer, static_cast<int32>(out[0].cbBuffer)) ==
                              static_cast<int32>(out[0].cbBuffer);
        FreeContextBuffer(out[0].pvBuffer);
        if (!sent) return false;
      }
      if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) return false;
      // Must come before the return below: application data may already follow the last handshake
      // message, and read starts from what is left here.
      keepExtra(in[1]);
      if (status == SEC_E_OK) {
        return verifyPeer(context_, host) &&
               QueryContextAttributesA(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_) == SEC_E_OK;
      }
      // Left-over bytes are tried first; reading from the stream now could wait for data the
      // server has no reason to send.
      needData = incoming_.empty();
    }
    return false;
  }

  // Hands out at most what is left of one decrypted record, so a short count is normal: of a
  // 1000-byte record, a read of 600 is followed by one of 400 even if more was asked for. ended_
  // tells a closed stream (0) from a failure (-1).
  int32 read(void* buffer, int32 size) override {
    // A loop, because a record can decrypt to no data at all and a partial one needs more input.
    while (plainAt_ >= plain_.size()) {
      plain_.clear();
      plainAt_ = 0;
      if (ended_) return 0;
      if (incoming_.empty() && !receiveMore()) return ended_ ? 0 : -1;
      // DecryptMessage wants four buffers for a stream: the input and three empty ones, which it
      // turns into header, data, trailer and extra in its result.
      SecBuffer buffers[4];
      buffers[0].BufferType = SECBUFFER_DATA;
      buffers[0].pvBuffer = incoming_.data();
      buffers[0].cbBuffer = static_cast<unsigned long>(incoming_.size());
      for (int i = 1; i < 4; ++i) {
        buffers[i].BufferType = SECBUFFER_EMPTY;
        buffers[i].pvBuffer = nullptr;
        buffers[i].cbBuffer = 0;
      }
      SecBufferDesc desc = {SECBUFFER_VERSION, 4, buffers};
      const SECURITY_STATUS status = DecryptMessage(&context_, &desc, 0, nullptr);
      if (status == SEC_E_INCOMPLETE_MESSAGE) {
        if (!receiveMore()) return ended_ ? 0 : -1;
        continue;
      }
      if (status == SEC_I_CONTEXT_EXPIRED) {
        ended_ = true;
        return 0;
      }
      // A request to renegotiate also ends here, as an error.
      if (status != SEC_E_OK) return -1;
      SecBuffer* extra = nullptr;
      for (SecBuffer& b : buffers) {
        if (b.BufferType == SECBUFFER_DATA && b.cbBuffer > 0) {
          const char* at = static_cast<const char*>(b.pvBuffer);
          // Decryption works in place, so this pointer leads into incoming_. The copy has to be
          // made before incoming_ is trimmed below.
          plain_.assign(at, at + b.cbBuffer);
        }
        if (b.BufferType == SECBUFFER_EXTRA) extra = &b;
      }
      if (extra)
        keepExtra(*extra);
      else
        incoming_.clear();
    }
    const size_t n = plain_.size() - plainAt_ < static_cast<size_t>(size)
                         ? plain_.size() - plainAt_
                         : static_cast<size_t>(size);
    std::memcpy(buffer, plain_.data() + plainAt_, n);
    plainAt_ += n;
    return static_cast<int32>(n);
  }

  // Returns the bytes whose records went out whole, or -1 if the first one failed. With
  // cbMaximumMessage 16384, 40000 bytes go as 16384, 16384 and 7232; a failure on the third
  // returns 32768.
  int32 write(const void* data, int32 size) override {
    int32 done = 0;
    std::vector<char> record;
    while (done < size) {
      const int32 part = static_cast<int32>(
          size - done < static_cast<int32>(sizes_.cbMaximumMessage) ? size - done
                                                                    : sizes_.cbMaximumMessage);
      // Header, text and trailer lie side by side, so the text is encrypted in place and the
      // record leaves in one send.
      record.resize(sizes_.cbHeader + part + sizes_.cbTrailer);
      std::memcpy(record.data() + sizes_.cbHeader, static_cast<const char*>(data) + done,
                  static_cast<size_t>(part));
      SecBuffer buffers[4];
      buffers[0] = {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()};
      buffers[1] = {static_cast<unsigned long>(part), SECBUFFER_DATA,
                    record.data() + sizes_.cbHeader};
      buffers[2] = {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER,
                    record.data() + sizes_.cbHeader + part};
      buffers[3] = {0, SECBUFFER_EMPTY, nullptr};
      SecBufferDesc desc = {SECBUFFER_VERSION, 4, buffers};
      if (EncryptMessage(&context_, 0, &desc, 0) != SEC_E_OK) return done > 0 ? done : -1;
      // The sizes are read back after encryption because the trailer can come out shorter than the
      // space reserved for it.
      const int32 total =
          static_cast<int32>(buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
      if (stream_.sendAll(record.data(), total) != total) return done > 0 ? done : -1;
      done += part;
    }
    return done;
  }

  // Best effort: a failure is not reported and no handle is freed.
  void shutdown() override {
    DWORD kind = SCHANNEL_SHUTDOWN;
    SecBuffer token = {sizeof kind, SECBUFFER_TOKEN, &kind};
    SecBufferDesc tokenDesc = {SECBUFFER_VERSION, 1, &token};
    // This only marks the context as closing; the InitializeSecurityContextA call below then
    // produces the closing message.
    if (ApplyControlToken(&context_, &tokenDesc) != SEC_E_OK) return;
    SecBuffer out = {0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outDesc = {SECBUFFER_VERSION, 1, &out};
    unsigned long attributes = 0;
    TimeStamp expiry;
    const SECURITY_STATUS status =
        InitializeSecurityContextA(&credentials_, &context_, nullptr, kContextFlags, 0, 0, nullptr,
                                   0, nullptr, &outDesc, &attributes, &expiry);
    if (out.pvBuffer) {
      if (status == SEC_E_OK && out.cbBuffer > 0)
        stream_.sendAll(out.pvBuffer, static_cast<int32>(out.cbBuffer));
      FreeContextBuffer(out.pvBuffer);
    }
  }

private:
  // Appends one chunk to incoming_. Only a count of 0 sets ended_; a negative count or a full
  // buffer gives false without it, which read reports as -1.
  bool receiveMore() {
    if (incoming_.size() >= kMaxPending) return false;
    char chunk[16384];
    const int32 n = stream_.receiveSome(chunk, sizeof chunk);
    if (n == 0) ended_ = true;
    if (n <= 0) return false;
    incoming_.insert(incoming_.end(), chunk, chunk + n);
    return true;
  }

  // The unread bytes that Schannel reports at the end of the input stay for the next round.
  void keepExtra(const SecBuffer& extra) {
    // An extra buffer gives only a count, measured from the end: with 700 bytes in and 200 extra,
    // the first 500 are erased. Another buffer type means that all input was used up.
    if (extra.BufferType == SECBUFFER_EXTRA && extra.cbBuffer > 0 &&
        extra.cbBuffer <= incoming_.size())
      incoming_.erase(incoming_.begin(), incoming_.end() - extra.cbBuffer);
    else
      incoming_.clear();
  }

  // Borrowed, so the stream must outlive the session.
  NStream& stream_;
  CredHandle credentials_;
  CtxtHandle context_;
  SecPkgContext_StreamSizes sizes_ = {};
  std::vector<char> incoming_;
  std::vector<char> plain_;
  // Position of the next unread byte in plain_; at its size, read decrypts again.
  size_t plainAt_ = 0;
  bool ended_ = false;
};
} // namespace

NTlsSession* NTlsSession::start(NStream& stream, const char* host) {
  // Without a name the certificate could not be matched to a host.
  if (!host || !*host) return nullptr;
  auto* session = new (std::nothrow) SchannelSession(stream);
  if (!session) return nullptr;
  try {
    // The caller owns the returned session. The handshake's strings and vectors can throw, and the
    // catch turns that into the same null result as a refused connection.
    if (session->handshake(host)) return session;
  } catch (const std::bad_alloc&) {}
  delete session;
  return nullptr;
}
