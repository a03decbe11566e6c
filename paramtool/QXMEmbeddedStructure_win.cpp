#include "QXMEmbeddedStructure.h"
#include "FArchivePlatform.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "QXMPeImage.h"
#include <cstdint>
#include <windows.h>

namespace {
const char kResourceType[] = "QXMXML";
constexpr WORD kResourceId = 1;
constexpr WORD kNeutralLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

FNPath* asNative(FPath* path) {
  return path && path->isTypeOf("FNPath") ? static_cast<FNPath*>(path) : nullptr;
}

bool isDocumentType(LPCSTR type) {
  return !IS_INTRESOURCE(type) && lstrcmpiA(type, kResourceType) == 0;
}

// Copies every resource but the document's from the library (mapped as data) into an
// update that started without resources. Deleting through UpdateResource alone does not
// hold everywhere: some loaders merge the file's resources back in at the end.
struct CopyState {
  HMODULE module;
  HANDLE update;
  bool ok;
};

BOOL CALLBACK copyLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language,
                           LONG_PTR param) {
  auto* state = reinterpret_cast<CopyState*>(param);
  HRSRC found = FindResourceExA(module, type, name, language);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = found ? SizeofResource(module, found) : 0;
  if (!data || !UpdateResourceA(state->update, type, name, language, data, size)) state->ok = false;
  return state->ok;
}

BOOL CALLBACK copyName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
  EnumResourceLanguagesA(module, type, name, copyLanguage, param);
  return reinterpret_cast<CopyState*>(param)->ok;
}

BOOL CALLBACK copyType(HMODULE module, LPSTR type, LONG_PTR param) {
  if (!isDocumentType(type)) EnumResourceNamesA(module, type, copyName, param);
  return reinterpret_cast<CopyState*>(param)->ok;
}

bool beginWithoutDocument(const char* library, HANDLE update) {
  HMODULE module =
      LoadLibraryExA(library, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return false;
  CopyState state{module, update, true};
  // A library without resources answers false with nothing to copy.
  EnumResourceTypesA(module, copyType, reinterpret_cast<LONG_PTR>(&state));
  FreeLibrary(module);
  return state.ok;
}

// The library's bytes when they are one whole PE image.
bool readWholeImage(FPath* path, CmBuffer& bytes) {
  return ReadFileToBuffer(bytes, path) &&
         peimage::IsWhole(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.getFillSize());
}

// Sets the image checksum of the file at the native path to the one its bytes have now.
bool writeChecksum(FNPath& file) {
  CmBuffer bytes;
  if (!ReadFileToBuffer(bytes, &file)) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.getFillSize();
  const size_t offset = peimage::ChecksumOffset(data, size);
  if (offset == 0) return false;
  const uint32_t sum = peimage::Checksum(data, size);
  const unsigned char field[4] = {
      static_cast<unsigned char>(sum), static_cast<unsigned char>(sum >> 8),
      static_cast<unsigned char>(sum >> 16), static_cast<unsigned char>(sum >> 24)};
  HANDLE handle = CreateFileA(file.getNativePath().text(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = SetFilePointer(handle, static_cast<LONG>(offset), nullptr, FILE_BEGIN) ==
                      static_cast<DWORD>(offset) &&
                  WriteFile(handle, field, 4, &written, nullptr) && written == 4;
  return CloseHandle(handle) && ok;
}

// A copy of the library beside it, under a name of its own starting with the prefix.
bool copyBeside(FNPath& library, const char* prefix, FNPath& copy) {
  copy = library;
  FString name(prefix);
  name += library.name();
  copy.setName(name.text());
  copy.makeUnique();
  return FNFileSystem::global().copyFile(&library, &copy, nullptr, nullptr);
}

// Writes (data) or deletes (no data) the resource on a copy of the library, whose bytes then
// replace the library's, so a failed update leaves the library whole. Only a whole PE image is changed: the resource
// writer would otherwise rewrite a truncated file into something that looks valid. An image
// that carried a checksum gets the new one.
bool updateResource(FPath* path, const void* data, DWORD size) {
  FNPath* library = asNative(path);
  if (!library || library->isFolder()) return false;
  FNFileSystem& files = FNFileSystem::global();
  if (!files.exists(library)) return false;
  uint32_t oldChecksum = 0;
  {
    CmBuffer original;
    if (!readWholeImage(library, original)) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(original.data());
    const size_t at = peimage::ChecksumOffset(bytes, original.getFillSize());
    oldChecksum = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                  (static_cast<uint32_t>(bytes[at + 3]) << 24);
  }
  FNPath copy(*library);
  if (!copyBeside(*library, "~", copy)) return false;
  const FString copyText = copy.getNativePath();
  const FString libraryText = library->getNativePath();
  bool ok = false;
  const bool removing = data == nullptr;
  if (HANDLE update = BeginUpdateResourceA(copyText.text(), removing ? TRUE : FALSE)) {
    const bool changed =
        removing ? beginWithoutDocument(libraryText.text(), update)
                 : UpdateResourceA(update, kResourceType, MAKEINTRESOURCEA(kResourceId),
                                   kNeutralLanguage, const_cast<void*>(data), size) != FALSE;
    ok = EndUpdateResourceA(update, changed ? FALSE : TRUE) && changed;
  }
  if (ok && oldChecksum != 0) ok = writeChecksum(copy);
  // The backup is only ever deleted once made: before that its path is the library's.
  FNPath backup(*library);
  const bool backedUp = ok && copyBeside(*library, "~~", backup);
  ok = ok && backedUp;
  // Written into the library's own file where it can be (its permissions and other
  // properties stay); where it cannot (a process holds it mapped), the finished copy takes
  // its place instead; failing both, the old bytes go back.
  if (ok && !CopyFileA(copyText.text(), libraryText.text(), FALSE) &&
      !ReplaceFileWith(copyText.text(), libraryText.text())) {
    ReplaceFileWith(backup.getNativePath().text(), libraryText.text());
    ok = false;
  }
  if (files.exists(&copy)) files.deleteFile(&copy);
  if (backedUp && files.exists(&backup)) files.deleteFile(&backup);
  return ok;
}
} // namespace

bool ReadEmbeddedStructure(CmBuffer& buffer, void* module, int32 id) {
  if (!module) return false;
  const WORD resourceId = static_cast<WORD>(id == -1 ? kResourceId : id);
  HMODULE handle = static_cast<HMODULE>(module);
  HRSRC found = FindResourceA(handle, MAKEINTRESOURCEA(resourceId), kResourceType);
  if (!found) return false;
  const DWORD size = SizeofResource(handle, found);
  HGLOBAL loaded = LoadResource(handle, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data || size == 0) return false;
  return buffer.append(data, size);
}

bool LoadEmbeddedStructure(CmBuffer& buffer, FPath* path) {
  FNPath* library = asNative(path);
  if (!library) return false;
  const FString text = library->getNativePath();
  if (text.isEmpty()) return false;
  // Mapped as data: the library's entry point and initialisers do not run.
  HMODULE module = LoadLibraryExA(text.text(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return false;
  const bool ok = ReadEmbeddedStructure(buffer, module, kResourceId);
  FreeLibrary(module);
  return ok;
}

bool HasEmbeddedStructure(FPath* path) {
  CmBuffer scratch;
  return LoadEmbeddedStructure(scratch, path);
}

bool EmbedParamStructure(FPath* path, const CmBuffer& buffer) {
  // A resource of no bytes would read as missing: embedding nothing fails.
  if (buffer.getFillSize() == 0) return false;
  return updateResource(path, buffer.data(), buffer.getFillSize());
}

bool RemoveParamStructure(FPath* path) { return updateResource(path, nullptr, 0); }

FString EmbedFailureReason(FPath* path) {
  FNPath* library = asNative(path);
  CmBuffer bytes;
  FString reason;
  if (library && !library->isFolder() && FNFileSystem::global().exists(library) &&
      !readWholeImage(library, bytes))
    reason.printf(
        "%s is not a whole Windows library (it is cut short or damaged); it was left "
        "unchanged.",
        library->getName().text());
  return reason;
}
