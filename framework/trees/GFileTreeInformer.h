// The informer of a tree over the file system: each entry's data object is the native path
// (FNPath) of a file or folder, below a root folder. Children are read from the folder when
// an entry is first opened, and read again by refreshEntry; names are shown as the file
// system gives them. A folder that cannot be read lists nothing and an entry that cannot be
// queried (a dangling link, a file removed meanwhile) is left out. Links are shown as
// entries without children, so that a link to a folder above never loops. Renaming and
// deleting go through the file system (FNFileSystem) and report their failures. Folder
// views show two columns: the name and the size. User-interface thread only.
#pragma once
#include "GTreeInformer.h"

class FNPath;

class GFileTreeInformer : public GTreeInformer {
public:
  static constexpr int32 kNameColumn = 0;
  static constexpr int32 kSizeColumn = 1;

  // A tree over the folder (its entry named by the folder's own name), kept sorted; the
  // informer holds it. Null when the folder is not a folder.
  static GFileTreeInformer* create(const char* nativeFolder);

  explicit GFileTreeInformer(GTree* tree);
  CmObject* clone() const override { return nullptr; }

  const char* getName(CmObject* object) override;
  bool setName(GTreeEntry* entry, const char* text) override;
  int32 getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;
  bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                int32 row) override;
  bool initColumns(CmObject* objectOrEntry, UColumnList* list, bool refresh) override;
  bool mayHaveChildren(CmObject* object, GTreeEntry* parent) override;
  bool getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) override;
  int32 hasChildObjects(CmObject* object, bool foldersOnly) override;
  bool removeObjects(CmContainer& objects, CmObject* parentObject) override;
  bool moveObjects(CmContainer& objects, CmObject* from, CmObject* to) override;
  // The files and folders of the entries leave the disk and the tree. 1 when all went;
  // -1 when one or more could not be deleted (those stay, shown as they are on disk).
  int32 deleteEntries(CmContainer& entries) override;

  // The native path of an entry's data object, or null.
  static FNPath* pathOf(CmObject* object);

private:
  bool removingDeleted_ = false;
};
