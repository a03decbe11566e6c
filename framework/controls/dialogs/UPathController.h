// The path selector's logic as a controller for views built from a skin template: the
// template binds a text field to "pathString" (tag 100) and a button to "browse" (tag 101).
// A typed text becomes the path (with option kMustExist only when it names an existing file
// or folder, else the field shows the current path again) and the path object announces
// the change. The controller holds one reference on the path. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "UValueContainer.h"
#include <new>

class FNPath;

class UPathController : public UValueContainer, public CmObject {
public:
  static constexpr int32 kMustExist = 0x1;
  static constexpr int32 kPathTag = 100;
  static constexpr int32 kBrowseTag = 101;

  // Takes a reference on the path (null: a new empty folder path).
  explicit UPathController(FNPath* path);
  // A new empty path of the kind.
  explicit UPathController(bool isFolder = true);
  UPathController(const UPathController&) = delete;
  UPathController& operator=(const UPathController&) = delete;
  ~UPathController() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  CmObject* getObject() override { return this; }
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  void update(CmObject* changedObject, int32 message) override;

  FNPath* getPath() const { return path_; }
  // Takes a reference on the path; the folder flag follows it; the text is updated.
  void setPath(FNPath* path);
  void updateText();
  bool isFolder() const { return isFolder_ != 0; }
  int32 getOptions() const { return options_; }
  void setOptions(int32 options) { options_ = options; }
  // The path from the text of "pathString"; false when it was refused.
  bool takePathFromText();

protected:
  // Runs the file selector (mode 3 for a folder, 0 for a file) starting at the path, owned
  // by the window this controller drives; true with the chosen path in it.
  virtual bool runFileSelector(int32 mode, FNPath& path);

private:
  void setUp(FNPath* path);
  bool validate(FNPath& path) const;

  FNPath* path_ = nullptr;
  int32 isFolder_ = 1;
  int32 options_ = 0;
};
