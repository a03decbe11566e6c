// The file system's listeners of volume changes and the reveal request's checks; the
// platform bodies hold the device window and the shell calls.
#include "FFileType.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include <algorithm>
#include <new>
#include <vector>

namespace {
// Kept inside the function so that the list exists at the first call, whatever order static
// objects start in. It holds bare pointers in the order they were added.
std::vector<CmObject*>& listeners() {
  static std::vector<CmObject*> list;
  return list;
}
} // namespace

bool FNFileSystem::addListener(CmObject* object) {
  if (!object) return false;
  std::vector<CmObject*>& list = listeners();
  if (std::find(list.begin(), list.end(), object) != list.end()) return true;
  // Only the first listener opens the window, and it does so before it is stored; when that fails
  // the list stays empty and the next call tries again.
  if (list.empty() && !openDeviceWindow()) return false;
  try {
    list.push_back(object);
  } catch (const std::bad_alloc&) {
    // The list is still empty only when this was the first listener, so the window just opened for
    // it goes too.
    if (list.empty()) closeDeviceWindow();
    return false;
  }
  return true;
}

bool FNFileSystem::removeListener(CmObject* object) {
  std::vector<CmObject*>& list = listeners();
  auto it = std::find(list.begin(), list.end(), object);
  if (it == list.end()) return false;
  list.erase(it);
  if (list.empty()) closeDeviceWindow();
  return true;
}

int32 FNFileSystem::countListeners() const { return static_cast<int32>(listeners().size()); }

bool FNFileSystem::notifyVolumeChange(int32 messageId, FPath* rootPath) {
  if (messageId != kVolumeArrived && messageId != kVolumeRemoved) return false;
  FMessage* message = new (std::nothrow) FMessage(messageId);
  if (!message) return false;
  if (rootPath) {
    // The posted copies outlive the caller's path: each carries a path of its own.
    FNPath* native = asNative(rootPath);
    FPath* copy = native ? static_cast<FPath*>(native->clone()) : nullptr;
    if (copy) message->setObject("kRootPath", copy, true);
  }
  // Every listener gets a message of its own; when one cannot be allocated, only that listener
  // misses the news.
  for (CmObject* listener : listeners()) {
    FMessage* posted = new (std::nothrow) FMessage(*message);
    if (posted) gMessenger->post(listener, posted, false);
  }
  // The first message served only as the pattern for the copies and was never posted, so its
  // reference ends here.
  message->dropReference();
  return true;
}

bool FNFileSystem::revealInExplorer(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const bool folder = native->isFolder();
  // The kind must match the disk: a folder path needs a real folder there.
  if (folder ? !isFolder(native) : !exists(native)) return false;
  return revealNative(native, folder);
}

FString FNFileSystem::selectorFolderKey(const FFileType& type) {
  FString key("Default Path for ");
  key += "\".";
  key += type.getExtension();
  key += "\" Files";
  return key;
}
