/*
 * Turns a root number and a path into checked key and value texts and passes them to the platform
 * functions, which do the actual registry work. The typed readers and writers all go through
 * readValue and writeValue; whole numbers of type long and floating numbers are stored as text
 * through readString and writeString. The object holds no state, so the calls need no set order.
 */
#include "FRegistry.h"
#include "FPath.h"
#include <cstdio>
#include <cstdlib>
#include <vector>

FRegistry gRegistry;

namespace {
// Turns "Software\App\" into "Software\App" when the separator is a backslash; a text made only of
// separators becomes empty, which the callers report as failure.
void stripTrailingSeparators(FString& text, char separator) {
  while (text.length() > 0 && text.text()[text.length() - 1] == separator)
    text.remove(text.length() - 1, 1);
}
} // namespace

bool FRegistry::keyText(const FPath& keyPath, FString& key) {
  keyPath.getFullPath(key);
  stripTrailingSeparators(key, keyPath.getSeparator());
  return !key.isEmpty();
}

// A file path "Software\App\Width" gives the key "Software\App" and the name "Width". A file path
// without a folder part leaves the key empty and fails.
bool FRegistry::splitPath(const FPath& path, FString& key, FString& valueName) {
  if (path.isFolder()) {
    valueName = "";
    return keyText(path, key);
  }
  key = path.folder();
  stripTrailingSeparators(key, path.getSeparator());
  valueName = path.name();
  return !key.isEmpty();
}

int32 FRegistry::readValue(int32 root, const FPath& path, void* buffer, int32 size,
                           int32 expectedType) const {
  FString key, name;
  // splitPath stands last because it also fills key and name, which the platform call needs.
  if (!isValidRoot(root) || !buffer || size <= 0 || !splitPath(path, key, name)) return 0;
  return platformRead(root, key.text(), name.text(), buffer, size, expectedType);
}

int32 FRegistry::writeValue(int32 root, const FPath& path, const void* data, int32 size,
                            int32 type) const {
  FString key, name;
  // Null data is accepted only together with size 0.
  if (!isValidRoot(root) || size < 0 || (!data && size > 0) || !splitPath(path, key, name))
    return 0;
  return platformWrite(root, key.text(), name.text(), data, size, type);
}

bool FRegistry::readString(int32 root, const FPath& path, FString& text) const {
  // This is the largest size among the values of the key, not the size of this one, so the buffer
  // may be bigger than needed.
  const int32 size = largestValueSize(root, path);
  if (size <= 0) return false;
  // One byte more than the value can hold, so that a text stored without its NUL still ends.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  const int32 got = readValue(root, path, buffer.data(), size, kText);
  if (got <= 0) return false;
  // When got equals size, this index is the extra byte allocated above.
  buffer[static_cast<size_t>(got)] = '\0';
  text = buffer.data();
  return true;
}

bool FRegistry::writeString(int32 root, const FPath& path, const char* text) const {
  const FString value(text ? text : "");
  // The terminating NUL is stored too, so "abc" takes 4 bytes and a null or empty text takes 1.
  // Success means that the full count was written.
  const int32 size = value.length() + 1;
  return writeValue(root, path, value.text(), size, kText) == size;
}

bool FRegistry::readDword(int32 root, const FPath& path, uint32& number) const {
  uint32 value = 0;
  // Any result other than four bytes is a failure and leaves number as it was.
  if (readValue(root, path, &value, 4, kDword) != 4) return false;
  number = value;
  return true;
}

bool FRegistry::writeDword(int32 root, const FPath& path, uint32 number) const {
  return writeValue(root, path, &number, 4, kDword) == 4;
}

bool FRegistry::readInt(int32 root, const FPath& path, long& number) const {
  FString text;
  if (!readString(root, path, text)) return false;
  long value = 0;
  // A text that does not start with a number leaves the caller's number unchanged, yet the result
  // is still true because the value was read.
  if (std::sscanf(text.text(), "%ld", &value) == 1) number = value;
  return true;
}

bool FRegistry::writeInt(int32 root, const FPath& path, long number) const {
  char text[128];
  std::snprintf(text, sizeof text, "%ld", number);
  return writeString(root, path, text);
}

bool FRegistry::readFloat(int32 root, const FPath& path, double& number) const {
  FString text;
  if (!readString(root, path, text)) return false;
  // atof gives 0 for a text that is no number, so unlike readInt this always replaces number once
  // the text was read.
  number = std::atof(text.text());
  return true;
}

bool FRegistry::writeFloat(int32 root, const FPath& path, double number) const {
  // "%f" of the largest doubles needs over 300 characters.
  char text[512];
  // "%f" keeps six decimals: 0.0000001 is stored as "0.000000" and reads back as 0.
  std::snprintf(text, sizeof text, "%f", number);
  return writeString(root, path, text);
}

int32 FRegistry::readBinary(int32 root, const FPath& path, void* buffer, int32 size) const {
  return readValue(root, path, buffer, size, kBinary);
}

int32 FRegistry::writeBinary2(int32 root, const FPath& path, const void* data, int32 size) const {
  return writeValue(root, path, data, size, kBinary);
}

bool FRegistry::deleteValue(int32 root, const FPath& path) const {
  FString key, name;
  if (!isValidRoot(root) || !splitPath(path, key, name)) return false;
  return platformDeleteValue(root, key.text(), name.text());
}

bool FRegistry::deleteKey(int32 root, const FPath& path) const {
  // A file path names a single value, so only a folder path reaches the recursive deletion.
  if (path.isFile()) return deleteValue(root, path);
  FString key;
  if (!isValidRoot(root) || !keyText(path, key)) return false;
  return deleteKeyTree(root, key);
}

// Tries the plain deletion first, which works for a key without subkeys; otherwise deletes the
// subkeys depth first and tries again.
bool FRegistry::deleteKeyTree(int32 root, const FString& key) const {
  if (platformDeleteKey(root, key.text())) return true;
  int32 subkeys = 0, values = 0, largest = 0;
  // Without subkeys the first attempt failed for some other reason, and recursion could not help.
  if (!platformQueryKey(root, key.text(), subkeys, values, largest) || subkeys == 0) return false;
  // The names are gathered before anything is deleted, since deleting while enumerating by index
  // would shift the remaining entries.
  std::vector<FString> children;
  for (int32 index = 0;; ++index) {
    FString name;
    if (!platformEnum(root, key.text(), index, false, kMaxSubkeyName, name)) break;
    children.push_back(name);
  }
  // Collecting stopped early: a name was too long or the key changed meanwhile.
  if (static_cast<int32>(children.size()) != subkeys) return false;
  bool ok = true;
  for (const FString& name : children) {
    FString child(key);
    child += "\\";
    child += name;
    // A failed child does not stop the loop, so the other subkeys are still deleted while the
    // result becomes false.
    if (!deleteKeyTree(root, child)) ok = false;
  }
  return platformDeleteKey(root, key.text()) && ok;
}

int32 FRegistry::largestValueSize(int32 root, const FPath& path) const {
  FString key, name;
  if (!isValidRoot(root) || !splitPath(path, key, name)) return 0;
  int32 subkeys = 0, values = 0, largest = 0;
  if (!platformQueryKey(root, key.text(), subkeys, values, largest)) return 0;
  return largest;
}

// The result 0 stands both for an empty key and for one that could not be queried.
int32 FRegistry::countEntries(int32 root, const FPath& keyPath, bool values) const {
  FString key;
  if (!isValidRoot(root) || !keyText(keyPath, key)) return 0;
  int32 subkeyCount = 0, valueCount = 0, largest = 0;
  if (!platformQueryKey(root, key.text(), subkeyCount, valueCount, largest)) return 0;
  return values ? valueCount : subkeyCount;
}

bool FRegistry::enumerate(FPath& outPath, int32 root, const FPath& keyPath, int32 index,
                          bool values) const {
  FString key, name;
  if (!isValidRoot(root) || index < 0 || !keyText(keyPath, key)) return false;
  // outPath is changed only after a name was found, so a caller counting index up from 0 keeps its
  // last path when the enumeration ends.
  if (!platformEnum(root, key.text(), index, values, kMaxEnumName, name)) return false;
  outPath.assign(keyPath);
  outPath.descend(name.text(), values ? FPath::kFile : FPath::kFolder);
  return true;
}

bool FRegistry::isEmptyKey(int32 root, const FPath& keyPath) const {
  FString key;
  if (!isValidRoot(root) || !keyText(keyPath, key)) return true;
  int32 subkeys = 0, values = 0, largest = 0;
  // A key that cannot be queried counts as empty.
  if (!platformQueryKey(root, key.text(), subkeys, values, largest)) return true;
  // One value is tolerated whatever its name, so a key holding just its default value still counts
  // as empty.
  return subkeys == 0 && values <= 1;
}
