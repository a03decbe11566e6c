// The framework's generic hierarchy of entries that tree, folder and column views show and
// edit. A tree owns one root entry; its informer (GTreeInformer) gives entries with data
// objects their names, children and order, and is asked before structural changes reach
// the application's model. The operations here change the tree directly; the undoable
// form of the user's edits is GTreeCommand. A tree reads and writes itself through the
// binary object archive and attribute sets. User-interface thread only.
#pragma once
#include "GTreeEntry.h"

class CmContainer;
class GTreeInformer;
class GTree;

// A depth-first walk over a tree's entries, filtered by flags. Used as: construct, then
// while not done take next().
class GTreeIterator {
public:
  // Filter flags.
  static constexpr uint32 kFoldersOnly = 0x2;
  static constexpr uint32 kObjectsOnly = 0x4;
  static constexpr uint32 kDescend = 0x8;
  static constexpr uint32 kExpandedOnly = 0x10;
  static constexpr uint32 kInformerFilter = 0x20;
  // Every entry; every entry with a data object.
  static constexpr uint32 kAll = 9;
  static constexpr uint32 kAllObjects = 12;

  // From the root (the root included).
  GTreeIterator(GTree* tree, uint32 flags);
  // The start's children and, with 0x8, their subtrees.
  GTreeIterator(GTree* tree, GTreeEntry* start, uint32 flags);

  void first();
  void last();
  // The current entry; the walk moves on (or back) afterwards, so that children built for
  // the returned entry before the next call are visited.
  GTreeEntry* next();
  GTreeEntry* previous();
  GTreeEntry* current() const { return current_; }
  bool isDone() const { return current_ == nullptr; }
  // The number of parents of the current entry within the walk (0 for the top level).
  int32 getDepth() const { return depth_; }
  bool accepts(GTreeEntry* entry) const;
  // Places the walk on an entry of its range, whose ancestors the caller knows to be
  // walked into; false (and done) when it is outside the range.
  bool moveTo(GTreeEntry* entry);

private:
  bool mayDescend(GTreeEntry* entry) const;
  // One raw step, without the acceptance test; false at the end.
  bool stepForward();
  bool stepBack();
  GTreeEntry* topLevel() const;

  GTree* tree_;
  GTreeEntry* start_;
  uint32 flags_;
  bool childrenOnly_;
  GTreeEntry* current_ = nullptr;
  int32 depth_ = 0;
};

class GTree : public CmObject {
  CM_DECLARE_CLASS
public:
  // Tree flags.
  static constexpr uint32 kTakesReferences = 0x1;
  static constexpr uint32 kAddsReferences = 0x2;
  static constexpr uint32 kSortedEntries = 0x4;
  static constexpr uint32 kObservesObjects = 0x8;
  static constexpr uint32 kArchivesBuilt = 0x10;
  static constexpr uint32 kModified = 0x100;

  using EntryPredicate = bool (*)(GTreeEntry* entry, void* data);

  GTree();
  // A root entry of the name for the object (null: a named root).
  GTree(const char* name, CmObject* rootObject, uint32 flags);
  // Shares root and informer, without references (trees are not copied by the system).
  GTree(const GTree& other);
  GTree& operator=(const GTree&) = delete;
  ~GTree() override;
  CmObject* clone() const override;

  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  bool hasFlag(uint32 flag) const { return (flags_ & flag) != 0; }
  void setModified() { flags_ |= kModified; }
  int32 getNextId() const { return nextId_; }
  // The id for a new entry (the counter advances).
  int32 takeNextId() { return ++nextId_; }
  GTreeEntry* getRoot() const { return root_; }
  GTreeInformer* getInformer() const { return informer_; }
  // Not counted: the informer keeps the tree, and clears this when it ends.
  void setInformer(GTreeInformer* informer) { informer_ = informer; }
  // Changes whenever an entry's children or expansion change (rows of views move).
  uint32 getGeneration() const { return generation_; }
  void noteStructureChange() { ++generation_; }

  // A new unnamed root for the object; ids start again.
  bool setRoot(CmObject* object);
  // Takes the other tree's root, next id and flags; the other is left without a root.
  bool takeOver(GTree& other);
  void clearRootChildren();

  // Names: the informer's name of a data object (null without informer), else the entry's
  // own name or "".
  const char* getEntryName(GTreeEntry* entry) const;
  // The names from below stopEntry (the root when null) down to the entry, joined by the
  // separator; false when a name is missing.
  bool getEntryPath(GTreeEntry* entry, FString& out, char separator, GTreeEntry* stopEntry) const;

  // Building.
  bool buildChildren(GTreeEntry* entry);
  bool rebuildChildren(GTreeEntry* entry);
  virtual bool hasSubEntries(GTreeEntry* entry, bool foldersOnly);
  bool setExpanded(GTreeEntry* entry, bool expand);
  bool setOpen(GTreeEntry* entry, bool open);
  void expandAll(bool expand);
  void buildAll();
  void discardBuiltChildren();

  // Changing.
  GTreeEntry* addEntry(GTreeEntry* parent, CmObject* object, const char* name, int32 index);
  GTreeEntry* addNamedEntry(GTreeEntry* parent, const char* name, int32 index);
  // The list takes over the caller's reference.
  bool insertEntry(GTreeEntry* parent, GTreeEntry* entry, int32 index);
  bool insertObjects(GTreeEntry* parent, CmContainer& objects);
  bool removeEntry(GTreeEntry* entry);
  bool removeEntries(CmContainer& entries);
  bool removeObject(CmObject* object);
  bool removeObjectEqual(CmObject* object);
  // At index among the new parent's children; -1 appends (or finds the sorted place).
  bool moveEntry(GTreeEntry* entry, GTreeEntry* newParent, int32 index = -1);
  bool moveEntries(CmContainer& entries, GTreeEntry* newParent);

  // Questions.
  bool canMove(GTreeEntry* entry, GTreeEntry* target) const;
  bool canDrop(GTreeEntry* target, CmObject* object) const;
  bool canRemove(GTreeEntry* entry, bool asChild) const;
  bool collectSelection(CmContainer& list) const;

  // Search: walks of every entry, the root included; the first match wins.
  GTreeEntry* findEntry(const CmObject* object) const;
  GTreeEntry* findEntryEqual(const CmObject* object) const;
  GTreeEntry* findEntryById(int32 id) const;
  GTreeEntry* findParentEntry(const CmObject* object) const;
  bool containsObject(const CmObject* object) const;
  bool collectEntries(EntryPredicate predicate, void* data, CmContainer& list) const;
  GTreeEntry* findEntryByPath(const char* path, char separator, GTreeEntry* start, bool noBuild);

  // Counting by filter flags.
  int32 countEntries(uint32 flags) const;
  GTreeEntry* entryAt(int32 index, uint32 flags) const;
  CmObject* objectAt(int32 index, uint32 flags) const;
  int32 indexOfEntry(const GTreeEntry* entry, uint32 flags) const;
  int32 indexOfObject(const CmObject* object, uint32 flags) const;

  // Sorting.
  void sortAll();
  void invalidateRows();

  // The order of two entries.
  static int32 compareTreeEntries(const GTree* tree, GTreeEntry* a, GTreeEntry* b);

private:
  friend class GTreeEntry;
  void makeRoot(const char* name, CmObject* object);
  void releaseRoot();
  void recomputeNextId();
  // Builds a target that may have unbuilt children before something moves into it.
  void prepareTarget(GTreeEntry* target);

  mutable uint32 flags_ = 0;
  int32 nextId_ = 0;
  GTreeEntry* root_ = nullptr;
  GTreeInformer* informer_ = nullptr;
  uint32 generation_ = 0;
};

// A tree with a class identity of its own.
class GContainerTree : public GTree {
  CM_DECLARE_CLASS
public:
  GContainerTree() = default;
  GContainerTree(const char* name, CmObject* rootObject, uint32 flags)
      : GTree(name, rootObject, flags) {}
  GContainerTree(const GContainerTree& other) : GTree(other) {}
  CmObject* clone() const override;
};
