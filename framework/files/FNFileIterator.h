// Lists the entries of one native folder. Each entry comes as the iterator's own FNPath
// (the same object every time, valid until the next call; copy what you keep) with its
// kind, the low 32 bits of its size and a file type derived from its extension. "." and
// ".." never appear. A folder that cannot be listed yields nothing. The iterator holds a
// reference to its folder. current() is the entry the next call to next() returns.
// One thread at a time.
#pragma once
#include "FFileIterator.h"
#include "FNPath.h"
#include "IFileSystem.h"

class FNFileIterator : public FFileIterator {
public:
  // Reads the folder at once (rewound); without a folder it lists nothing until setFolder.
  explicit FNFileIterator(FNPath* folder = nullptr, int32 mode = 0);
  // A new search over the same folder, moved on to the same position.
  FNFileIterator(const FNFileIterator& other);
  FNFileIterator& operator=(const FNFileIterator&) = delete;
  ~FNFileIterator() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  FNPath* current() override { return currentEntry(); }
  FNPath* next() override { return nextEntry(); }
  void rewind() override;

  FNPath* currentEntry();
  FNPath* nextEntry();
  void setFolder(FNPath* folder, int32 mode);
  tresult queryInterface(const TUID iid, void** obj) override;
  IFileIterator* getInterface() { return &interface_; }
  static FUnknown* createInterface();

  // True when the entry last produced carries the system's "system" attribute.
  bool isSystemEntry() const { return systemEntry_; }

private:
  class Interface : public IFileIterator {
  public:
    explicit Interface(FNFileIterator* owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override;
    int32 addRef() override { return owner_->addReference(); }
    int32 release() override { return owner_->dropReference(); }
    tresult setFolder(IPath* folder, int32 mode) override;
    IPath2* next() override;
    tresult rewind() override;

  private:
    FNFileIterator* owner_;
  };

  void closeSearch();

  FNPath* folderPath_ = nullptr; // one reference
  FNPath entry_{FPath::kFile};
  void* state_ = nullptr; // the platform's search state
  bool atEnd_ = true;
  bool systemEntry_ = false;
  int32 mode_ = 0;
  int32 position_ = 0; // entries handed out by next since the last rewind
  Interface interface_{this};
};
