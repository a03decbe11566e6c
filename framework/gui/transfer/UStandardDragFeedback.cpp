/*
 * Draws a text label that follows the mouse during a drag, directly over the target view's
 * content. Each move repaints what lay under the previous label, asks prepareText for the text at
 * the current mouse position and draws one box per line. The steps share drawn_, the union of the
 * boxes drawn last: draw grows it, while moveLabel and hide invalidate that area and empty it.
 */
#include "UStandardDragFeedback.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UView.h"
#include "UWindow.h"
#include <string>
#include <vector>

namespace {
// The scheme's drag label: font 2, brush 30, pen 31.
constexpr int32 kDragFont = 2, kDragBrush = 30, kDragPen = 31;
} // namespace

void UStandardDragFeedback::prepareText(UDragPack*, UView*, const UPoint&) {}

void UStandardDragFeedback::show(UDragPack* pack, UView* view) {
  // The label is first drawn by the next move.
  if (view) prepareText(pack, view, view->getMouseLocation());
}

void UStandardDragFeedback::hide(UDragPack*, UView* view) {
  if (view && !drawn_.isEmpty()) view->invalidateRect(drawn_);
  drawn_ = URect();
}

void UStandardDragFeedback::move(UDragPack* pack, UView* view, const UPoint&) {
  if (!view) return;
  holdScreenUpdates(true);
  moveLabel(pack, view);
  holdScreenUpdates(false);
}

void UStandardDragFeedback::moveLabel(UDragPack* pack, UView* view) {
  // What lay under the old label is painted again at once, then the label is drawn anew.
  if (!drawn_.isEmpty()) {
    view->invalidateRect(drawn_);
    if (UWindow* window = view->getWindow()) window->paint(true);
  }
  // The repaint above must come first, or it would wipe out the new label. draw joins its boxes to
  // this rectangle, so without the reset it would keep covering old positions.
  drawn_ = URect();
  const UPoint mouse = view->getMouseLocation();
  prepareText(pack, view, mouse);
  draw(view, mouse);
}

void UStandardDragFeedback::draw(UView* view, const UPoint& mouse) {
  if (text_.isEmpty()) return;
  std::vector<std::string> lines;
  const std::string text = text_.text();
  // A line feed at the end yields one more, empty line.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  UDrawPort port(view);
  UScheme* scheme = view->getScheme();
  if (!scheme) scheme = UScheme::getDefault();
  if (scheme) {
    port.setFont(scheme->getFont(kDragFont));
    port.setBrush(scheme->getBrush(kDragBrush));
    port.setPen(scheme->getPen(kDragPen));
  }
  UDrawDevice::FontMetrics metrics;
  port.getFontMetrics(metrics);
  const int32 lineHeight = metrics.height;
  int32 h = mouse.h + offset_.h;
  // The label grows upwards: with the mouse at (100, 50) and two lines of height 12, h is 102 and
  // the lines start at v 24 and 36.
  int32 v = mouse.v + offset_.v - static_cast<int32>(lines.size()) * lineHeight;
  if (h < 0) h = 0;
  if (v < 0) v = 0;
  for (const std::string& line : lines) {
    URect bounds;
    port.getStringBounds(line.c_str(), bounds);
    bounds.offset(h, v);
    port.fillRect(bounds);
    port.frameRect(bounds);
    port.drawStringInRect(line.c_str(), bounds, UDrawDevice::kAlignLeft, 1);
    if (drawn_.isEmpty())
      drawn_ = bounds;
    else
      drawn_.join(bounds);
    v += lineHeight;
  }
}
