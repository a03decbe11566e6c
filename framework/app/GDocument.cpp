/*
 * Copies and releases a document's path and supplies empty archive methods, which report success
 * without reading or writing.
 */
#include "GDocument.h"
#include "FClass.h"
#include "FArchive.h"
#include "FNPath.h"
#include <new>

namespace {
CmObject* newGDocument() { return new (std::nothrow) GDocument; }
} // namespace

CM_DEFINE_CLASS(GDocument, CmObject, newGDocument, 0)

GDocument::GDocument(const GDocument& other) : CmObject(other), modified_(other.modified_) {
  setPath(other.path_);
}

GDocument::~GDocument() {
  if (path_) path_->dropReference();
}

void GDocument::setPath(const FNPath* path) {
  // The copy is made before the old path is released, so setPath may be given the document's own
  // path.
  FNPath* copy = path ? new (std::nothrow) FNPath(*path) : nullptr;
  if (path_) path_->dropReference();
  path_ = copy;
}

bool GDocument::readFrom(FArchive&) { return true; }
bool GDocument::writeTo(FArchive&) const { return true; }
