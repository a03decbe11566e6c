#include "QXMEmbeddedStructure.h"
#include "FArchivePlatform.h"
#include "FNFileSystem.h"
#include "FNPath.h"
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

// Writes (data) or deletes (no data) the resource on a copy of the library, which then
// takes the library's place.
bool updateResource(FPath* path, const void* data, DWORD size) {
  FNPath* library = asNative(path);
  if (!library || library->isFolder()) return false;
  FNFileSystem& files = FNFileSystem::global();
  if (!files.exists(library)) return false;
  FNPath copy(*library);
  FString name("~");
  name += library->name();
  copy.setName(name.text());
  copy.makeUnique();
  if (!files.copyFile(library, &copy, nullptr, nullptr)) return false;
  const FString copyText = copy.getNativePath();
  bool ok = false;
  const bool removing = data == nullptr;
  if (HANDLE update = BeginUpdateResourceA(copyText.text(), removing ? TRUE : FALSE)) {
    const bool changed =
        removing ? beginWithoutDocument(library->getNativePath().text(), update)
                 : UpdateResourceA(update, kResourceType, MAKEINTRESOURCEA(kResourceId),
                                   kNeutralLanguage, const_cast<void*>(data), size) != FALSE;
    ok = EndUpdateResourceA(update, changed ? FALSE : TRUE) && changed;
  }
  ok = ok && ReplaceFileWith(copyText.text(), library->getNativePath().text());
  if (!ok) files.deleteFile(&copy);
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
