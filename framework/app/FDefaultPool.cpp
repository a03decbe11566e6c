/*
 * Keeps a program's settings as named, versioned groups of values and stores them in an XML file
 * with a previous copy beside it. At start, load reads a file or importRegistry the registry, then
 * finishLoad gives the registered savers their state and runs the load hooks; save works only
 * after that. Saving runs the save hooks, collects groups and saver states into one attribute set
 * and swaps the new file in. Components reach the same groups through the nested interface, and
 * nearly every access goes through findDefaults. After close the pool refuses all of this until
 * reset.
 */
#include "FDefaultPool.h"
#include "FAttributeList.h"
#include "FAttributeValue.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FInitializer.h"
#include "FNFileSystem.h"
#include "FStringIDAttribute.h"
#include "FFileStream.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FNewArchive.h"
#include "FRegistry.h"
#include "FSafeFile.h"
#include "FXmlArchive.h"
#include "UController.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>

namespace {
CmObject* newDefaults() { return new (std::nothrow) FDefaults; }
// The class makes no instances by name; the one pool comes from get().
CmObject* newPool() { return nullptr; }

// The list is a local static, so hooks can be added while other static objects are still being
// constructed, in whatever order that happens.
std::vector<FDefaultPool::Hook>& loadHooks() {
  static std::vector<FDefaultPool::Hook> hooks;
  return hooks;
}
std::vector<FDefaultPool::Hook>& saveHooks() {
  static std::vector<FDefaultPool::Hook> hooks;
  return hooks;
}

// Folds only the letters A to Z, so "Audio" and "audio" compare equal. Other bytes compare as
// unsigned values, which puts everything beyond ASCII after the letters. Reaching the end of both
// texts gives 0.
int compareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : static_cast<unsigned char>(*a);
    const int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : static_cast<unsigned char>(*b);
    if (ca != cb || !ca) return ca - cb;
  }
}

// A file counts as existing only when it can be opened for reading.
bool fileExists(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

} // namespace

const FUID IID_IDefaultPool(0x14960B00, 0xA15411D5, 0xBECC00A0, 0xC9A636BC);
const FUID IID_IDefaultPool2(0x6A534E7E, 0xFB5C424C, 0x8FA86035, 0x6CAA9C13);

namespace {
// Components reach the store by either id; the factory hands out the pool's table (no
// reference: the pool is never released).
FUnknown* hostDefaultPool() { return FDefaultPool::get().getInterface(); }
void registerDefaultPoolHostClasses() {
  FHostClasses::registerHostClass(IID_IDefaultPool, &hostDefaultPool);
  FHostClasses::registerHostClass(IID_IDefaultPool2, &hostDefaultPool);
}
// Its constructor receives the function during static initialisation, before the program's main
// code asks for either id.
FHostClassInit gDefaultPoolHostClasses(&registerDefaultPoolHostClasses);
} // namespace

CM_DEFINE_CLASS(FDefaults, CmObject, newDefaults, 0)
CM_DEFINE_CLASS(FDefaultPool, CmObject, newPool, 0)

// Groups -------------------------------------------------------------------------------

FDefaults::FDefaults(const char* name, int32 version)
    : name_(name ? name : ""), version_(version) {}

FDefaults::FDefaults(const FDefaults& other)
    : CmObject(other), name_(other.name_), version_(other.version_), values_(other.values_) {}

// Answers false both when the name already has a value, which then stays, and when setting fails.
bool FDefaults::setIntIfAbsent(const char* name, int32 value) {
  return !values_.contains(name) && setInt(name, value);
}

bool FDefaults::setInt64IfAbsent(const char* name, int64 value) {
  return !values_.contains(name) && setInt64(name, value);
}

bool FDefaults::setFloatIfAbsent(const char* name, double value) {
  return !values_.contains(name) && setFloat(name, value);
}

bool FDefaults::setStringIfAbsent(const char* name, const char* text) {
  return !values_.contains(name) && setString(name, text);
}

int32 FDefaults::getInt(const char* name) const {
  int32 v = 0;
  values_.getInt(name, v);
  return v;
}

double FDefaults::getFloat(const char* name) const {
  double v = 0;
  values_.getDouble(name, v);
  return v;
}

const char* FDefaults::getString(const char* name) const { return values_.getCString(name); }

// Takes over the caller's reference to the object. A null object removes the name and counts as
// success, even if there was nothing to remove.
bool FDefaults::setObject(const char* name, CmObject* object) {
  if (!object) {
    values_.remove(name);
    return true;
  }
  return values_.setObject(name, object, true);
}

CmObject* FDefaults::getObject(const char* name, const char* className) const {
  // The group keeps the object (or the placeholder that made it); the caller gets none.
  CmObject* object = values_.getObject(name, className);
  if (object) object->dropReference();
  return object;
}

bool FDefaults::setInterface(const char* name, FUnknown* unknown) {
  if (!unknown) {
    values_.remove(name);
    return true;
  }
  // The marker keeps the value out of the file: storeAttributes leaves out whatever carries it.
  return values_.getList().setUnknown(name, unknown, 0, FAttributeValue::kMarkerA);
}

FUnknown* FDefaults::getUnknown(const char* name) const {
  const FStringIDAttribute* cell = values_.getList().find(name);
  if (!cell) return nullptr;
  if (cell->isKind(FAttributeValue::kUnknown)) return cell->getUnknown();
  if (cell->isKind(FAttributeValue::kObject)) return cell->getObject();
  return nullptr;
}

// The version is written only when it is not 0, and "Values" only when something is left to save,
// so a group holding nothing but interfaces stores just its name and version.
bool FDefaults::storeAttributes(FAttributes& a) const {
  a.setFString("Group", name_);
  if (version_ != 0) a.setInt("Version", version_);
  if (isEmpty()) return true;
  // Unwanted values are removed from this copy while the loop walks the original list, so the
  // indexes stay valid and the group keeps its values.
  auto* values = new (std::nothrow) FAttributes(values_);
  if (!values) return false;
  // Values marked not saved and outside interfaces stay out of the file.
  const FAttributeList& list = values_.getList();
  for (int32 i = 0; i < list.count(); ++i) {
    const FStringIDAttribute* cell = list.at(i);
    if (cell &&
        ((cell->getFlags() & FAttributeValue::kMarkerA) ||
         cell->isKind(FAttributeValue::kUnknown) || cell->isKind(FAttributeValue::kPointer)))
      values->remove(cell->getNameText());
  }
  if (values->countEntries() > 0)
    a.setObject("Values", values, true);
  else
    values->dropReference();
  return true;
}

bool FDefaults::loadAttributes(FAttributes& a) {
  a.getString("Group", name_);
  a.getInt("Version", version_);
  // The old values go even when the set brings no "Values", so loading replaces and does not
  // merge.
  values_.removeAll();
  if (FAttributes* v = a.getAttributes("Values")) {
    FAttributes copy(*v);
    values_.loadAttributes(copy);
  }
  a.remove("Values");
  return true;
}

// The pool ---------------------------------------------------------------------------

tresult FDefaultPool::queryInterface(const TUID iid, void** obj) {
  if (obj && (IID_IDefaultPool.equals(iid) || IID_IDefaultPool2.equals(iid))) {
    *obj = static_cast<IDefaultPool2*>(&interface_);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

// This and the other calls of the interface use version 0 and create a missing group, the getters
// included. A group of the same name held under another version is dropped by that lookup, so
// settings reached this way belong in version 0.
bool FDefaultPool::Interface::setInt(const char* group, const char* name, int32 value) {
  FDefaults* g = owner_.findDefaults(group, 0, true);
  return g && g->setInt(name, value);
}

bool FDefaultPool::Interface::getInt(const char* group, const char* name, int32* out) {
  FDefaults* g = owner_.findDefaults(group, 0, true);
  return g && out && g->getInt(name, *out);
}

bool FDefaultPool::Interface::setFloat(const char* group, const char* name, double value) {
  FDefaults* g = owner_.findDefaults(group, 0, true);
  return g && g->setFloat(name, value);
}

bool FDefaultPool::Interface::getFloat(const char* group, const char* name, double* out) {
  FDefaults* g = owner_.findDefaults(group, 0, true);
  return g && out && g->getFloat(name, *out);
}

bool FDefaultPool::Interface::setString(const char* group, const char* name, const char* text) {
  FDefaults* g = owner_.findDefaults(group, 0, true);
  return g && g->setString(name, text);
}

const char* FDefaultPool::Interface::getString(const char* group, const char* name) {
  FDefaults* g = owner_.findDefaults(group, 0, true);
  return g ? g->getString(name) : nullptr;
}

bool FDefaultPool::Interface::setObject(const char* group, const char* name, FUnknown* object) {
  FDefaults* g = owner_.findDefaults(group, 0, true);
  if (!g) return false;
  if (CmObject* framework = CmObjectFromUnknown(object, "CmObject")) {
    // The group takes over one reference, so one is added here and the component keeps its own.
    framework->addReference();
    return g->setObject(name, framework);
  }
  g->setInterface(name, object);
  return false;
}

FUnknown* FDefaultPool::Interface::getObject(const char* group, const char* name) {
  FDefaults* g = owner_.findDefaults(group, 0, true);
  return g ? g->getUnknown(name) : nullptr;
}

// Never destroyed: a program that ends without closing the pool (no terminators run) keeps
// its groups reachable; a pool destroyed at exit would drop them unreleased.
FDefaultPool& FDefaultPool::get() {
  static FDefaultPool* pool = new FDefaultPool;
  return *pool;
}

// Names match with case, and the version must match too. A group found under another version is
// dropped with all its values, even when create is false: asking for version 2 while version 1 is
// held leaves no group, or a new empty one. Callers must therefore agree on a group's version. The
// pool keeps the reference, so the pointer is good only until the group is dropped.
FDefaults* FDefaultPool::findDefaults(const char* name, int32 version, bool create) {
  if (closed_ || !name || !*name) return nullptr;
  for (size_t i = 0; i < groups_.size(); ++i) {
    FDefaults* g = groups_[i];
    if (std::strcmp(g->getName().text(), name) != 0) continue;
    if (g->getVersion() == version) return g;
    groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(i));
    g->dropReference();
    break;
  }
  if (!create) return nullptr;
  FDefaults* g = new (std::nothrow) FDefaults(name, version);
  if (!g) return nullptr;
  // Inserts in alphabetical order without regard to case; with "Audio" and "Mixer" held, "editor"
  // goes between them. Names that differ only in case keep their order of arrival.
  auto at = groups_.begin();
  while (at != groups_.end() && compareNoCase((*at)->getName().text(), name) <= 0) ++at;
  groups_.insert(at, g);
  return g;
}

void FDefaultPool::removeDefaults(const char* name, int32 version) {
  for (auto it = groups_.begin(); it != groups_.end(); ++it)
    if (std::strcmp((*it)->getName().text(), name ? name : "") == 0 &&
        (*it)->getVersion() == version) {
      (*it)->dropReference();
      groups_.erase(it);
      // Leaves at once, because erasing has made the iterator invalid.
      return;
    }
}

// The caller gives up its reference in every case: the group takes it, or it is dropped here when
// there is no group.
bool FDefaultPool::setObject(const char* group, const char* name, CmObject* object, int32 version) {
  FDefaults* g = findDefaults(group, version, true);
  if (!g) {
    if (object) object->dropReference();
    return false;
  }
  return g->setObject(name, object);
}

CmObject* FDefaultPool::getObject(const char* group, const char* name, const char* className,
                                  int32 version) {
  FDefaults* g = findDefaults(group, version, true);
  return g ? g->getObject(name, className) : nullptr;
}

// The plain number calls from here on use version 0, as the interface does, and the getters create
// the group too.
bool FDefaultPool::setInt(const char* group, const char* name, int32 value) {
  FDefaults* g = findDefaults(group, 0, true);
  return g && g->setInt(name, value);
}

bool FDefaultPool::getInt(const char* group, const char* name, int32& out) {
  FDefaults* g = findDefaults(group, 0, true);
  return g && g->getInt(name, out);
}

bool FDefaultPool::setInt64(const char* group, const char* name, int64 value) {
  FDefaults* g = findDefaults(group, 0, true);
  return g && g->setInt64(name, value);
}

bool FDefaultPool::getInt64(const char* group, const char* name, int64& out) {
  FDefaults* g = findDefaults(group, 0, true);
  return g && g->getInt64(name, out);
}

bool FDefaultPool::setFloat(const char* group, const char* name, double value) {
  FDefaults* g = findDefaults(group, 0, true);
  return g && g->setFloat(name, value);
}

bool FDefaultPool::getFloat(const char* group, const char* name, double& out) {
  FDefaults* g = findDefaults(group, 0, true);
  return g && g->getFloat(name, out);
}

// Builds the full name from folder and suffix: the folder "/data" and "_old" give
// "/data/Defaults_old.xml". An explicitly set folder takes precedence over the user's data folder,
// and either kind of slash at its end prevents a second one.
FString FDefaultPool::getPath(const char* suffix) const {
  FString folder = folder_;
  if (folder.isEmpty()) FNPath::getLocationFolder(FNPath::kUserDataFolder, folder);
  std::string path = folder.text();
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += "Defaults";
  path += suffix;
  path += ".xml";
  return FString(path.c_str());
}

// The present groups are replaced only after the file has been parsed; a file that cannot be read
// leaves them alone.
bool FDefaultPool::readFile(const FString& path) {
  FAttributes set;
  return FXmlArchive::readAttributesFile(path.text(), "Defaults", set) && loadAttributes(set);
}

// Tries the main file, then the "_old" copy, then the shipped file. Groups are cleared between
// attempts, so nothing from a half-read file mixes with the next one. Savers and hooks are not
// served here but in finishLoad.
bool FDefaultPool::load() {
  if (closed_) return false;
  fromOld_ = false;
  mainUnreadable_ = false;
  if (readFile(getPath(""))) return true;
  // Remembers a main file that is there but could not be read, so that save does not put it over
  // the good "_old" copy.
  mainUnreadable_ = fileExists(getPath("").text());
  clearGroups();
  if (readFile(getPath("_old"))) {
    fromOld_ = true;
    return true;
  }
  clearGroups();
  // Settings shipped beside the program apply when the user has none of their own.
  if (folder_.isEmpty()) {
    FString program;
    if (FNPath::getLocationFolder(FNPath::kProgramFolder, program) && !program.isEmpty()) {
      std::string path = program.text();
      if (path.back() != '/' && path.back() != '\\') path += '/';
      path += "Defaults.xml";
      if (readFile(FString(path.c_str()))) return true;
      clearGroups();
    }
  }
  return false;
}

void FDefaultPool::clearGroups() {
  for (FDefaults* g : groups_) g->dropReference();
  groups_.clear();
}

void FDefaultPool::clearAutoSavers() {
  for (CmObject* o : autoSavers_) o->dropReference();
  autoSavers_.clear();
  if (pendingAutoSaverState_) pendingAutoSaverState_->dropReference();
  pendingAutoSaverState_ = nullptr;
}

// Holds each object once, with a reference of its own, until clearAutoSavers.
void FDefaultPool::addAutoSaver(CmObject* object) {
  if (!object || closed_) return;
  for (CmObject* saver : autoSavers_)
    if (saver == object) return;
  object->addReference();
  autoSavers_.push_back(object);
}

// The order counts: registry state first, then the state from the file, which thus has the last
// word, then the hooks, which can rely on both. loaded_ is set at the end, and until then save
// refuses, so defaults not yet loaded cannot overwrite the user's file.
bool FDefaultPool::finishLoad() {
  if (registrySet_ >= 0) loadAutoSaversFromRegistry();
  if (FAttributes* pending = pendingAutoSaverState_) {
    // The member is cleared before the savers run and the local keeps the reference, so a saver
    // that causes the pending state to be cleared does not end it during the loop.
    pendingAutoSaverState_ = nullptr;
    for (CmObject* saver : autoSavers_) {
      FAttributes* state = pending->getAttributes(saver->getClassName());
      if (!state) continue;
      FAttributes copy(*state);
      saver->loadAttributes(copy);
    }
    pending->dropReference();
  }
  for (Hook h : loadHooks()) h();
  loaded_ = true;
  return true;
}

// Hooks run before the set is built, so what they write is saved in the same pass. The bytes go to
// a "_new" file first, and the main file is not touched until that one is complete.
bool FDefaultPool::save(bool runHooks) {
  if (!loaded_ || closed_) return false;
  if (runHooks)
    for (Hook h : saveHooks()) h();
  FAttributes set;
  storeAttributes(set);
  FMemoryStream stream;
  {
    // The inner block ends the archive before the stream's bytes are taken.
    FXmlArchive archive(&stream, true);
    if (!archive.writeAttributes("Defaults", set)) return false;
  }
  const FString main = getPath(""), old = getPath("_old"), temp = getPath("_new");
  // The per-user data folder is made when missing.
  if (folder_.isEmpty())
    FNPath folder(nullptr, FNPath::kUserDataFolder, FPath::kFolder, nullptr, true);
  if (!FSafeFile::writeWhole(temp.text(), stream.getData(), static_cast<size_t>(stream.getSize())))
    return false;
  // The previous file becomes the "_old" copy, unless it could not be read (then the
  // copy the settings came from stays).
  if (fileExists(main.text()) && !(mainUnreadable_ && fileExists(old.text()))) {
    if (!FSafeFile::replace(main.text(), old.text())) {
      std::remove(temp.text());
      return false;
    }
  }
  // If this fails after the previous file was moved aside, the earlier settings are still under
  // "_old", the second place load looks.
  if (!FSafeFile::replace(temp.text(), main.text())) {
    std::remove(temp.text());
    return false;
  }
  mainUnreadable_ = false;
  return true;
}

// With closed_ set, findDefaults answers null, so the setters and getters fail quietly, and load,
// save, addAutoSaver and importRegistry do nothing either.
void FDefaultPool::close() {
  clearGroups();
  clearAutoSavers();
  closed_ = true;
}

// Makes a closed pool usable again, with no groups, savers or folder. The hooks stay, since their
// lists are not part of the pool.
void FDefaultPool::reset() {
  clearGroups();
  clearAutoSavers();
  loaded_ = closed_ = fromOld_ = mainUnreadable_ = false;
  registrySet_ = -1;
  folder_ = "";
}

// The registry form of older builds ----------------------------------------------------

namespace {
constexpr int32 kMaxRegistryName = 128;
// Groups nest as subkeys; deeper keys than any store wrote are not followed.
constexpr int32 kMaxRegistryDepth = 32;

// Set 0 has the plain key ending in "Defaults"; set 2 ends in "Defaults(2)".
std::string registrySetKey(int32 set) {
  std::string key = "Software\\";
  key += UController::getCompanyName().text();
  key += "\\";
  key += UController::getAppKeyName().text();
  key += "\\Defaults";
  if (set > 0) key += "(" + std::to_string(set) + ")";
  return key;
}

// Only the leading number counts, so "12 x" reads as 12; text without one fails.
bool readNumber(const FPath& path, long& number) {
  FString text;
  return gRegistry.readString(FRegistry::kCurrentUser, path, text) &&
         std::sscanf(text.text(), "%ld", &number) == 1;
}

// A binary value's bytes, or none when it is not binary.
std::vector<char> readBinaryValue(const FPath& value) {
  // The size is asked for first to make the buffer, which is then cut to the bytes really read. An
  // empty result lets importRegistryKey go on to try the value as text.
  const int32 size = gRegistry.largestValueSize(FRegistry::kCurrentUser, value);
  std::vector<char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (bytes.empty()) return bytes;
  const int32 got =
      gRegistry.readValue(FRegistry::kCurrentUser, value, bytes.data(), size, FRegistry::kBinary);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

// A tagged record: a counted label, a 32-bit type, then the value. Only an object (type 1)
// is taken; the caller gets its reference.
CmObject* decodeRecord(std::vector<char>& bytes) {
  FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
  FNewArchive archive(&stream, false);
  // The label is not used, but it has to be read to bring the stream to the type behind it.
  char* label = stream.readCountedString();
  if (!label) return nullptr;
  std::free(label);
  int32 type = -1;
  if (!stream.readInt32(type) || type != 1) return nullptr;
  return archive.readObject("CmObject", true);
}
} // namespace

// The key must carry its own set number: with set 2 its text has to read 2, or nothing is
// imported. The answer then tells whether an earlier import succeeded. "AutoSavers" is skipped,
// because finishLoad reads it once the savers are known.
bool FDefaultPool::importRegistry(int32 set) {
  if (closed_ || set < 0) return registrySet_ >= 0;
  const std::string key = registrySetKey(set);
  const FPath keyPath(key.c_str(), FPath::kFolder);
  long number = -1;
  if (!readNumber(keyPath, number) || number != set) return registrySet_ >= 0;
  registrySet_ = set;
  FPath sub;
  for (int32 i = 0; gRegistry.enumerate(sub, FRegistry::kCurrentUser, keyPath, i, false); ++i) {
    const FString& name = sub.name();
    if (name.isEmpty() || name.length() >= kMaxRegistryName || name.isEqual(FString("AutoSavers")))
      continue;
    importRegistryKey(key + "\\", name.text(), 0);
  }
  return registrySet_ >= 0;
}

// Turns one key into one group and then visits its subkeys. Names grow with the path, so a subkey
// "Colours" of "Mixer" becomes a group of its own called "Mixer\Colours". Depth starts at 0, so
// the limit of 32 allows 33 levels.
void FDefaultPool::importRegistryKey(const std::string& base, const std::string& groupName,
                                     int32 depth) {
  if (depth > kMaxRegistryDepth) return;
  const std::string key = base + groupName;
  const FPath keyPath(key.c_str(), FPath::kFolder);
  long version = 0;
  // A key without a number is taken as version 0.
  if (!readNumber(keyPath, version)) version = 0;
  FDefaults* group = nullptr;
  FPath value;
  for (int32 i = 0; gRegistry.enumerate(value, FRegistry::kCurrentUser, keyPath, i, true); ++i) {
    const FString& name = value.name();
    if (name.isEmpty() || name.length() >= kMaxRegistryName) continue;
    std::vector<char> bytes = readBinaryValue(value);
    CmObject* object = bytes.empty() ? nullptr : decodeRecord(bytes);
    FString text;
    const bool isText = bytes.empty() && gRegistry.readString(FRegistry::kCurrentUser, value, text);
    // Binary data that gives no object is skipped and not tried as text.
    if (!object && !isText) continue;
    // The group is looked up only at the first usable value, so a key holding nothing but subkeys
    // makes no empty group.
    if (!group) group = findDefaults(groupName.c_str(), static_cast<int32>(version), true);
    if (!group) {
      // The decoded object comes with a reference that no group has taken, so it is dropped here.
      if (object) object->dropReference();
      return;
    }
    if (object)
      group->setObject(name.text(), object);
    else
      group->setString(name.text(), text.text());
  }
  FPath sub;
  for (int32 i = 0; gRegistry.enumerate(sub, FRegistry::kCurrentUser, keyPath, i, false); ++i) {
    const FString& name = sub.name();
    if (name.isEmpty() || name.length() >= kMaxRegistryName) continue;
    // base stays the same while the group name gets longer, so the two joined always give the full
    // key.
    importRegistryKey(base, groupName + "\\" + name.text(), depth + 1);
  }
}

// Each saver's state lies under its class name as binary data and is read straight into the saver.
// A saver without such a value keeps the state it has.
void FDefaultPool::loadAutoSaversFromRegistry() {
  const std::string key = registrySetKey(registrySet_) + "\\AutoSavers\\";
  for (CmObject* saver : autoSavers_) {
    const FPath value(saver->getClassName(), key.c_str(), FPath::kFile);
    std::vector<char> bytes = readBinaryValue(value);
    if (bytes.empty()) continue;
    FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
    FNewArchive archive(&stream, false);
    saver->readFrom(archive);
  }
}

// Hooks run in the order they were added, and one added twice runs twice.
void FDefaultPool::addLoadHook(Hook hook) { loadHooks().push_back(hook); }
void FDefaultPool::addSaveHook(Hook hook) { saveHooks().push_back(hook); }

// Empty groups are left out, so a group made by a mere lookup does not reach the file. Running out
// of memory for saver states still answers true, so that at least the groups are saved.
bool FDefaultPool::storeAttributes(FAttributes& a) const {
  for (FDefaults* g : groups_)
    if (!g->isEmpty()) a.appendObject("Entries", *g);
  if (autoSavers_.empty()) return true;
  auto* states = new (std::nothrow) FAttributes;
  if (!states) return true;
  // States are filed by class name, the key finishLoad looks them up with, so each saver should be
  // of a class of its own.
  for (CmObject* saver : autoSavers_) {
    auto* state = new (std::nothrow) FAttributes;
    if (!state) continue;
    if (saver->storeAttributes(*state))
      states->setObject(saver->getClassName(), state, true);
    else
      state->dropReference();
  }
  a.setObject("AutoSavers", states, true);
  return true;
}

bool FDefaultPool::loadAttributes(FAttributes& a) {
  clearGroups();
  if (pendingAutoSaverState_) pendingAutoSaverState_->dropReference();
  // The set belongs to the caller and ends with readFile, so the saver states need a reference to
  // last until finishLoad.
  pendingAutoSaverState_ = a.getAttributes("AutoSavers");
  if (pendingAutoSaverState_) pendingAutoSaverState_->addReference();
  for (;;) {
    FDefaults* g = new (std::nothrow) FDefaults;
    if (!g) return false;
    // Takes one entry per round until none is left; the group made for the last, failing attempt
    // is dropped again.
    if (!a.takeObject("Entries", *g)) {
      g->dropReference();
      break;
    }
    // Appended in the order of the file, not sorted in as findDefaults does for new groups.
    groups_.push_back(g);
  }
  return true;
}

namespace {
constexpr const char* kDefaultPathsGroup = "Default Paths";

// When no path is stored, the folder stays as it is.
void loadDefaultFolder() {
  if (FNPath* folder = FNFileSystem::global().getDefaultFolder())
    folder->setFromDefaultPath(FNFileSystem::kDefaultFolderKey);
}

void saveDefaultFolder() {
  if (FNPath* folder = FNFileSystem::global().getDefaultFolder())
    folder->storeAsDefaultPath(FNFileSystem::kDefaultFolderKey);
}

// The file system's default folder follows the defaults; its hooks come after every
// hook registered statically.
bool addDefaultFolderHooks() {
  FDefaultPool::addLoadHook(&loadDefaultFolder);
  FDefaultPool::addSaveHook(&saveDefaultFolder);
  return true;
}

FInitializer gFileSystemInitializer(&addDefaultFolderHooks, "FNFileSystem", nullptr);
} // namespace

// Creates the group if needed, and stores nothing when the full path cannot be built.
void FNPath::storeAsDefaultPath(const char* key) const {
  if (!key || !key[0]) return;
  FDefaults* group = FDefaultPool::get().findDefaults(kDefaultPathsGroup, 0, true);
  if (!group) return;
  FString text;
  if (!getFullPath(text)) return;
  group->setString(key, text.text());
}

// Looks the group up without creating it, so merely asking adds nothing to the settings. On false
// the path is unchanged.
bool FNPath::setFromDefaultPath(const char* key) {
  if (!key || !key[0]) return false;
  FDefaults* group = FDefaultPool::get().findDefaults(kDefaultPathsGroup, 0, false);
  const char* text = group ? group->getString(key) : nullptr;
  if (!text) return false;
  // The text is parsed into a separate path, and only its name, folder and file type are then
  // taken over.
  FNPath stored(FPath::kFile);
  stored.setNativePath(text);
  nameRef() = stored.nameRef();
  folderRef() = stored.folderRef();
  fileTypeRef() = stored.fileTypeRef();
  return true;
}
