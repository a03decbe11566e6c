// Native bodies of FRegistry. The system has no registry here, so the framework
// keeps its own store: "Registry.dat" in the user's data folder, holding every
// root's keys and values. Key and value names compare without case, as in a
// registry. Each call loads the store, and a changing call writes it whole to a
// temporary file that then replaces the store, so that a failed write leaves
// the old store intact. A store that does not read back (damaged or from
// elsewhere) makes every call fail rather than being overwritten.
#include "FNPath.h"
#include "FRegistry.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// load accepts only a file that starts with these four bytes and carries exactly this version, so
// a change to the layout that save writes needs a new version number.
constexpr char kMagic[4] = {'Q', 'X', 'R', 'G'};
constexpr uint32 kVersion = 1;
constexpr char kStoreName[] = "Registry.dat";

// The name keeps the spelling of the first write; later writes that match it without case replace
// only type and data.
struct Value {
  std::string name;
  uint32 type = 0;
  std::vector<unsigned char> data;
};
// The name is the full path from the root, such as "Soft\App", in the spelling first used. The
// folded id is not kept here or in the file; load works it out again.
struct Key {
  int32 root = 0;
  std::string name;
  std::vector<Value> values;
};
// Keyed by root number and the lower-case key name, so subkeys of a key sort together.
using Store = std::map<std::string, Key>;

// Held from load to save in each platform call, so that two threads cannot load the same store and
// one then overwrite the other's change.
std::mutex gStoreLock;

// Only the letters A to Z are folded, so other bytes, such as those of UTF-8 letters, compare
// exactly. Null gives the empty string.
std::string folded(const char* text) {
  std::string out(text ? text : "");
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Root 2 and "Soft\App" give "2:soft\app". The colon ends the number, so root 1 and root 12 cannot
// share a prefix.
std::string storeKey(int32 root, const char* name) {
  return std::to_string(root) + ":" + folded(name);
}

// Passes "A\B" but not "", "\A", "A\" or "A\\B". createKey and subkeysOf split at backslashes and
// rely on no part being empty. The key must not be null.
bool validKeyName(const char* key) {
  const size_t length = std::strlen(key);
  if (length == 0 || key[0] == '\\' || key[length - 1] == '\\') return false;
  return std::strstr(key, "\\\\") == nullptr;
}

bool storeFile(std::string& path, bool create) {
  FString folder;
  if (!FNPath::getLocationFolder(FNPath::kUserDataFolder, folder) || folder.isEmpty()) return false;
  std::string text(folder.text());
  if (create) {
    // Makes each folder on the way down: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the
    // empty part before the leading slash, and a folder that is there already counts as made.
    for (size_t i = 1; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '/') {
        const std::string part = text.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
      }
    }
  }
  if (text.back() != '/') text += '/';
  path = text + kStoreName;
  return true;
}

// Bounded reader over the loaded bytes: every count is checked against what is left.
class Reader {
public:
  // Only a reference is kept, and raw hands out pointers into the same bytes, so the vector must
  // outlive the reader and stay unchanged.
  explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  bool u32(uint32& value) {
    // pos_ never passes the size, so this subtraction cannot wrap, whereas pos_ plus a damaged
    // count might.
    if (bytes_.size() - pos_ < 4) return false;
    // Copied because the position need not be aligned; the byte order is the machine's, as in
    // put32.
    std::memcpy(&value, bytes_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  bool raw(size_t count, const unsigned char*& out) {
    if (bytes_.size() - pos_ < count) return false;
    out = bytes_.data() + pos_;
    pos_ += count;
    return true;
  }
  bool str(std::string& out) {
    uint32 length = 0;
    const unsigned char* data = nullptr;
    if (!u32(length) || !raw(length, data)) return false;
    out.assign(reinterpret_cast<const char*>(data), length);
    return true;
  }
  bool atEnd() const { return pos_ == bytes_.size(); }
  size_t left() const { return bytes_.size() - pos_; }

private:
  const std::vector<unsigned char>& bytes_;
  size_t pos_ = 0;
};

// After false the store may be partly filled, so callers must give up and never save it.
bool load(Store& store) {
  store.clear();
  std::string path;
  if (!storeFile(path, false)) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  // No file yet means an empty store, which is a success; any other failure to open must not look
  // empty, or the next save would replace real data.
  if (!file) return errno == ENOENT;
  std::vector<unsigned char> bytes;
  unsigned char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) return false;
  Reader reader(bytes);
  const unsigned char* magic = nullptr;
  uint32 version = 0, keyCount = 0;
  if (!reader.raw(4, magic) || std::memcmp(magic, kMagic, 4) != 0 || !reader.u32(version) ||
      version != kVersion || !reader.u32(keyCount))
    return false;
  // keyCount needs no check beforehand: each key reads at least 12 bytes, so a count that is too
  // large fails when the bytes run out.
  for (uint32 k = 0; k < keyCount; ++k) {
    Key key;
    uint32 root = 0, valueCount = 0;
    if (!reader.u32(root) || !reader.str(key.name) || !reader.u32(valueCount)) return false;
    // Each value takes at least 12 bytes: a count the rest of the file cannot hold is damage.
    if (valueCount > reader.left() / 12) return false;
    key.root = static_cast<int32>(root);
    for (uint32 v = 0; v < valueCount; ++v) {
      Value value;
      uint32 size = 0;
      const unsigned char* data = nullptr;
      if (!reader.str(value.name) || !reader.u32(value.type) || !reader.u32(size) ||
          !reader.raw(size, data))
        return false;
      value.data.assign(data, data + size);
      key.values.push_back(std::move(value));
    }
    const std::string id = storeKey(key.root, key.name.c_str());
    // Should two keys in the file fold to the same id, the later one wins.
    store[id] = std::move(key);
  }
  // Bytes left after the last key count as damage too.
  return reader.atEnd();
}

void put32(std::vector<unsigned char>& out, uint32 value) {
  unsigned char bytes[4];
  std::memcpy(bytes, &value, 4);
  out.insert(out.end(), bytes, bytes + 4);
}
void putStr(std::vector<unsigned char>& out, const std::string& text) {
  put32(out, static_cast<uint32>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Writes what load reads, in the same order: magic, version, key count, then for each key its
// root, name, value count and values. Strings and data follow their 32-bit length.
bool save(const Store& store) {
  std::string path;
  if (!storeFile(path, true)) return false;
  std::vector<unsigned char> bytes(kMagic, kMagic + 4);
  put32(bytes, kVersion);
  put32(bytes, static_cast<uint32>(store.size()));
  for (const auto& entry : store) {
    const Key& key = entry.second;
    put32(bytes, static_cast<uint32>(key.root));
    putStr(bytes, key.name);
    put32(bytes, static_cast<uint32>(key.values.size()));
    for (const Value& value : key.values) {
      putStr(bytes, value.name);
      put32(bytes, value.type);
      put32(bytes, static_cast<uint32>(value.data.size()));
      bytes.insert(bytes.end(), value.data.begin(), value.data.end());
    }
  }
  // The temporary file lies beside the store so that the rename stays within one file system.
  const std::string temp = path + ".tmp";
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Each call stands before "&& ok" so that it runs even after an earlier failure; otherwise the
  // file could stay open. Flush and fsync come before the rename, so the new contents are written
  // out before they take the store's name.
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

Key* findKey(Store& store, int32 root, const char* key) {
  auto it = store.find(storeKey(root, key));
  return it == store.end() ? nullptr : &it->second;
}

// The pointer goes into the key's vector and is invalid once a value is added or erased.
Value* findValue(Key& key, const char* name) {
  const std::string wanted = folded(name);
  for (Value& value : key.values)
    if (folded(value.name.c_str()) == wanted) return &value;
  return nullptr;
}

// The direct subkeys of a key, in name order.
std::vector<const Key*> subkeysOf(const Store& store, int32 root, const char* key) {
  std::vector<const Key*> out;
  // For "2:soft" the prefix is "2:soft\": "2:soft\app" is taken, "2:soft\app\x" is skipped for its
  // further backslash, and "2:software" does not match. Matching ids are neighbours in the map, so
  // the first mismatch ends the search.
  const std::string prefix = storeKey(root, key) + "\\";
  for (auto it = store.lower_bound(prefix); it != store.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    if (it->first.find('\\', prefix.size()) == std::string::npos) out.push_back(&it->second);
  }
  return out;
}

// Makes the key and every missing key above it.
Key& createKey(Store& store, int32 root, const char* key) {
  // "A\B\C" makes "A", "A\B" and "A\B\C" in turn; the last step is the key itself.
  const std::string text(key);
  Key* made = nullptr;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\\') {
      const std::string part = text.substr(0, i);
      Key& entry = store[storeKey(root, part.c_str())];
      // An empty name marks an entry the map has just made, so an existing key keeps its first
      // spelling.
      if (entry.name.empty()) {
        entry.root = root;
        entry.name = part;
      }
      made = &entry;
    }
  }
  return *made;
}
} // namespace

// Gives the size copied, or 0 on failure and also for an empty value. A value larger than the
// buffer is refused, not cut.
int32 FRegistry::platformRead(int32 root, const char* key, const char* name, void* buffer,
                              int32 size, int32 expectedType) {
  std::lock_guard<std::mutex> guard(gStoreLock);
  Store store;
  if (!validKeyName(key) || !load(store)) return 0;
  Key* entry = findKey(store, root, key);
  Value* value = entry ? findValue(*entry, name) : nullptr;
  if (!value || value->data.size() > static_cast<size_t>(size)) return 0;
  if (expectedType != kAnyType && static_cast<uint32>(expectedType) != value->type) return 0;
  if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
  return static_cast<int32>(value->data.size());
}

int32 FRegistry::platformWrite(int32 root, const char* key, const char* name, const void* data,
                               int32 size, int32 type) {
  std::lock_guard<std::mutex> guard(gStoreLock);
  Store store;
  if (!validKeyName(key) || !load(store)) return 0;
  Key& entry = createKey(store, root, key);
  Value* value = findValue(entry, name);
  if (!value) {
    // The pointer is taken after the insertion, which may move the vector's elements.
    entry.values.push_back(Value());
    value = &entry.values.back();
    value->name = name;
  }
  value->type = static_cast<uint32>(type);
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  value->data.assign(bytes, bytes + size);
  return save(store) ? size : 0;
}

bool FRegistry::platformDeleteValue(int32 root, const char* key, const char* name) {
  std::lock_guard<std::mutex> guard(gStoreLock);
  Store store;
  if (!validKeyName(key) || !load(store)) return false;
  Key* entry = findKey(store, root, key);
  Value* value = entry ? findValue(*entry, name) : nullptr;
  if (!value) return false;
  // Later values move down one index, which platformEnum callers see; the key stays even without
  // values.
  entry->values.erase(entry->values.begin() + (value - entry->values.data()));
  return save(store);
}

// A key with subkeys is refused, so no subkey loses its parent.
bool FRegistry::platformDeleteKey(int32 root, const char* key) {
  std::lock_guard<std::mutex> guard(gStoreLock);
  Store store;
  if (!validKeyName(key) || !load(store)) return false;
  if (!findKey(store, root, key) || !subkeysOf(store, root, key).empty()) return false;
  store.erase(storeKey(root, key));
  return save(store);
}

bool FRegistry::platformQueryKey(int32 root, const char* key, int32& subkeys, int32& values,
                                 int32& largest) {
  std::lock_guard<std::mutex> guard(gStoreLock);
  Store store;
  if (!validKeyName(key) || !load(store)) return false;
  Key* entry = findKey(store, root, key);
  if (!entry) return false;
  subkeys = static_cast<int32>(subkeysOf(store, root, key).size());
  values = static_cast<int32>(entry->values.size());
  largest = 0;
  for (const Value& value : entry->values)
    largest = std::max(largest, static_cast<int32>(value.data.size()));
  return true;
}

// The index counts values in the order they were added, or direct subkeys in folded name order,
// and must not be negative. Each call loads afresh, so a change between calls can shift it.
bool FRegistry::platformEnum(int32 root, const char* key, int32 index, bool values, int32 maxChars,
                             FString& name) {
  std::lock_guard<std::mutex> guard(gStoreLock);
  Store store;
  if (!validKeyName(key) || !load(store)) return false;
  Key* entry = findKey(store, root, key);
  if (!entry) return false;
  std::string found;
  if (values) {
    if (index >= static_cast<int32>(entry->values.size())) return false;
    found = entry->values[static_cast<size_t>(index)].name;
  } else {
    const std::vector<const Key*> children = subkeysOf(store, root, key);
    if (index >= static_cast<int32>(children.size())) return false;
    const std::string& full = children[static_cast<size_t>(index)]->name;
    // "Soft\App" gives "App".
    found = full.substr(full.rfind('\\') + 1);
  }
  if (static_cast<int32>(found.size()) > maxChars) return false;
  name = found.c_str();
  return true;
}
