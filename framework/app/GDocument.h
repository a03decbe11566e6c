// The document base of the document application: an object with a path and a modified
// mark that the application opens and saves as an object archive. A program derives its
// documents from it and writes and reads their content in writeTo and readFrom (the base
// writes nothing). User-interface thread only.
#pragma once
#include "CmObject.h"

class FNPath;

class GDocument : public CmObject {
public:
  GDocument() = default;
  GDocument(const GDocument& other);
  GDocument& operator=(const GDocument&) = delete;
  ~GDocument() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GDocument(*this); }

  // The file the document lives in (no reference added), or null for a new document.
  virtual FNPath* getPath() const { return path_; }
  // A copy of the path; null forgets it.
  virtual void setPath(const FNPath* path);
  // Where a save selector starts: the path when there is one.
  virtual FNPath* getSuggestedPath() const { return path_; }
  virtual bool isModified() const { return modified_; }
  virtual void setModified(bool on) { modified_ = on; }
  // After a save: no longer modified.
  virtual void markSaved() { setModified(false); }
  // Asked after reading: false makes the application drop the document.
  virtual bool acceptsItself() { return true; }
  // The application closes a document it replaced (Revert); nothing here.
  virtual void close() {}

  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

private:
  FNPath* path_ = nullptr;
  bool modified_ = false;
};
