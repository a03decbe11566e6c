/*
 * Runs the preferences dialog: a tree of groups at the left, the page of the selected row at the
 * right and, when presets are enabled, a framed row of preset controls below. The manager's
 * entries are flattened into rows first, then mirrored in a tree whose entries are matched to the
 * rows by position, so both walks must keep the same order. A focus change in the tree view comes
 * in through update and followViewer to selectRow, which swaps the page. Pages are made when first
 * shown and kept until the dialog goes. Making one marks its preferences touched, and only touched
 * ones are applied.
 */
#include "GPreferenceEditor.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "GAction.h"
#include "GApplication.h"
#include "GTree.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "IViewServices.h"
#include "UCheckBox.h"
#include "UController.h"
#include "UDrawPort.h"
#include "UFrame.h"
#include "ULabel.h"
#include "UOptionMenu.h"
#include "UPathSelectorView.h"
#include "UPresetControls.h"
#include "UPresetListValue.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include "UFont.h"
#include "FNPath.h"
#include "FPresetPool.h"
#include "UScheme.h"
#include "USlider.h"
#include "UTextButton.h"
#include "UTextDisplay.h"
#include "UTextEdit.h"
#include "UTranslator.h"
#include "UValue.h"
#include "UValueBox.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace {
CmObject* newEditor() { return nullptr; }

// Falls back to the English text when the translator has none or an empty one, so that a caption
// is not left blank by a gap in the translations.
const char* editorText(const char* english) {
  const char* t = UTranslator::global().translate(english);
  return t && *t ? t : english;
}

constexpr uint32 kPreferenceEditorStyle = 0x430F3;

// Walks the entries depth first and lists a parent before its children. With a group "A" under the
// root and a group "B" in it, the rows are "A" at depth 1 and "A-B" at depth 2. An entry is a row
// when it has children now or carries the flag for them, so a flagged group without children is
// listed too.
void collectEditorRows(GPreferenceManager::Entry& entry, int32 depth, const FString& path,
                       std::vector<GPreferenceEditor::Row>& rows) {
  for (int32 i = 0; i < entry.countChildren(); ++i) {
    GPreferenceManager::Entry* child = entry.childAt(i);
    // The path text leaves out the root's name.
    FString childPath(path);
    if (depth > 0) childPath += "-";
    childPath += child->getName();
    const bool row =
        child->countChildren() > 0 || (child->getFlags() & GPreferenceManager::kHasChildren) != 0;
    if (row) rows.push_back({child, depth + 1, childPath});
    collectEditorRows(*child, depth + 1, childPath, rows);
  }
}

// The tree view's options: leaves hidden (the inline preferences are no rows), the root
// hidden, everything expanded; a scroll view with both bars and a thick border.
constexpr uint32 kTreeViewOptions = 11;
constexpr uint32 kTreeScrollStyle = 19;
constexpr int32 kTreeHeaderHeight = 16;
// The cross of a marked entry: 30 by 8 at the cell's left, in built-in "gray80".
constexpr int32 kMarkWidth = 30;
constexpr int32 kMarkHeight = 8;
constexpr int32 kMarkColor = 10;
} // namespace

CM_DEFINE_CLASS(GTreePrefInformer, GTreeInformer, nullptr, 0)

void GTreePrefInformer::bind(GTreeEntry* entry, GPreferenceManager::Entry* managed) {
  // Pairs are searched from the front, so a second binding of the same tree entry would have no
  // effect. The tree's root is not bound.
  managed_.emplace_back(entry, managed);
}

// A linear search; null for an entry that was not bound, such as the tree's root, which callers
// must expect.
GPreferenceManager::Entry* GTreePrefInformer::managedOf(const GTreeEntry* entry) const {
  for (const auto& m : managed_)
    if (m.first == entry) return m.second;
  return nullptr;
}

// Sets the mark in two places: the tree entry's flag is what drawCell paints, the managed entry's
// flag is what outlasts the dialog and is read back when the tree is next built. The managed
// entry's other flags are kept. The entry must not be null.
void GTreePrefInformer::setMark(GTreeEntry* entry, bool on) {
  entry->setFlag(GTreeEntry::kMarked, on);
  if (GPreferenceManager::Entry* managed = managedOf(entry)) {
    const uint32 flags = managed->getFlags();
    managed->setFlags(on ? (flags | GPreferenceManager::kMarked)
                         : (flags & ~GPreferenceManager::kMarked));
  }
}

// False hands the cell back to the caller. The mark column answers true even for an unmarked or
// null entry, since an empty cell is then the finished picture.
bool GTreePrefInformer::drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell,
                                 int32 column, int32) {
  if (column != kMarkColumn) return false;
  if (entry && entry->hasFlag(GTreeEntry::kMarked)) {
    // Top and bottom are relative here; only the height counts until centerV puts the cross in the
    // middle of the cell.
    URect cross(cell.left, 0, cell.left + kMarkWidth, kMarkHeight);
    cross.centerV(cell);
    UScheme::drawCross(port, cross, UColor::standard(kMarkColor));
  }
  return true;
}

bool GTreePrefInformer::onCellClick(GTreeEntry* entry, const URect&, int32 column,
                                    GTreeViewerBase* viewer, int32) {
  if (column != kMarkColumn || !entry) return false;
  // The new state is taken once, from the clicked entry, and given to the others as it is. In a
  // subtree with mixed marks a click therefore makes them all alike instead of toggling each.
  const bool on = !entry->hasFlag(GTreeEntry::kMarked);
  setMark(entry, on);
  // A modifier key gives the mark to the whole tree, else to the entry's subtree.
  GTree* tree = getTree();
  GTreeEntry* start =
      IViewServices::get().getModifierFlags() != 0 && tree ? tree->getRoot() : entry;
  for (GTreeIterator it(tree, start, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    // Leaves are passed over because they are no rows and show no cross; the clicked entry has its
    // mark already.
    if (e != entry && e->hasFlag(GTreeEntry::kMayHaveChildren)) setMark(e, on);
  }
  if (viewer) viewer->redrawVisible();
  return true;
}

CM_DEFINE_CLASS(GPreferenceEditor, UModalDialog, newEditor, 0)

void GPreferenceEditor::collectRows(GPreferenceManager::Entry& root, std::vector<Row>& rows) {
  rows.clear();
  collectEditorRows(root, 0, FString(), rows);
}

// Gives -1 for null, empty or unknown text. The first match wins: "A-B" may be the entry "B" in
// "A" or a single entry named "A-B", and whichever comes first in the rows is found.
int32 GPreferenceEditor::findRow(const std::vector<Row>& rows, const char* pathText) {
  if (!pathText || !*pathText) return -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].path.isEqual(FString(pathText))) return static_cast<int32>(i);
  return -1;
}

// The parts are made in a fixed order: the rows, the tree that is matched to them, then the tree
// view, whose needed width decides where the title and the page begin. If one of the three main
// views cannot be made, the constructor returns early and no row is selected. A negative
// focusIndex asks for the row stored by the last editor.
GPreferenceEditor::GPreferenceEditor(GPreferenceManager& manager, int32 focusIndex)
    : UModalDialog(URect(0, 0, kWidth, kHeight), static_cast<int32>(kPreferenceEditorStyle),
                   editorText("Preferences")),
      manager_(manager) {
  collectRows(manager_.getRoot(), rows_);
  buildTree();
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight),
              bw = metric(kMetricButtonWidth);
  // The preset section takes a framed row above the buttons; the dialog grows to fit it.
  const bool presets = manager_.arePresetsEnabled();
  const int32 sectionHeight = bh + 2 * m;
  // Room for the label, the menu, three buttons and the check box with seven margins. With bw 80
  // and m 10 that is 120 + 110 + 240 + 230 + 70 = 770, so the dialog is at least 790 wide.
  // buildPresetSection widens it further if the texts need more.
  const int32 sectionWidth = 120 + 110 + 3 * bw + 230 + 7 * m;
  if (presets)
    setSize(UPoint(std::max(getWidth(), sectionWidth + 2 * m), getHeight() + sectionHeight + m));
  // The preset section does not cost the page any height. With a height of 400, m 10 and bh 20,
  // bottom is 360 without presets; with them the dialog is first made 450 high, and 450 - 20 - 20
  // - 50 is 360 again.
  const int32 top = m, bottom = getHeight() - 2 * m - bh - (presets ? sectionHeight + m : 0);
  int32 treeWidth = kTreeWidth;
  // Without an informer, which buildTree leaves null when it or the tree cannot be made, there is
  // no tree view either, and the check below ends the construction.
  if (informer_)
    treeView_ = new (std::nothrow) GTreeView(URect(m, top, m + kTreeWidth, bottom), informer_,
                                             kTreeViewOptions, kTreeScrollStyle, kTreeHeaderHeight);
  if (treeView_) {
    treeView_->setAttachment(kAttachTop | kAttachBottom | kAttachLeft);
    addView(treeView_);
    if (GTreeViewer* viewer = treeView_->getViewer()) {
      viewer->setOption(GTreeViewerBase::kNoIcons, true);
      viewer->addDependent(this);
      viewer->updateExtent(true, true);
      // A tree wider than its view widens the view; the page moves along.
      URect extent;
      viewer->computeExtent(extent);
      if (extent.getWidth() + m > treeWidth) {
        treeWidth = extent.getWidth() + m;
        treeView_->setFrame(URect(m, top, m + treeWidth, bottom), false);
      }
    }
  }
  const int32 left = m + treeWidth + m;
  titleDisplay_ =
      new (std::nothrow) ULabel(URect(left, top, getWidth() - m, top + 25), "", ULabel::kLeft, 0);
  pageFrame_ =
      new (std::nothrow) UView(URect(left, top + 25, getWidth() - m, bottom), "page frame");
  if (!treeView_ || !titleDisplay_ || !pageFrame_) {
    // Not shown (runModal answers false); the views made and not placed are let go (a tree
    // view made is the dialog's already).
    for (UView* made : {static_cast<UView*>(titleDisplay_), pageFrame_})
      if (made) made->dropReference();
    titleDisplay_ = nullptr;
    pageFrame_ = nullptr;
    setIncomplete();
    return;
  }
  titleDisplay_->setAttachment(kAttachLeft | kAttachTop | kAttachRight);
  addView(titleDisplay_);
  pageFrame_->setAttachment(kAttachAll);
  addView(pageFrame_);

  if (presets) buildPresetSection(URect(m, bottom + m, getWidth() - m, bottom + m + sectionHeight));

  addHelpButton("preferences");
  // "Apply" and, left of it, "Defaults" in the bottom row; then OK and Cancel.
  UPoint okCorner;
  addOkCancelButtons(kTagOk, kTagCancel, &okCorner);
  // Filled from the right. With OK's corner at 500, m 10 and bw 80, "Apply" takes 410 to 490 and
  // the offset of -90 puts "Defaults" at 320 to 400.
  URect b(okCorner.h - m - bw, okCorner.v, okCorner.h - m, okCorner.v + bh);
  const struct {
    const char* caption;
    int32 tag;
  } buttons[] = {{"Apply", kTagApply}, {"Defaults", kTagDefaults}};
  for (const auto& k : buttons) {
    if (UView* button = newButton(b, nullptr, editorText(k.caption))) {
      button->setAttachment(kAttachRight | kAttachBottom);
      if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", button)))
        control->setCommand(this, k.tag);
      addView(button);
    }
    b.offset(-(bw + m), 0);
  }
  setSizeLimits(URect(500, 300, 50000, 50000));

  // Must come before the first selectRow, which marks the preferences of the page it makes. A mark
  // left from earlier would let Apply reach a preference that has no edit view in this dialog.
  forEachPreference([](GPreference* p) { p->setTouched(false); });
  // The stored index may come from a time with more rows: a stored 7 with only 5 rows falls back
  // to 0. Without rows selectRow refuses 0 as well and the page stays empty.
  int32 focus = focusIndex;
  if (focus < 0) {
    focus = 0;
    int32 stored = 0;
    if (FDefaultPool::get().getInt(kDefaultsGroup, kFocusKey, stored)) focus = stored;
  }
  if (focus >= static_cast<int32>(rows_.size())) focus = 0;
  selectRow(focus);
}

// The viewer is left first, so that it no longer reports to a dialog being taken down. The page on
// show has two references, one from selectRow and one from the page list, and each is dropped in
// its own step.
GPreferenceEditor::~GPreferenceEditor() {
  if (treeView_)
    if (GTreeViewer* viewer = treeView_->getViewer()) viewer->removeDependent(this);
  // Comes before the pages are dropped: a path preference holds a bare pointer to its edit view,
  // which would otherwise point to a view that is gone.
  forEachPreference([](GPreference* p) {
    p->closeEditView();
    p->setTouched(false);
  });
  if (currentPage_) {
    pageFrame_->removeView(currentPage_);
    currentPage_->dropReference();
    currentPage_ = nullptr;
  }
  for (auto& page : pages_)
    if (page.second) page.second->dropReference();
  pages_.clear();
  FDefaultPool::get().setInt(kDefaultsGroup, kFocusKey, selected_ < 0 ? 0 : selected_);
  // The manager outlives the dialog, so the restriction must not stay on after the check box that
  // shows it has gone. The marks on the entries stay.
  manager_.setStoreMarkedOnly(false);
  if (presetValue_) presetValue_->dropReference();
  presetValue_ = nullptr;
  if (informer_) informer_->dropReference();
  if (tree_) tree_->dropReference();
}

// Lays the controls out from left to right, with x as the running left edge, in the coordinates of
// the framed section. Without a preset list no section is made and the rest of the dialog works as
// usual.
void GPreferenceEditor::buildPresetSection(const URect& frame) {
  FPresetList* list = FPresetPool::global().findList(kPresetListName, kFolderPresetList);
  if (!list) return;
  presetValue_ =
      new (std::nothrow) UPresetListValue(&manager_, list, UPresetListValue::kAttributesMode);
  // The value holds the list now.
  list->releaseList();
  auto* section = new (std::nothrow) UFrame(frame, 2, nullptr);
  // A preset value made without its frame stays in presetValue_, and the destructor lets it go.
  if (!presetValue_ || !section) {
    if (section) section->dropReference();
    return;
  }
  section->setAttachment(kAttachLeft | kAttachRight | kAttachBottom);
  addView(section);
  presetSection_ = section;
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight),
              bw = metric(kMetricButtonWidth);
  int32 x = m;
  const int32 y = m;
  if (auto* menu = new (std::nothrow)
          UPresetOptionMenu(URect(x, y, x + 110, y + bh), 0x1003, presetValue_)) {
    menu->setAttachment(kAttachLeft | kAttachBottom);
    section->addView(menu);
  }
  // The edge moves on whether or not the menu was made, so the controls after it keep their
  // places; the buttons below do the same.
  x += 110 + m;
  if (auto* label = new (std::nothrow) ULabel(URect(x, y, x + 120, y + bh),
                                              editorText("Preference Presets"), ULabel::kLeft, 0)) {
    label->setAttachment(kAttachLeft | kAttachBottom);
    // As wide as its text in the label's font (at least the room given).
    URect r = label->getFrame();
    // Only the right edge of the fitted frame is used; the saved frame keeps the label's top and
    // height in line with the row. A text 150 wide ends at x + 150 instead of x + 120 and pushes
    // the buttons along.
    label->sizeToFit(0, 0);
    r.right = std::max(r.right, label->getFrame().right);
    label->setFrame(r, false);
    section->addView(label);
    x = r.right;
  }
  x += m;
  const struct {
    const char* caption;
    int32 tag;
  } buttons[] = {
      {"Store", kTagStorePreset}, {"Rename", kTagRenamePreset}, {"Delete", kTagDeletePreset}};
  for (const auto& k : buttons) {
    if (UView* button = newButton(URect(x, y, x + bw, y + bh), nullptr, editorText(k.caption))) {
      button->setAttachment(kAttachLeft | kAttachBottom);
      if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", button)))
        control->setCommand(this, k.tag);
      section->addView(button);
    }
    x += bw + m;
  }
  auto* box = new (std::nothrow) UCheckBox(URect(x, y, frame.getWidth() - m, y + bh), nullptr,
                                           editorText("Store marked preferences only"));
  if (box) {
    box->setAttachment(kAttachLeft | kAttachBottom);
    box->setCommand(this, kTagMarkedOnly);
    section->addView(box);
    x = box->getFrame().right;
  }
  // The dialog grows until the row fits.
  const int32 needed = x + m - frame.getWidth();
  if (needed > 0) setSize(UPoint(getWidth() + needed, getHeight()));
}

// Does nothing when the column is already in the wanted state, so the dialog cannot grow twice.
// Switching off takes away the width kept in markColumnWidth_, exactly what switching on added.
void GPreferenceEditor::showMarkColumn(bool on) {
  if (on == markColumnShown_ || !treeView_) return;
  markColumnShown_ = on;
  // The dialog grows by the column; the tree widens by it (so that the column is seen) and
  // the title and the page move along.
  if (on) {
    // At least its figure, and as wide as its title needs in the header's font.
    markColumnWidth_ = kMarkColumnWidth;
    const UFont& font = UScheme::getCurrent()->getFont(UColumnList::kColumnFont);
    markColumnWidth_ = std::max(markColumnWidth_, UFont::getStringWidth(font, editorText("Store")) +
                                                      2 * UColumnView::kTitleMargin + 4);
  }
  const int32 delta = on ? markColumnWidth_ : -markColumnWidth_;
  // The three frames are read before setSize, because resizing also moves or stretches attached
  // views. They are then set from these copies: with a column of 50 the tree gets 50 wider, while
  // the title and the page move right by 50 and keep their width.
  URect treeFrame = treeView_->getFrame();
  URect titleFrame = titleDisplay_ ? titleDisplay_->getFrame() : URect();
  URect pageFrame = pageFrame_ ? pageFrame_->getFrame() : URect();
  setSize(UPoint(getWidth() + delta, getHeight()));
  treeFrame.right += delta;
  treeView_->setFrame(treeFrame, false);
  titleFrame.offset(delta, 0);
  pageFrame.offset(delta, 0);
  if (titleDisplay_) titleDisplay_->setFrame(titleFrame, false);
  if (pageFrame_) pageFrame_->setFrame(pageFrame, false);
  if (on) {
    // The name column fills what the tree shows beside the mark column.
    auto* columns = new (std::nothrow) UColumnList(0);
    if (columns) {
      // Measured after the tree was widened. With 250 shown and a mark column of 50 the name
      // column gets 200; it is never narrower than the mark column.
      const int32 shown = treeView_->getClientRect().getWidth();
      columns->addColumn(std::max(shown - markColumnWidth_, markColumnWidth_),
                         editorText("Preferences"));
      columns->addColumn(markColumnWidth_, editorText("Store"));
      treeView_->setColumnList(columns);
      columns->dropReference();
    }
    treeView_->showColumnHeader(true);
  } else {
    treeView_->showColumnHeader(false);
    treeView_->setColumnList(nullptr);
  }
  manager_.setStoreMarkedOnly(on);
  invalidate();
}

// Leaves informer_ null when the tree or the informer cannot be made, which the constructor takes
// as the sign to go without a tree view.
void GPreferenceEditor::buildTree() {
  tree_ = new (std::nothrow) GTree(manager_.getRoot().getName(), nullptr, GTree::kAddsReferences);
  if (!tree_) return;
  informer_ = new (std::nothrow) GTreePrefInformer(tree_);
  if (!informer_) return;
  addTreeEntries(manager_.getRoot(), tree_->getRoot());
  tree_->expandAll(true);
  // The rows find their entries in the same depth-first order.
  size_t k = 0;
  // Matches by position: the root and the leaves are skipped, so the k-th entry left belongs to
  // the k-th row. This holds only while both sides use the same test for what a row is.
  for (GTreeIterator it(tree_, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (e == tree_->getRoot() || !e->hasFlag(GTreeEntry::kMayHaveChildren)) continue;
    if (k < rows_.size()) rows_[k++].treeEntry = e;
  }
}

// Mirrors the managed entries under parent, recursively. An entry with a preference is added with
// that object and no name of its own; a plain group gets its name.
void GPreferenceEditor::addTreeEntries(GPreferenceManager::Entry& entry, GTreeEntry* parent) {
  for (int32 i = 0; i < entry.countChildren(); ++i) {
    GPreferenceManager::Entry* child = entry.childAt(i);
    GPreference* p = child->getPreference();
    GTreeEntry* e = tree_->addEntry(parent, p, p ? nullptr : child->getName(), -1);
    if (!e) continue;
    // The same test as in collectEditorRows and forEachPreference. Change it in all of them
    // together, or rows and tree entries no longer match.
    const bool row =
        child->countChildren() > 0 || (child->getFlags() & GPreferenceManager::kHasChildren);
    e->setFlag(GTreeEntry::kMayHaveChildren, row);
    // Brings back the marks set in an earlier editor, which the managed entries have kept.
    e->setFlag(GTreeEntry::kMarked, (child->getFlags() & GPreferenceManager::kMarked) != 0);
    informer_->bind(e, child);
    addTreeEntries(*child, e);
  }
}

// Turns the viewer's focus into a selected row. While selectRow itself moves the focus, selecting_
// is set and the report ends here, which keeps the two from calling each other. A focus that is no
// row leaves the page unchanged.
void GPreferenceEditor::followViewer() {
  GTreeViewer* viewer = treeView_ ? treeView_->getViewer() : nullptr;
  if (!viewer || selecting_) return;
  GTreeEntry* focus = viewer->getFocusEntry();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].treeEntry && rows_[i].treeEntry == focus) {
      selectRow(static_cast<int32>(i));
      return;
    }
}

// Calls f for each row's own preference and for those of its children that are no rows; children
// that are rows are left to their own turn, so none is met twice. The root is not among the rows,
// hence the extra loop for its direct children. f is a plain function pointer, so a lambda passed
// here cannot capture anything.
void GPreferenceEditor::forEachPreference(void (*f)(GPreference*)) {
  for (const Row& row : rows_) {
    if (GPreference* p = row.entry->getPreference()) f(p);
    for (int32 i = 0; i < row.entry->countChildren(); ++i) {
      GPreferenceManager::Entry* child = row.entry->childAt(i);
      const bool isRow =
          child->countChildren() > 0 || (child->getFlags() & GPreferenceManager::kHasChildren) != 0;
      if (!isRow && child->getPreference()) f(child->getPreference());
    }
  }
  // Inline preferences hanging right under the root.
  GPreferenceManager::Entry& root = manager_.getRoot();
  for (int32 i = 0; i < root.countChildren(); ++i) {
    GPreferenceManager::Entry* child = root.childAt(i);
    const bool isRow =
        child->countChildren() > 0 || (child->getFlags() & GPreferenceManager::kHasChildren) != 0;
    if (!isRow && child->getPreference()) f(child->getPreference());
  }
}

// Swaps the page, grows the dialog if the title or page needs it, and brings the tree's focus in
// line. An index outside the rows gives false and changes nothing. The title display and the page
// frame must exist.
bool GPreferenceEditor::selectRow(int32 index) {
  if (index < 0 || index >= static_cast<int32>(rows_.size())) return false;
  selected_ = index;
  // Only the reference taken for showing is dropped. The page list keeps its own, so the page and
  // the edits in it are there when the row is selected again.
  if (currentPage_) {
    pageFrame_->removeView(currentPage_);
    currentPage_->dropReference();
    currentPage_ = nullptr;
  }
  const Row& row = rows_[static_cast<size_t>(index)];
  titleText_ = row.path;
  titleDisplay_->setTitle(titleText_.text());
  // A path wider than its display (with a margin at each side) widens the dialog too.
  const int32 titleWidth = UFont::getStringWidth(titleDisplay_->getFont(), titleText_.text()) +
                           2 * metric(kMetricMargin);
  // A text 340 wide with margins of 10 needs 360; in a display of 300 that leaves 60 to add.
  const int32 extraWidth = std::max(titleWidth - titleDisplay_->getWidth(), 0);
  UView* page = pageOf(row.entry);
  if (page) {
    // A page that follows its frame on all sides missed the resizings made while it was not shown,
    // so it is fitted before it is measured.
    if ((page->getAttachment() & kAttachAll) == kAttachAll)
      page->setFrame(pageFrame_->getSizeRect(), false);
    // A page larger than the frame makes the dialog grow.
    const int32 dw = std::max(page->getFrame().right - pageFrame_->getWidth(), extraWidth);
    // Negative for a page shorter than the frame; the dialog then keeps its height, since it only
    // grows here. For the width the larger need counts, not the sum: 20 for the page and 60 for
    // the title give 60.
    const int32 dh = page->getFrame().bottom - pageFrame_->getHeight();
    if (dw > 0 || dh > 0)
      setSize(UPoint(getWidth() + std::max(dw, 0), getHeight() + std::max(dh, 0)));
    // A second reference, for the time the page is shown, matched by the drop at the next
    // selection or in the destructor.
    page->addReference();
    pageFrame_->addView(page);
    currentPage_ = page;
  }
  // The tree view shows the row as its focus (without coming back here).
  if (treeView_ && !selecting_)
    if (GTreeViewer* viewer = treeView_->getViewer()) {
      selecting_ = true;
      TreeRowRef treeRow;
      treeRow.entry = row.treeEntry;
      if (row.treeEntry && viewer->getFocusEntry() != row.treeEntry)
        viewer->activateRow(treeRow, true);
      selecting_ = false;
    }
  pageFrame_->invalidate();
  return true;
}

// Each entry's page is made once and then taken from the list, which is why edits not yet applied
// survive a change of rows.
UView* GPreferenceEditor::pageOf(GPreferenceManager::Entry* entry) {
  for (auto& page : pages_)
    if (page.first == entry) return page.second;
  UView* page = createPage(entry);
  // For a row with nothing to edit, such as a group without inline preferences.
  if (!page) {
    const int32 m = metric(kMetricMargin);
    page = new (std::nothrow) ULabel(URect(m, m, pageFrame_->getWidth() - m, m + 20),
                                     editorText("Select an entry..."), 17, 0);
  }
  pages_.emplace_back(entry, page);
  return page;
}

// A group without a preference of its own gets its inline preferences stacked on one page; an
// entry with a preference gets that one's view alone. Null means there is nothing to show, and
// pageOf puts a short text there instead.
UView* GPreferenceEditor::createPage(GPreferenceManager::Entry* entry) {
  const int32 m = metric(kMetricMargin);
  const int32 fieldHeight = std::max(metric(3), 18);
  URect area(m, m, pageFrame_->getWidth() - m, m + fieldHeight);
  if (!entry->getPreference() && entry->countChildren() > 0) {
    // The inline preferences of the group, by sort key (ties keep the tree order).
    std::vector<GPreference*> inlined;
    for (int32 i = 0; i < entry->countChildren(); ++i) {
      GPreference* p = entry->childAt(i)->getPreference();
      if (!p || !p->isInline()) continue;
      // Inserts before the first listed key that is greater, so equal keys stay in order: "b",
      // "a", "b" becomes "a", first "b", second "b".
      auto at = std::find_if(inlined.begin(), inlined.end(), [p](GPreference* listed) {
        return listed->getSortKey().compare(p->getSortKey(), 0) > 0;
      });
      inlined.insert(at, p);
    }
    UView* container = nullptr;
    int32 bottom = 0;
    for (GPreference* p : inlined) {
      UView* view = createEditView(p, area);
      if (!view) continue;
      p->setTouched(true);
      // Made only with the first view, so a group whose preferences give no view ends as null and
      // not as an empty page.
      if (!container) container = new (std::nothrow) UView(pageFrame_->getSizeRect(), "page");
      if (!container) {
        view->dropReference();
        return nullptr;
      }
      container->addView(view);
      bottom = view->getFrame().bottom;
      // Steps by the height the view really has, since check boxes, path selectors and framed
      // sliders differ. With m 10, views 20 and 80 high start at 10 and 40, and the next one at
      // 130.
      area.offset(0, view->getHeight() + m);
    }
    if (container) {
      URect r = container->getFrame();
      // The page reaches at least a margin below its last view: a view ending at 120 with m 10
      // needs 130. selectRow grows the dialog by whatever the frame lacks.
      r.bottom = std::max(r.bottom, r.top + bottom + m);
      container->setFrame(r, false);
    }
    return container;
  }
  GPreference* own = entry->getPreference();
  if (!own) return nullptr;
  UView* view = createEditView(own, area);
  // Touched only when there is a view, so that applyAll leaves alone what could not be edited.
  if (view) own->setTouched(true);
  return view;
}

// Chooses the view by the preference's class, then by its kind. The controls work on an edit value
// or a copied path, so the live setting stays as it is until it is applied. Null when the view, or
// a part it needs, cannot be made.
UView* GPreferenceEditor::createEditView(GPreference* preference, const URect& area) {
  if (auto* pathPreference =
          static_cast<GPathPreference*>(CmObjectCast("GPathPreference", preference))) {
    // A path selector over a copy of the path, twice a button high.
    FNPath* copy =
        pathPreference->getPath() ? new (std::nothrow) FNPath(*pathPreference->getPath()) : nullptr;
    if (!copy) return nullptr;
    const URect r(area.left, area.top, area.right, area.top + 2 * metric(kMetricButtonHeight));
    auto* view = new (std::nothrow) UPathSelectorView(r, 33, copy, pathPreference->getName().text(),
                                                      editorText("Browse ..."), nullptr);
    copy->dropReference();
    // Lets the preference find the path on show when it is applied. The pointer is not owned, so
    // closeEditView has to clear it before the view goes.
    if (view) pathPreference->setEditView(view);
    return view;
  }
  auto* p = static_cast<GPreferenceValue*>(CmObjectCast("GPreferenceValue", preference));
  // Other kinds make their own view.
  if (!p) return preference ? preference->createEditView(&area) : nullptr;
  UValue* edit = p->makeEditValue();
  if (!edit) return nullptr;
  const int32 W = GPreferenceValue::getLayoutWidth();
  const char* name = p->getName().text();
  URect r = area;
  const int32 width = r.getWidth();
  UView* view = nullptr;
  const int32 h = r.getHeight();
  // A field with the preference's name as its label at the left.
  auto labelled = [&](int32 labelWidth, UView* field) -> UView* {
    // Takes the field over in each case: it ends in the box or is dropped, so callers can pass a
    // newly made view, or null, without checking.
    if (!field) return nullptr;
    auto* box = new (std::nothrow) UView(r, name);
    auto* label = new (std::nothrow) ULabel(URect(0, 0, labelWidth, h), name, ULabel::kLeft, 0);
    if (!box || !label) {
      if (box) box->dropReference();
      if (label) label->dropReference();
      field->dropReference();
      return nullptr;
    }
    box->addView(label);
    box->addView(field);
    return box;
  };
  // With a layout width of 80 the label has 0 to 160 and the field the rest; a value box starts at
  // 80 already, beside a label half as wide.
  const URect fieldFrame(2 * W, 0, width, h);
  const URect boxFrame(W, 0, width, h);
  switch (p->getKind()) {
    case GPreferenceValue::kCheckBox:
      r.bottom = r.top + std::max(metric(kMetricCheckBoxHeight), 16);
      view = new (std::nothrow) UCheckBox(r, edit, name);
      break;
    case GPreferenceValue::kSchemeCheckBox: {
      // The scheme's button over the value (a text button when the scheme makes none).
      const URect b(r.left, r.top, r.left + metric(kMetricButtonWidth),
                    r.top + metric(kMetricButtonHeight));
      view = getScheme()->createControl(0, b, 1, edit, name);
      if (!view) view = new (std::nothrow) UTextButton(b, 0, edit, name);
      break;
    }
    case GPreferenceValue::kText:
      view = labelled(
          2 * W, new (std::nothrow) UTextEdit(fieldFrame, UTextEdit::kBorder, edit, nullptr, -1));
      break;
    case GPreferenceValue::kPassword:
      view = labelled(2 * W, new (std::nothrow) UPasswordDisplay(fieldFrame, UTextEdit::kBorder,
                                                                 edit, nullptr, -1));
      break;
    case GPreferenceValue::kOptionMenu:
      view = labelled(2 * W, new (std::nothrow) UOptionMenu(fieldFrame, 0x1001, edit, nullptr, -1));
      break;
    case GPreferenceValue::kValueBox:
      view = labelled(W, new (std::nothrow) UValueBox(boxFrame, 1, edit, nullptr, -1));
      break;
    case GPreferenceValue::kSlider: {
      // "min", the slider, "max" and the name, left to right.
      auto* box = new (std::nothrow) UView(r, name);
      if (!box) break;
      // Sized so that "min", slider and "max" fit in two layout widths. With 80 the slider is 114
      // wide, from 22 to 136, and "max" takes 139 to 159.
      const int32 sliderWidth = 2 * W - 46;
      const int32 maxLeft = 22 + sliderWidth + 3;
      // A box with a part that cannot be made is no edit view.
      bool whole = AddMadeView(*box, new (std::nothrow)
                                         ULabel(URect(0, 0, 20, h), "min", ULabel::kRight, 0)) &&
                   AddMadeView(*box, newSlider(URect(22, 0, 22 + sliderWidth, h), edit)) &&
                   AddMadeView(*box, new (std::nothrow) ULabel(URect(maxLeft, 0, maxLeft + 20, h),
                                                               "max", ULabel::kLeft, 0));
      // The name is added only where room is left for it: with a layout width of 80 it starts at
      // 169, so a row 169 wide or narrower goes without it.
      if (whole && maxLeft + 30 < width)
        whole = AddMadeView(*box, new (std::nothrow) ULabel(URect(maxLeft + 30, 0, width, h), name,
                                                            ULabel::kLeft, 0));
      if (!whole) {
        box->dropReference();
        break;
      }
      view = box;
      break;
    }
    case GPreferenceValue::kFramedSlider: {
      // A frame titled with the name: the slider and below it the value's text.
      const int32 m = metric(kMetricMargin);
      // With a layout width of 80, m 10 and h 20 the frame is 184 by 86: the slider lies at 22 to
      // 42, the text at 52 to 72, and 14 remain below and at the right. Both are bound to the same
      // edit value.
      auto* frame = new (std::nothrow) UFrame(
          URect(r.left, r.top, r.left + 2 * W + 2 * m + 4, r.top + 2 * h + 3 * m + 16), 3, name);
      if (!frame) break;
      if (!AddMadeView(*frame, newSlider(URect(m, m + 12, m + 2 * W, m + 12 + h), edit)) ||
          !AddMadeView(*frame, new (std::nothrow) UTextDisplay(
                                   URect(m, 2 * m + 12 + h, m + 2 * W, 2 * m + 12 + 2 * h), 0x202,
                                   edit, nullptr, -1))) {
        frame->dropReference();
        break;
      }
      view = frame;
      break;
    }
    // An unknown kind gives no view, and its preference is then not marked touched.
    default: break;
  }
  return view;
}

// The scheme is asked first, so that sliders take its look; a plain slider is made when it has
// none to offer.
UView* GPreferenceEditor::newSlider(const URect& frame, UValue* value) {
  if (UView* made = getScheme()->createControl(5, frame, 0x408, value, nullptr)) return made;
  return new (std::nothrow) USlider(frame, 0, value);
}

// Preferences whose page was not opened are skipped. The marks stay set, so a later Apply or OK
// applies the same ones again.
void GPreferenceEditor::applyAll() {
  forEachPreference([](GPreference* p) {
    if (p->isTouched()) p->apply();
  });
}

// Concerns the selected row alone: its own preference, or for a plain group the inline ones shown
// on its page. Other rows keep their settings.
void GPreferenceEditor::restoreDefaults() {
  if (selected_ < 0) return;
  GPreferenceManager::Entry* entry = rows_[static_cast<size_t>(selected_)].entry;
  if (GPreference* own = entry->getPreference()) {
    if (!own->isInline()) own->restoreDefault();
    return;
  }
  for (int32 i = 0; i < entry->countChildren(); ++i)
    if (GPreference* p = entry->childAt(i)->getPreference())
      if (p->isInline()) p->restoreDefault();
}

// Hears from two sources: the tree viewer, for focus changes, and the dialog's buttons and check
// box, told apart by the tag of the value they send. Whatever is neither goes on to the base
// class.
void GPreferenceEditor::update(CmObject* changedObject, int32 message) {
  if (treeView_ && changedObject && changedObject == treeView_->getViewer()) {
    // The viewer is joined before the page frame is made, so a report that comes during
    // construction has to be ignored.
    if (message == 1 && pageFrame_) followViewer();
    return;
  }
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value) return UModalDialog::update(changedObject, message);
  switch (value->getTag()) {
    case kTagOk:
      UController::get().setWaitCursor(true);
      // Applying comes before saving, or the store would get the settings as they were before the
      // edits. Closing comes last.
      applyAll();
      manager_.saveAll();
      FDefaultPool::get().save(false);
      UController::get().setWaitCursor(false);
      close();
      break;
    case kTagApply:
      // Takes the edits over like OK, but neither saves them nor closes the dialog.
      UController::get().setWaitCursor(true);
      applyAll();
      UController::get().setWaitCursor(false);
      break;
    case kTagDefaults: restoreDefaults(); break;
    case kTagStorePreset:
      if (presetValue_) presetValue_->storePreset(nullptr);
      break;
    case kTagRenamePreset:
      if (presetValue_) presetValue_->renameSelectedPreset();
      break;
    case kTagDeletePreset:
      if (presetValue_) presetValue_->removeSelectedPreset();
      break;
    case kTagMarkedOnly: showMarkColumn(value->getValue() != 0); break;
    // Closes without applying the pending edits; what an earlier Apply took over stays in force.
    case kTagCancel: close(); break;
    default: UModalDialog::update(changedObject, message); break;
  }
}

// Answers 1 for a message used up here and passes the others to the base class.
int32 GPreferenceEditor::handleMessage(FMessage& message) {
  // The "Preferences" command while the editor is open closes it, from the menu or as the
  // command manager's action.
  if (message.isMessage(static_cast<uint32>(UApplication::kMenuCommand)) &&
      message.getInt("Tag") == GApplication::kPreferencesTag) {
    close();
    return 1;
  }
  // The action must match in both category and name, exactly and with the same case; any other
  // action goes on to the base class.
  if (message.isMessage(static_cast<uint32>(GAction::kPerform)))
    if (auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action"))))
      if (std::strcmp(action->getCategory().text(), "File") == 0 &&
          std::strcmp(action->getName().text(), "Preferences") == 0) {
        close();
        return 1;
      }
  return UModalDialog::handleMessage(message);
}
