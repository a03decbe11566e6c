// Windows body of the proxy password store: CryptProtectData with the user's key; the
// defaults hold "dpapi:" and the Base64 text of the protected blob.
#include "NProxyPassword.h"
// WinSock's header comes before the system's, in whatever batch this file is compiled.
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>
#include <cstring>

namespace {
constexpr const char* kPrefix = "dpapi:";
constexpr int32 kPrefixLength = 6;
} // namespace

bool ProtectProxyPassword(const char* password, FString& stored) {
  DATA_BLOB in;
  in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(password ? password : ""));
  in.cbData = static_cast<DWORD>(std::strlen(password ? password : ""));
  DATA_BLOB out = {0, nullptr};
  if (!CryptProtectData(&in, L"Proxy password", nullptr, nullptr, nullptr,
                        CRYPTPROTECT_UI_FORBIDDEN, &out))
    return false;
  stored = kPrefix;
  stored += Base64EncodeBytes(out.pbData, static_cast<int32>(out.cbData));
  LocalFree(out.pbData);
  return true;
}

bool UnprotectProxyPassword(const char* stored, FString& password) {
  if (!stored || std::strncmp(stored, kPrefix, kPrefixLength) != 0) return false;
  FString blob;
  if (!Base64DecodeBytes(stored + kPrefixLength, blob) || blob.isEmpty()) return false;
  DATA_BLOB in;
  in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(blob.text()));
  in.cbData = static_cast<DWORD>(blob.length());
  DATA_BLOB out = {0, nullptr};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return false;
  password = FString(reinterpret_cast<const char*>(out.pbData), static_cast<int32>(out.cbData));
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

void ForgetProxyPassword() {}
