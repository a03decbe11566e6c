/*
 * Carries drags between OLE and the toolkit in both directions. For an incoming drag, CDropTarget
 * wraps the data object in a WinDragContainer at DragEnter, passes it to the frame's callback on
 * enter and move, and gives it up in endDrag() on leave or drop. For an outgoing drag, doOleDrag()
 * pairs a Win32DataObject, which renders the entries of a CDropSource into global memory on
 * request, with a Win32DropSource that watches the buttons and Escape. Both sides share
 * privateDragFormat(), so binary data put out by one can be read by the other.
 */
#include "Win32DragDrop.h"

#include "Win32Frame.h"
#include "Win32Support.h"

#include <shlobj.h>
#include <shellapi.h>

#include <cstring>
#include <cwctype>
#include <vector>

namespace qxmgui {

namespace {

FORMATETC formatOf(CLIPFORMAT format) {
  FORMATETC f = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return f;
}

bool available(IDataObject* data, CLIPFORMAT format) {
  FORMATETC f = formatOf(format);
  return data && data->QueryGetData(&f) == S_OK;
}

// The medium of a format, or false.
bool fetch(IDataObject* data, CLIPFORMAT format, STGMEDIUM& medium) {
  FORMATETC f = formatOf(format);
  // Zeroed first so that next() can test hGlobal. After a true answer the caller owes a
  // ReleaseStgMedium.
  ZeroMemory(&medium, sizeof(medium));
  return data && data->GetData(&f, &medium) == S_OK;
}

bool endsInLnk(const std::wstring& name) {
  const size_t dot = name.find_last_of(L'.');
  const size_t slash = name.find_last_of(L"\\/");
  // A dot before the last separator belongs to a folder: in "a.b\readme" the dot is at 1 and the
  // separator at 3, so there is no extension. "Tool.LNK" passes, as the extension is lowered
  // before the comparison.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && slash > dot)) return false;
  std::wstring ext = name.substr(dot + 1);
  for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
  return ext == L"lnk";
}

// The caller owns the returned block; null means that nothing is left allocated.
HGLOBAL globalCopy(const void* bytes, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  void* address = GlobalLock(memory);
  if (!address) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(address, bytes, size);
  GlobalUnlock(memory);
  return memory;
}

} // namespace

CLIPFORMAT privateDragFormat() {
  // Registering the same name yields the same id in every process of the session, which lets
  // separate modules exchange this data. The static keeps the id after the first call.
  static CLIPFORMAT format =
      static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"QXMGUI Binary Drag Data"));
  return format;
}

WinDragContainer::WinDragContainer(IDataObject* dataObject) : data_(dataObject) {
  if (!data_) return;
  // The order decides how a drag offering several formats is seen: text wins over files, files
  // over binary data. next() and getType() keep the same order, so a change here must be made
  // there too.
  if (available(data_, CF_UNICODETEXT)) {
    count_ = 1;
    return;
  }
  STGMEDIUM medium;
  if (fetch(data_, CF_HDROP, medium)) {
    // The index 0xFFFFFFFF asks DragQueryFileW for the number of files instead of a name.
    count_ = static_cast<int32_t>(
        DragQueryFileW(static_cast<HDROP>(medium.hGlobal), 0xFFFFFFFF, nullptr, 0));
    fileDrop_ = true;
    ReleaseStgMedium(&medium);
    return;
  }
  if (available(data_, privateDragFormat())) count_ = 1;
}

bool WinDragContainer::isTypeOf(const char* className) const {
  return isName(className, "WinDragContainer") || CDragContainer::isTypeOf(className);
}

void* WinDragContainer::first(int32_t& size, int32_t& type) {
  index_ = 0;
  return next(size, type);
}

int32_t WinDragContainer::getType(int32_t i) const {
  // Only a file drop has more than one entry, so any index above 0 is an error for text and binary
  // data.
  if (!data_ || i < 0 || i >= count_ || (i > 0 && !fileDrop_)) return kError;
  if (available(data_, CF_UNICODETEXT)) return kText;
  STGMEDIUM medium;
  if (fetch(data_, CF_HDROP, medium)) {
    ReleaseStgMedium(&medium);
    return kFile;
  }
  return kUnknown;
}

std::wstring WinDragContainer::resolveShortcut(const std::wstring& name) {
  IShellLinkW* link = nullptr;
  // Needs COM initialised on the calling thread; when creation fails, the shortcut's own name is
  // the answer.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return name;
  std::wstring result = name;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    // SLR_NO_UI keeps Resolve from showing a dialog; the high word then holds its time limit, here
    // 500 milliseconds, so a missing target cannot stall the drag for long.
    if (SUCCEEDED(file->Load(name.c_str(), STGM_READ)) &&
        SUCCEEDED(link->Resolve(nullptr, MAKELONG(SLR_NO_UI | SLR_ANY_MATCH, 500)))) {
      wchar_t target[2048] = {};
      // GetPath can succeed without giving a path, for a link to something that is not a file; the
      // empty-target test then keeps the original name.
      if (SUCCEEDED(link->GetPath(target, 2048, nullptr, SLGP_SHORTPATH)) && target[0])
        result = target;
    }
    file->Release();
  }
  link->Release();
  return result;
}

// Every text and block read here is bounded by the size its memory reports.
void* WinDragContainer::next(int32_t& size, int32_t& type) {
  // The returned pointer refers to lastData_, so it holds only until the next call of next() or
  // first(), or until the container goes.
  lastData_.clear();
  size = 0;
  type = kUnknown;
  if (!data_) {
    type = kError;
    return nullptr;
  }
  STGMEDIUM medium;
  bool text = false;
  if (fileDrop_) {
    if (!fetch(data_, CF_HDROP, medium)) return nullptr;
  } else if (fetch(data_, CF_UNICODETEXT, medium)) {
    type = kUnicodeText;
    text = true;
  } else if (!fetch(data_, privateDragFormat(), medium)) {
    return nullptr;
  }
  if (!medium.hGlobal) {
    ReleaseStgMedium(&medium);
    return nullptr;
  }
  // The index advances only once a medium is in hand. Past the last file DragQueryFileW gives 0,
  // and past the single text or binary entry the i == 0 test fails; both end the walk with null,
  // size 0 and kUnknown.
  const int32_t i = index_++;
  void* answer = nullptr;
  if (fileDrop_) {
    wchar_t name[2048] = {};
    const UINT n =
        DragQueryFileW(static_cast<HDROP>(medium.hGlobal), static_cast<UINT>(i), name, 2048);
    if (n > 0) {
      // n counts characters without the terminator; the cap at 2047 keeps the length inside the
      // buffer.
      std::wstring file(name, n < 2048 ? n : 2047);
      if (endsInLnk(file)) file = resolveShortcut(file);
      lastData_ = narrowFromWide(file.c_str(), file.size());
      size = static_cast<int32_t>(lastData_.size());
      type = kFile;
      answer = &lastData_[0];
    }
  } else if (i == 0) {
    const SIZE_T bytes = GlobalSize(medium.hGlobal);
    const void* address = GlobalLock(medium.hGlobal);
    if (address && bytes > 0) {
      if (text) {
        // GlobalSize counts bytes, the converter takes characters: a block of 12 bytes gives 6.
        lastData_ = narrowFromWide(static_cast<const wchar_t*>(address), bytes / sizeof(wchar_t));
        size = static_cast<int32_t>(lastData_.size());
      } else {
        lastData_.assign(static_cast<const char*>(address), bytes);
        size = static_cast<int32_t>(bytes);
      }
      answer = &lastData_[0];
    }
    if (address) GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return answer;
}

namespace {
int32_t gDropTargets = 0;
} // namespace

CDropTarget::CDropTarget(Win32Frame* frame) : owner_(frame) { gDropTargets++; }

CDropTarget::~CDropTarget() {
  if (container_) container_->forget();
  gDropTargets--;
}

int32_t CDropTarget::getInstanceCount() { return gDropTargets; }

// OLE may still hold references to this object, so it is detached rather than deleted. With owner_
// null, DragEnter answers DROPEFFECT_NONE, and DragOver and endDrag() do nothing.
void CDropTarget::forgetFrame() {
  if (container_) container_->forget();
  container_ = nullptr;
  owner_ = nullptr;
}

HRESULT CDropTarget::QueryInterface(REFIID iid, void** object) {
  return queryInterface(static_cast<IDropTarget*>(this), iid, object, {&IID_IDropTarget});
}

ULONG CDropTarget::Release() {
  // The count starts at 0, not 1, so a holder must call AddRef before its Release. The local copy
  // is needed because the member is gone after the delete.
  const LONG count = --references_;
  if (count <= 0) delete this;
  return static_cast<ULONG>(count > 0 ? count : 0);
}

namespace {
void chooseEffect(DWORD* effect) {
  if (!effect) return;
  // On entry the value is the mask of effects the source allows, on return the single one chosen:
  // copy and link together (1 | 4 = 5) become copy (1). A mask with none of the three is left as
  // it is.
  if (*effect & DROPEFFECT_COPY)
    *effect = DROPEFFECT_COPY;
  else if (*effect & DROPEFFECT_MOVE)
    *effect = DROPEFFECT_MOVE;
  else if (*effect & DROPEFFECT_LINK)
    *effect = DROPEFFECT_LINK;
}
} // namespace

// The system's point and keys are not used: the position is the cursor's in the frame.
CPoint CDropTarget::position() const {
  CPoint where;
  owner_->getCurrentMousePosition(where);
  return where;
}

// A handler may close the editor during a notification: the frame and the drag's
// container stay alive until it returns.
void CDropTarget::endDrag(bool dropped) {
  if (!container_ || !owner_) return;
  WinDragContainer* container = container_;
  // Cleared before the callback, so that a forgetFrame() during it cannot release the container a
  // second time; the drag's reference passes to the local and is given back at the end.
  container_ = nullptr;
  Win32Frame* frame = owner_;
  frame->remember();
  if (dropped)
    frame->getCallback()->platformOnDrop(container, position());
  else
    frame->getCallback()->platformOnDragLeave(container, position());
  frame->forget();
  container->forget();
}

void CDropTarget::notify(bool moved) {
  Win32Frame* frame = owner_;
  WinDragContainer* container = container_;
  frame->remember();
  // A handler that leads to forgetFrame() drops the drag's own reference and clears both members.
  // The locals and these extra references keep the two objects valid until the callback returns.
  container->remember();
  if (moved)
    frame->getCallback()->platformOnDragMove(container, position());
  else
    frame->getCallback()->platformOnDragEnter(container, position());
  container->forget();
  frame->forget();
}

HRESULT CDropTarget::DragEnter(IDataObject* dataObject, DWORD, POINTL, DWORD* effect) {
  if (!dataObject || !owner_) {
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  // Gives back a container left from a drag that ended without a leave or drop.
  if (container_) container_->forget();
  container_ = new WinDragContainer(dataObject);
  notify(false);
  // Works on the effect alone, since container_ and owner_ may have become null during notify().
  chooseEffect(effect);
  return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  if (container_ && owner_) {
    notify(true);
    chooseEffect(effect);
  }
  return S_OK;
}

HRESULT CDropTarget::DragLeave() {
  endDrag(false);
  return S_OK;
}

// The data object passed here is not used: the container made at DragEnter is the one handed to
// the callback.
HRESULT CDropTarget::Drop(IDataObject*, DWORD, POINTL, DWORD*) {
  endDrag(true);
  return S_OK;
}

Win32DataObject::Win32DataObject(CDropSource* s) : source_(s) {
  // OLE may keep the data object beyond the drag call, so it holds its own reference on the
  // source.
  if (source_) source_->remember();
}

Win32DataObject::~Win32DataObject() {
  if (source_) source_->forget();
}

HRESULT Win32DataObject::QueryInterface(REFIID iid, void** object) {
  // The cast matters: the class also derives from CBaseObject, so a plain this need not be the
  // address of the interface.
  return queryInterface(static_cast<IDataObject*>(this), iid, object, {&IID_IDataObject});
}

namespace {
// The first entry of a type with data and a size, or -1.
int32_t firstEntry(CDropSource* source, CDropSource::Type wanted, const void*& bytes) {
  for (int32_t i = 0; source && i < source->getCount(); i++) {
    CDropSource::Type type;
    const int32_t size = source->getEntry(i, bytes, type);
    // Entries without data or with size 0 are passed over, so a later usable entry of the same
    // type can still be found.
    if (type == wanted && bytes && size > 0) return size;
  }
  bytes = nullptr;
  return -1;
}
} // namespace

HRESULT Win32DataObject::QueryGetData(FORMATETC* format) {
  if (!format) return DV_E_FORMATETC;
  const void* bytes = nullptr;
  CDropSource::Type wanted;
  // Both text formats are served from the same kText entry; GetData() makes the wide form when it
  // is asked for.
  if (format->cfFormat == CF_TEXT || format->cfFormat == CF_UNICODETEXT)
    wanted = CDropSource::kText;
  else if (format->cfFormat == CF_HDROP)
    wanted = CDropSource::kFilePath;
  else if (format->cfFormat == privateDragFormat())
    wanted = CDropSource::kBinary;
  else
    return DV_E_FORMATETC;
  return firstEntry(source_, wanted, bytes) > 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT Win32DataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  ZeroMemory(medium, sizeof(*medium));
  const void* bytes = nullptr;
  HGLOBAL memory = nullptr;
  if (format->cfFormat == CF_TEXT || format->cfFormat == CF_UNICODETEXT) {
    const int32_t size = firstEntry(source_, CDropSource::kText, bytes);
    if (size <= 0) return E_UNEXPECTED;
    if (format->cfFormat == CF_TEXT) {
      memory = globalCopy(bytes, static_cast<size_t>(size));
    } else {
      // An entry comes with a size and no promise of a terminator; the string supplies the one
      // that c_str() needs for the converter.
      const std::string utf8(static_cast<const char*>(bytes), static_cast<size_t>(size));
      WinTextConverter wide(utf8.c_str());
      const std::wstring text(wide.getWide());
      // The extra character is the terminator: "abc" takes (3 + 1) * 2 = 8 bytes.
      memory = globalCopy(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
  } else if (format->cfFormat == CF_HDROP) {
    // Without file entries there is no file list: an empty one would hide the other data.
    if (firstEntry(source_, CDropSource::kFilePath, bytes) <= 0) return E_UNEXPECTED;
    std::vector<wchar_t> names;
    for (int32_t i = 0; source_ && i < source_->getCount(); i++) {
      const void* entry = nullptr;
      CDropSource::Type type;
      const int32_t size = source_->getEntry(i, entry, type);
      if (type != CDropSource::kFilePath || !entry || size < 0) continue;
      const std::string utf8(static_cast<const char*>(entry), static_cast<size_t>(size));
      WinTextConverter wide(utf8.c_str());
      for (const wchar_t* p = wide.getWide(); *p; p++) names.push_back(*p);
      names.push_back(0);
    }
    // The list ends with an empty name, after the null that closes each path. "C:\a" and "C:\b"
    // make 5 + 5 + 1 = 11 characters, 22 bytes behind the header.
    names.push_back(0);
    const size_t bytesNeeded = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    memory = GlobalAlloc(GMEM_MOVEABLE, bytesNeeded);
    void* address = memory ? GlobalLock(memory) : nullptr;
    if (!address) {
      if (memory) GlobalFree(memory);
      return E_UNEXPECTED;
    }
    DROPFILES header;
    ZeroMemory(&header, sizeof(header));
    // The offset from the start of the block to the first name; fWide marks the names as UTF-16.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(address, &header, sizeof(header));
    std::memcpy(static_cast<uint8_t*>(address) + sizeof(header), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
  } else if (format->cfFormat == privateDragFormat()) {
    const int32_t size = firstEntry(source_, CDropSource::kBinary, bytes);
    if (size <= 0) return E_UNEXPECTED;
    memory = globalCopy(bytes, static_cast<size_t>(size));
  } else {
    return E_UNEXPECTED;
  }
  if (!memory) return E_UNEXPECTED;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  // With no release object named, the receiver owns the memory and frees it through
  // ReleaseStgMedium.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT Win32DropSource::QueryInterface(REFIID iid, void** object) {
  return queryInterface(static_cast<IDropSource*>(this), iid, object, {&IID_IDropSource});
}

HRESULT Win32DropSource::QueryContinueDrag(BOOL escapePressed, DWORD keys) {
  // Escape is tested first, so it cancels even when the buttons are already up. Otherwise the drop
  // comes once neither the left nor the right button is held; letting go of one of two continues
  // the drag.
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (!(keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}

int32_t doOleDrag(CDropSource* source) {
  Win32DataObject* dataObject = new Win32DataObject(source);
  Win32DropSource* dropSource = new Win32DropSource;
  DWORD effect = DROPEFFECT_NONE;
  // Blocks in OLE's own message loop until the drag is dropped or cancelled; copy is the only
  // effect offered to targets.
  const HRESULT result = DoDragDrop(dataObject, dropSource, DROPEFFECT_COPY, &effect);
  // Gives back the creation references; a target still holding the data object keeps it, and
  // through it the source, alive.
  dataObject->Release();
  dropSource->Release();
  if (result == DRAGDROP_S_DROP) return effect == DROPEFFECT_MOVE ? kDragMoved : kDragCopied;
  return kDragRefused;
}

} // namespace qxmgui
