#pragma once
// Asks the user for files to open, a file name to save to, or a directory, through the
// platform's own dialog. The core collects the request and keeps the answer of the latest
// run (absolute UTF-8 paths); a platform subclass shows the dialog. A run attached to the
// editor's window reports its end to a delegate with kSelectEndMessage.

#include "CBaseObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxmgui {

class CFrame;

class CFileExtension : public CBaseObject {
public:
  CFileExtension(const char* description, const char* extension, const char* mimeType = nullptr,
                 int32_t macType = 0);
  CFileExtension(const CFileExtension& ext);
  ~CFileExtension() override;
  CFileExtension& operator=(const CFileExtension&) = delete;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CFileExtension(*this); }

  const char* getDescription() const { return description_; }
  const char* getExtension() const { return extension_; }
  const char* getMimeType() const { return mimeType_; }
  int32_t getMacType() const { return macType_; }

  bool operator==(const CFileExtension& ext) const;

private:
  char* description_ = nullptr;
  char* extension_ = nullptr;
  char* mimeType_ = nullptr;
  int32_t macType_ = 0;
};

class CNewFileSelector : public CBaseObject {
public:
  enum Style : int32_t { kSelectFile = 0, kSelectSaveFile = 1, kSelectDirectory = 2 };

  static const char* const kSelectEndMessage;

  // A platform selector with one reference, or null where the platform has none.
  static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);
  static const CFileExtension& getAllFilesExtension();

  ~CNewFileSelector() override;
  bool isTypeOf(const char* className) const override;

  bool run(CBaseObject* delegate);
  void cancel();
  bool runModal();

  void setTitle(const char* title);
  void setInitialDirectory(const char* path);
  void setDefaultSaveName(const char* name);
  void setDefaultExtension(const CFileExtension& extension);
  void setAllowMultiFileSelection(bool state) { allowMultiFileSelection = state; }
  void addFileExtension(const CFileExtension& extension);

  uint32_t getNumSelectedFiles() const { return static_cast<uint32_t>(result.size()); }
  const char* getSelectedFile(uint32_t index) const;

  const char* getTitle() const { return hasTitle ? title.c_str() : nullptr; }
  const CFileExtension* getDefaultExtension() const { return defaultExtension; }
  const std::vector<CFileExtension*>& getExtensions() const { return extensions; }
  bool getAllowMultiFileSelection() const { return allowMultiFileSelection; }

protected:
  explicit CNewFileSelector(CFrame* frame = nullptr);

  virtual bool runInternal(CBaseObject* delegate) = 0;
  virtual void cancelInternal() = 0;
  virtual bool runModalInternal() = 0;

  // For the platform: a run starts with an empty answer; a confirmed dialog adds its paths.
  void clearResult();
  void addResult(const std::string& path) { result.push_back(path); }

  CFrame* frame;
  std::string title;
  bool hasTitle = false;
  std::string initialPath;
  std::string defaultSaveName;
  const CFileExtension* defaultExtension = nullptr;
  bool allowMultiFileSelection = false;
  std::vector<CFileExtension*> extensions;
  std::vector<std::string> result;
};

} // namespace qxmgui
