/*
 * Builds the views around a folder viewer: its scroll view, the bar with the folder's path, and
 * the explorer that joins both to a tree view. The explorer makes the tree view first, because the
 * folder view takes its viewer from there, and the bar after the folder view, because it listens
 * to the folder viewer. Afterwards notices do the work: the folder viewer follows the tree viewer
 * and reports the change, and the bar reads the path again. A view belongs to its parent once
 * addView succeeds; until then a failure must drop it and clear its member.
 */
#include "GFolderView.h"
#include "FClass.h"
#include "FDependencies.h"
#include "GFolderViewer.h"
#include "GTree.h"
#include "GTreeViewer.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "USeparatorView.h"
#include "UTranslator.h"
#include <new>

namespace {
// Views made this way have no viewer, which is why the title bar tests folderViewer_ wherever it
// uses it.
CmObject* newFolderView() { return new (std::nothrow) GFolderView; }
CmObject* newFolderTitleView() { return new (std::nothrow) GFolderTitleView; }
CmObject* newExplorerView() { return new (std::nothrow) GExplorerView; }

// The tree view's flags in an explorer: folders only, with a header under a column title.
constexpr uint32 kExplorerTree = 1;
// The folders-only bit 1 together with bit 4 for the header.
constexpr uint32 kExplorerTreeWithHeader = 5;
constexpr uint32 kExplorerTreeScroll = 19;
// The folder view's scroll styles: without and with a title bar; 8 more with a header.
constexpr uint32 kExplorerFolderScroll = 17;
// The plain style 17 with bit 2 added. With the header bit the two styles become 25 and 27.
constexpr uint32 kExplorerFolderScrollTitled = 19;
constexpr uint32 kExplorerHeader = 8;
constexpr int32 kTitleBarHeight = 20;
// The split bar: the simple form.
constexpr uint32 kExplorerSplitter = 128;
// Built-in colour 0, black.
constexpr int32 kTitleTextColour = 0;
} // namespace

CM_DEFINE_CLASS(GFolderView, GTreeViewBase, newFolderView, 0)
CM_DEFINE_CLASS(GFolderTitleView, UView, newFolderTitleView, 0)
CM_DEFINE_CLASS(GExplorerView, UView, newExplorerView, 0)

// ---- The folder view

GFolderView::GFolderView(const URect& frame, GTreeView* treeView, uint32 scrollStyle,
                         int32 headerHeight)
    : GTreeViewBase(frame, scrollStyle, headerHeight) {
  build(treeView ? treeView->getViewer() : nullptr, headerHeight);
  // Must follow build, which stores the header height; before that headerHeight_ is still 0.
  showColumnHeader((scrollStyle & kHeader) != 0);
}

GFolderView::GFolderView(const URect& frame, GTreeViewer* treeViewer, uint32 scrollStyle,
                         int32 headerHeight)
    : GTreeViewBase(frame, scrollStyle, headerHeight) {
  build(treeViewer, headerHeight);
  showColumnHeader((scrollStyle & kHeader) != 0);
}

void GFolderView::build(GTreeViewer* treeViewer, int32 headerHeight) {
  // Stored ahead of the null test, so that the height is known even when there is no content.
  headerHeight_ = headerHeight;
  // The GFolderViewer constructor uses the tree viewer at once, so a null one must stop here; the
  // scroll view then stays empty.
  if (!treeViewer) return;
  auto* viewer = new (std::nothrow)
      GFolderViewer(URect(0, 0, getFrame().getWidth(), getFrame().getHeight()), treeViewer);
  // The content adopts the reference.
  if (viewer && !setContentView(viewer)) viewer->dropReference();
}

GFolderViewer* GFolderView::getFolderViewer() const {
  // Looked up on each call instead of being kept, so no pointer goes stale when the content view
  // is replaced.
  return static_cast<GFolderViewer*>(CmObjectCast("GFolderViewer", getContentView()));
}

void GFolderView::showColumnHeader(bool on) { showViewerHeader(on, headerHeight_); }

// ---- The title bar

GFolderTitleView::GFolderTitleView(const URect& frame, GFolderViewer* folderViewer)
    : UView(frame, nullptr), folderViewer_(folderViewer) {
  if (folderViewer_) {
    // The reference keeps the viewer alive until the destructor has taken this view off its list
    // of dependents.
    folderViewer_->addReference();
    folderViewer_->addDependent(this);
  }
  fitBoundsToFrame();
  updateTitle();
}

GFolderTitleView::~GFolderTitleView() {
  if (!folderViewer_) return;
  // Comes before the drop, which may release the last reference and with it the viewer.
  folderViewer_->removeDependent(this);
  folderViewer_->dropReference();
}

void GFolderTitleView::fitBoundsToFrame() {
  // Keeps the text inside the drawn frame: a frame 200 wide and 20 high gives bounds from 2, 2 to
  // 199, 18.
  bounds_ = URect(2, 2, frame_.getWidth() - 1, frame_.getHeight() - 2);
}

void GFolderTitleView::updateTitle() {
  if (!folderViewer_) return;
  GTreeViewer* treeViewer = folderViewer_->getTreeViewer();
  GTreeEntry* open = treeViewer ? treeViewer->getOpenEntry() : nullptr;
  GTree* tree = treeViewer ? treeViewer->getTree() : nullptr;
  // With no open entry the last title stays as it is; the same holds when the tree gives no path.
  // When the constructor calls this method, C++ runs this version even for a derived class.
  if (!open || !tree) return;
  FString path;
  if (!tree->getEntryPath(open, path, '\\', nullptr)) return;
  setTitle(path.text());
  invalidate();
}

void GFolderTitleView::update(CmObject* changedObject, int32 message) {
  // The message number does not matter: any notice from the folder viewer leads to a fresh title.
  if (folderViewer_ && changedObject == folderViewer_) {
    updateTitle();
    return;
  }
  UView::update(changedObject, message);
}

bool GFolderTitleView::draw(const URect&) {
  UDrawPort port(this);
  port.open();
  URect r(0, 0, frame_.getWidth(), frame_.getHeight());
  r.inset(1);
  getScheme()->drawElement(port, r, UScheme::kGroupFrameElement, nullptr);
  return true;
}

bool GFolderTitleView::drawSubviews(const URect& rect) {
  {
    // The inner block ends this port before the base class draws the subviews.
    UDrawPort port(this);
    port.setBrush(getBackgroundBrush());
    port.fillRect(getBounds());
    UScheme* scheme = getScheme();
    UFont font(scheme->getFont(UScheme::kLabelFont));
    font.setColor(UColor::standard(kTitleTextColour));
    port.setFont(font);
    const char* viewing = UTranslator::global().translate("Viewing: ");
    // A null or empty translation falls back to the English words.
    FString text(viewing && *viewing ? viewing : "Viewing: ");
    text.append(titleString().text());
    URect r = getBounds();
    r.left += scheme->getMetric(UScheme::kMargin);
    port.drawStringInRect(text.text(), r, UDrawDevice::kAlignLeft, 0);
  }
  return UView::drawSubviews(rect);
}

// ---- The explorer

GExplorerView::GExplorerView(const URect& frame, GTreeInformer* informer, const char* columnTitle,
                             bool withTitleBar, int32 splitPosition, int32 headerHeight)
    : UView(frame, columnTitle) {
  // Without an informer the explorer stays empty and its getters return null.
  if (!informer) return;
  const int32 width = frame.getWidth(), height = frame.getHeight();
  // The halves are rounded so that nothing is lost: a width of 601 without a split position gives
  // 300 on the left and 301 on the right.
  const int32 left = splitPosition > 0 ? splitPosition : width / 2;
  const int32 right = width - left;
  treeView_ = new (std::nothrow) GTreeView(URect(0, 0, left, height), informer,
                                           columnTitle ? kExplorerTreeWithHeader : kExplorerTree,
                                           kExplorerTreeScroll, headerHeight);
  if (!treeView_) return;
  if (columnTitle) {
    if (auto* list =
            new (std::nothrow) UColumnList(UColumnList::kMovable | UColumnList::kInteractive)) {
      list->addColumn(50, columnTitle, -1, 0);
      treeView_->setColumnList(list);
      // Gives up this function's own reference; the tree view keeps the list by its own.
      list->dropReference();
    }
  }
  // Without the tree view in place the rest is not built, as the folder view would have no viewer
  // to follow.
  if (!addView(treeView_)) {
    treeView_->dropReference();
    treeView_ = nullptr;
    return;
  }
  const uint32 header = columnTitle ? kExplorerHeader : 0;
  // Measured inside the pane, so the left edge is 0 and not the split position. The title bar
  // takes the top 20.
  const URect folderFrame =
      withTitleBar ? URect(0, kTitleBarHeight, right, height) : URect(0, 0, right, height);
  folderView_ = new (std::nothrow) GFolderView(
      folderFrame, treeView_,
      (withTitleBar ? kExplorerFolderScrollTitled : kExplorerFolderScroll) | header, headerHeight);
  // The pane holds the title bar and the folder view together, so the split bar deals with a
  // single view on its right side.
  auto* pane = new (std::nothrow) UView(URect(left, 0, width, height), nullptr);
  // Either one may be missing: the other is given back, and the explorer goes on with the tree
  // view alone.
  if (!folderView_ || !pane) {
    if (folderView_) folderView_->dropReference();
    if (pane) pane->dropReference();
    folderView_ = nullptr;
    return;
  }
  folderView_->setAttachment(UView::kAttachAll);
  if (!pane->addView(folderView_)) {
    folderView_->dropReference();
    folderView_ = nullptr;
  }
  if (withTitleBar && folderView_) {
    titleView_ = new (std::nothrow)
        GFolderTitleView(URect(0, 0, right, kTitleBarHeight), folderView_->getFolderViewer());
    if (titleView_) {
      titleView_->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight);
      if (!pane->addView(titleView_)) {
        titleView_->dropReference();
        titleView_ = nullptr;
      }
    }
  }
  splitter_ = new (std::nothrow) USeparatorView(treeView_, pane, kExplorerSplitter, nullptr);
  if (!addView(pane)) {
    pane->dropReference();
    // The folder view and the bar go with the pane that held them, so both pointers must be
    // cleared or they would dangle.
    folderView_ = nullptr;
    titleView_ = nullptr;
  }
  if (splitter_ && !addView(splitter_)) {
    splitter_->dropReference();
    splitter_ = nullptr;
  }
}
