// The framework's platform-independent path: a folder text and a name, with a kind, a few
// flags and the file type of what it names. The folder text is every component before the
// name, each followed by one separator (the backslash in FPath; the native subclass uses the
// platform's), or a bare root text, or empty for a path that is only a name. The full path
// is the folder text followed by the name. Reference counted like every CmObject; code that
// must not change a caller's path works on a copy. Components see a path through IPath2.
// One thread at a time.
#pragma once
#include "CmObject.h"
#include "FFileType.h"
#include "FString.h"
#include "IPath.h"

class FPath : public CmObject {
public:
  enum Kind : uint16 { kFile = 0, kFolder = 1, kLink = 2, kKindThree = 3 };
  // Flag bit 0: a recursive folder walk does not enter the path.
  static constexpr uint16 kNotBrowsable = 0x0001;

  FPath() = default;
  FPath(const char* name, const char* folder, int32 kind);
  FPath(const char* fullPath, int32 kind);
  // The entry called name inside the folder that folderPath names.
  FPath(const char* name, const FPath& folderPath, int32 kind);
  FPath(const FPath& other);
  FPath& operator=(const FPath&) = delete;
  ~FPath() override = default;
  CM_DECLARE_CLASS

  tresult queryInterface(const TUID iid, void** obj) override;
  CmObject* clone() const override;
  bool isEqual(const CmObject* other) const override;
  int32 hash(int32 tableSize) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  virtual void setName(const char* text);
  virtual FString getName() const;
  virtual bool getExtension(FString& extension) const;
  virtual bool getNameWithoutExtension(FString& base) const;
  virtual bool makeUnique();
  virtual void setFileType(const FFileType& type);
  virtual void adjustExtension(bool replace);
  virtual void determineFileType(bool readContent);
  virtual bool isFile() const { return kind_ == kFile; }
  virtual bool isFolder() const { return kind_ == kFolder; }
  virtual bool isLink() const { return kind_ == kLink; }
  virtual bool isKindThree() const { return kind_ == kKindThree; }
  virtual bool isBrowsable() const { return (flags_ & kNotBrowsable) == 0; }
  virtual void descend(const char* component, int32 kind);
  virtual bool ascend();
  virtual bool isRoot() const;
  virtual bool isAbsolute() const;
  virtual bool isInside(const FPath& folder) const;
  virtual bool getFolder(FString& folder) const;
  virtual const FString& folder() const { return folder_; }
  virtual void setFolder(const char* text);
  virtual bool getFullPath(FString& fullPath) const;
  virtual bool setFullPath(const char* text, int32 kind);
  virtual bool isCaseSensitive() const { return true; }
  virtual bool isRootText(const char* text) const;
  // The separator of the folder text: the backslash here, the platform's in native paths.
  virtual char getSeparator() const { return '\\'; }

  // The position just after the dot that starts the extension, or -1 (see the .cpp).
  int32 findExtension(bool match) const;
  bool equals(const FPath& other) const;
  void assign(const FPath& other);
  // The path's own type, completed first ("Directory" for folders, else derived).
  const FFileType& getFileType();
  const FFileType& fileType() const { return fileType_; }

  int32 getKind() const { return kind_; }
  void setKind(int32 kind) { kind_ = static_cast<uint16>(kind); }
  uint16 getFlags() const { return flags_; }
  void setFlags(uint16 flags) { flags_ = flags; }
  FString getFullPath() const;
  const FString& name() const { return name_; }

  // The path's IPath2 face, without a reference (for the framework's own forwarding).
  IPath2* getPathInterface() { return &interface_; }

protected:
  // True when the text's last character (multi-byte aware) is the separator.
  bool endsWithSeparator(const FString& text) const;
  FString& nameRef() { return name_; }
  FString& folderRef() { return folder_; }
  FFileType& fileTypeRef() { return fileType_; }

private:
  class Interface : public IPath2 {
  public:
    explicit Interface(FPath* owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override;
    int32 addRef() override { return owner_->addReference(); }
    int32 release() override { return owner_->dropReference(); }
    tresult getFullPath(char* buffer) override;
    tresult setFullPath(const char* text, int32 kind) override;
    tresult setName(const char* text) override;
    tresult getName(char* buffer) override;
    tresult getFolder(char* buffer) override;
    tresult getKind(int32* kind) override;
    tresult descend(const char* component, int32 kind) override;
    tresult ascend() override;
    tresult getFileType(FileTypeRecord* record) override;
    tresult setFileType(const FileTypeRecord* record) override;
    tresult makeUnique() override;
    tresult clone(IPath2** path) override;
    tresult adjustExtension(int32 replace) override;
    tresult getExtension(char* buffer) override;
    tresult getNameWithoutExtension(char* buffer) override;

  private:
    FPath* owner_;
  };

  FString name_;
  FFileType fileType_;
  uint16 flags_ = 0;
  uint16 kind_ = kFile;
  FString folder_;
  Interface interface_{this};
};
