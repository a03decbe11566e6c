// A depth-first walk over native folder trees: every entry of a folder, then the entries of
// each of its sub-folders (the last found first), before the remaining pending folders.
// Links, folders marked not browsable and system folders are listed but not entered.
// Starts at given folders or at every drive. A plain object owned by its creator; an entry
// it answers belongs to its current iterator and is valid until the next call.
#pragma once
#include "CmLinkedList.h"
#include "CmTypes.h"

class CmContainer;
class FNFileIterator;
class FNPath;

class FNFolderWalker {
public:
  // With no folder: every drive.
  explicit FNFolderWalker(FNPath* folder);
  // Each listed folder (FNPath elements); with no list or an empty one, every drive.
  explicit FNFolderWalker(const CmContainer* folders);
  // The drives of the given kinds.
  explicit FNFolderWalker(int32 kindMask);
  FNFolderWalker(const FNFolderWalker&) = delete;
  FNFolderWalker& operator=(const FNFolderWalker&) = delete;
  ~FNFolderWalker();

  void addStartFolder(FNPath* folder);
  void addDrives(int32 kindMask);
  void restart();
  FNPath* next();
  FNPath* current();

private:
  void releaseCurrent();

  FNFileIterator* iterator_ = nullptr;
  FNPath* folder_ = nullptr;
  CmLinkedList pending_;
  CmLinkedList start_;
};
