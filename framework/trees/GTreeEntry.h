// One entry of a tree model (GTree): either a data object of the application's model or a
// name of its own, and its children in an intrusive list that owns them. Children of
// entries with data objects may be built on demand by the tree's informer. The entry
// caches the number of rows its expanded subtree takes in a view; every change of its
// children or expansion resets that cache on the entry and its ancestors.
// User-interface thread only.
#pragma once
#include "CmIDLink.h"
#include "CmIDLinkedList.h"
#include "FString.h"

class GTree;

class GTreeEntry : public CmIDLink {
  CM_DECLARE_CLASS
public:
  // Entry flags.
  static constexpr uint16 kHoldsObject = 0x1;
  static constexpr uint16 kSortedChildren = 0x2;
  static constexpr uint16 kMarked = 0x4;
  static constexpr uint16 kOpen = 0x8;
  static constexpr uint16 kExpanded = 0x10;
  static constexpr uint16 kEditable = 0x20;
  static constexpr uint16 kDropTarget = 0x40;
  static constexpr uint16 kBuilt = 0x100;
  static constexpr uint16 kMayHaveChildren = 0x200;
  static constexpr uint16 kObserving = 0x400;
  static constexpr uint16 kArchiveBuilt = 0x800;
  static constexpr uint16 kResorted = 0x1000;
  static constexpr uint16 kRebuilding = 0x2000;
  static constexpr uint16 kDefaultFlags = kMayHaveChildren | kDropTarget | kEditable;

  // Change message of a data object that makes its entry remove itself.
  static constexpr int32 kRemoveEntry = 2;

  GTreeEntry();
  // An entry for the tree (parent null: the tree itself, for the root), with the flags the
  // tree's flags give; the object (or null) is referenced and observed as they say.
  GTreeEntry(GTree* tree, const char* name, GTreeEntry* parent, CmObject* object);
  // Copies the fields as they stand: the same parent, data object and (referenced again)
  // the same sub-entry list; the copy is in no list and holds no reference of its own on
  // the data object.
  GTreeEntry(const GTreeEntry& other);
  GTreeEntry& operator=(const GTreeEntry&) = delete;
  ~GTreeEntry() override;
  CmObject* clone() const override;

  bool isEqual(const CmObject* other) const override;
  void update(CmObject* changedObject, int32 message) override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  int32 getId() const { return id_; }
  void setId(int32 id) { id_ = id; }
  CmObject* getDataObject() const { return object_; }
  uint16 getFlags() const { return flags_; }
  bool hasFlag(uint16 flag) const { return (flags_ & flag) != 0; }
  void setFlags(uint16 flags) { flags_ = flags; }
  void setFlag(uint16 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  bool isExpanded() const { return hasFlag(kExpanded); }
  // The entry's own name (used when it has no data object).
  const FString& getName() const { return name_; }
  int16 getRawSortColumn() const { return sortColumn_; }

  // The parent when it is an entry, else null (the root).
  GTreeEntry* getParentEntry() const { return parentIsTree_ ? nullptr : parentEntry(); }
  // The tree the entry belongs to (walks up to the root), or null.
  GTree* getTree() const;
  bool isRoot() const { return parentIsTree_; }
  // Number of ancestors that are entries (0 for the root).
  int32 getDepth() const;
  // Null when there is a data object, else the name or "".
  const char* getTitle() const;
  // False when there is a data object.
  bool setTitle(const char* text);
  bool isLastChild() const { return next == nullptr; }

  // The child list is not empty.
  bool hasSubEntries() const { return children_ && children_->count() > 0; }
  // Sub-entries, or the promise of children (flag 0x200).
  bool hasChildren() const { return hasSubEntries() || hasFlag(kMayHaveChildren); }
  GTreeEntry* firstChild() const {
    return children_ ? static_cast<GTreeEntry*>(children_->getHead()) : nullptr;
  }
  GTreeEntry* lastChild() const {
    return children_ ? static_cast<GTreeEntry*>(children_->getTail()) : nullptr;
  }
  GTreeEntry* nextSibling() const { return static_cast<GTreeEntry*>(next); }
  GTreeEntry* previousSibling() const { return static_cast<GTreeEntry*>(previous); }
  GTreeEntry* childAt(int32 index) const;
  int32 countDirectChildren() const { return children_ ? children_->count() : 0; }
  // The child whose data object is the object itself.
  GTreeEntry* findChild(const CmObject* object) const;
  bool containsObjectEqual(const CmObject* object, bool recursive) const;
  bool isAncestorOf(const GTreeEntry* entry, bool recursive) const;
  // All descendants when recursive, else the direct children.
  int32 countSubEntries(bool recursive) const;
  // Children with data objects.
  int32 countChildren(bool recursive) const;
  // Children with flag 0x200.
  int32 countFolders(bool recursive) const;

  // A new child (index -1: by the entry's order); null when it cannot be placed.
  GTreeEntry* addChild(GTree* tree, const char* name, CmObject* object, int32 index);
  // Places an existing entry (the list takes over the caller's reference).
  bool insertChild(GTree* tree, GTreeEntry* entry, int32 index);
  // Unlinks the child (the list releases it); false when it is not a child.
  bool removeChild(GTreeEntry* entry);
  // Releases every child.
  void discardChildren();
  bool insertSorted(GTree* tree, GTreeEntry* child);
  bool resortChild(GTree* tree, GTreeEntry* child);
  void sortChildren(GTree* tree);
  void reverseChildren();
  void setSortedChildren(bool on) { setFlag(kSortedChildren, on); }
  // 0 none, column + 1 ascending, -(column + 1) descending.
  void setSortColumn(int32 value) { sortColumn_ = static_cast<int16>(value); }
  // |sort column| - 1.
  int32 getSortColumn() const { return (sortColumn_ < 0 ? -sortColumn_ : sortColumn_) - 1; }
  // Resets the cached row count of the entry and its ancestors.
  void invalidate();

  // The cached number of rows below the entry in a view (-1: not known).
  int32 getRowCount() const { return rowCount_; }
  void setRowCount(int32 rows) { rowCount_ = rows; }

  // Reparents an entry that is being placed without the list (the tree's root).
  void setParent(CmObject* parent, bool isTree);
  CmObject* getParent() const { return parent_; }

private:
  friend class GTree;
  GTreeEntry* parentEntry() const { return static_cast<GTreeEntry*>(parent_); }
  bool ensureChildList();
  void releaseChildListIfEmpty();
  // Places the child at an index (0 head, count tail), by order, or at the end.
  bool placeChild(GTree* tree, GTreeEntry* child, int32 index);
  // Removes without releasing; the caller holds the reference afterwards.
  bool unlinkChild(GTreeEntry* child);
  void observe(bool on);
  // The stream form of the children that reading made: reparented or dropped.
  bool adoptReadChild(GTreeEntry* child);
  void finishRead();

  int32 id_ = 0;
  CmObject* object_ = nullptr;
  CmIDLinkedList* children_ = nullptr;
  CmObject* parent_ = nullptr;
  bool parentIsTree_ = false;
  FString name_;
  int32 rowCount_ = -1;
  uint16 flags_ = kDefaultFlags;
  int16 sortColumn_ = 0;
};
