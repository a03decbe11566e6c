#include "GCommandEditController.h"
#include "CmLinkedList.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FFileType.h"
#include "FInitializer.h"
#include "FMemoryStream.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FSafeFile.h"
#include "FPresetPool.h"
#include "FXmlArchive.h"
#include "GCommandManager.h"
#include "UPopupWindow.h"
#include "UPresetControls.h"
#include "UTranslatedFormat.h"
#include <cstdio>
#include <cstring>

namespace {
int32 gTogglePosition = 0;

bool setNameHasExtension(const char* name, const char* extension) {
  const size_t n = std::strlen(name), e = std::strlen(extension);
  if (n < e + 1 || name[n - e - 1] != '.') return false;
  for (size_t i = 0; i < e; ++i)
    if ((name[n - e + i] | 0x20) != (extension[i] | 0x20)) return false;
  return true;
}

bool initAlternateSets() { return GCommandEditController::copyAlternateSetsToUserFolder(); }

// The command manager's toggle of the alternative key sets.
struct AlternateSetToggleInstaller {
  AlternateSetToggleInstaller() {
    GCommandManager::setAlternateSetToggle(&GCommandEditController::loadNextAlternateSet);
  }
} gAlternateSetToggleInstaller;
FInitializer gAlternateSetsInitializer(&initAlternateSets, "GCommandEditController", nullptr);

bool loadAlternateSetFile(GCommandManager& manager, FNPath& path) {
  FAttributes set;
  const FString native = path.getNativePath();
  return FXmlArchive::readAttributesFile(native.text(), GCommandManager::kSettingsRoot, set) &&
         manager.loadAttributes(set);
}
} // namespace

CM_DEFINE_CLASS(GCommandEditController, UDialogController, nullptr, 0)

GCommandEditController::GCommandEditController(GCommandManager* manager, const char* templateName)
    : UDialogController(templateName), manager_(manager) {}

GCommandEditController::~GCommandEditController() {
  if (presetController_) presetController_->dropReference();
}

IController* GCommandEditController::getController(const char* name) {
  if (!name || std::strcmp(name, "Preset") != 0) return nullptr;
  if (presetController_) return presetController_;
  FPresetList* list = FPresetPool::global().findList(kPresetListName, kFolderPresetList);
  if (!list) return nullptr;
  auto* value = new (std::nothrow) UPresetListValue(manager_, list, this);
  // The value holds the list now.
  list->releaseList();
  presetController_ = value ? new (std::nothrow) UPresetController(value) : nullptr;
  if (!presetController_ && value) value->dropReference();
  return presetController_;
}

CmObject* GCommandEditController::createPresetObject(void* context) {
  (void)context;
  auto* set = new (std::nothrow) FAttributes;
  if (set && !storeCheckedCommands(*set)) {
    set->dropReference();
    return nullptr;
  }
  return set;
}

void GCommandEditController::applyPresetObject(void* context, CmObject* object) {
  (void)context;
  auto* set = static_cast<FAttributes*>(CmObjectCast("FAttributes", object));
  if (set && manager_) static_cast<void>(manager_->loadAttributes(*set));
}

bool GCommandEditController::storeCheckedCommands(FAttributes& attributes) const {
  return manager_ && manager_->storeAttributes(attributes);
}

FNPath GCommandEditController::setFolder(bool create) {
  // The location's folders are made with the path; the set folder itself is made here.
  FNPath folder(kSetFolder, FNPath::kUserDataFolder, FPath::kFolder, nullptr, create);
  FNFileSystem& fs = FNFileSystem::global();
  if (create && !fs.isFolder(&folder)) static_cast<void>(fs.makeFolder(&folder));
  return folder;
}

int32 GCommandEditController::collectAlternateSets(CmContainer& paths) {
  FNPath folder = setFolder(false);
  if (!FNFileSystem::global().exists(&folder)) return 0;
  FNFileIterator it(&folder);
  int32 n = 0;
  while (FNPath* entry = it.next()) {
    if (entry->isFolder() || !entry->getFileType().matches(gFileTypeXml)) continue;
    if (auto* copy = new (std::nothrow) FNPath(*entry)) {
      if (paths.add(copy))
        ++n;
      else
        copy->dropReference();
    }
  }
  return n;
}

bool GCommandEditController::storeAlternateSet(const char* name, const FAttributes& set) {
  if (!FNFileSystem::isSafeFileName(name)) return false;
  FString fileName(name);
  if (!setNameHasExtension(name, gFileTypeXml.getExtension().text())) {
    fileName += ".";
    fileName += gFileTypeXml.getExtension();
  }
  FNPath folder = setFolder(true);
  FNPath path(fileName.text(), folder, FPath::kFile);
  FMemoryStream document;
  FXmlArchive archive(&document, true);
  if (!archive.writeAttributes(GCommandManager::kSettingsRoot, set)) return false;
  const FString native = path.getNativePath();
  return !native.isEmpty() && FSafeFile::write(native.text(), document.getData(),
                                               static_cast<size_t>(document.getSize()));
}

bool GCommandEditController::loadAlternateSetAt(GCommandManager& manager, int32 index) {
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  collectAlternateSets(paths);
  auto* path = static_cast<FNPath*>(paths.at(index));
  return path && loadAlternateSetFile(manager, *path);
}

bool GCommandEditController::deleteAlternateSetAt(int32 index) {
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  collectAlternateSets(paths);
  auto* path = static_cast<FNPath*>(paths.at(index));
  return path && FNFileSystem::global().deleteFile(path);
}

int32 GCommandEditController::getTogglePosition() { return gTogglePosition; }
void GCommandEditController::setTogglePosition(int32 position) { gTogglePosition = position; }

bool GCommandEditController::loadNextAlternateSet() {
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  const int32 count = collectAlternateSets(paths);
  auto* path = static_cast<FNPath*>(paths.at(gTogglePosition));
  if (!path && gTogglePosition > 0) {
    gTogglePosition = 0;
    path = static_cast<FNPath*>(paths.at(0));
  }
  if (!path) return false;
  if (loadAlternateSetFile(GCommandManager::get(), *path)) {
    FString name;
    path->getNameWithoutExtension(name);
    char text[512];
    std::snprintf(text, sizeof text, translateFormat("'%s' Key Commands Loaded"), name.text());
    UPopupWindow::showText(text, kLoadedTextTime);
    gTogglePosition = (gTogglePosition + 1) % count;
  }
  return true;
}

bool GCommandEditController::copyAlternateSetsToUserFolder() {
  FNPath user = setFolder(false);
  FNPath shipped(kSetFolder, FNPath::kProgramFolder, FPath::kFolder, nullptr, false);
  FNFileSystem& fs = FNFileSystem::global();
  if (fs.exists(&user) || !fs.exists(&shipped)) return true;
  FNPath created = setFolder(true);
  fs.copyFolderContents(&shipped, &created, -1);
  return true;
}
