// The native file system: the one process-wide service (FNFileSystem::global(), also
// gFileSystem) through which every file is opened, created, closed, deleted, renamed,
// moved, copied and listed. It works only on native paths (FNPath) and refuses any other
// path object with its failure value. Streams it hands out are FFileStream objects holding
// a reference to their path; give them back with closeStream. The instance is never counted
// (addRef and release answer 1). Main thread only; no locks.
#pragma once
#include "FFileSystem.h"
#include "IFileSystem.h"
#include "FString.h"

class CmContainer;
class FFileStream;
class FNPath;
class FFileType;
class CmTime;

class FNFileSystem : public FFileSystem {
public:
  // Drive kinds.
  static constexpr int32 kHarddisk = 2;
  static constexpr int32 kRemovable = 4;
  static constexpr int32 kCompactDisc = 8;
  static constexpr int32 kRamDisk = 16;
  static constexpr int32 kNetwork = 32;
  static constexpr int32 kAllDrives = 62;

  FNFileSystem();
  FNFileSystem(const FNFileSystem& other);
  ~FNFileSystem() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  int32 addReference() override { return 1; }
  int32 dropReference() override { return 1; }
  tresult queryInterface(const TUID iid, void** obj) override;
  // The component face (no reference counting: the instance lives for the whole run).
  IFileSystem* getInterface() { return &interface_; }

  static FNFileSystem& global();
  // The global default folder (an empty file path until the defaults give one); kept
  // under "Global Default" of the defaults group "Default Paths".
  FNPath* getDefaultFolder() const { return defaultFolder_; }
  static constexpr const char* kDefaultFolderKey = "Global Default";

  FStream* createStream(FPath* path, int32 mode, int32* error) override;
  FStream* openStream(FPath* path, int32 mode, int32* error) override;
  bool closeStream(FStream* stream) override;
  bool deleteFile(FPath* path) override;
  bool exists(FPath* path) override;
  bool rename(FPath* path, const char* newName) override;
  bool move(FPath* source, FPath* destination, bool update) override;
  // The target path: the destination itself, or (for a destination folder) a new path
  // inside it that carries one reference for the caller; null on failure.
  FPath* copyFile(FPath* source, FPath* destination, IProgress* progress, int32* error) override;
  bool makeFolder(FPath* path) override;
  bool setCurrentFolder(FPath* path) override;
  bool getVolumeName(FPath* path, FString& name) override;
  bool deleteFolder(FPath* path, bool recursive) override;
  // The local modification and creation times (the native build's creation time is the
  // time of the last status change); false when the file cannot be queried.
  bool getFileTimes(FPath* path, CmTime& modified, CmTime& created) override;
  int64 getStreamSize(FStream* stream) override;
  int64 getFileSize(FPath* path) override;
  bool makeValidName(FString& name, char replacement) override;
  FFileIterator* newIterator(FPath* folder) override;

  virtual bool copyFolderStructure(FPath* source, FPath* destination);
  virtual void copyFolderContents(FPath* source, FPath* destination, int32 depth);
  virtual bool removeEmptyFolders(FPath* folder);
  virtual bool isEmptyFolder(FPath* folder);
  virtual bool moveToRecycleBin(FPath* path);
  // The window that owns what the system shows while it moves a file to the recycle bin
  // (Windows: the application's client window, which the screen layer provides); null
  // until a provider is set.
  using WindowProvider = void* (*)();
  static void setShellOwnerProvider(WindowProvider provider);
  static void* getShellOwner();
  virtual bool changeFileType(FPath* path, const FFileType& type);
  virtual bool isFolder(FPath* path);
  // Adds a copy of every entry called name below folder to the list (which should own them).
  // After each folder it lists, one message step keeps the user interface alive.
  virtual bool findFiles(const char* name, FPath* folder, CmContainer& result);
  // The message step of long searches: the screen layer's controller sets it while its
  // message loop runs (null: none is taken).
  using MessageStep = void (*)();
  static void setMessageStep(MessageStep step);
  static MessageStep getMessageStep();
  virtual bool formatSize(FPath* path, FString& text, int32 largestLevel);
  virtual bool enumerateDrives(CmContainer& result, int32 kindMask);
  virtual int32 driveKindOf(FPath* path);
  virtual const char* driveKindName(int32 kind);
  // A new path (one reference for the caller) of the root of the path's volume.
  virtual FNPath* getRoot(FPath* path);
  virtual bool getFreeSpace(FPath* path, int64& freeBytes, int64* totalBytes);
  virtual bool isWritableVolume(FPath* path);
  virtual bool setWritable(FPath* path, bool writable);
  virtual bool isHidden(FPath* path);
  // A URL (an object of class "FUrl") opened by its protocol handler: the handler's stream
  // with one reference for the caller (give it back with closeStream), or null.
  virtual FStream* openUrlStream(FPath* url);

  // File and folder selectors. The dialogs belong to the controls library, which connects
  // its runner at start-up; without one every selector answers null. The runner gets the
  // selector kind, the title, the one file type (null for folders) and the start folder
  // (null: the folder remembered for the type) and answers the chosen path with one
  // reference for the caller, or null when cancelled.
  static constexpr int32 kSelectOpen = 0;
  static constexpr int32 kSelectSave = 2;
  static constexpr int32 kSelectExistingFolder = 3;
  static constexpr int32 kSelectFolder = 4;
  using SelectorRunner = FNPath* (*)(int32 kind, const char* title, const FFileType* type,
                                     FNPath* start);
  static void setSelectorRunner(SelectorRunner runner);
  // One file of the type; a given folder (an FNPath) is where the dialog starts, and it
  // takes the chosen file's folder. The chosen path carries one reference for the caller.
  virtual FNPath* selectFileOfType(const char* title, const FFileType& type, FPath* folder);
  virtual FNPath* selectSaveFileOfType(const char* title, const FFileType& type, FPath* folder);
  // A folder, made when missing (selectFolder) or only an existing one; the start folder
  // object takes the chosen folder. One reference for the caller, null when none was chosen.
  FPath* selectFolder(const char* title, FPath* startFolder) override;
  FPath* selectExistingFolder(const char* title, FPath* startFolder) override;

  // How a URL stream is opened and closed: the network library connects these at start-up.
  // The closer answers true when it took the stream (a URL's own stream).
  using UrlStreamOpener = FStream* (*)(FPath* url);
  using UrlStreamCloser = bool (*)(FStream* stream);
  static void setUrlStreamHooks(UrlStreamOpener opener, UrlStreamCloser closer);

  // A shortcut file (".lnk") becomes the path of its target; false (path unchanged) for
  // anything else or when the shortcut cannot be resolved.
  bool resolveLink(FPath* path);
  // The serial number of the path's volume, 0 when it cannot be read.
  uint32 getVolumeSerial(FPath* path);

  // Volume notifications: every listener is posted the message kVolumeArrived or
  // kVolumeRemoved (the number is the id) with a copy of the volume's root path under
  // "kRootPath". Listeners are not counted; remove one before it goes. While there are
  // listeners the Windows build keeps a hidden device window that hears the system's news.
  static constexpr int32 kVolumeArrived = 3000;
  static constexpr int32 kVolumeRemoved = 3001;
  virtual bool addListener(CmObject* object);
  virtual bool removeListener(CmObject* object);
  int32 countListeners() const;
  // Posts the message to every listener; false for any other id.
  bool notifyVolumeChange(int32 messageId, FPath* rootPath);
  // The defaults key under which file selectors remember the folder last used for files of
  // the type: Default Path for ".xml" Files (with the type's DOS extension).
  static FString selectorFolderKey(const FFileType& type);
  // Shows the file or folder in the system's file browser, selected; true when the browser
  // was asked to, false when the path does not exist or the request failed.
  bool revealInExplorer(FPath* path);

  // Cleans a file name in place: longer than 260 is cut, and \ * ? / : < > | " become the
  // replacement ('_' for 0). True when anything changed.
  static bool cleanName(FString& name, char replacement);
  // Whether a name the user typed may become a file name as it stands: not empty, no "..",
  // no path separator or drive colon, no control character and none of the characters a
  // file name cannot hold (* ? < > | "). Names refused here are never turned into paths.
  static bool isSafeFileName(const char* name);
  // Cleans a folder text (separators stay): see the .cpp. Always true.
  static bool makeValidFolderText(FString& folder, char replacement);

private:
  static FNPath* asNative(FPath* path);
  FNPath* runFileSelector(int32 kind, const char* title, const FFileType& type, FPath* folder);
  FNPath* runFolderSelector(int32 kind, const char* title, FPath* startFolder);
  FFileStream* openFileStream(FNPath* path, int32 mode, bool create, int32* error);
  // Platform primitives on native texts.
  static bool removeFile(const char* native);
  static bool moveRaw(const char* from, const char* to, bool* otherVolume);
  static bool createDirectory(const char* native);
  static bool removeDirectory(const char* native);
  static bool changeDirectory(const char* native);
  // The device window of volume notifications (none in the native build).
  static bool openDeviceWindow();
  static void closeDeviceWindow();
  static bool revealNative(FNPath* path, bool folder);

  class Interface : public IFileSystem {
  public:
    explicit Interface(FNFileSystem* owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override;
    int32 addRef() override { return 1; }
    int32 release() override { return 1; }
    tresult createStream(IPath* path, int32 mode, IBStream** stream) override;
    tresult openStream(IPath* path, int32 mode, IBStream** stream) override;
    tresult closeStream(IBStream* stream) override;
    tresult remove(IPath* path) override;
    tresult exists(IPath* path, bool* answer) override;
    tresult rename(IPath* path, const char* newName) override;
    tresult move(IPath* source, IPath* destination, bool update) override;
    tresult makeValidName(char* text) override;
    tresult pathFromUrl(const char* text, IPath** path) override;
    tresult selectFile(bool save, const char* title, const FileTypeRecord* type,
                       IPath2** path) override;
    tresult isFolder(IPath* path) override;
    tresult makeFolder(IPath* path) override;
    tresult getVolumeSerial(IPath* path, int32* serial) override;
    tresult selectFolder(bool create, const char* title, IPath* start, IPath2** path) override;
    tresult getFileTime(IPath* path, int32 which, FUnknown* time) override;

  private:
    FNFileSystem* owner_;
  };

  FNPath* defaultFolder_ = nullptr;
  Interface interface_{this};
};
