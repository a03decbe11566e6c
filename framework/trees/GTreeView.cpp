/*
 * Places a tree viewer in a scroll view as its content and, on demand, a column view over the same
 * column list in the header strip. Neither is kept in a field: both are looked up by class from
 * the content and header views at each use, and the lookups are checked for null. Points come in
 * this view's coordinates and pass through the client view into the viewer's before a row or an
 * expander is sought there.
 */
#include "GTreeView.h"
#include "FClass.h"
#include "GTreeViewer.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include <new>

namespace {
CmObject* newTreeViewBase() { return new (std::nothrow) GTreeViewBase; }
CmObject* newTreeView() { return new (std::nothrow) GTreeView; }
} // namespace

CM_DEFINE_CLASS(GTreeViewBase, UScrollView, newTreeViewBase, 0)
CM_DEFINE_CLASS(GTreeView, GTreeViewBase, newTreeView, 0)

GTreeViewBase::GTreeViewBase(const URect& frame, uint32 scrollStyle, int32 headerHeight)
    : UScrollView(frame, scrollStyle | kOpaqueContent, nullptr, headerHeight) {}

GTreeViewerBase* GTreeViewBase::getViewerBase() const {
  return static_cast<GTreeViewerBase*>(CmObjectCast("GTreeViewerBase", getContentView()));
}

void GTreeViewBase::onResized(const URect& oldBounds) {
  UScrollView::onResized(oldBounds);
  if (!hasWindow()) return;
  // The second argument is true only if the height changed; a change of width alone passes false.
  if (GTreeViewerBase* viewer = getViewerBase())
    viewer->updateExtent(false, oldBounds.getHeight() != getBounds().getHeight());
}

GTreeView::GTreeView(const URect& frame, GTreeInformer* informer, uint32 flags, uint32 scrollStyle,
                     int32 headerHeight)
    : GTreeViewBase(frame,
                    scrollStyle | ((flags & kColumnHeader) ? kHeader : 0) |
                        ((flags & kTransparent) ? kInvalidateOnScroll : 0),
                    headerHeight),
      headerHeight_(headerHeight) {
  auto* viewer = new (std::nothrow)
      GTreeViewer(URect(0, 0, frame.getWidth(), frame.getHeight()), informer, flags);
  // The content adopts the reference.
  if (viewer && !setContentView(viewer)) viewer->dropReference();
  // Has to follow setContentView: showing the header looks up the viewer and gives up without one.
  showColumnHeader((flags & kColumnHeader) != 0);
}

GTreeViewer* GTreeView::getViewer() const {
  return static_cast<GTreeViewer*>(CmObjectCast("GTreeViewer", getContentView()));
}

UColumnView* GTreeView::getColumnView() const {
  return static_cast<UColumnView*>(CmObjectCast("UColumnView", getHeaderView()));
}

// The header takes the list even when there is no viewer, in which case the answer is still false.
bool GTreeView::setColumnList(UColumnList* list) {
  if (UColumnView* header = getColumnView()) header->setColumnList(list);
  GTreeViewer* viewer = getViewer();
  return viewer && viewer->setColumnList(list);
}

void GTreeView::showColumnHeader(bool on) { showViewerHeader(on, headerHeight_); }

void GTreeViewBase::showViewerHeader(bool on, int32 headerHeight) {
  fitBoundsToFrame();
  GTreeViewerBase* viewer = getViewerBase();
  if (!on) {
    if (getHeaderView()) {
      setHeaderView(nullptr);
      setStyleFlag(kHeader, false);
      // Comes after the header and its style bit are gone, so that getClientRect is asked for a
      // view without a header.
      if (UView* client = getClient()) client->setFrame(getClientRect(), true);
      updateScrollBars();
    }
    return;
  }
  if (!viewer) return;
  if (!viewer->getColumnList()) {
    if (auto* list =
            new (std::nothrow) UColumnList(UColumnList::kMovable | UColumnList::kInteractive)) {
      viewer->setColumnList(list);
      // Gives up the creating reference; the header below gets the list from the viewer, not from
      // this pointer.
      list->dropReference();
    }
  }
  setStyleFlag(kHeader, true);
  setStyleFlag(kHeaderFollows, true);
  setHeaderHeight(headerHeight);
  auto* header = new (std::nothrow)
      UColumnView(URect(0, 0, getWidth(), headerHeight), viewer->getColumnList(), viewer);
  // A header view that was refused has no other owner, so the creating reference is dropped here.
  if (header && !setHeaderView(header)) header->dropReference();
}

GTreeEntry* GTreeView::getOpenEntry() const {
  GTreeViewer* viewer = getViewer();
  return viewer ? viewer->getOpenEntry() : nullptr;
}

bool GTreeView::toViewer(const UPoint& p, UPoint& out) const {
  GTreeViewer* viewer = getViewer();
  UView* client = getClient();
  // The client's frame is in this view's coordinates, so the test must come before the point is
  // converted.
  if (!viewer || !client || !client->getFrame().pointInside(p)) return false;
  out = p;
  client->parentToLocal(out);
  viewer->parentToLocal(out);
  return true;
}

bool GTreeView::entryAt(const UPoint& p, GTreeEntry*& outEntry, int32& outRow) {
  // Set before the first test, so a point outside the content leaves null and -1 behind.
  outEntry = nullptr;
  outRow = -1;
  UPoint q;
  if (!toViewer(p, q)) return false;
  // Needs no null test: toViewer answers true only when there is a viewer.
  return getViewer()->rowAtPoint(q, outEntry, outRow);
}

bool GTreeView::clickExpanderAt(const UPoint& p) {
  UPoint q;
  if (!toViewer(p, q)) return false;
  return getViewer()->clickExpanderAt(q);
}
