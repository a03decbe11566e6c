// The preset pool: the one place where the program keeps its preset lists, and the code
// that puts them on disk. Three kinds of list: pool lists, written together into the pool
// file "RAMPresets.xml"; own-file lists, each written to "<name>.pxml" beside it; and folder
// lists (FFilePresetList), a folder with one "xml" file per preset, read and written preset
// by preset. The pool is read by a load hook of the defaults pool at start-up and written by
// its save hook at shut-down, in the folder "Presets" of the user's data folder (seeded
// from the folder "Presets" beside the program). The older binary pool "Presets2.bin"
// beside the program is read when no pool file in the current form can be read; it is
// deleted only once the pool it gave has been saved in the new form.
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FPreset.h"
#include <vector>

class FNPath;

// A folder list: the presets are the preset files of a folder (each preset's object is the
// path of its file), the sub-lists its sub-folders. The folder is read once, on first need.
class FFilePresetList : public FPresetList {
  CM_DECLARE_CLASS
public:
  // No folder; counts as read.
  FFilePresetList();
  // The list's name is the folder's; without a type word the name serves, blanks made "_".
  explicit FFilePresetList(const FNPath& folder, const char* typeWord = nullptr);
  FFilePresetList(const FFilePresetList& other);
  ~FFilePresetList() override;
  CmObject* clone() const override;
  static CmObject* create();

  int32 countPresets() override;
  const char* getPresetName(int32 index) override;
  // A new object read from the preset's file (the caller owns it); null when unreadable.
  CmObject* getPresetObject(int32 index) override;
  bool renamePreset(int32 index, const char* name) override;
  bool isPresetModifiable(int32 index) override;
  bool isPresetRenamed(int32 index) override;
  void clearPresetRenamed(int32 index) override;
  // Writes the object (the caller keeps its reference) as a new preset file; -1 for an
  // empty or unsafe name, a file of the name that exists already, or a failed write.
  int32 addPreset(CmObject* object, const char* name, bool modifiable, int32 index) override;
  bool removePreset(int32 index) override;
  // Writes the object over a modifiable preset's file (the caller keeps its reference);
  // false, the old file whole, when that fails.
  bool replacePreset(int32 index, CmObject* object);
  bool removeFixedPresets() override;
  bool collectObjects(CmContainer& container) override {
    (void)container;
    return false;
  }
  void retainList() override { addReference(); }
  void releaseList() override;
  int32 countSubLists() override;
  FPresetList* getSubList(int32 index) override;
  FPresetList* findSubList(const char* name) override;
  FPresetList* newSubList(const char* name) override;
  int32 getListKind() const override { return kFolderPresetList; }

  FNPath* getFolder() const { return folder_; }
  const FString& getTypeWord() const { return typeWord_; }
  // The outer element of the list's preset files: the type word and "Preset", encoded.
  FString getElementName() const;
  bool isScanned() const { return scanned_ != 0; }

private:
  void scan();
  FNPath* pathAt(int32 index) const;

  FNPath* folder_ = nullptr;
  uint8 scanned_ = 1;
  FString typeWord_;
};

class FPresetPool : public CmObject {
  CM_DECLARE_CLASS
public:
  static constexpr const char* kFolderName = "Presets";
  static constexpr const char* kPoolFileName = "RAMPresets";
  static constexpr const char* kLegacyFileName = "Presets2.bin";
  static constexpr const char* kDocumentElement = "Presets";
  static constexpr const char* kPoolRoot = "Pool";
  static constexpr const char* kListRoot = "PresetList";

  FPresetPool();
  FPresetPool(const FPresetPool& other);
  FPresetPool& operator=(const FPresetPool&) = delete;
  ~FPresetPool() override;
  CmObject* clone() const override;
  static CmObject* create();
  // The one pool of the program.
  static FPresetPool& global();

  // Kinds 0 and 1: the pool list of the name (lent), made when missing. Kind 2: the folder
  // list of the name, with a reference for the caller (let go with releaseList); its
  // folder is the name inside the folder "Presets" of the folder given, else inside the
  // preset folder. Null for a folder list whose name may not be a folder name.
  FPresetList* findList(const char* name, int32 kind, const FNPath* folder = nullptr);
  FPresetList* getRamList(const char* name, bool ownFile);

  // Writes the pool file and the own-file lists into the folder. Nothing is written while
  // there are no lists. False when a file could not be written (the old one stays).
  [[nodiscard]] bool saveAll(FNPath& folder);
  // Reads the pool file and the own-file lists of the folder; false when there is no
  // readable pool file (the lists then stay as they were).
  [[nodiscard]] bool loadAll(FNPath& folder);
  // The older binary pool: its lists' presets join the pool lists of their names.
  bool readFrom(FArchive& archive) override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  using LoadedCallback = void (*)();
  void addLoadedCallback(LoadedCallback callback);

  // The start-up and shut-down steps (the defaults pool's hooks run them).
  void loadAtStartUp();
  bool saveAtShutDown();
  // Whether the lists came from the older binary pool, which is deleted at the next save.
  bool loadedFromLegacyFile() const { return legacyLoaded_; }

  // The folders: "Presets" in the user's data folder and beside the program.
  static bool getPresetFolder(FNPath& folder);
  static bool getApplicationPresetFolder(FNPath& folder);

  int32 countRamLists() const { return ramLists_.count(); }
  FPresetList* getRamListAt(int32 index) const {
    return static_cast<FPresetList*>(ramLists_.at(index));
  }
  int32 countFileLists() const { return fileLists_.count(); }
  // A folder list leaves the pool when its last user lets it go.
  void forgetFileList(FFilePresetList* list) { fileLists_.removeObject(list); }
  // Empties the pool (tests and the end of the program).
  void clear();

private:
  bool readLegacyFile();

  CmLinkedList ramLists_;
  CmLinkedList fileLists_;
  std::vector<LoadedCallback> loadedCallbacks_;
  bool legacyLoaded_ = false;
};

extern FPresetPool* gPresetPool;
