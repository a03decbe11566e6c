// OLE drag and drop: the data object a drag offers (read back with the shell's own file
// list reader), its format list, and the drop target fed by another program's data.
#include "CmString.h"
#include "FNPath.h"
#include "UController.h"
#include "UDragPack.h"
#include "UDropTarget.h"
#include "UView.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

namespace {
// Exercises OLE drag and drop in both directions. Going out, a pack built by packOf is read
// through the IDataObject that dataOf returns. Coming in, a data object is pushed through an
// IDropTarget into a Catcher view, which records what it was handed. UDragPack::getCurrent() is
// the state shared between drags, so the drop test checks that it is null before and after each
// case. The tests balance references by hand: packs, views, enumerators, targets and storage media
// are released by the test that obtained them.
FORMATETC formatOf(CLIPFORMAT f) {
  return FORMATETC{f, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// Takes over the caller's single reference to each item: once add has run, that reference is
// dropped and the pack alone keeps the item alive. Callers can therefore pass bare new
// expressions. The mouse position is set before the pack exists, and the file list test expects
// the point (0, 0) in its header.
UDragPack* packOf(const std::vector<CmObject*>& items) {
  UController::get().setMousePosition(UPoint(0, 0));
  auto* pack = new UDragPack(nullptr, nullptr, 0);
  for (CmObject* item : items) {
    pack->add(item);
    item->dropReference();
  }
  return pack;
}

// The tests never call Release on this pointer. They use it only while they hold the pack, and end
// by dropping the pack.
IDataObject* dataOf(UDragPack* pack) {
  return static_cast<IDataObject*>(udrop::dataObjectOf(pack));
}

TEST(DataObject, FileListAsTheShellReadsIt) {
  const char* names[] = {"C:\\music\\take one.wav", "C:\\music\\folder with a long name"};
  // The text sits between the two paths on purpose: the list must skip it, so the count is 2 and
  // entry 1 is names[1], not a gap.
  UDragPack* pack = packOf({new FNPath(names[0], FPath::kFile), new CmString("not a path"),
                            new FNPath(names[1], FPath::kFolder)});
  IDataObject* data = dataOf(pack);
  ASSERT_NE(data, nullptr);
  FORMATETC f = formatOf(CF_HDROP);
  STGMEDIUM medium{};
  ASSERT_EQ(data->GetData(&f, &medium), S_OK);
  ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  // The header as the format defines it: list offset 20, point (0, 0), two zero flags.
  const auto* bytes = static_cast<const uint8*>(GlobalLock(medium.hGlobal));
  ASSERT_NE(bytes, nullptr);
  uint32 header[5];
  // Five 32-bit values make up the 20 bytes: 4 for the offset, 8 for the point and 4 for each
  // flag. The last flag being zero marks the names as single-byte text.
  std::memcpy(header, bytes, sizeof header);
  EXPECT_EQ(header[0], 20u);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(header[i], 0u) << i;
  GlobalUnlock(medium.hGlobal);
  // A CF_HDROP block is itself the drop handle, so no conversion is needed. DragFinish is not
  // called because ReleaseStgMedium disposes of the block below.
  auto drop = static_cast<HDROP>(medium.hGlobal);
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  ASSERT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  for (UINT i = 0; i < 2; ++i) {
    char name[MAX_PATH] = {};
    DragQueryFileA(drop, i, name, MAX_PATH);
    EXPECT_STREQ(name, names[i]) << i;
  }
  ReleaseStgMedium(&medium);
  pack->dropReference();
}

TEST(DataObject, FormatsOfferedAndRefused) {
  UDragPack* pack = packOf({new CmString("only text")});
  IDataObject* data = dataOf(pack);
  ASSERT_NE(data, nullptr);
  struct Case {
    const char* name;
    CLIPFORMAT format;
    HRESULT query;
    HRESULT get;
  };
  // The two answers can differ. QueryGetData accepts a file list by its format alone, while
  // GetData has to build one and fails because this pack holds no path.
  const Case cases[] = {
      {"text", CF_TEXT, S_OK, S_OK},
      {"file list without paths", CF_HDROP, S_OK, E_UNEXPECTED},
      {"bitmap", CF_BITMAP, DV_E_FORMATETC, E_UNEXPECTED},
      {"wide text", CF_UNICODETEXT, DV_E_FORMATETC, E_UNEXPECTED},
  };
  for (const Case& c : cases) {
    FORMATETC f = formatOf(c.format);
    EXPECT_EQ(data->QueryGetData(&f), c.query) << c.name;
    STGMEDIUM medium{};
    EXPECT_EQ(data->GetData(&f, &medium), c.get) << c.name;
    // Only a successful GetData hands over a medium, so only then is there a block to read and
    // release.
    if (c.get == S_OK) {
      const char* text = static_cast<const char*>(GlobalLock(medium.hGlobal));
      EXPECT_STREQ(text, "only text") << c.name;
      GlobalUnlock(medium.hGlobal);
      ReleaseStgMedium(&medium);
    }
  }
  FORMATETC f = formatOf(CF_TEXT);
  STGMEDIUM medium{};
  EXPECT_EQ(data->GetDataHere(&f, &medium), E_NOTIMPL);
  EXPECT_EQ(data->SetData(&f, &medium, FALSE), E_NOTIMPL);
  EXPECT_EQ(data->DAdvise(&f, 0, nullptr, nullptr), E_NOTIMPL);
  pack->dropReference();
}

// Reads from the enumerator's current position to its end and leaves it there, so a second call
// without Reset returns nothing. The caller still owns the enumerator.
std::vector<CLIPFORMAT> listed(IEnumFORMATETC* e) {
  std::vector<CLIPFORMAT> out;
  FORMATETC f;
  ULONG got = 0;
  while (e->Next(1, &f, &got) == S_OK && got == 1) out.push_back(f.cfFormat);
  return out;
}

TEST(DataObject, FormatList) {
  struct Case {
    const char* name;
    std::vector<CmObject*> items;
    std::vector<CLIPFORMAT> formats;
  };
  // The third case adds the path first yet expects CF_TEXT first, so the order of formats does not
  // follow the order of items. An empty pack still yields an enumerator, just one without entries.
  Case cases[] = {
      {"text", {new CmString("t")}, {CF_TEXT}},
      {"path", {new FNPath("C:\\a.txt", FPath::kFile)}, {CF_HDROP}},
      {"path and text",
       {new FNPath("C:\\a.txt", FPath::kFile), new CmString("t")},
       {CF_TEXT, CF_HDROP}},
      {"nothing", {}, {}},
  };
  for (Case& c : cases) {
    UDragPack* pack = packOf(c.items);
    IEnumFORMATETC* e = nullptr;
    ASSERT_EQ(dataOf(pack)->EnumFormatEtc(DATADIR_GET, &e), S_OK) << c.name;
    EXPECT_EQ(listed(e), c.formats) << c.name;
    e->Release();
    pack->dropReference();
  }
  // Next, Skip, Reset and Clone of a two-entry list.
  UDragPack* pack = packOf({new FNPath("C:\\a.txt", FPath::kFile), new CmString("t")});
  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(dataOf(pack)->EnumFormatEtc(DATADIR_GET, &e), S_OK);
  FORMATETC three[3];
  ULONG got = 0;
  // Asking for three of two entries returns S_FALSE but still delivers both, so a caller has to
  // look at the count as well as the result.
  EXPECT_EQ(e->Next(3, three, &got), S_FALSE);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(three[0].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  EXPECT_EQ(three[0].lindex, -1);
  EXPECT_EQ(three[0].dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(1), S_OK);
  // The clone starts at the original's position, here 1 after the Skip, and so lists only
  // CF_HDROP. Reading it to the end does not move the original: one entry is still left there,
  // Skip(5) runs past it and returns S_FALSE, and nothing remains to list.
  IEnumFORMATETC* copy = nullptr;
  ASSERT_EQ(e->Clone(&copy), S_OK);
  EXPECT_EQ(listed(copy), std::vector<CLIPFORMAT>{CF_HDROP});
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_EQ(listed(e), std::vector<CLIPFORMAT>{});
  copy->Release();
  e->Release();
  pack->dropReference();
}

// Another program's data object: a file list or a text, built by hand in the formats'
// documented layouts.
class ForeignData : public IDataObject {
public:
  ForeignData(CLIPFORMAT format, std::string bytes) : format_(format), bytes_(std::move(bytes)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override { return --count_; } // lives on the test's stack
  // Each call allocates a new block, sized by the string's length so that embedded zero bytes are
  // kept. With pUnkForRelease null, the receiver owns the block and frees it through
  // ReleaseStgMedium.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (f->cfFormat != format_) return DV_E_FORMATETC;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes_.size());
    std::memcpy(GlobalLock(block), bytes_.data(), bytes_.size());
    GlobalUnlock(block);
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = block;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
    return f->cfFormat == format_ ? S_OK : DV_E_FORMATETC;
  }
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

private:
  CLIPFORMAT format_;
  std::string bytes_;
  // Starts at 1 for the test's own hold. Release only counts and never deletes, as the object is a
  // local variable.
  ULONG count_ = 1;
};

// Builds a 20-byte header that is zero except for the list offset in its first byte, then each
// name with its terminator, then one more zero to end the list. The single name "C:\a" gives 20 +
// 4 + 1 + 1 = 26 bytes.
std::string fileList(const std::vector<std::string>& names) {
  std::string out(20, '\0');
  out[0] = 20;
  for (const std::string& n : names) out += n + '\0';
  return out + '\0';
}

// A window view whose one child takes every drag and records its package.
class Catcher : public UView {
public:
  explicit Catcher(int32 answer) : UView(URect(0, 0, 200, 200), "catcher"), answer_(answer) {}
  bool onDragEnter(const UPoint&, CmObject*) override { return true; }
  // Keeps only strings and the flags, so nothing here points into the pack once the drop is over.
  // Paths and texts get different prefixes and folders a trailing slash, which lets one string
  // comparison check type, content and order.
  int32 drop(const UPoint&, CmObject* pack) override {
    auto* p = static_cast<UDragPack*>(pack);
    flags = p->getFlags();
    for (int32 i = 0; i < p->count(); ++i) {
      CmObject* item = p->getItem(i);
      if (item->isTypeOf("FNPath")) {
        FString full;
        static_cast<FNPath*>(item)->getFullPath(full);
        items.push_back(std::string("path:") + full.text() +
                        (static_cast<FNPath*>(item)->isFolder() ? "/" : ""));
      } else if (item->isTypeOf("CmString")) {
        items.push_back(std::string("text:") + static_cast<CmString*>(item)->text());
      }
    }
    return answer_;
  }
  std::vector<std::string> items;
  int32 flags = 0;

private:
  int32 answer_;
};

TEST(DropTarget, DataOfAnotherProgramIsCopied) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string dir = std::string(folder);
  const std::string name = std::string(200, 'n') + ".txt"; // longer than a short fixed buffer
  struct Case {
    const char* name;
    CLIPFORMAT format;
    std::string bytes;
    int32 answer;
    std::vector<std::string> items;
  };
  // The expected folder path has no separator at its end, while GetTempPathA returns one. The
  // slash in the expected entry is the mark Catcher adds for a folder.
  std::string dirNoSlash = dir;
  if (!dirNoSlash.empty() && (dirNoSlash.back() == '\\' || dirNoSlash.back() == '/'))
    dirNoSlash.pop_back();
  // The text case passes a length of 14, 13 characters plus the terminator, because a string built
  // from the literal alone would stop before the zero. In the move case the view answers kMoved,
  // yet the effect reported must still be a copy.
  const Case cases[] = {
      {"two files",
       CF_HDROP,
       fileList({"C:\\x\\one.wav", "C:\\x\\two.wav"}),
       UDragPack::kCopied,
       {"path:C:\\x\\one.wav", "path:C:\\x\\two.wav"}},
      {"a folder",
       CF_HDROP,
       fileList({dirNoSlash}),
       UDragPack::kCopied,
       {"path:" + dirNoSlash + "/"}},
      {"a long name",
       CF_HDROP,
       fileList({"C:\\x\\" + name}),
       UDragPack::kCopied,
       {"path:C:\\x\\" + name}},
      {"a move becomes a copy",
       CF_HDROP,
       fileList({"C:\\x\\one.wav"}),
       UDragPack::kMoved,
       {"path:C:\\x\\one.wav"}},
      {"text",
       CF_TEXT,
       std::string("dropped words\0", 14),
       UDragPack::kCopied,
       {"text:dropped words"}},
  };
  for (const Case& c : cases) {
    auto* root = new Catcher(c.answer);
    auto* target = static_cast<IDropTarget*>(udrop::newDropTarget(root));
    ASSERT_NE(target, nullptr);
    ForeignData data(c.format, c.bytes);
    ASSERT_EQ(UDragPack::getCurrent(), nullptr) << c.name;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, POINTL{50, 50}, &effect), S_OK) << c.name;
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY)) << c.name;
    // The effect is both input and output: it carries the allowed effects in and the chosen one
    // out. It is set again before each call, or the previous answer would narrow the choice.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragOver(MK_LBUTTON | MK_ALT, POINTL{60, 60}, &effect), S_OK) << c.name;
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY)) << c.name;
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(&data, 0, POINTL{60, 60}, &effect), S_OK) << c.name;
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY)) << c.name;
    EXPECT_EQ(root->items, c.items) << c.name;
    EXPECT_TRUE(root->flags & UDragPack::kFromOutside) << c.name;
    EXPECT_EQ(UDragPack::getCurrent(), nullptr) << c.name; // the pack went with the drop
    // Entries after the drag answer that no drag is there.
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragOver(0, POINTL{60, 60}, &effect), E_UNEXPECTED) << c.name;
    EXPECT_EQ(target->DragLeave(), E_UNEXPECTED) << c.name;
    target->Release();
    root->dropReference();
  }
}

// When the data object belongs to a pack of this program, the target uses that very pack. The
// count of 2 is the test's reference plus the target's, and Drop gives the second one back. Unlike
// foreign data, the same allowed effects lead to a move here, and the view's answer ends up in the
// pack's result.
TEST(DropTarget, DragStartedHereSharesItsPackage) {
  auto* root = new Catcher(UDragPack::kMoved);
  auto* target = static_cast<IDropTarget*>(udrop::newDropTarget(root));
  UDragPack* pack = packOf({new CmString("own object")});
  IDataObject* data = dataOf(pack);
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, POINTL{20, 20}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(pack->getRefCount(), 2);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(target->Drop(data, 0, POINTL{20, 20}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(root->items, std::vector<std::string>{"text:own object"});
  EXPECT_EQ(pack->getRefCount(), 1);
  EXPECT_EQ(pack->getResult(), UDragPack::kMoved);
  pack->dropReference();
  target->Release();
  root->dropReference();
}

} // namespace
