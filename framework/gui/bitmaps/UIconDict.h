// The application's cache of small and large icons (index 0 small, 1 large) for file types,
// named places ("Desktop", "Harddisk" and the other drive kinds) and folders, filled from
// the system's shell and from bitmaps given to it. Views ask it for the icon of a path; it
// answers from the cache and asks the shell for file-type icons it does not hold yet.
// Entries own their key and one reference of each icon; answers of iconFor, iconForName,
// driveIcon and iconForObject are the dictionary's (no reference for the caller). The first
// dictionary made is the global one (gIconDictionary) until it goes. Main thread only.
#pragma once
#include "CmILink.h"
#include "CmILinkedList.h"

class UBitmap;
class FNPath;
class FPath;

class UIconEntry : public CmILink {
  CM_DECLARE_CLASS
public:
  // Takes over the key.
  explicit UIconEntry(CmObject* key = nullptr);
  UIconEntry(const UIconEntry&) = delete;
  UIconEntry& operator=(const UIconEntry&) = delete;
  ~UIconEntry() override;
  // An entry with a copy of the key and the same icons, each with a reference of its own.
  CmObject* clone() const override;
  static CmObject* create();

  CmObject* key = nullptr;
  UBitmap* icons[2] = {nullptr, nullptr};
};

class UIconDict : public CmObject {
  CM_DECLARE_CLASS
public:
  static constexpr int32 kSmall = 0;
  static constexpr int32 kLarge = 1;

  UIconDict();
  UIconDict(const UIconDict&) = delete;
  UIconDict& operator=(const UIconDict&) = delete;
  ~UIconDict() override;
  CmObject* clone() const override { return nullptr; }

  // The first entry whose key equals the key object (a file type or a CmString).
  UIconEntry* findEntry(const CmObject* key) const;
  // Without handOver the dictionary takes a reference of its own; with it, it takes over
  // the caller's. The previous icon at the index is released.
  bool setIcon(const CmObject* fileType, UBitmap* bitmap, bool handOver, int32 index);
  bool setNamedIcon(const char* name, UBitmap* bitmap, bool handOver, int32 index);
  // The icon of the file type becomes a new skin bitmap of that name (owned here).
  bool setSkinIcon(const CmObject* fileType, const char* bitmapName, int32 index);
  UBitmap* iconFor(const CmObject* key, int32 index) const;
  UBitmap* iconForName(const char* name, int32 index) const;
  // "Floppy" (kind 4), "CD-ROM" (8), "Network Drive" (32), else "Harddisk".
  UBitmap* driveIcon(int32 driveKind, int32 index) const;
  // "Desktop", "My Computer" and "Recycle Bin" from the shell, then the icon of one volume
  // root per drive kind.
  void addSystemIcons();
  // A URL ("FUrl"): see urlIcon. A folder's closed or open icon; else the icon of the path's
  // file type, asked of the shell once and kept (not for links, programs and names without
  // extension).
  UBitmap* iconForObject(FPath* path, bool open, int32 index);

  UBitmap* getFolderIcon() const { return folderIcon_; }
  UBitmap* getOpenFolderIcon() const { return openFolderIcon_; }
  UBitmap* getDocumentIcon() const { return documentIcon_; }
  // Takes over the caller's reference.
  void setDocumentIcon(UBitmap* bitmap);
  int32 countEntries() const;

  // Platform bodies: a new icon (one reference for the caller) or null. The shell icon of a
  // path (a folder as itself, anything else as a plain file of that name), and of the
  // special places 0 desktop, 1 drives, 2 recycle bin.
  static UBitmap* shellIcon(const FNPath& path, int32 index, bool open);
  static UBitmap* specialFolderIcon(int32 place, int32 index);

private:
  bool store(CmObject* key, UBitmap* bitmap, bool handOver, int32 index);
  // A URL's icon: the named icon of its protocol, else the icon of its name's file type,
  // else the document icon.
  UBitmap* urlIcon(FPath* url, bool open, int32 index);

  UBitmap* folderIcon_ = nullptr;
  UBitmap* documentIcon_ = nullptr;
  UBitmap* openFolderIcon_ = nullptr;
  CmILinkedList entries_;
};

extern UIconDict* gIconDictionary;

// The icon of a path for a view, one reference for the caller: a drive root's or a link's
// or program's own shell icon, else the global dictionary's answer; null for null.
UBitmap* pathIcon(FPath* path, int32 index);
