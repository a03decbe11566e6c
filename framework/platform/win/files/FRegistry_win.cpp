// Windows bodies of FRegistry: the Windows registry calls.
#include "FRegistry.h"
#include <vector>
#include <windows.h>

namespace {
// Each root constant maps to one predefined key; any other value gives null, which the callers
// turn into a failure before touching the registry.
HKEY rootKey(int32 root) {
  switch (root) {
    case FRegistry::kLocalMachine: return HKEY_LOCAL_MACHINE;
    case FRegistry::kCurrentUser: return HKEY_CURRENT_USER;
    case FRegistry::kClassesRoot: return HKEY_CLASSES_ROOT;
    default: return nullptr;
  }
}

// Closes the key when it goes out of scope.
class KeyHolder {
public:
  // Copying is barred because two holders of one key would close it twice.
  KeyHolder() = default;
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  ~KeyHolder() {
    if (key) RegCloseKey(key);
  }
  // Stays null until an open or create call fills it in, and the destructor then closes nothing.
  HKEY key = nullptr;
};

// Opens an existing key with just the access asked for and creates nothing. On success the holder
// owns the key, so the caller may return at any point.
bool openKey(int32 root, const char* key, REGSAM access, KeyHolder& holder) {
  HKEY base = rootKey(root);
  if (!base) return false;
  return RegOpenKeyExA(base, key, 0, access, &holder.key) == ERROR_SUCCESS;
}
} // namespace

// Returns the number of bytes of the value, or 0 when the key or value is absent, the buffer is
// too small or the type differs.
int32 FRegistry::platformRead(int32 root, const char* key, const char* name, void* buffer,
                              int32 size, int32 expectedType) {
  KeyHolder holder;
  if (!openKey(root, key, KEY_QUERY_VALUE, holder)) return 0;
  DWORD type = 0;
  // Goes in as the buffer's capacity and comes back as the value's length: with size 256, a
  // four-byte number leaves 4 here.
  DWORD bytes = static_cast<DWORD>(size);
  if (RegQueryValueExA(holder.key, name, nullptr, &type, static_cast<BYTE*>(buffer), &bytes) !=
      ERROR_SUCCESS)
    return 0;
  // The type is known only after the read, so on a mismatch the buffer may already hold the data
  // although 0 is returned.
  if (expectedType != kAnyType && static_cast<DWORD>(expectedType) != type) return 0;
  return static_cast<int32>(bytes);
}

int32 FRegistry::platformWrite(int32 root, const char* key, const char* name, const void* data,
                               int32 size, int32 type) {
  HKEY base = rootKey(root);
  if (!base) return 0;
  KeyHolder holder;
  DWORD disposition = 0;
  // Opens the key if it exists and otherwise creates it with its missing parents, so a write needs
  // no earlier step.
  if (RegCreateKeyExA(base, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &holder.key, &disposition) != ERROR_SUCCESS)
    return 0;
  if (RegSetValueExA(holder.key, name, 0, static_cast<DWORD>(type), static_cast<const BYTE*>(data),
                     static_cast<DWORD>(size)) != ERROR_SUCCESS)
    return 0;
  return size;
}

bool FRegistry::platformDeleteValue(int32 root, const char* key, const char* name) {
  KeyHolder holder;
  if (!openKey(root, key, KEY_SET_VALUE, holder)) return false;
  return RegDeleteValueA(holder.key, name) == ERROR_SUCCESS;
}

// RegDeleteKeyA refuses a key that still has subkeys, so these must be deleted first.
bool FRegistry::platformDeleteKey(int32 root, const char* key) {
  HKEY base = rootKey(root);
  if (!base) return false;
  return RegDeleteKeyA(base, key) == ERROR_SUCCESS;
}

// The three results are assigned only on success; largest is the data length in bytes of the
// longest value.
bool FRegistry::platformQueryKey(int32 root, const char* key, int32& subkeys, int32& values,
                                 int32& largest) {
  KeyHolder holder;
  if (!openKey(root, key, KEY_READ, holder)) return false;
  DWORD subkeyCount = 0, valueCount = 0, largestData = 0;
  if (RegQueryInfoKeyA(holder.key, nullptr, nullptr, nullptr, &subkeyCount, nullptr, nullptr,
                       &valueCount, nullptr, &largestData, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  subkeys = static_cast<int32>(subkeyCount);
  values = static_cast<int32>(valueCount);
  largest = static_cast<int32>(largestData);
  return true;
}

// Gives one name for each call, by zero-based index. A false result marks the end of the list as
// well as any error.
bool FRegistry::platformEnum(int32 root, const char* key, int32 index, bool values, int32 maxChars,
                             FString& name) {
  KeyHolder holder;
  if (!openKey(root, key, KEY_READ, holder)) return false;
  std::vector<char> buffer(static_cast<size_t>(maxChars) + 1, '\0');
  // The count passed in includes the terminating null: maxChars 255 gives 256. A longer name fails
  // rather than being cut.
  DWORD chars = static_cast<DWORD>(maxChars) + 1;
  LONG result = values ? RegEnumValueA(holder.key, static_cast<DWORD>(index), buffer.data(), &chars,
                                       nullptr, nullptr, nullptr, nullptr)
                       : RegEnumKeyExA(holder.key, static_cast<DWORD>(index), buffer.data(), &chars,
                                       nullptr, nullptr, nullptr, nullptr);
  if (result != ERROR_SUCCESS) return false;
  name = buffer.data();
  return true;
}
