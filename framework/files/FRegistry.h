// The system registry for the rest of the framework. A place is named by a root
// number (kLocalMachine 0, kCurrentUser 1, kClassesRoot 2; any other number
// fails) and a path: a path of kind file names a value (its folder text without
// the trailing separator is the key, its name the value name); a path of kind
// folder names a key and means the key's default (unnamed) value. The key text
// must not be empty. Every operation reports failure by its result (false or 0)
// and closes every key it opens. Windows: the Windows registry. Native build: a
// file-backed store ("Registry.dat" in the user's data folder), written whole
// through a temporary file so that a failed write leaves the old store intact.
// Calls may come from any thread; the native store is guarded by a lock.
#pragma once
#include "CmTypes.h"
#include "FString.h"

class FPath;

class FRegistry {
public:
  enum Root : int32 { kLocalMachine = 0, kCurrentUser = 1, kClassesRoot = 2 };
  enum Type : int32 { kText = 1, kBinary = 3, kDword = 4, kAnyType = -1 };
  // Longest name enumerate gives; names of subkeys collected by deleteKey.
  static constexpr int32 kMaxEnumName = 1024;
  static constexpr int32 kMaxSubkeyName = 128;

  FRegistry() = default;
  virtual ~FRegistry() = default;

  int32 readValue(int32 root, const FPath& path, void* buffer, int32 size,
                  int32 expectedType) const;
  int32 writeValue(int32 root, const FPath& path, const void* data, int32 size, int32 type) const;
  bool readString(int32 root, const FPath& path, FString& text) const;
  bool writeString(int32 root, const FPath& path, const char* text) const;
  bool readDword(int32 root, const FPath& path, uint32& number) const;
  bool writeDword(int32 root, const FPath& path, uint32 number) const;
  bool readInt(int32 root, const FPath& path, long& number) const;
  bool writeInt(int32 root, const FPath& path, long number) const;
  bool readFloat(int32 root, const FPath& path, double& number) const;
  bool writeFloat(int32 root, const FPath& path, double number) const;
  int32 readBinary(int32 root, const FPath& path, void* buffer, int32 size) const;
  int32 writeBinary2(int32 root, const FPath& path, const void* data, int32 size) const;
  bool deleteValue(int32 root, const FPath& path) const;
  bool deleteKey(int32 root, const FPath& path) const;
  int32 largestValueSize(int32 root, const FPath& path) const;
  int32 countEntries(int32 root, const FPath& keyPath, bool values) const;
  bool enumerate(FPath& outPath, int32 root, const FPath& keyPath, int32 index, bool values) const;
  bool isEmptyKey(int32 root, const FPath& keyPath) const;

  // Splits a path into key and value name (empty for a key's default value);
  // false for an empty key text.
  static bool splitPath(const FPath& path, FString& key, FString& valueName);
  // The full text of a key path, without trailing separators; false when empty.
  static bool keyText(const FPath& keyPath, FString& key);
  static bool isValidRoot(int32 root) { return root >= kLocalMachine && root <= kClassesRoot; }

private:
  // The platform's bodies. Keys and names arrive checked (valid root, non-empty key).
  static int32 platformRead(int32 root, const char* key, const char* name, void* buffer, int32 size,
                            int32 expectedType);
  static int32 platformWrite(int32 root, const char* key, const char* name, const void* data,
                             int32 size, int32 type);
  static bool platformDeleteValue(int32 root, const char* key, const char* name);
  // Deletes a key that has no subkeys; false otherwise.
  static bool platformDeleteKey(int32 root, const char* key);
  // Subkey and value counts and the largest value size; false when the key cannot be opened.
  static bool platformQueryKey(int32 root, const char* key, int32& subkeys, int32& values,
                               int32& largest);
  // The index-th subkey or value name, at most maxChars characters; false when there is none.
  static bool platformEnum(int32 root, const char* key, int32 index, bool values, int32 maxChars,
                           FString& name);

  bool deleteKeyTree(int32 root, const FString& key) const;
};

// The framework's one registry object.
extern FRegistry gRegistry;
