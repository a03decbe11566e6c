/*
 * Collects the skins that fit this application and turns a menu choice into a load request. A scan
 * walks the skins folder, filters entries by form, then opens each candidate and parses its header
 * before the pack joins the list. List value and menu use the pack's index as their own, and the
 * menu command brings that index back to the message handler, so the order of packs_ links them
 * all. Scanning records only the current path; the current pack is set separately. Paths, bitmaps,
 * streams and messages are reference counted, and each early exit has to drop what it holds.
 */
#include "FSkinManager.h"
#include "FClass.h"
#include "FFileIterator.h"
#include "FFileSystem.h"
#include "FFileType.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNFileSystem.h"
#include "FResourceArchive.h"
#include "FStream.h"
#include "FVFileSystem.h"
#include "UAlert.h"
#include "UBitmap.h"
#include "UIDescription.h"
#include "UIParser.h"
#include "UMenu.h"
#include "UStringValue.h"
#include "UTranslator.h"
#include <cstdio>
#include <new>

namespace {
CmObject* newPack() { return new (std::nothrow) FSkinPack; }
CmObject* newManager() { return new (std::nothrow) FSkinManager; }
// One loader for the whole process, shared by all managers; while it is null, "loadSkin" requests
// are ignored.
FSkinManager::SkinLoader gSkinLoader = nullptr;
constexpr const char* kNotValid = "'%s' is no valid skin file for this application!";

bool sameText(const FString& a, const FString& b) { return a.compare(b, 2) == 0; }

// The translated text serves as the format, so a translation must keep exactly the one %s. A
// result beyond 1023 characters is cut by snprintf.
void alertNotValid(const FPath* path) {
  char text[1024];
  std::snprintf(text, sizeof text, UTranslator::global().translate(kNotValid),
                path ? path->getName().text() : "");
  UAlert::show(text, nullptr, nullptr, nullptr);
}
} // namespace

CM_DEFINE_CLASS(FSkinPack, CmObject, newPack, 0)
CM_DEFINE_CLASS(FSkinManager, CmObject, newManager, 0)

FSkinPack::FSkinPack(const FPath* path)
    : path_(path ? static_cast<FPath*>(path->clone()) : nullptr) {}

// Shares the path and preview with the other pack instead of cloning them, so each needs a
// reference of its own to match the drops in the destructor.
FSkinPack::FSkinPack(const FSkinPack& other)
    : CmObject(),
      path_(other.path_),
      name_(other.name_),
      author_(other.author_),
      contact_(other.contact_),
      comment_(other.comment_),
      preview_(other.preview_) {
  if (path_) path_->addReference();
  if (preview_) preview_->addReference();
}

FSkinPack::~FSkinPack() {
  if (path_) path_->dropReference();
  if (preview_) preview_->dropReference();
}

// A pack without a path, or with one that is no FNPath, equals only itself. Such packs are
// therefore never recognised as duplicates.
bool FSkinPack::isEqual(const CmObject* other) const {
  if (other == this) return true;
  if (!other || !other->isTypeOf("FSkinPack")) return false;
  const FPath* a = path_;
  const FPath* b = static_cast<const FSkinPack*>(other)->path_;
  if (!a || !b || !a->isTypeOf("FNPath") || !b->isTypeOf("FNPath")) return false;
  return sameText(a->folder(), b->folder()) && sameText(a->name(), b->name());
}

void FSkinPack::readInfo(UIDescription* description) {
  if (!description) return;
  description->getNodeText("Skin-Name", name_);
  description->getNodeText("Author", author_);
  description->getNodeText("Contact", contact_);
  description->getNodeText("Comment", comment_);
  // Unlike the texts, which stay when their node is missing, the preview is replaced even by null.
  setPreview(description->getPreviewBitmap());
}

void FSkinPack::setPreview(UBitmap* bitmap) {
  if (bitmap == preview_) return;
  // The new reference is taken before the old one is dropped, so the old bitmap's release cannot
  // take the new one with it.
  if (bitmap) bitmap->addReference();
  if (preview_) preview_->dropReference();
  preview_ = bitmap;
}

void FSkinPack::getDisplayText(FString& out) const {
  out = name_;
  out += " - ";
  if (path_) out += path_->getName();
}

FSkinManager::FSkinManager() { packs_.setOwnership(CmContainer::kOwning); }

FSkinManager::FSkinManager(const FSkinManager& other)
    : CmObject(), packs_(other.packs_), currentPath_(other.currentPath_) {
  packs_.setOwnership(CmContainer::kOwning);
  // The copy's current pack is its own copy of the other's.
  const int32 index = other.current_ ? other.packs_.indexOfObject(other.current_) : -1;
  current_ = index >= 0 ? packAt(index) : nullptr;
}

FSkinManager::~FSkinManager() {
  current_ = nullptr;
  packs_.removeAll();
}

void FSkinManager::setSkinLoader(SkinLoader loader) { gSkinLoader = loader; }

FSkinPack* FSkinManager::packAt(int32 index) const {
  return static_cast<FSkinPack*>(packs_.at(index));
}

// The nearest folder wins. For a program in C:\Apps\Tool\bin the levels 0 to 3 try "Skins" in bin,
// Tool, Apps and C:\, and a root ends the climb early. On false, out is untouched.
bool FSkinManager::findSkinsFolder(FNPath& out) {
  FString programText;
  if (!FNPath::getLocationFolder(FNPath::kProgramFolder, programText)) return false;
  FNPath folder(programText.text(), FPath::kFolder);
  FNFileSystem& fs = FNFileSystem::global();
  for (int32 level = 0; level < 4; ++level) {
    FNPath skins("Skins", folder, FPath::kFolder);
    if (fs.isFolder(&skins)) {
      out = skins;
      return true;
    }
    if (folder.isRoot() || !folder.ascend()) break;
  }
  return false;
}

int32 FSkinManager::scanSkins(const char* currentSkinName) {
  // Holds the bare name until an entry matches below, so without a match the current path is still
  // the name asked for.
  currentPath_.setName(currentSkinName ? currentSkinName : "");
  FNPath skins;
  if (!findSkinsFolder(skins)) return 0;
  FNFileSystem& fs = FNFileSystem::global();
  FFileIterator* entries = fs.newIterator(&skins);
  if (!entries) return packs_.count();
  const FString current(currentSkinName ? currentSkinName : "");
  while (FPath* entry = entries->next()) {
    // The clone is this loop's own reference and is dropped on both branches. For a folder it is
    // exchanged for the path of the "skin.xml" inside, which is what the pack stores.
    auto* copy = static_cast<FNPath*>(entry->clone());
    if (!copy) break;
    if (isSkinPackCandidate(copy)) {
      FNPath* pack = copy;
      if (fs.isFolder(copy)) {
        pack = new (std::nothrow) FNPath("skin.xml", *copy, FPath::kFile);
        copy->dropReference();
      }
      if (pack) {
        FString base;
        // The name comes from the directory entry, not from the pack path, which for a folder
        // would give "skin". Folder "Blue" and file "Blue.xml" both yield "Blue". A match sets the
        // current path whether or not the pack is then accepted.
        FNPath named(entry->name().text(), skins, FPath::kFile);
        named.getNameWithoutExtension(base);
        if (base.compare(current) == 0) currentPath_ = *pack;
        addValidSkinPack(pack);
        pack->dropReference();
      }
    } else {
      copy->dropReference();
    }
  }
  entries->dropReference();
  return packs_.count();
}

// A cheap test of form only; the header is read later by validateSkinPack. Folders are handled
// first, so a folder whose name ends like a skin file is still judged by its "skin.xml".
bool FSkinManager::isSkinPackCandidate(FPath* path) const {
  if (!path) return false;
  FNFileSystem& fs = FNFileSystem::global();
  if (fs.isFolder(path)) {
    if (!path->isTypeOf("FNPath")) return false;
    FNPath skin("skin.xml", *static_cast<FNPath*>(path), FPath::kFile);
    return fs.exists(&skin);
  }
  const FFileType& type = path->getFileType();
  return type.matches(gFileTypeXml) || type.matches(gFileTypeResourceArchive);
}

FFileSystem* FSkinManager::openSkinFileSystem(FPath* path, FString& fileName) {
  if (!path || !path->isTypeOf("FNPath")) return nullptr;
  if (path->getFileType().matches(gFileTypeResourceArchive)) {
    fileName = "skin.xml";
    return FResourceArchive::createForPath(path);
  }
  FString folderText;
  path->getFolder(folderText);
  FNPath folder(folderText.text(), FPath::kFolder);
  fileName = path->getName();
  return new (std::nothrow) FVFileSystem(&folder, true);
}

// Reads only the header section, and accepts the pack when its "Application" text contains this
// program's name, so one skin may name several programs. The pack receives the header information
// even when the answer is false.
bool FSkinManager::validateSkinPack(FSkinPack* pack, bool showMessages) {
  if (!pack || !pack->getPath() || !pack->getPath()->isTypeOf("FNPath")) return false;
  FString fileName;
  FFileSystem* fileSystem = openSkinFileSystem(pack->getPath(), fileName);
  if (!fileSystem) return false;
  FPath name(fileName.text(), FPath::kFile);
  FStream* stream = fileSystem->openStream(&name, FFileSystem::kRead, nullptr);
  if (!stream) {
    fileSystem->dropReference();
    return false;
  }
  bool valid = false;
  {
    UIParser parser(stream, nullptr);
    parser.setSectionMask(UIParser::kHeader);
    const bool parsed = parser.parse(nullptr);
    if (!parsed) {
      if (showMessages) {
        FString text(UTranslator::global().translate("Skin validation failed: "));
        text += parser.getErrorText();
        text += "\n";
        text += parser.formatErrorLine();
        UAlert::show(text.text(), nullptr, nullptr, nullptr);
      }
    } else if (UIDescription* d = parser.takeDescription(false)) {
      // Handed over before readInfo asks the description for its preview bitmap.
      d->setFileSystem(fileSystem, &name);
      FString application;
      valid = d->getNodeText("Application", application) &&
              application.find(FNPath::getApplicationName().text(), -1, 2) >= 0;
      pack->readInfo(d);
      d->dropReference();
      if (!valid && showMessages) alertNotValid(pack->getPath());
    }
  }
  fileSystem->closeStream(stream);
  fileSystem->dropReference();
  return valid;
}

bool FSkinManager::validatePath(FPath* path, bool showMessages) {
  FSkinPack pack(path);
  return validateSkinPack(&pack, showMessages);
}

// True means the pack is in the list, whether added now or already there; a duplicate is not
// validated again. The list takes over the new reference only when add succeeds, so the other
// exits drop it.
bool FSkinManager::addValidSkinPack(FPath* path) {
  auto* pack = new (std::nothrow) FSkinPack(path);
  if (!pack) return false;
  for (int32 i = 0; i < packs_.count(); ++i)
    if (packAt(i)->isEqual(pack)) {
      pack->dropReference();
      return true;
    }
  if (validateSkinPack(pack, false) && packs_.add(pack)) return true;
  pack->dropReference();
  return false;
}

bool FSkinManager::containsSkinPack(FPath* path) const {
  FSkinPack probe(path);
  for (int32 i = 0; i < packs_.count(); ++i)
    if (packAt(i)->isEqual(&probe)) return true;
  return false;
}

// Adds the pack without validating it. When an equal pack is already listed, that one becomes
// current and keeps its own header information, and the new pack is dropped. If memory runs out,
// the former current pack stays.
void FSkinManager::setCurrentPack(FPath* path, UIDescription* description) {
  auto* pack = new (std::nothrow) FSkinPack(path);
  if (!pack) return;
  pack->readInfo(description);
  for (int32 i = 0; i < packs_.count(); ++i)
    if (packAt(i)->isEqual(pack)) {
      current_ = packAt(i);
      pack->dropReference();
      return;
    }
  if (!packs_.add(pack)) {
    pack->dropReference();
    return;
  }
  current_ = pack;
}

// Strings are added in pack order, so string i stands for packAt(i).
UStringListValue* FSkinManager::makeSkinList() const {
  auto* list = new (std::nothrow) UStringListValue;
  if (!list) return nullptr;
  for (int32 i = 0; i < packs_.count(); ++i) {
    FString text;
    packAt(i)->getDisplayText(text);
    list->addString(text.text());
  }
  const int32 index = current_ ? packs_.indexOfObject(current_) : -1;
  if (index >= 0) list->setValue(index);
  return list;
}

UMenuItem* FSkinManager::makeSkinMenu() {
  UStringListValue* list = makeSkinList();
  if (!list) return nullptr;
  auto* menu = new (std::nothrow) UMenu(UTranslator::global().translate("Skins"), 4);
  if (menu) {
    for (int32 i = 0; i < list->countStrings(); ++i) {
      // The index travels as the command's tag and this manager is the target; handleMessage reads
      // it back as "Tag". Reordering packs_ while a menu is open would make it select another
      // skin.
      UMenuItem* item = menu->addCommandItem(list->getString(i), i, this);
      if (item && i == list->getIntValue()) item->setChecked(true);
    }
  }
  list->dropReference();
  return menu;
}

int32 FSkinManager::handleMessage(FMessage& message) {
  if (message.getId() == 1002) {
    FSkinPack* pack = packAt(static_cast<int32>(message.getInt("Tag")));
    if (!pack) return 1;
    // The choice is posted as a second message instead of calling the loader here, so loading does
    // not run inside the menu command.
    auto* load = new (std::nothrow) FMessage("loadSkin");
    if (!load) return 1;
    if (pack->getPath() && pack->getPath()->isTypeOf("FNPath"))
      if (CmObject* path = pack->getPath()->clone())
        if (!load->setObject("path", path, true)) path->dropReference();
    if (gMessenger)
      gMessenger->post(this, load);
    else
      load->dropReference();
    return 1;
  }
  if (message.isMessage("loadSkin")) {
    auto* path = static_cast<FPath*>(CmObjectCast("FPath", message.getObject("path")));
    if (path && gSkinLoader) gSkinLoader(path, true);
    return 0;
  }
  return 0;
}
