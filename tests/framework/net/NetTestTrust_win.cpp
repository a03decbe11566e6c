// The Windows programs trust the run's test authority through the user's root store of
// the build's own Wine prefix, for the run only.
#include "NetTestSupport.h"
#include <windows.h>
#include <wincrypt.h>
#include <vector>

namespace nettest {
namespace {
PCCERT_CONTEXT gAdded = nullptr;

std::vector<BYTE> derOfPem(const std::vector<char>& pem) {
  DWORD size = 0;
  if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                            nullptr, &size, nullptr, nullptr))
    return {};
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                            der.data(), &size, nullptr, nullptr))
    return {};
  der.resize(size);
  return der;
}
} // namespace

void trustTestAuthority(bool trust) {
  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
  if (!store) return;
  if (trust && !env("QXM_TEST_CA").empty()) {
    std::string path = "Z:" + env("QXM_TEST_CA");
    for (char& c : path)
      if (c == '/') c = '\\';
    const std::vector<BYTE> der = derOfPem(readFile(path));
    if (!der.empty())
      CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                       static_cast<DWORD>(der.size()),
                                       CERT_STORE_ADD_REPLACE_EXISTING, &gAdded);
  } else if (!trust && gAdded) {
    // Deleting frees the context it is given.
    CertDeleteCertificateFromStore(gAdded);
    gAdded = nullptr;
  }
  CertCloseStore(store, 0);
}
} // namespace nettest
