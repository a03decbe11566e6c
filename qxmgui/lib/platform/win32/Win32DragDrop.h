#pragma once
// OLE drag and drop of the Windows layer: the drop target on every frame window, the drag
// container it hands to the views, and the data object and drop source of a drag out of
// the editor. Text, file lists and the toolkit's own binary data travel; the binary data
// uses a registered, named clipboard format.

#include "../../CDropSource.h"
#include "../../CRect.h"

#include <windows.h>
#include <ole2.h>

#include <string>

namespace qxmgui {

class Win32Frame;

// The clipboard format of the toolkit's binary drag data.
CLIPFORMAT privateDragFormat();
// Runs an OLE drag of the source's entries; answers a CDragResult.
int32_t doOleDrag(CDropSource* source);

class WinDragContainer : public CDragContainer {
public:
  explicit WinDragContainer(IDataObject* dataObject);

  bool isTypeOf(const char* className) const override;
  void* first(int32_t& size, int32_t& type) override;
  void* next(int32_t& size, int32_t& type) override;
  int32_t getType(int32_t index) const override;
  int32_t getCount() const override { return count_; }

  // The target of a shortcut file, or the name unchanged when it is none or cannot be resolved.
  static std::wstring resolveShortcut(const std::wstring& name);

protected:
  ~WinDragContainer() override = default;

private:
  IDataObject* data_;
  int32_t count_ = 0;
  bool fileDrop_ = false;
  int32_t index_ = 0;
  std::string lastData_;
};

class CDropTarget : public IDropTarget {
public:
  explicit CDropTarget(Win32Frame* frame);
  virtual ~CDropTarget();
  // The frame goes: later notifications are answered without it.
  void forgetFrame();
  // Drop targets of the module that exist.
  static int32_t getInstanceCount();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* dataObject, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* dataObject, DWORD keys, POINTL point,
                                 DWORD* effect) override;

private:
  CPoint position() const;
  void endDrag(bool dropped);
  // Drag enter (moved false) or move to the frame, holding the frame and the container.
  void notify(bool moved);

  LONG references_ = 0;
  Win32Frame* owner_;
  WinDragContainer* container_ = nullptr;
};

// A COM interface whose references are those of the CBaseObject.
template <typename Interface>
class CBaseObjectCom : public CBaseObject, public Interface {
public:
  ULONG STDMETHODCALLTYPE AddRef() override {
    remember();
    return static_cast<ULONG>(getNbReference());
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG count = static_cast<ULONG>(getNbReference() - 1);
    forget();
    return count;
  }
};

class Win32DataObject : public CBaseObjectCom<IDataObject> {
public:
  explicit Win32DataObject(CDropSource* source);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

protected:
  ~Win32DataObject() override;

private:
  CDropSource* source_;
};

class Win32DropSource : public CBaseObjectCom<IDropSource> {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keys) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

} // namespace qxmgui
