/*
 * Looks icons up by key in a linked list and fills gaps from the shell. Requests pass through
 * iconForObject, which sorts out URLs and folders before the file-type lookup; a missing type icon
 * is fetched and put in through store, the one place that adds to the list or replaces an icon in
 * it. store settles the reference of a bitmap on success and failure alike, so a caller that hands
 * one over must not drop it again. pathIcon adds the cases the cache does not serve and turns
 * borrowed icons into owned ones.
 */
#include "UIconDict.h"
#include "USkinBitmap.h"
#include "CmArray.h"
#include "CmString.h"
#include "FClass.h"
#include "FFileType.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FString.h"
#include "UBitmap.h"
#include <cstring>
#include <new>
#include <string>

UIconDict* gIconDictionary = nullptr;

namespace {
bool validIndex(int32 index) { return index == UIconDict::kSmall || index == UIconDict::kLarge; }

// Clearing the pointer lets the member be released again or refilled without dropping the same
// reference twice.
void releaseBitmap(UBitmap*& bitmap) {
  if (bitmap) bitmap->dropReference();
  bitmap = nullptr;
}

// The extension decides whether a path's type may take a cached icon: links and programs
// show icons of their own, names without extension none.
bool cacheableExtension(const FPath& path) {
  FString extension;
  if (!path.getExtension(extension) || extension.isEmpty()) return false;
  // Lower case first, so that a name such as SETUP.EXE is kept out of the cache too.
  extension.toLower();
  return std::strcmp(extension.text(), "lnk") != 0 && std::strcmp(extension.text(), "exe") != 0;
}
} // namespace

CM_DEFINE_CLASS(UIconEntry, CmILink, UIconEntry::create, 0)
CM_DEFINE_CLASS(UIconDict, CmObject, nullptr, 0)

UIconEntry::UIconEntry(CmObject* keyObject) : key(keyObject) {}

UIconEntry::~UIconEntry() {
  if (key) key->dropReference();
  releaseBitmap(icons[0]);
  releaseBitmap(icons[1]);
}

CmObject* UIconEntry::create() { return new (std::nothrow) UIconEntry; }

CmObject* UIconEntry::clone() const {
  CmObject* keyCopy = key ? key->clone() : nullptr;
  if (key && !keyCopy) return nullptr;
  UIconEntry* copy = new (std::nothrow) UIconEntry(keyCopy);
  if (!copy) {
    if (keyCopy) keyCopy->dropReference();
    return nullptr;
  }
  for (int32 i = 0; i < 2; ++i) {
    copy->icons[i] = icons[i];
    if (icons[i]) icons[i]->addReference();
  }
  return copy;
}

UIconDict::UIconDict() {
  if (!gIconDictionary) gIconDictionary = this;
  FString folder;
  if (FNPath::getLocationFolder(FNPath::kProgramFolder, folder) && !folder.isEmpty()) {
    // The program folder serves as the sample for folders in general; without it both folder icons
    // stay null.
    FNPath path(folder.text(), FPath::kFolder);
    folderIcon_ = shellIcon(path, kSmall, false);
    openFolderIcon_ = shellIcon(path, kSmall, true);
  }
}

UIconDict::~UIconDict() {
  if (gIconDictionary == this) gIconDictionary = nullptr;
  // Ownership is switched on so that removeAll releases the entries, whose destructors drop their
  // keys and icons.
  entries_.setOwnership(CmContainer::kOwning);
  entries_.removeAll();
  releaseBitmap(folderIcon_);
  releaseBitmap(documentIcon_);
  releaseBitmap(openFolderIcon_);
}

UIconEntry* UIconDict::findEntry(const CmObject* key) const {
  if (!key) return nullptr;
  for (CmILink* link = entries_.getHead(); link; link = link->next) {
    UIconEntry* entry = static_cast<UIconEntry*>(link);
    // An entry without a key never matches. store searches here before it appends, so equal keys
    // do not pile up in the list.
    if (entry->key && entry->key->isEqual(key)) return entry;
  }
  return nullptr;
}

int32 UIconDict::countEntries() const {
  int32 n = 0;
  for (CmILink* link = entries_.getHead(); link; link = link->next) ++n;
  return n;
}

bool UIconDict::store(CmObject* key, UBitmap* bitmap, bool handOver, int32 index) {
  if (!validIndex(index) || !key) {
    if (handOver && bitmap) bitmap->dropReference();
    return false;
  }
  // From here on one reference belongs to this method, whichever way the bitmap came, and each
  // exit below either keeps it in an entry or drops it.
  if (bitmap && !handOver) bitmap->addReference();
  UIconEntry* entry = findEntry(key);
  if (entry) {
    if (entry->icons[index] == bitmap) {
      // The same bitmap: the entry already holds its reference.
      if (bitmap) bitmap->dropReference();
      return true;
    }
    releaseBitmap(entry->icons[index]);
    entry->icons[index] = bitmap;
    return true;
  }
  // The caller's key may be a temporary on the stack, as in setNamedIcon, so the entry gets a
  // clone.
  CmObject* keyCopy = key->clone();
  entry = keyCopy ? new (std::nothrow) UIconEntry(keyCopy) : nullptr;
  if (!entry || !entries_.append(entry)) {
    // Once the entry exists it owns the key copy, so dropping both would release the key twice.
    if (entry)
      entry->dropReference();
    else if (keyCopy)
      keyCopy->dropReference();
    if (bitmap) bitmap->dropReference();
    return false;
  }
  entry->icons[index] = bitmap;
  return true;
}

bool UIconDict::setIcon(const CmObject* fileType, UBitmap* bitmap, bool handOver, int32 index) {
  return store(const_cast<CmObject*>(fileType), bitmap, handOver, index);
}

bool UIconDict::setSkinIcon(const CmObject* fileType, const char* bitmapName, int32 index) {
  auto* bitmap = new (std::nothrow) USkinBitmap(bitmapName);
  if (!bitmap) return false;
  // The new bitmap's one reference is handed over, so store releases it when the index or key is
  // refused.
  return setIcon(fileType, bitmap, true, index);
}

bool UIconDict::setNamedIcon(const char* name, UBitmap* bitmap, bool handOver, int32 index) {
  if (!name) {
    if (handOver && bitmap) bitmap->dropReference();
    return false;
  }
  CmString key(name);
  return store(&key, bitmap, handOver, index);
}

UBitmap* UIconDict::iconFor(const CmObject* key, int32 index) const {
  if (!validIndex(index)) return nullptr;
  UIconEntry* entry = findEntry(key);
  return entry ? entry->icons[index] : nullptr;
}

UBitmap* UIconDict::iconForName(const char* name, int32 index) const {
  if (!name) return nullptr;
  CmString key(name);
  return iconFor(&key, index);
}

UBitmap* UIconDict::driveIcon(int32 driveKind, int32 index) const {
  const char* name = "Harddisk";
  if (driveKind == FNFileSystem::kRemovable) name = "Floppy";
  if (driveKind == FNFileSystem::kCompactDisc) name = "CD-ROM";
  if (driveKind == FNFileSystem::kNetwork) name = "Network Drive";
  return iconForName(name, index);
}

void UIconDict::addSystemIcons() {
  const char* const places[] = {"Desktop", "My Computer", "Recycle Bin"};
  for (int32 place = 0; place < 3; ++place)
    for (int32 index = kSmall; index <= kLarge; ++index)
      if (UBitmap* icon = specialFolderIcon(place, index))
        setNamedIcon(places[place], icon, true, index);

  CmArray drives;
  drives.setOwnership(CmContainer::kOwning);
  FNFileSystem& fs = FNFileSystem::global();
  if (!fs.enumerateDrives(drives, FNFileSystem::kAllDrives)) return;
  for (int32 i = 0; i < drives.count(); ++i) {
    CmObject* drive = drives.at(i);
    if (!drive || !drive->isTypeOf("FNPath")) continue;
    FNPath* root = static_cast<FNPath*>(drive);
    const int32 kind = fs.driveKindOf(root);
    const char* name = nullptr;
    switch (kind) {
      case FNFileSystem::kHarddisk: name = "Harddisk"; break;
      case FNFileSystem::kRemovable: name = "Floppy"; break;
      case FNFileSystem::kCompactDisc: name = "CD-ROM"; break;
      case FNFileSystem::kNetwork: name = "Network Drive"; break;
      default: break;
    }
    if (!name) continue;
    // Volumes of one kind share a name, so the icon of a second hard disk replaces that of the
    // first.
    for (int32 index = kSmall; index <= kLarge; ++index)
      if (UBitmap* icon = shellIcon(*root, index, false)) setNamedIcon(name, icon, true, index);
  }
}

UBitmap* UIconDict::iconForObject(FPath* path, bool open, int32 index) {
  if (!path || !validIndex(index)) return nullptr;
  if (path->isTypeOf("FUrl")) return urlIcon(path, open, index);
  if (path->isFolder()) return open ? openFolderIcon_ : folderIcon_;
  const FFileType& type = path->getFileType();
  if (type.isValid())
    if (UBitmap* cached = iconFor(&type, index)) return cached;
  // shellIcon needs an FNPath, and the cast below relies on this test.
  if (!path->isTypeOf("FNPath") || !cacheableExtension(*path)) return nullptr;
  UBitmap* icon = shellIcon(*static_cast<FNPath*>(path), index, false);
  if (!icon) return nullptr;
  if (!type.isValid() || !setIcon(&type, icon, true, index)) {
    // Not kept: the answer must still belong to the dictionary, so nothing is returned.
    return nullptr;
  }
  return icon;
}

UBitmap* UIconDict::urlIcon(FPath* url, bool open, int32 index) {
  // A URL's folder text starts with its protocol and "://".
  const char* folder = url->folder().text();
  const char* mark = std::strstr(folder, "://");
  if (mark) {
    const std::string protocol(folder, static_cast<size_t>(mark - folder));
    if (!protocol.empty())
      if (UBitmap* named = iconForName(protocol.c_str(), index)) return named;
  }
  if (!url->getFileType().isValid()) return documentIcon_;
  // A file of the URL's name stands for it: its type's icon.
  const FString name = url->getName();
  FNPath file(name.text(), FPath::kFile);
  UBitmap* icon = iconForObject(&file, open, index);
  return icon ? icon : documentIcon_;
}

void UIconDict::setDocumentIcon(UBitmap* bitmap) {
  // When the bitmap handed in is the one already held, the old reference goes and the caller's
  // stays. Null clears the icon.
  releaseBitmap(documentIcon_);
  documentIcon_ = bitmap;
}

UBitmap* pathIcon(FPath* path, int32 index) {
  if (!path) return nullptr;
  const bool native = path->isTypeOf("FNPath");
  // A drive root is asked of the shell directly, because iconForObject would answer with the
  // general icon if the root counts as a folder.
  if (native && path->isRoot())
    return UIconDict::shellIcon(*static_cast<FNPath*>(path), index, false);
  if (gIconDictionary) {
    if (UBitmap* icon = gIconDictionary->iconForObject(path, false, index)) {
      // The dictionary only lends its icon, while shellIcon gives a new one; the added reference
      // makes both answers the caller's to drop.
      icon->addReference();
      return icon;
    }
  }
  // Native paths the dictionary has no answer for arrive here, links and programs among them, as
  // do all native paths while no dictionary exists.
  return native ? UIconDict::shellIcon(*static_cast<FNPath*>(path), index, false) : nullptr;
}
