/*
 * Keeps a list of document paths, newest first, and opens one when its menu item is chosen. The
 * list holds one reference on each path, which append, trim and removeAll balance, while the
 * target application is a plain pointer that must outlive its use here. Both ways of loading empty
 * the list first, then take existing files up to the limit.
 */
#include "GRecentDocumentPaths.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMessage.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FStream.h"
#include "GApplication.h"
#include "UMenu.h"
#include <cstring>
#include <new>

namespace {
CmObject* newRecentPaths() { return new (std::nothrow) GRecentDocumentPaths; }

bool recentFileExists(FNPath* path) { return path && FNFileSystem::global().exists(path); }
} // namespace

CM_DEFINE_CLASS(GRecentDocumentPaths, CmObject, newRecentPaths, 0)

GRecentDocumentPaths::GRecentDocumentPaths(int32 limit) : limit_(limit) {}

GRecentDocumentPaths::GRecentDocumentPaths(const GRecentDocumentPaths& other)
    : CmObject(other), limit_(other.limit_), target_(other.target_) {
  // A failed allocation gives append a null, which it refuses, so the copy may be shorter than the
  // original.
  for (int32 i = 0; i < other.count(); ++i) append(new (std::nothrow) FNPath(*other.at(i)));
}

GRecentDocumentPaths::~GRecentDocumentPaths() { removeAll(); }

void GRecentDocumentPaths::removeAll() {
  for (int32 i = 0; i < paths_.count(); ++i) paths_.at(i)->dropReference();
  paths_.removeAll();
}

bool GRecentDocumentPaths::append(FNPath* path) {
  if (!path) return false;
  if (paths_.add(path)) return true;
  path->dropReference();
  return false;
}

void GRecentDocumentPaths::trim(int32 keep) {
  // Stops below keep, not at it: with a limit of 10, add passes 9, leaves 8 paths and inserts the
  // ninth. The test for an empty list ends the loop when keep is zero or negative.
  while (paths_.count() > 0 && paths_.count() >= keep) {
    paths_.at(paths_.count() - 1)->dropReference();
    paths_.removeAt(paths_.count() - 1);
  }
}

bool GRecentDocumentPaths::add(const FNPath* path) {
  if (!path) return false;
  for (int32 i = 0; i < paths_.count(); ++i) {
    FNPath* listed = paths_.at(i);
    if (!listed->isEqual(path)) continue;
    if (i == 0) return false;
    // The list's reference moves along with the pointer, so none is added or dropped.
    paths_.removeAt(i);
    paths_.insertAt(0, listed);
    return true;
  }
  trim(limit_ - 1);
  FNPath* copy = new (std::nothrow) FNPath(*path);
  if (!copy) return false;
  if (!paths_.insertAt(0, copy)) {
    copy->dropReference();
    return false;
  }
  return true;
}

void GRecentDocumentPaths::setLimit(int32 limit) {
  limit_ = limit;
  trim(limit_);
}

FString GRecentDocumentPaths::shownPath(const char* path) {
  FString text(path ? path : "");
  const int32 n = text.length();
  if (n <= kMaxShownLength) return text;
  // 95 characters still pass whole; 96 become 46 + 3 + 46 = 95, so a shortened text never exceeds
  // the maximum.
  FString shown(text.text(), kShownEnds);
  shown += "...";
  shown += text.text() + n - kShownEnds;
  return shown;
}

int32 GRecentDocumentPaths::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(UMenuItem::kMenuEnable))) return 1;
  if (message.isMessage(1002)) {
    const int64 tag = message.getInt("Tag");
    FNPath* chosen = tag >= 0 && tag < count() ? at(static_cast<int32>(tag)) : nullptr;
    if (!chosen || !target_) return 0;
    // The application gets its own copy, so opening does not depend on the chosen path staying in
    // the list.
    FNPath* copy = new (std::nothrow) FNPath(*chosen);
    if (!copy) return 0;
    target_->openDocument(copy, false);
    copy->dropReference();
    return 1;
  }
  return CmObject::handleMessage(message);
}

bool GRecentDocumentPaths::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (!s) return false;
  s->writeInt32(paths_.count());
  for (int32 i = 0; i < paths_.count(); ++i)
    if (!archive.writeObject(paths_.at(i), false)) return false;
  return true;
}

bool GRecentDocumentPaths::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  int32 n = 0;
  if (!s || !s->readInt32(n) || n < 0) return false;
  removeAll();
  for (int32 i = 0; i < n; ++i) {
    auto* path = static_cast<FNPath*>(archive.readObject("FNPath", false));
    if (!path) return false;
    // Surplus paths are still read and then dropped, so that the archive ends up behind the whole
    // list.
    if (recentFileExists(path) && paths_.count() < limit_ - 1)
      append(path);
    else
      path->dropReference();
  }
  return true;
}

bool GRecentDocumentPaths::storeAttributes(FAttributes& a) const {
  for (int32 i = 0; i < paths_.count(); ++i) a.appendToObjectList("Paths", paths_.at(i), false);
  return true;
}

bool GRecentDocumentPaths::loadAttributes(FAttributes& a) {
  removeAll();
  // The reads below take no index but go on from the set's list position, so it must be at the
  // start.
  a.rewindList("Paths");
  const int32 n = a.getListCount("Paths");
  for (int32 i = 0; i < n; ++i) {
    auto* path = static_cast<FNPath*>(a.getObjectFromList("Paths", "FNPath"));
    if (!path) continue;
    if (recentFileExists(path) && paths_.count() < limit_ - 1) {
      // A copy: the set keeps its own object.
      append(new (std::nothrow) FNPath(*path));
    }
    path->dropReference();
  }
  return true;
}
