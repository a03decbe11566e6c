// Presets: named, stored copies of framework objects, kept in named lists that may hold
// nested sub-lists. A preset owns one reference of its object; a list owns its presets and
// sub-lists. Fixed presets (not modifiable) come from the program itself: they are never
// stored, renamed or removed one by one. Both classes store themselves as attribute sets
// and in the binary object archive. User-interface thread only.
#pragma once
#include "CmArray.h"
#include "CmObject.h"
#include "FString.h"

class CmContainer;

class FPreset : public CmObject {
  CM_DECLARE_CLASS
public:
  // Flag bits.
  static constexpr uint32 kModifiable = 1;
  static constexpr uint32 kRenamed = 2;

  FPreset() = default;
  // Takes over the caller's reference of the object; modifiable, not renamed.
  FPreset(CmObject* object, const char* name);
  // Same name and flags, the same object with a reference of its own.
  FPreset(const FPreset& other);
  FPreset& operator=(const FPreset&) = delete;
  ~FPreset() override;
  CmObject* clone() const override;
  static CmObject* create();

  // By name, in the default case mode.
  int32 compare(const CmObject* other) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  bool isModifiable() const { return (flags_ & kModifiable) != 0; }
  bool isRenamed() const { return (flags_ & kRenamed) != 0; }
  // Renames a modifiable preset (and marks it renamed); a fixed one keeps its name.
  void setName(const char* name);
  const FString& getName() const { return name_; }
  // Lent.
  CmObject* getObject() const { return object_; }
  // Takes over the caller's reference.
  void setObject(CmObject* object);

private:
  FString name_;
  CmObject* object_ = nullptr;
  uint32 flags_ = 0;
};

// List kinds (getListKind; also the kind FPresetPool::findList asks for).
enum FPresetListKind : int32 { kPoolPresetList = 0, kOwnFilePresetList = 1, kFolderPresetList = 2 };

class FPresetList : public CmObject {
  CM_DECLARE_CLASS
public:
  FPresetList();
  explicit FPresetList(const char* name);
  // Copies the name and clones the presets (sharing their objects) and the sub-lists.
  FPresetList(const FPresetList& other);
  FPresetList& operator=(const FPresetList&) = delete;
  ~FPresetList() override;
  CmObject* clone() const override;
  static CmObject* create();

  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // False when nothing was stored (no modifiable preset with an object, no sub-list that
  // stored something), so that an empty list is left out of its parent.
  bool storeAttributes(FAttributes& attributes) const override;
  // False without "ID".
  bool loadAttributes(FAttributes& attributes) override;

  virtual int32 countPresets();
  // "" for a preset without name, null outside the range.
  virtual const char* getPresetName(int32 index);
  // Lent; null outside the range.
  virtual CmObject* getPresetObject(int32 index);
  virtual bool renamePreset(int32 index, const char* name);
  virtual bool isPresetModifiable(int32 index);
  virtual bool isPresetRenamed(int32 index);
  virtual void clearPresetRenamed(int32 index);
  // Takes over the caller's reference of the object. index -1 appends; the answer is the
  // preset's index.
  virtual int32 addPreset(CmObject* object, const char* name, bool modifiable, int32 index);
  virtual bool removePreset(int32 index);
  virtual bool removeFixedPresets();
  virtual bool collectObjects(CmContainer& container);
  virtual void retainList() {}
  virtual void releaseList() {}
  virtual int32 countSubLists();
  // Lent.
  virtual FPresetList* getSubList(int32 index);
  virtual FPresetList* findSubList(const char* name);
  virtual FPresetList* newSubList(const char* name);
  virtual int32 getListKind() const { return kPoolPresetList; }

  // Moves every preset of the other list to the end of this one and merges the sub-lists
  // by name; the other list is left without presets and sub-lists.
  void mergeFrom(FPresetList& other);
  // Takes the other list's name, presets and sub-lists in place of its own; the other list
  // is left without presets and sub-lists.
  void takeOver(FPresetList& other);
  FPreset* getPresetAt(int32 index) const;
  const FString& getName() const { return name_; }
  void setName(const char* name) { name_ = FString(name ? name : ""); }

protected:
  // Appends a sub-list (taking over the reference).
  bool addSubList(FPresetList* list);
  // Sorts the presets by name.
  void sortPresets();
  CmArray& presets() { return presets_; }

private:
  FString name_;
  CmArray presets_;
  CmArray subLists_;
};

// A pool list that the pool writes into a file of its own.
class FPresetListOwnFile : public FPresetList {
  CM_DECLARE_CLASS
public:
  FPresetListOwnFile() = default;
  explicit FPresetListOwnFile(const char* name) : FPresetList(name) {}
  FPresetListOwnFile(const FPresetListOwnFile& other) = default;
  CmObject* clone() const override;
  static CmObject* create();
  int32 getListKind() const override { return kOwnFilePresetList; }
};
