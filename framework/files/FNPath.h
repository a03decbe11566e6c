// Known locations, for code that keeps files of its own:
//   FNPath folder(nullptr, FNPath::kUserDataFolder, FPath::kFolder, nullptr, true);
//     -> the user's data folder of the application (made when missing); its native text
//        comes from folder.getNativePath(buffer) or FNPath::getLocationFolder.
//   FNPath file("Settings.bin", FNPath::kProgramFolder, FPath::kFile, nullptr, false);
//     -> a file beside the program.
//   FNPath::getLocationFolder(FNPath::kUserDataFolder, text) gives the bare native text.
// Windows: AppData\<company>\<application>, the temporary folder, the program's folder and
// the system folder. Native build: $QXM_USER_DATA_FOLDER, else $XDG_DATA_HOME/<company>/
// <application>, else ~/.local/share/<company>/<application>; $TMPDIR or /tmp; the program's
// folder; /usr/lib. FNPath::setLocationOverride(location, text) replaces any of them (tests
// point them into a temporary folder); FNPath::setApplicationNames sets the two names.
//
// FNPath is the native path: an FPath whose texts are the platform's native paths (on
// Windows backslash-separated with drive and network roots, at most 259 characters; on the
// native build '/'-separated, handed to the system as UTF-8 of at most 1023 bytes). It builds
// relative paths and resolves them, finds free names for new files, derives file types and
// is archived. Every path given to the native file system is an FNPath. One thread at a time.
#pragma once
#include "FPath.h"

// The Mac system's own forms of a path (their bodies exist in the Mac build only).
struct FSRef;
struct FSSpec;
typedef const struct QxmCFURL* CFURLRef;

class FNPath : public FPath {
public:
  enum Location : int32 {
    kNoLocation = 0,
    kUserDataFolder = 1,
    kTempFolder = 2,
    kProgramFolder = 3,
    kSystemFolder = 4
  };
  // Buffers for native texts hold this many bytes on every platform.
  static constexpr int32 kNativeBufferSize = 1024;

  explicit FNPath(int32 kind = kFile);
  FNPath(const char* nativeText, int32 kind);
  // The entry called name inside the folder that folderPath names.
  FNPath(const char* name, const FPath& folderPath, int32 kind);
  FNPath(const FNPath& other);
  // The path of target relative to the folder base (see makeRelative).
  FNPath(const FNPath* base, const FNPath* target);
  // name inside a known location (and subfolder); with create, missing folders are made.
  FNPath(const char* name, int32 location, int32 kind, const char* subfolder, bool create);
  FNPath& operator=(const FNPath& other);
  ~FNPath() override = default;
  CM_DECLARE_CLASS

  CmObject* clone() const override;
  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  bool makeUnique() override;
  void adjustExtension(bool replace) override;
  void determineFileType(bool readContent) override;
  bool isAbsolute() const override;
  using FPath::getFullPath;
  bool getFullPath(FString& fullPath) const override;
  bool setFullPath(const char* text, int32 kind) override;
  bool isCaseSensitive() const override { return false; }
  bool isRootText(const char* text) const override;
  char getSeparator() const override { return nativeSeparator(); }
  // The platform's separator: '\\' on Windows, '/' on the native build.
  static char nativeSeparator();

  virtual bool normalize(char replacement);
  virtual int32 getFoundSize() const { return foundSize_ == -1 ? 0 : foundSize_; }
  // The native text into a buffer of kNativeBufferSize bytes; empty when it would not fit.
  virtual void getNativePath(char* buffer) const;
  // Sets the path from a native text ('/' also separates on Windows). A null text, or one
  // longer than the working limit, changes nothing.
  virtual void setNativePath(const char* text);

  FString getNativePath() const;

  // The full path text under the key in the application defaults' group "Default Paths":
  // an empty key stores nothing. Reading gives false when no text is stored; otherwise this
  // path takes the stored path's name, file type and folder, keeping its own kind. (Defined
  // with the defaults pool.)
  void storeAsDefaultPath(const char* key) const;
  bool setFromDefaultPath(const char* key);

  // Mac only. The reference of the existing item; false when it does not exist.
  bool toFSRef(FSRef& ref) const;
  bool fromFSRef(const FSRef& ref);
  // An item that does not exist yet is its folder's path and its name.
  bool fromFSSpec(const FSSpec& spec);
  bool getCatalogInfo(FSSpec& spec) const;
  // A new file URL (the caller's), null when the item does not exist.
  CFURLRef toCFURL() const;
  bool fromCFURL(CFURLRef url);
  bool equals(const FNPath& other) const;
  bool differs(const FNPath& other) const { return !equals(other); }
  bool makeRelative(const FNPath* base, const FNPath* target);
  bool makeRelativeTo(const FNPath* base);
  // A new path (one reference for the caller), or null when this path is absolute.
  FNPath* resolveRelative(const FNPath* base) const;
  bool makeAbsolute(const FNPath* base);
  int32 countParentSteps() const;
  // A new folder path of the drive of the lowest set bit of the first 26; null without one.
  static FNPath* forDrive(uint32 unitMask);

  void setFoundSize(int32 size) { foundSize_ = size; }

  // Known locations (see the top of this file). False when the location is unknown.
  static bool getLocationFolder(int32 location, FString& nativeText);
  // A null or empty text removes the override.
  static void setLocationOverride(int32 location, const char* nativeText);
  static void setApplicationNames(const char* company, const char* application);
  static const FString& getCompanyName();
  static const FString& getApplicationName();

private:
  // The platform's own answer for a location.
  static bool systemLocation(int32 location, FString& nativeText);
  // What the system itself knows of the named item: a package, hidden, its own type code.
  void takeSystemItemInfo();
  // The oldest stored form, a volume's number and name and a folder number, as this system
  // resolves it; false leaves the folder empty.
  bool resolveVolumeRecord(int16 volume, int32 folderId, const uint8* volumeName);

  int32 foundSize_ = -1;
  // Set while determineFileType reads the file: opening it asks for the path's type again.
  bool determining_ = false;
};
