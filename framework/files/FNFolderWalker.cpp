/*
 * Walks folder trees one entry per call without recursion, using two owning lists. start_ keeps
 * the folders the walk begins with, and pending_ holds those still to be listed. restart() refills
 * pending_ from start_; next() takes the first pending folder, lists it through an iterator and
 * puts each sub-folder it may enter at the front. The folder being listed and its iterator are
 * held as a pair and released together.
 */
#include "FNFolderWalker.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include <new>

FNFolderWalker::FNFolderWalker(FNPath* folder) {
  pending_.setOwnership(CmContainer::kOwning);
  start_.setOwnership(CmContainer::kOwning);
  if (folder)
    addStartFolder(folder);
  else
    addDrives(FNFileSystem::kAllDrives);
  restart();
}

FNFolderWalker::FNFolderWalker(const CmContainer* folders) {
  pending_.setOwnership(CmContainer::kOwning);
  start_.setOwnership(CmContainer::kOwning);
  if (folders && folders->count() > 0) {
    for (int32 i = 0; i < folders->count(); ++i) {
      CmObject* element = folders->at(i);
      if (element && element->isTypeOf("FNPath")) addStartFolder(static_cast<FNPath*>(element));
    }
  } else {
    addDrives(FNFileSystem::kAllDrives);
  }
  restart();
}

FNFolderWalker::FNFolderWalker(int32 kindMask) {
  pending_.setOwnership(CmContainer::kOwning);
  start_.setOwnership(CmContainer::kOwning);
  addDrives(kindMask);
  restart();
}

FNFolderWalker::~FNFolderWalker() { releaseCurrent(); }

// Changes start_ only, so a folder added after construction is walked from the next restart() on.
void FNFolderWalker::addStartFolder(FNPath* folder) {
  if (!folder) return;
  FNPath* copy = new (std::nothrow) FNPath(*folder);
  if (copy && !start_.append(copy)) copy->release();
}

void FNFolderWalker::addDrives(int32 kindMask) {
  FNFileSystem::global().enumerateDrives(start_, kindMask);
}

void FNFolderWalker::releaseCurrent() {
  if (iterator_) iterator_->release();
  iterator_ = nullptr;
  if (folder_) folder_->release();
  folder_ = nullptr;
}

void FNFolderWalker::restart() {
  releaseCurrent();
  pending_.removeAll();
  for (int32 i = 0; i < start_.count(); ++i) {
    // next() uses up and releases the pending folders, so they must be copies; start_ stays whole
    // for another restart().
    FNPath* copy = new (std::nothrow) FNPath(*static_cast<FNPath*>(start_.at(i)));
    if (copy && !pending_.append(copy)) copy->release();
  }
}

FNPath* FNFolderWalker::next() {
  FNFileSystem& fs = FNFileSystem::global();
  for (;;) {
    if (!iterator_) {
      CmObject* first = pending_.removeFirst();
      if (!first) return nullptr;
      FNPath* folder = static_cast<FNPath*>(first);
      // A start folder may have gone, or a drive may hold nothing; such folders are skipped
      // without ending the walk.
      if (!fs.isFolder(folder)) {
        folder->release();
        continue;
      }
      iterator_ = new (std::nothrow) FNFileIterator(folder);
      if (!iterator_) {
        folder->release();
        return nullptr;
      }
      folder_ = folder;
    }
    FNPath* entry = iterator_->nextEntry();
    if (!entry) {
      releaseCurrent();
      continue;
    }
    if (entry->isFolder() && !entry->isLink() && entry->isBrowsable() &&
        !iterator_->isSystemEntry()) {
      FNPath* copy = new (std::nothrow) FNPath(*entry);
      // Putting it in front makes the walk depth-first: when A and then B are found, pending_
      // begins B, A, and B is listed first.
      if (copy && !pending_.prepend(copy)) copy->release();
    }
    return entry;
  }
}

FNPath* FNFolderWalker::current() { return iterator_ ? iterator_->currentEntry() : nullptr; }
