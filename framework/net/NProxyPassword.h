// The protected form of the proxy password in the defaults: on Windows the text of a
// CryptProtectData blob (the user's key), on the Mac a marker while the password itself
// lies in a file only the user can read (mode 0600) beside the defaults file, as the
// platform's keychain would keep it. Neither form holds the password in the clear.
#pragma once
#include "FString.h"

// Makes the stored form of a password (and, on the Mac, writes its file); false on failure.
bool ProtectProxyPassword(const char* password, FString& stored);
// The password back from its stored form; false when it cannot be read.
bool UnprotectProxyPassword(const char* stored, FString& password);
// Removes what ProtectProxyPassword left outside the defaults.
void ForgetProxyPassword();
// The byte forms of Base64 used for stored blobs.
FString Base64EncodeBytes(const void* data, int32 size);
bool Base64DecodeBytes(const char* text, FString& bytes);
