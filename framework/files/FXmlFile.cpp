#include "FXmlFile.h"
#include "CmObject.h"
#include "FAttributes.h"
#include "FFileType.h"
#include "FMemoryStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FSafeFile.h"
#include "FString.h"
#include "FXmlArchive.h"
#include "UTranslator.h"
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
std::atomic<FXmlFileQuestionHook> gQuestionHook{nullptr};
std::atomic<FXmlFileWriteHook> gWriteHook{nullptr};

UTranslatableString kReplaceQuestion = {"Do you want to replace ", 0};
UTranslatableString kReplace = {"Replace", 0};
UTranslatableString kCancel = {"Cancel", 0};

constexpr int32 kReplaceAnswer = 1;

bool endsWithXml(const char* text) {
  const size_t n = std::strlen(text);
  return n >= 4 && text[n - 4] == '.' && (text[n - 3] | 0x20) == 'x' &&
         (text[n - 2] | 0x20) == 'm' && (text[n - 1] | 0x20) == 'l';
}

// The path text with the suffix before its extension "xml" (added when missing).
FString fileName(const char* pathText, const char* suffix) {
  FString name(pathText);
  FString extension(".xml");
  if (endsWithXml(pathText)) {
    extension = pathText + name.length() - 4;
    name.remove(name.length() - 4);
  }
  name += suffix;
  name += extension;
  return name;
}

// The file's path in a known location, of the XML archive's file type.
FNPath filePath(const char* pathText, const char* suffix, int32 location, bool create) {
  const FString name = fileName(pathText, suffix);
  FNPath path(name.text(), location, FPath::kFile, nullptr, create);
  path.setFileType(gFileTypeXmlArchive);
  return path;
}

bool exists(FNPath& path) { return FNFileSystem::global().exists(&path); }

bool writeWhole(const char* nativePath, const void* data, size_t size) {
  const FXmlFileWriteHook hook = gWriteHook.load();
  return hook ? hook(nativePath, data, size) : FSafeFile::writeWhole(nativePath, data, size);
}

// With ask, an existing file is replaced only on the answer "Replace".
bool mayReplace(const char* pathText, bool ask) {
  if (!ask) return true;
  const FXmlFileQuestionHook hook = gQuestionHook.load();
  if (!hook) return false;
  FString question(UTranslatableString::get(kReplaceQuestion));
  question += pathText;
  question += "?";
  return hook(question.text(), UTranslatableString::get(kReplace),
              UTranslatableString::get(kCancel)) == kReplaceAnswer;
}

// The target file, once it may be written: false when it cannot be made, is a folder, or
// exists and may not be replaced.
bool mayWrite(const char* pathText, bool ask) {
  FNPath target = filePath(pathText, "", FNPath::kUserDataFolder, true);
  if (target.getNativePath().isEmpty() || FNFileSystem::global().isFolder(&target)) return false;
  return !exists(target) || mayReplace(pathText, ask);
}

// Puts the document in place. The bytes go to a temporary file first; the previous file is
// kept as the backup until the new one has its name, and comes back when that fails.
bool commit(const char* pathText, const FMemoryStream& document) {
  FNPath target = filePath(pathText, "", FNPath::kUserDataFolder, true);
  const FString native = target.getNativePath();
  if (native.isEmpty() || FNFileSystem::global().isFolder(&target)) return false;
  const bool existed = exists(target);

  FString temporary(native);
  temporary += FSafeFile::kTemporarySuffix;
  FNPath temporaryPath(temporary.text(), FPath::kFile);
  if (FNFileSystem::global().isFolder(&temporaryPath)) return false;
  if (!writeWhole(temporary.text(), document.getData(), static_cast<size_t>(document.getSize()))) {
    std::remove(temporary.text());
    return false;
  }

  FNPath backup = filePath(pathText, "_old", FNPath::kUserDataFolder, false);
  const FString backupNative = backup.getNativePath();
  bool backedUp = false;
  if (existed && !backupNative.isEmpty() && !FNFileSystem::global().isFolder(&backup)) {
    if (exists(backup)) FNFileSystem::global().deleteFile(&backup);
    backedUp = FSafeFile::replace(native.text(), backupNative.text());
  }
  if (FSafeFile::replace(temporary.text(), native.text())) {
    if (backedUp) FNFileSystem::global().deleteFile(&backup);
    return true;
  }
  std::remove(temporary.text());
  if (backedUp) {
    // Should the backup not get its name back, it still holds the previous file.
    const bool restored = FSafeFile::replace(backupNative.text(), native.text());
    static_cast<void>(restored);
  }
  return false;
}

// The whole document in memory; false when any part of it could not be written.
bool writeDocument(const char* name, const FAttributes& set, FMemoryStream& out) {
  FXmlArchive archive(&out, true);
  return archive.writeAttributes(name, set);
}

bool readDocument(const char* pathText, const char* name, FAttributes& set) {
  for (int32 location : {int32(FNPath::kUserDataFolder), int32(FNPath::kProgramFolder)}) {
    FNPath path = filePath(pathText, "", location, false);
    const FString native = path.getNativePath();
    if (native.isEmpty() || !exists(path)) continue;
    return FXmlArchive::readAttributesFile(native.text(), name, set);
  }
  return false;
}

bool validNames(const char* pathText, const char* name) {
  return pathText && *pathText && name && *name;
}
} // namespace

void SetXmlFileQuestionHook(FXmlFileQuestionHook hook) { gQuestionHook.store(hook); }
FXmlFileQuestionHook GetXmlFileQuestionHook() { return gQuestionHook.load(); }
void SetXmlFileWriteHook(FXmlFileWriteHook hook) { gWriteHook.store(hook); }

bool SaveObjectToXmlFile(const char* pathText, const char* name, const CmObject* object, bool ask) {
  if (!validNames(pathText, name) || !object || !mayWrite(pathText, ask)) return false;
  FAttributes set;
  if (!object->storeAttributes(set)) return false;
  FMemoryStream document;
  return writeDocument(name, set, document) && commit(pathText, document);
}

bool SaveAttributesToXmlFile(const char* pathText, const char* name, const FAttributes& set,
                             bool ask) {
  if (!validNames(pathText, name) || !mayWrite(pathText, ask)) return false;
  FMemoryStream document;
  return writeDocument(name, set, document) && commit(pathText, document);
}

bool LoadObjectFromXmlFile(const char* pathText, const char* name, CmObject* object) {
  if (!validNames(pathText, name) || !object) return false;
  FAttributes set;
  if (!readDocument(pathText, name, set)) return false;
  return object->loadAttributes(set);
}

bool LoadAttributesFromXmlFile(const char* pathText, const char* name, FAttributes& set) {
  if (!validNames(pathText, name)) return false;
  FAttributes read;
  if (!readDocument(pathText, name, read)) return false;
  return set.loadAttributes(read);
}

bool DeleteXmlFile(const char* pathText) {
  if (!pathText || !*pathText) return false;
  FNPath path = filePath(pathText, "", FNPath::kUserDataFolder, false);
  return FNFileSystem::global().deleteFile(&path);
}
