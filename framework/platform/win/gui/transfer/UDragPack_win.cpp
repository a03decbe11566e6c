// Windows bodies of drag and drop: OLE drag and drop. A drag started here runs DoDragDrop
// with a drop source and a data object over the package (file lists as CF_HDROP, text as
// CF_TEXT); every top-level window has a drop target that tracks the drag through the
// package and asks the views. A drag from another program gets a package of its own, built
// from its file list or its text. Files always travel as copies: a drag that carries paths
// out of the program allows only copying, and a drop from another program reports a copy.
#include "CmString.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "UConverter.h"
#include "UDragPack.h"
#include "UDropTarget.h"
#include "UWindow.h"
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {
// OLE is set up per thread: windows of another thread register their targets there.
thread_local bool gOleReady = false;

bool oleReady() {
  if (!gOleReady) {
    const HRESULT r = OleInitialize(nullptr);
    gOleReady = SUCCEEDED(r);
  }
  return gOleReady;
}

int32 modifiersFromKeys(DWORD keys) {
  int32 m = 0;
  if (keys & MK_SHIFT) m |= UDragPack::kShift;
  if (keys & MK_ALT) m |= UDragPack::kAlt;
  if (keys & MK_CONTROL) m |= UDragPack::kCtrl;
  return m;
}

DWORD effectOf(int32 result) {
  return result == UDragPack::kMoved    ? DROPEFFECT_MOVE
         : result == UDragPack::kCopied ? DROPEFFECT_COPY
                                        : DROPEFFECT_NONE;
}

// A shared block with the bytes, or null.
HGLOBAL blockOf(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    if (size) std::memcpy(p, data, size);
    GlobalUnlock(block);
    return block;
  }
  GlobalFree(block);
  return nullptr;
}

// The interface query and reference count of a COM object with one interface; the
// object is deleted when its last reference goes.
template <class Interface, const IID& kInterfaceId, ULONG kFirstCount = 1>
class UComObject : public Interface {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kInterfaceId)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG n = --count_;
    if (n == 0) delete this;
    return n;
  }

protected:
  virtual ~UComObject() = default;

private:
  ULONG count_ = kFirstCount;
};

class UDropSource : public UComObject<IDropSource, IID_IDropSource> {
public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
  ~UDropSource() override = default;
};

class UDataObject;

class UEnumFormat : public UComObject<IEnumFORMATETC, IID_IEnumFORMATETC> {
public:
  UEnumFormat(const std::vector<CLIPFORMAT>& formats, ULONG position)
      : formats_(formats), position_(position) {}
  HRESULT STDMETHODCALLTYPE Next(ULONG n, FORMATETC* out, ULONG* fetched) override {
    if (!out && n) return E_POINTER;
    ULONG got = 0;
    while (got < n && position_ < formats_.size()) {
      out[got] = FORMATETC{formats_[position_], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
      ++got;
      ++position_;
    }
    if (fetched) *fetched = got;
    return got == n ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG n) override {
    if (position_ + n > formats_.size()) {
      position_ = static_cast<ULONG>(formats_.size());
      return S_FALSE;
    }
    position_ += n;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) UEnumFormat(formats_, position_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

private:
  ~UEnumFormat() override = default;
  std::vector<CLIPFORMAT> formats_;
  ULONG position_;
};

bool hasPaths(const UDataPackage& pack) {
  for (int32 i = 0; i < pack.count(); ++i)
    if (pack.getItem(i, "FNPath")) return true;
  return false;
}

bool hasText(const UDataPackage& pack) {
  for (int32 i = 0; i < pack.count(); ++i)
    if (TheConverter().canConvertFile(pack.getItem(i), TextFileType())) return true;
  return false;
}

class UDataObject : public UComObject<IDataObject, IID_IDataObject> {
public:
  explicit UDataObject(UDragPack* pack) : pack_(pack) {}
  void forget() { pack_ = nullptr; }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    if (!pack_ || !(format->tymed & TYMED_HGLOBAL)) return E_UNEXPECTED;
    HGLOBAL block = nullptr;
    if (format->cfFormat == CF_HDROP)
      block = fileList();
    else if (format->cfFormat == CF_TEXT)
      block = text();
    if (!block) return E_UNEXPECTED;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    return format->cfFormat == CF_TEXT || format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<CLIPFORMAT> formats;
    if (pack_ && hasText(*pack_)) formats.push_back(CF_TEXT);
    if (pack_ && hasPaths(*pack_)) formats.push_back(CF_HDROP);
    *out = new (std::nothrow) UEnumFormat(formats, 0);
    return *out ? S_OK : STG_E_UNKNOWN;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
  ~UDataObject() override = default;

  // The 20-byte header (offset of the list, a zero point, not client coordinates, not wide
  // characters), each full path with its zero, one more zero.
  HGLOBAL fileList() const {
    std::string bytes;
    for (int32 i = 0; i < pack_->count(); ++i) {
      auto* path = static_cast<FNPath*>(pack_->getItem(i, "FNPath"));
      if (!path) continue;
      FString full;
      if (!path->getFullPath(full)) continue;
      bytes.append(full.text(), static_cast<size_t>(full.length()));
      bytes.push_back('\0');
    }
    if (bytes.empty()) return nullptr;
    bytes.push_back('\0');
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fNC = FALSE;
    header.fWide = FALSE;
    std::string all(reinterpret_cast<const char*>(&header), sizeof header);
    all += bytes;
    return blockOf(all.data(), all.size());
  }

  // The first item the converter writes as text, with a terminating zero.
  HGLOBAL text() const {
    for (int32 i = 0; i < pack_->count(); ++i) {
      CmObject* item = pack_->getItem(i);
      if (!TheConverter().canConvertFile(item, TextFileType())) continue;
      FMemoryStream stream;
      stream.setFileType(TextFileType());
      if (!TheConverter().writeObject(item, stream) || !stream.isValid()) return nullptr;
      std::string bytes(stream.getData() ? stream.getData() : "",
                        static_cast<size_t>(WrittenTextLength(stream.getData(), stream.getSize())));
      bytes.push_back('\0');
      return blockOf(bytes.data(), bytes.size());
    }
    return nullptr;
  }

  UDragPack* pack_;
};

// The package of a drag that another program started, built from its data.
class UIncomingDragPack : public UDragPack {
public:
  explicit UIncomingDragPack(IDataObject* data) {
    flags_ = kFromOutside;
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&files, &medium) == S_OK && medium.tymed == TYMED_HGLOBAL) {
      addFiles(static_cast<HDROP>(medium.hGlobal));
      ReleaseStgMedium(&medium);
    } else {
      addText(data);
    }
  }

private:
  // Every name of the list; a name that cannot be read is skipped. Names are taken at the
  // length the list reports, never cut to a fixed room.
  void addFiles(HDROP drop) {
    const UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      const UINT length = DragQueryFileA(drop, i, nullptr, 0);
      if (length == 0) continue;
      std::string name(length + 1, '\0');
      if (DragQueryFileA(drop, i, name.data(), length + 1) != length) continue;
      name.resize(length);
      const DWORD attributes = GetFileAttributesA(name.c_str());
      const bool folder =
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
      auto* path = new (std::nothrow) FNPath(name.c_str(), folder ? FPath::kFolder : FPath::kFile);
      if (!path) continue;
      add(path);
      path->dropReference();
    }
  }

  void addText(IDataObject* data) {
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (data->QueryGetData(&text) != S_OK) return;
    STGMEDIUM medium{};
    if (data->GetData(&text, &medium) != S_OK || medium.tymed != TYMED_HGLOBAL) return;
    // The text ends at its zero or at the block's end.
    const SIZE_T size = GlobalSize(medium.hGlobal);
    if (const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
      size_t length = 0;
      while (length < size && p[length]) ++length;
      if (length < 0x7FFFFFF0) {
        FMemoryStream stream;
        stream.setFileType(TextFileType());
        if (stream.write(p, static_cast<int64>(length)) == static_cast<int64>(length)) {
          stream.seek(0, 0);
          if (CmObject* object = TheConverter().readObject(stream, "CmString")) {
            add(object);
            object->dropReference();
          }
        }
      }
      GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
  }
};

class UDropTarget : public UComObject<IDropTarget, IID_IDropTarget, 0> {
public:
  explicit UDropTarget(UView* window) : window_(window) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override {
    UDragPack* pack = UDragPack::getCurrent();
    if (pack) {
      pack->addReference();
    } else if (data) {
      pack = new (std::nothrow) UIncomingDragPack(data);
      if (pack && UDragPack::getResolvePaths()) pack->resolvePaths();
    }
    if (!pack) {
      if (effect) *effect = DROPEFFECT_NONE;
      return S_FALSE;
    }
    pack_ = pack;
    pack->enterWindow(window_);
    return DragOver(keys, point, effect);
  }

  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override {
    if (!pack_) return E_UNEXPECTED;
    const int32 answer = pack_->trackOver(UPoint(point.x, point.y), modifiersFromKeys(keys));
    if (effect) *effect = allowed(effectOf(answer), *effect);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DragLeave() override {
    if (!pack_) return E_UNEXPECTED;
    UDragPack* pack = pack_;
    pack_ = nullptr;
    pack->leaveWindow();
    pack->dropReference();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD keys, POINTL point, DWORD* effect) override {
    if (!pack_) {
      if (effect) *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    UDragPack* pack = pack_;
    pack_ = nullptr;
    pack->trackOver(UPoint(point.x, point.y), modifiersFromKeys(keys));
    int32 result = pack->dropAt(UPoint(point.x, point.y));
    // What came from another program is copied: a move would let it delete the originals.
    if ((pack->getFlags() & UDragPack::kFromOutside) && result == UDragPack::kMoved)
      result = UDragPack::kCopied;
    if (effect) *effect = allowed(effectOf(result), *effect);
    pack->dropReference();
    return S_OK;
  }

private:
  ~UDropTarget() override = default;
  // The effect among those the source allows (a copy where only a copy is allowed).
  static DWORD allowed(DWORD wanted, DWORD permitted) {
    if (wanted & permitted) return wanted;
    if (wanted == DROPEFFECT_MOVE && (permitted & DROPEFFECT_COPY)) return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
  }

  UView* window_;
  UDragPack* pack_ = nullptr;
};

struct DragState {
  UDropSource* source = nullptr;
  UDataObject* data = nullptr;
};
} // namespace

// The system's drag shows no image of the program's.
void UDragPack::setDragImage(UBitmap*, const UPoint*) {}

void UDragPack::platformStart() {
  auto* state = new (std::nothrow) DragState;
  if (!state) return;
  state->source = new (std::nothrow) UDropSource;
  state->data = new (std::nothrow) UDataObject(this);
  platform_ = state;
}

void UDragPack::platformEnd() {
  auto* state = static_cast<DragState*>(platform_);
  if (!state) return;
  if (state->source) state->source->Release();
  if (state->data) {
    state->data->forget(); // a receiver that keeps the object gets no more data from it
    state->data->Release();
  }
  delete state;
  platform_ = nullptr;
}

int32 UDragPack::platformRun() {
  auto* state = static_cast<DragState*>(platform_);
  if (!state || !state->source || !state->data || !oleReady()) return kNothing;
  // Paths leave the program as copies only.
  const DWORD effects = hasPaths(*this) ? DROPEFFECT_COPY : (DROPEFFECT_MOVE | DROPEFFECT_COPY);
  DWORD effect = DROPEFFECT_NONE;
  DoDragDrop(state->data, state->source, effects, &effect);
  return result_;
}

namespace udrop {
bool registerWindow(UWindow* window, void* native) {
  if (!window || !native || !oleReady()) return false;
  auto* target = new (std::nothrow) UDropTarget(window);
  if (!target) return false;
  target->AddRef();
  const bool ok = RegisterDragDrop(static_cast<HWND>(native), target) == S_OK;
  target->Release(); // the system holds its own reference while registered
  return ok;
}

void revokeWindow(void* native) {
  if (native && gOleReady) RevokeDragDrop(static_cast<HWND>(native));
}

void* dataObjectOf(UDragPack* pack) {
  auto* state = pack ? static_cast<DragState*>(pack->platformState()) : nullptr;
  return state ? static_cast<IDataObject*>(state->data) : nullptr;
}

void* newDropTarget(UView* window) {
  auto* target = new (std::nothrow) UDropTarget(window);
  if (target) target->AddRef();
  return target ? static_cast<IDropTarget*>(target) : nullptr;
}
} // namespace udrop
