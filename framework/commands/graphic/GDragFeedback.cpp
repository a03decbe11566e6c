/*
 * Follows a drag over a viewer by tracking one reference corner of the dragged block and deriving
 * the painted frame from it. The constructor measures the block and where the mouse holds it, so
 * it must run with the drag package at its start position. After that show, move and hide all go
 * through frame_, the visible area last painted, which the next step has to restore. Each step
 * converts the mouse to a corner, computes the frame, asks the viewer for a text and then paints.
 * Without a viewer, these three steps do nothing.
 */
#include "GDragFeedback.h"
#include "GSelection.h"
#include "GView.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UPen.h"
#include "UScheme.h"
#include "UWindow.h"
#include <new>

// extent_ has two meanings. For a drag from this viewer it is the offset of the reference corner
// inside the block, for a foreign one the block's size.
GDragFeedback::GDragFeedback(GViewer* viewer, UDragPack* pack) : viewer_(viewer) {
  if (!viewer_ || !pack) return;
  fromHere_ = pack->isSourceView(viewer_);
  if (fromHere_) {
    // The selection's bounds, when the viewer gives them, replace the package's item rectangle,
    // because computeFrame later takes width and height from there.
    URect r = pack->getItemRect();
    if (GSelection* selection = viewer_->getSelection(); viewer_->getSelectionBounds(selection, r))
      pack->setItemRect(r);
    UPoint start = pack->getStartPosition();
    viewer_->screenToView(start);
    UPoint offset;
    if (viewer_->getGrabOffset(start, pack, offset)) extent_ = offset;
    const UPoint corner(r.left + extent_.h, r.top + extent_.v);
    // With the corner at 100 and the mouse at 130 the grab is 30, so a mouse at 150 later puts the
    // corner at 120.
    grab_.h = start.h - corner.h;
    position_.h = corner.h;
    if (viewer_->hasViewerFlag(GViewer::kDragBothAxes)) {
      grab_.v = start.v - corner.v;
      position_.v = corner.v;
    } else {
      // Vertically the block follows the snapped start position.
      UPoint snapped = start;
      viewer_->snapPoint(snapped, pack);
      extent_.v = snapped.v - r.top;
      grab_.v = start.v - snapped.v;
      position_.v = snapped.v;
    }
  } else {
    URect r;
    if (viewer_->getObjectBounds(pack, r)) extent_ = UPoint(r.getWidth(), r.getHeight());
  }
}

bool GDragFeedback::convertPoint(UDragPack* pack, const UPoint& screen, UPoint& result) const {
  UPoint p = screen;
  viewer_->screenToView(p);
  const bool bothAxes = viewer_->hasViewerFlag(GViewer::kDragBothAxes);
  p.h -= grab_.h;
  if (bothAxes) p.v -= grab_.v;
  viewer_->snapPoint(p, pack);
  UPoint start = pack->getStartPosition();
  viewer_->screenToView(start);
  // The fixed axes are set after snapping, so that a snap cannot move the block along a locked
  // axis.
  if (pack->getFlags() & UDragPack::kFixX) p.h = start.h - grab_.h;
  if (pack->getFlags() & UDragPack::kFixY) p.v = start.v - grab_.v;
  result = p;
  return !(p == position_);
}

URect GDragFeedback::computeFrame(UDragPack* pack, bool draw) {
  URect r;
  if (fromHere_) {
    const URect& item = pack->getItemRect();
    int32 top = position_.v - extent_.v;
    // Moves the block down rather than cutting it: position 5 with extent 20 gives -15, which
    // becomes 0 with the height unchanged.
    if (top < 0) top = 0;
    const int32 left = position_.h - extent_.h;
    r = URect(left, top, left + item.getWidth(), top + item.getHeight());
  } else {
    r = URect(position_.h, position_.v, position_.h + extent_.h, position_.v + extent_.v);
  }
  if (draw) {
    UDrawPort port(viewer_);
    UPen pen(0);
    pen.dotted = 1;
    port.setPen(pen);
    // The outline through (left, top), (right - 1, top), (right - 1, bottom - 1) and
    // (left, bottom - 1), each edge drawn from its lower coordinate so that the dots of
    // opposite edges line up.
    const int32 right = r.right - 1, bottom = r.bottom - 1;
    const UPoint edges[4][2] = {{UPoint(r.left, r.top), UPoint(right, r.top)},
                                {UPoint(right, r.top), UPoint(right, bottom)},
                                {UPoint(r.left, bottom), UPoint(right, bottom)},
                                {UPoint(r.left, r.top), UPoint(r.left, bottom)}};
    for (const auto& edge : edges) {
      port.moveTo(edge[0]);
      port.lineTo(edge[1]);
    }
  }
  return r;
}

// Uses mouse_ and text_, so both must be current. With the mouse at (100, 50) and a text of 40 by
// 12 the box runs from (105, 35) to (155, 47). An empty text gives an empty box, which drawTextBox
// skips.
URect GDragFeedback::textBox() const {
  if (text_.isEmpty()) return URect();
  UDrawPort port(viewer_);
  if (UScheme* scheme = viewer_->getScheme()) port.setFont(scheme->getFont(5));
  URect bounds;
  port.getStringBounds(text_.text(), bounds);
  const int32 width = bounds.getWidth() + 10, height = bounds.getHeight();
  const int32 left = mouse_.h + 5, top = mouse_.v - 3 - height;
  return URect(left, top, left + width, top + height);
}

void GDragFeedback::drawTextBox(const URect& box) {
  if (box.isEmpty()) return;
  UDrawPort port(viewer_);
  if (UScheme* scheme = viewer_->getScheme()) port.setFont(scheme->getFont(5));
  port.setBrushColor(1);
  port.setPenColor(0);
  port.fillRect(box);
  port.frameRect(box);
  // Centred both ways (neither edge code set).
  port.drawStringInRect(text_.text(), box, 0, 0);
}

void GDragFeedback::show(UDragPack* pack, UView*) {
  if (!viewer_) return;
  convertPoint(pack, pack->getCurrentPosition(), position_);
  frame_ = computeFrame(pack, true);
  mouse_ = pack->getCurrentPosition();
  viewer_->screenToView(mouse_);
  URect area = frame_;
  if (viewer_->queryDropText(position_, pack, text_)) {
    const URect box = textBox();
    drawTextBox(box);
    area.join(box);
  }
  if (flags_ & kShowCrossHair) viewer_->showCrossHair(position_, nullptr);
  URect visible;
  viewer_->getVisibleRect(visible);
  area.intersect(visible);
  frame_ = area;
}

void GDragFeedback::move(UDragPack* pack, UView*, const UPoint& screen) {
  if (!viewer_) return;
  convertPoint(pack, screen, position_);
  // Starts from the area painted last, text box included, so that nothing of the previous step
  // stays behind.
  URect area = frame_;
  const URect next = computeFrame(pack, false);
  area.join(next);
  mouse_ = screen;
  viewer_->screenToView(mouse_);
  URect box;
  if (viewer_->queryDropText(position_, pack, text_)) {
    box = textBox();
    area.join(box);
  }
  if (flags_ & kShowCrossHair) viewer_->moveCrossHair(position_, nullptr);
  URect visible;
  viewer_->getVisibleRect(visible);
  area.intersect(visible);
  // The content under the old and the new frame is painted again through the window's
  // buffer (an explicit paint), so the old frame goes without flicker; then the new one.
  if (UWindow* window = viewer_->getWindow()) {
    viewer_->invalidateRect(area);
    window->paint(true);
  } else {
    viewer_->redrawRect(area);
  }
  computeFrame(pack, true);
  drawTextBox(box);
  // Only what was just painted is kept, not the joined area; otherwise the repainted region would
  // grow with each step.
  frame_ = next;
  if (!box.isEmpty()) frame_.join(box);
  frame_.intersect(visible);
}

void GDragFeedback::hide(UDragPack*, UView*) {
  if (!viewer_) return;
  if (!frame_.isEmpty()) viewer_->redrawRect(frame_);
  if (flags_ & kShowCrossHair) viewer_->hideCrossHair();
  // An emptied frame keeps a second hide from repainting.
  frame_ = URect();
}
