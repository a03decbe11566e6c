#include "CFileSelector.h"
#include "TextCopy.h"

#include "platform/IPlatformFactory.h"

#include <cstring>

namespace qxmgui {

namespace {

bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

} // namespace

CFileExtension::CFileExtension(const char* d, const char* e, const char* m, int32_t mt)
    : description_(copyText(d)), extension_(copyText(e)), mimeType_(copyText(m)), macType_(mt) {}

CFileExtension::CFileExtension(const CFileExtension& o)
    : CBaseObject(),
      description_(copyText(o.description_)),
      extension_(copyText(o.extension_)),
      mimeType_(copyText(o.mimeType_)),
      macType_(o.macType_) {}

CFileExtension::~CFileExtension() {
  delete[] description_;
  delete[] extension_;
  delete[] mimeType_;
}

bool CFileExtension::isTypeOf(const char* className) const {
  return isName(className, "CFileExtension") || CBaseObject::isTypeOf(className);
}

bool CFileExtension::operator==(const CFileExtension& o) const {
  return sameText(extension_, o.extension_) || sameText(mimeType_, o.mimeType_) ||
         (macType_ != 0 && o.macType_ != 0 && macType_ == o.macType_);
}

const char* const CNewFileSelector::kSelectEndMessage = "CNewFileSelector Select End Message";

const CFileExtension& CNewFileSelector::getAllFilesExtension() {
  static const CFileExtension allFiles("All Files", "");
  return allFiles;
}

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style) {
  IPlatformFactory* factory = getPlatformFactory();
  return factory ? factory->createFileSelector(parent, style) : nullptr;
}

CNewFileSelector::CNewFileSelector(CFrame* f) : frame(f) {}

CNewFileSelector::~CNewFileSelector() {
  for (CFileExtension* e : extensions) {
    e->forget();
  }
}

bool CNewFileSelector::isTypeOf(const char* className) const {
  return isName(className, "CNewFileSelector") || CBaseObject::isTypeOf(className);
}

void CNewFileSelector::clearResult() { result.clear(); }

bool CNewFileSelector::run(CBaseObject* delegate) {
  if (delegate == nullptr) {
    return false;
  }
  // The answer belongs to this run: a cancelled run must not report an earlier run's paths.
  clearResult();
  return runInternal(delegate);
}

void CNewFileSelector::cancel() { cancelInternal(); }

bool CNewFileSelector::runModal() {
  clearResult();
  return runModalInternal();
}

void CNewFileSelector::setTitle(const char* t) {
  hasTitle = t != nullptr;
  title = t ? t : "";
}

void CNewFileSelector::setInitialDirectory(const char* path) { initialPath = path ? path : ""; }

void CNewFileSelector::setDefaultSaveName(const char* name) { defaultSaveName = name ? name : ""; }

void CNewFileSelector::addFileExtension(const CFileExtension& extension) {
  extensions.push_back(new CFileExtension(extension));
}

void CNewFileSelector::setDefaultExtension(const CFileExtension& extension) {
  if (defaultExtension) {
    return;
  }
  auto find = [&]() -> const CFileExtension* {
    for (CFileExtension* e : extensions) {
      if (*e == extension) {
        return e;
      }
    }
    return nullptr;
  };
  defaultExtension = find();
  if (defaultExtension == nullptr) {
    addFileExtension(extension);
    defaultExtension = find();
    // A type equal to nothing (no extension, MIME type or Mac type) is still the default.
    if (defaultExtension == nullptr) {
      defaultExtension = extensions.back();
    }
  }
}

const char* CNewFileSelector::getSelectedFile(uint32_t index) const {
  return index < result.size() ? result[index].c_str() : nullptr;
}

} // namespace qxmgui
