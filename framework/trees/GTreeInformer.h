// The provider between a tree (GTree) and the views that show it. The tree knows entries
// and data objects; the informer knows what they mean: names and icons of data objects,
// the columns and the drawing of cells, what clicks and edits in cells do, the children of
// an object, whether objects may be dropped, moved, removed or renamed, how dropped
// objects enter the application's model and how two entries are ordered. The base class
// answers neutrally; applications derive their own. The informer also lists the viewers
// that show its tree (refreshEntry tells them of changes) and keeps the visual style the
// viewers draw with. GTreeObjectsInformer asks several informers (object infos) in turn.
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "UFont.h"
#include "UPen.h"
#include "URect.h"

class CmContainer;
class GSelection;
class GTree;
class GTreeEntry;
class GTreeViewerBase;
class UBitmap;
class UColumnList;
class UDrawPort;
class UScheme;

class GTreeInformer : public CmObject {
  CM_DECLARE_CLASS
public:
  // Informer flags, read by the viewers and the tree.
  static constexpr uint32 kNoNameEditing = 0x1;
  static constexpr uint32 kNoDragging = 0x2;
  static constexpr uint32 kReadOnlyCells = 0x4;
  static constexpr uint32 kCopyPaste = 0x8;
  static constexpr uint32 kMixedParents = 0x10;

  // The kinds of onCellClick.
  static constexpr int32 kClickReturn = 0;
  static constexpr int32 kClickDouble = 1;
  static constexpr int32 kClickCellMove = 2;
  static constexpr int32 kClickOpen = 4;

  // The messages refreshEntry sends the viewers with an entry.
  static constexpr int32 kStructureChanged = 0x100;
  static constexpr int32 kChildrenRebuilt = 0x200;

  // The visual style of the tree's viewers.
  struct Style {
    UColor focusColor;
    UColor selectionColor;
    UColor expanderColor;
    UColor dropTargetColor;
    UColor folderColor;
    UColor lineColor;
    UColor spareColor;
    UColor gridColor;
    UColor highlightTextColor;
    UBitmap* closedFolderIcon = nullptr; // not counted
    UBitmap* openFolderIcon = nullptr;   // not counted
    UBrush* background = nullptr;        // owned
    UFont* font = nullptr;               // owned
    UScheme* scheme = nullptr;           // the scheme the defaults come from (not counted)
  };

  GTreeInformer();
  // Becomes the tree's informer when the tree has none; holds one reference to the tree.
  GTreeInformer(GTree* tree, uint32 flags);
  // Copies the tree pointer (with a reference of its own), drop target, flags and style;
  // the copy has no viewers.
  GTreeInformer(const GTreeInformer& other);
  GTreeInformer& operator=(const GTreeInformer&) = delete;
  ~GTreeInformer() override;
  CmObject* clone() const override;

  // Names and icons.
  virtual const char* getName(CmObject* object);
  virtual bool setName(GTreeEntry* entry, const char* text);
  // 1 an icon (20 pixels wide), another non-zero value no icon and no default, 0 not handled.
  virtual int32 getObjectIcon(CmObject* object, bool open, UBitmap*& out);
  virtual bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& out);
  // Cells and columns.
  virtual bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                        int32 row);
  virtual bool initColumns(CmObject* objectOrEntry, UColumnList* list, bool refresh);
  virtual bool onCellClick(GTreeEntry* entry, const URect& cell, int32 column,
                           GTreeViewerBase* viewer, int32 kind);
  virtual bool cellEdited(GTreeEntry* entry, int32 column, CmObject* value, const URect* cell);
  // Children.
  virtual bool mayHaveChildren(CmObject* object, GTreeEntry* parent);
  virtual bool acceptEntry(GTreeEntry* entry);
  // Flags out: 0x1 inverts the tree's sorting default, 0x2 keeps the order given.
  virtual bool getChildObjects(CmObject* object, CmContainer& out, int32& outFlags);
  virtual bool getChildEntries(GTreeEntry* entry, CmContainer& out, int32& outFlags);
  // -1 the tree builds the children to find out, 0 no, above 0 yes.
  virtual int32 hasChildObjects(CmObject* object, bool foldersOnly);
  // The model.
  virtual bool insertObjects(CmContainer& objects, GTreeEntry* parent);
  virtual bool removeObjects(CmContainer& objects, CmObject* parentObject);
  virtual bool moveObjects(CmContainer& objects, CmObject* from, CmObject* to);
  // 0 the viewer deletes them itself, 1 done (the viewer clears its selection), other done.
  virtual int32 deleteEntries(CmContainer& entries);
  virtual bool dropEntries(CmContainer& entries, GTreeEntry* target);
  virtual bool prepareDrop(CmContainer& dropped, CmContainer& out);
  virtual bool acceptsDrop(CmObject* objectOrEntry, CmObject* target);
  virtual bool canRemove(CmObject* object, bool asChild);
  virtual bool canRename(CmObject* object);
  virtual int32 getTreeColumn();
  virtual bool onExpanderClick(GTreeEntry* entry);
  virtual int32 compareEntries(GTreeEntry* a, GTreeEntry* b);
  // The folder view's selection around a rebuild of children.
  virtual void saveSelection(GSelection* selection, CmContainer& out);
  virtual int32 getFocusKey(GTreeEntry* focus);
  virtual GTreeEntry* findFocusEntry(GTreeEntry* rebuilt, int32 key);
  virtual void restoreSelection(GSelection* selection, GTreeEntry* rebuilt, CmContainer& saved);
  virtual void onMouseOver(GTreeEntry* entry, int32 row, int32 column);
  // The object a selection hands out for a selected data object.
  virtual CmObject* selectionObject(CmObject* object);
  virtual GTree* getTree();
  virtual void selectionChanged(GTreeViewerBase* viewer);

  // Tells every viewer of a change of an entry (or of the entry holding the object).
  void refreshEntry(CmObject* entryOrObject, bool structureChanged, bool rebuild);
  // What the viewers (all, or the given one) have selected: the handed-out objects that
  // are not entries, or the entries; nothing twice; true when the list grew.
  bool collectSelection(CmContainer& list, bool objectsOnly, GTreeViewerBase* viewer);
  GTreeViewerBase* getViewer(int32 index) const;
  int32 countViewers() const { return viewers_.count(); }
  void addViewer(GTreeViewerBase* viewer);
  void removeViewer(GTreeViewerBase* viewer);
  CmObject* findDataObjectOfClass(GTreeEntry* entry, const char* className) const;
  CmObject* findParentObjectOfClass(const CmObject* object, const char* className);

  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  bool hasFlag(uint32 flag) const { return (flags_ & flag) != 0; }
  void setFlag(uint32 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  GTreeEntry* getDropTarget() const { return dropTarget_; }
  void setDropTarget(GTreeEntry* entry) { dropTarget_ = entry; }

  // Style.
  const Style& getStyle() const { return style_; }
  Style& style() { return style_; }
  void resetStyle();
  // The background brush, else the scheme's "listback".
  const UBrush& getBrush() const;
  void setBrush(const UBrush& brush);
  void setBrushColor(int32 standardIndex);
  void setFont(const UFont& font);
  void setFolderIcons(UBitmap* closed, UBitmap* open);
  // One font shared by all informers: the style's font or the scheme's "list" font, in
  // the highlight text colour while a highlighted label is drawn. Valid until the next call.
  const UFont& getDefaultFont();
  // The flag the viewers set around drawing a highlighted label.
  static void setDrawingHighlighted(bool on);
  static bool isDrawingHighlighted();
  // The shared font object ends (the framework's exit).
  static void releaseDefaultFont();

  // Scheme indexes of the style.
  static constexpr int32 kSchemeFocus = 24;
  static constexpr int32 kSchemeListBack = 28;
  static constexpr int32 kSchemeListSelect = 30;
  static constexpr int32 kSchemeListSelectText = 31;
  static constexpr int32 kSchemeListFont = 9;

protected:
  GTree* tree_ = nullptr;

private:
  void clearStyle();

  GTreeEntry* dropTarget_ = nullptr;
  uint32 flags_ = 0;
  CmLinkedList viewers_;
  Style style_;
};

// Asks its object infos in list order.
class GTreeObjectsInformer : public GTreeInformer {
  CM_DECLARE_CLASS
public:
  GTreeObjectsInformer() { infos_.setOwnership(CmContainer::kOwning); }
  GTreeObjectsInformer(GTree* tree, uint32 flags) : GTreeInformer(tree, flags) {
    infos_.setOwnership(CmContainer::kOwning);
  }
  GTreeObjectsInformer(const GTreeObjectsInformer& other);
  CmObject* clone() const override;

  const char* getName(CmObject* object) override;
  bool setName(GTreeEntry* entry, const char* text) override;
  int32 getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;
  bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& out) override;
  bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                int32 row) override;
  bool initColumns(CmObject* objectOrEntry, UColumnList* list, bool refresh) override;
  bool onCellClick(GTreeEntry* entry, const URect& cell, int32 column, GTreeViewerBase* viewer,
                   int32 kind) override;
  bool cellEdited(GTreeEntry* entry, int32 column, CmObject* value, const URect* cell) override;
  bool mayHaveChildren(CmObject* object, GTreeEntry* parent) override;
  bool acceptEntry(GTreeEntry* entry) override;
  bool getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) override;
  int32 hasChildObjects(CmObject* object, bool foldersOnly) override;
  bool canRename(CmObject* object) override;

  // Takes over the caller's reference; false for null.
  virtual bool addObjectInfo(GTreeInformer* info);
  int32 countObjectInfos() const { return infos_.count(); }

private:
  GTreeInformer* infoAt(int32 index) const;
  CmLinkedList infos_;
};

// An object info of a GTreeObjectsInformer: its tree is its owner's.
class GTreeObjectInfo : public GTreeInformer {
  CM_DECLARE_CLASS
public:
  GTreeObjectInfo() = default;
  explicit GTreeObjectInfo(GTreeInformer* owner) : owner_(owner) {}
  GTreeObjectInfo(const GTreeObjectInfo& other) : GTreeInformer(other), owner_(other.owner_) {}
  CmObject* clone() const override;
  GTree* getTree() override;
  GTreeInformer* getOwner() const { return owner_; }
  void setOwner(GTreeInformer* owner) { owner_ = owner; }

private:
  GTreeInformer* owner_ = nullptr;
};
