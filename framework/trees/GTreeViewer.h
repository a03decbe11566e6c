// The tree viewers. A GTreeViewer draws a tree (GTree) as rows of 16 pixels: one row per
// visible entry, indented 25 pixels a level, with dotted tree lines, expander boxes, a
// 20-pixel icon cell and the entry's name, optionally followed by columns whose cells the
// tree's informer draws. It keeps a focus entry and an open entry and the selection
// (GTreeSelection), follows every change of the tree, the column list and its selection,
// and sizes itself to its content inside the scroll view of GTreeView. Mouse, keys,
// type-ahead, in-place editing, the edit commands and drag and drop are its input.
// GTreeViewerBase holds what tree viewers share. The viewers hold references to the entries
// they keep as focus and open entry while they are set, so that an entry leaving the tree
// is never reached after it ended. User-interface thread only.
#pragma once
#include "GTree.h"
#include "GView.h"
#include "IKeySelector.h"

class GActionProcessorBase;
class CmBitSet;
class GAction;
class GTreeInformer;
class GTreeSelection;
class UColumnList;
class UDIBitmap;
class UDrawPort;
class UKeySelector;
class UTextEdit;

// A row: its index (-1: find by entry), depth (0 for the root) and entry (null: find by
// index).
struct TreeRowRef {
  int32 index = -1;
  int32 depth = 0;
  GTreeEntry* entry = nullptr;
};

class GTreeViewerBase : public GViewer, public IKeySelector {
  CM_DECLARE_CLASS
public:
  // Option bits.
  static constexpr uint32 kLeavesShown = 0x1;
  static constexpr uint32 kHideRoot = 0x2;
  static constexpr uint32 kColumnHeader = 0x4;
  static constexpr uint32 kExpandAll = 0x8;
  static constexpr uint32 kMultiSelect = 0x10;
  static constexpr uint32 kNoIcons = 0x20;
  static constexpr uint32 kColumnSeparators = 0x40;
  static constexpr uint32 kGridLines = 0x80;
  static constexpr uint32 kColumnsToEnd = 0x100;
  static constexpr uint32 kRubberSelect = 0x200;
  static constexpr uint32 kDefaultAction = 0x400;
  static constexpr uint32 kTypeAhead = 0x800;
  static constexpr uint32 kNoMouseTracking = 0x1000;
  static constexpr uint32 kRowClicks = 0x2000;
  static constexpr uint32 kTransparent = 0x4000;
  static constexpr uint32 kHoverTracking = 0x8000;
  static constexpr uint32 kDropOnRowOnly = 0x10000;
  static constexpr uint32 kEndingEdit = 0x40000;

  // Geometry.
  static constexpr int32 kRowHeight = 16;
  static constexpr int32 kIndent = 25;
  static constexpr int32 kIconWidth = 20;
  static constexpr int32 kExpanderSize = 9;
  static constexpr int32 kExpanderShift = 24;
  static constexpr int32 kMargin = 6;
  // editState while the name editor is open.
  static constexpr int32 kNameEditing = -1000;
  // Framework key codes the viewers handle.
  static constexpr int32 kKeyTab = 2;
  static constexpr int32 kKeyReturn = 4;
  static constexpr int32 kKeyEscape = 6;
  static constexpr int32 kKeyEnd = 9;
  static constexpr int32 kKeyHome = 10;
  static constexpr int32 kKeyLeft = 11;
  static constexpr int32 kKeyUp = 12;
  static constexpr int32 kKeyRight = 13;
  static constexpr int32 kKeyDown = 14;
  static constexpr int32 kKeyPageUp = 15;
  static constexpr int32 kKeyPageDown = 16;

  // The words of an options string and the flag bits they set.
  static uint32 parseOptions(const char* text, uint32 flags);

  GTreeViewerBase(const URect& frame, GTreeInformer* informer, bool folderMode);
  GTreeViewerBase(const GTreeViewerBase& other);
  GTreeViewerBase& operator=(const GTreeViewerBase&) = delete;
  ~GTreeViewerBase() override;

  // Views and viewers.
  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseUp(const UPoint& p) override;
  bool onMouseLeave(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  bool onDragEnter(const UPoint& p, CmObject* pack) override;
  bool onDragLeave(const UPoint& p, CmObject* pack) override;
  int32 drop(const UPoint& p, CmObject* pack) override;
  bool checkDrop(const UPoint& p, CmObject* pack) override;
  bool redrawRect(const URect& r) override;
  void onFocusGained() override;
  void onFocusLost() override;
  bool onAttached(UView* parent) override;
  GSelection* createSelection() override;
  bool getSelectionBounds(GSelection* selection, URect& out) override;

  // The operations tree viewers give their own forms.
  virtual bool activateRow(TreeRowRef& row, bool scroll);
  virtual void setFocusEntry(GTreeEntry* entry, bool redrawOld, bool scroll);
  virtual GTreeEntry* queryDropTarget();
  virtual void redrawRow(const TreeRowRef& row, bool erase, bool deferPaint) = 0;
  virtual void redrawEntry(GTreeEntry* entry, int32 rowIndex, bool erase, bool deferPaint);
  virtual bool activateFocus() = 0;
  virtual bool focusParent() = 0;
  virtual void drawEntry(UDrawPort& port, GTreeEntry* entry, bool erase, bool plain);
  virtual void selectAll(bool on);
  virtual bool computeExtent(URect& out) = 0;
  // The caller deletes it; the base has none.
  virtual GTreeIterator* newRowIterator();
  virtual bool getRowRect(const TreeRowRef& row, URect& out) = 0;
  virtual int32 countRows() = 0;
  virtual int32 rowTop(int32 index) = 0;
  virtual int32 rowAt(int32 y) = 0;
  virtual void stepHorizontal(bool) {}
  virtual bool selectRow(TreeRowRef& row, const URect& rect, bool exclusive) = 0;
  virtual void deselectRow(TreeRowRef& row, const URect& rect) = 0;

  // Type-ahead over the rows' names.
  const char* startSearch(int32& index, void*& context) override;
  const char* nextEntry(int32& index, void* context) override;
  void endSearch(int32 index, void* context) override;

  // Resizes the viewer to its content (at least its parent's size).
  void updateExtent(bool fromContent, bool recountRows);
  // False when it is the same list.
  bool setColumnList(UColumnList* list);
  UColumnList* getColumnList() const { return columns_; }
  void expandAll(bool expand);
  bool setRowSelected(int32 index, bool selected);
  int32 rowOfEntry(GTreeEntry* entry);
  bool rowAtPoint(const UPoint& p, GTreeEntry*& outEntry, int32& outIndex);
  bool canEditNames() const;
  void setEditNames(bool on);
  bool canDrag() const;
  void enableDrag(bool on);
  bool scrollToRow(int32 index);
  bool scrollToColumn(int32 columnIndex);
  void scrollToEntry(GTreeEntry* entry, bool withChildren);
  bool scrollRowByValue(int32 index);
  int32 iconWidth(GTreeEntry* entry);
  bool selectMatching(GTree::EntryPredicate predicate, void* data);
  void selectObjects(CmContainer& list, bool scroll);
  bool editEntryName(GTreeEntry* entry);
  void createFolder(GTreeEntry* parent);
  void setMargins(int32 left, int32 top);
  GTree* getTree() const;
  int32 getRowHeight() const { return kRowHeight; }

  // Rows: completes a row reference from its index or its entry.
  virtual bool findRow(TreeRowRef& row);
  // The mouse-driven selection loop; whether the pointer ended on another row.
  bool trackSelection(const UPoint& p);
  // Ends a running selection loop at its next step (a window that lays itself out).
  static void interruptTracking();

  // Editing.
  bool startNameEdit(GTreeEntry* entry, const URect& rect);
  void beginEdit(UView* control, const URect& rect, int32 state);
  void setEditControl(UView* control);
  void setEditTarget(GTreeEntry* entry, int32 column);
  void moveEditCell(int32 direction);
  int32 deleteSelection(CmObject* action, bool checkOnly);
  void dragSelection();
  // The image of a drag of the selection: a 32-bit device-independent bitmap of the drag
  // rectangle's size (viewer coordinates) into which the selected entries inside it are
  // drawn as they show, over transparent pixels. Null for an empty rectangle or without
  // memory; the caller holds the reference.
  UDIBitmap* createDragImage(const URect& dragRect);
  void hideDropTarget(CmObject* pack);
  bool canDropOnEntry(CmContainer& objects, GTreeEntry* entry, GTreeInformer* informer);
  void postDefaultAction(int32 value);
  void announceEntrySelected(GTreeEntry* entry);
  void setTypeAhead(bool on);

  // Accessors.
  GTreeInformer* getInformer() const { return informer_; }
  uint32 getOptions() const { return options_; }
  bool hasOption(uint32 option) const { return (options_ & option) != 0; }
  void setOption(uint32 option, bool on) {
    options_ = on ? (options_ | option) : (options_ & ~option);
  }
  GTreeEntry* getFocusEntry() const { return focusEntry_; }
  GTreeSelection* getTreeSelection();
  UView* getEditControl() const { return editControl_; }
  GTreeEntry* getEditEntry() const { return editEntry_; }
  int32 getEditColumn() const { return editColumn_; }
  int32 getEditState() const { return editState_; }
  int32 getLeftMargin() const { return leftMargin_; }
  int32 getTopMargin() const { return topMargin_; }
  UKeySelector* getKeySelector() const { return typeAhead_; }
  bool leavesHidden() const { return !hasOption(kLeavesShown); }
  // The shared rectangle of the name editor.
  static const URect& nameEditorRect();
  // The context-menu request.
  static constexpr int32 kContextMenuMessage = 2005;

protected:
  // The focus entry without the viewer's own reactions (held by a reference).
  void setFocusEntryValue(GTreeEntry* entry);
  // Rows: the number below an entry in the view (cached in the entry).
  int32 visibleCount(GTreeEntry* entry);
  bool acceptsRow(GTreeEntry* entry) const;
  bool descendsInto(GTreeEntry* entry) const;
  // Whether an entry of the viewer's tree is still in it (walks up to the root).
  bool isInTree(const GTreeEntry* entry) const;
  // Repaints the label of an entry unselected over its background.
  void repaintLabel(const TreeRowRef& row, const URect& rect);
  // The column and grid lines over a rectangle.
  void drawLines(UDrawPort& port, const URect& rect);
  // A row across the viewer's width, narrowed to a column's bounds when there is one.
  URect cellRect(int32 rowIndex, int32 column);
  // The union of the selected rows' rectangles (across the whole width with fullWidth).
  void selectedRowsBounds(URect& out, bool fullWidth);
  // What a change of an entry's row asks of the viewer (the informer's refresh bits).
  void entryRowChanged(GTreeEntry* entry, int32 message);
  int32 drawLabel(UDrawPort& port, const URect& rect, GTreeEntry* entry, bool plain,
                  bool withFocus);
  bool drawIcon(UDrawPort& port, const UPoint& p, GTreeEntry* entry);
  // The reaction to a change of the tree: the selection and the focus entry re-checked.
  virtual void treeChanged();
  // The keys that move the focus over the rows (arrows, pages, Home, End, Return); whether
  // the key was taken.
  bool onNavigationKey(int32 event);
  bool moveFocusBy(int32 code, int32 modifiers);
  bool extendSelection(bool up);
  int32 editCommand(GAction* action, bool check, FMessage& message);
  // The structural edits of the user: undoable where the families are the tree's own.
  // The processor that keeps the viewer's edits: its action context when that is one, else
  // null (the commands then use the application's).
  GActionProcessorBase* editProcessor() const;
  bool insertObjectsInto(GTreeEntry* target, CmContainer& objects, const char* description);
  // With an action (the Edit command's) the removal is submitted as that action.
  bool removeEntriesUndoably(CmContainer& entries, const char* description,
                             GAction* action = nullptr);
  bool moveEntriesUndoably(CmContainer& entries, GTreeEntry* target, const char* description);
  GTreeEntry* insertNamedUndoably(GTreeEntry* parent, const char* name, const char* description);
  void columnsChanged(UColumnList* list);
  void editEnded(CmObject* changedObject, int32 message);
  // The objects dragged over the viewer.
  void collectDragged(CmObject* pack, CmContainer& out);
  // The selection emptied, notification off and on around it.
  void clearSelectionQuietly();
  UScrollView* enclosingScrollView() const;

  GTreeInformer* informer_ = nullptr;
  uint32 options_ = 0;
  UColumnList* columns_ = nullptr;
  GTreeEntry* focusEntry_ = nullptr;
  UView* editControl_ = nullptr;
  GTreeEntry* editEntry_ = nullptr;
  int32 editColumn_ = 0;
  int32 editRow_ = -1;
  const URect* editRect_ = nullptr;
  int32 editState_ = -1;
  UKeySelector* typeAhead_ = nullptr;
  int32 leftMargin_ = kMargin;
  int32 topMargin_ = kMargin;
  bool folderMode_ = false;
  // The open editor's value reported a change; the text it started with.
  bool valueChanged_ = false;
  FString editText_;
};

class GTreeViewer : public GTreeViewerBase {
  CM_DECLARE_CLASS
public:
  // Options from the flags word (see the option bits); expands the root, or everything with
  // option 0x8.
  GTreeViewer(const URect& frame, GTreeInformer* informer, uint32 flags);
  GTreeViewer(const GTreeViewer& other);
  ~GTreeViewer() override;
  CmObject* clone() const override;

  void update(CmObject* changedObject, int32 message) override;
  bool drawSubviews(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  int32 handleMessage(FMessage& message) override;

  void setFocusEntry(GTreeEntry* entry, bool collapseOld, bool scroll) override;
  void redrawRow(const TreeRowRef& row, bool erase, bool deferPaint) override;
  bool activateFocus() override;
  bool focusParent() override;
  void selectAll(bool on) override;
  bool computeExtent(URect& out) override;
  GTreeIterator* newRowIterator() override;
  bool getRowRect(const TreeRowRef& row, URect& out) override;
  int32 countRows() override;
  int32 rowTop(int32 index) override { return index * kRowHeight + topMargin_; }
  int32 rowAt(int32 y) override;
  void stepHorizontal(bool left) override;
  bool selectRow(TreeRowRef& row, const URect& rect, bool exclusive) override;
  void deselectRow(TreeRowRef& row, const URect& rect) override;
  virtual bool toggleFocusExpanded();

  // The open entry: the focus entry when it may have children, else its nearest ancestor.
  GTreeEntry* getOpenEntry() const { return openEntry_; }
  GTreeEntry* revealEntry(GTreeEntry* entry, bool keepOpen);
  // The expander box of a row (the 9 by 9 box in its cell).
  URect expanderRect(const TreeRowRef& row) const;
  bool clickExpander(const UPoint& p, const TreeRowRef& row);
  bool clickExpanderAt(const UPoint& p);
  // The indentation of a depth.
  int32 indentOf(int32 depth) const { return leftMargin_ + depth * kIndent; }

protected:
  void treeChanged() override;
  void setOpenEntryValue(GTreeEntry* entry);
  // The next row in display order (into the children when descend), depth updated.
  GTreeEntry* nextRow(GTreeEntry* entry, int32& depth, bool descend);
  // The expander of a row as the platform draws it.
  void drawExpander(UDrawPort& port, const URect& box, bool expanded);

private:
  GTreeEntry* openEntry_ = nullptr;
};
