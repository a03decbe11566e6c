#include "UColumnView.h"
#include "FClass.h"
#include "UColumnList.h"
#include "UControlTracking.h"
#include "UCursor.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UWindow.h"

namespace {
CmObject* newColumnView() { return new (std::nothrow) UColumnView; }
constexpr int32 kHeaderFont = 11;
constexpr int32 kHeaderResizeCursor = 8;
} // namespace

CM_DEFINE_CLASS(UColumnView, UView, newColumnView, 0)

UColumnView::UColumnView() = default;

UColumnView::UColumnView(const URect& frame, UColumnList* list, UView* content)
    : UView(frame, nullptr), content_(content) {
  font_ = UScheme::getCurrent()->getFont(kHeaderFont);
  setAttachment(static_cast<uint16>(kAttachLeft | kAttachTop | kAttachRight));
  setColumnList(list);
}

UColumnView::~UColumnView() {
  if (list_) {
    list_->removeDependent(this);
    list_->dropReference();
  }
}

void UColumnView::setColumnList(UColumnList* list) {
  if (list == list_) return;
  if (list_) {
    list_->removeDependent(this);
    list_->dropReference();
  }
  list_ = list;
  if (list_) {
    list_->addReference();
    list_->addDependent(this);
  }
  resizeColumn_ = nullptr;
  invalidate();
}

void UColumnView::update(CmObject* changedObject, int32 message) {
  if (changedObject == list_ && list_) {
    invalidate();
    return;
  }
  UView::update(changedObject, message);
}

bool UColumnView::draw(const URect& update) {
  if (!list_) return true;
  UDrawPort port(this);
  UScheme* scheme = getScheme();
  if (UWindow* window = getWindow()) {
    port.setBrush(window->getBackgroundBrush());
    port.fillRect(update);
  }
  port.setFont(font_);
  const int32 visible = list_->getVisibleCount();
  if (visible <= 1) {
    const URect whole = getSizeRect();
    scheme->drawRaisedBevel(port, whole, false);
    if (UColumn* only = list_->getVisibleColumn(0))
      port.drawStringInRect(only->getDisplayTitle().text(),
                            URect(whole.left, whole.top, whole.right - 5, whole.bottom), 1, 5);
    return true;
  }
  int32 left = 0;
  for (int32 i = 0; i < visible && left < getWidth(); ++i) {
    UColumn* c = list_->getVisibleColumn(i);
    const URect cell(left, 0, left + c->getWidth(), getHeight());
    left = cell.right;
    if (cell.right <= update.left) continue;
    scheme->drawRaisedBevel(port, cell, false);
    port.setClipRect(URect(cell.left, cell.top, cell.right - 5, cell.bottom));
    port.drawStringInRect(c->getDisplayTitle().text(),
                          URect(cell.left, cell.top, cell.right - 5, cell.bottom), 1, 5);
    port.setClipRect(update);
  }
  if (left < getWidth())
    scheme->drawRaisedBevel(port, URect(left, 0, getWidth(), getHeight()), false);
  return true;
}

UColumn* UColumnView::resizeColumnAt(int32 x) const {
  if (!list_ || list_->getVisibleCount() < 2 || !(list_->getFlags() & UColumnList::kInteractive))
    return nullptr;
  int32 right = 0;
  for (int32 i = 0; i < list_->getVisibleCount(); ++i) {
    UColumn* c = list_->getVisibleColumn(i);
    right += c->getWidth();
    if (x >= right - kEdgeZone && x <= right + kEdgeZone) return c;
    if (right - kEdgeZone > x) break;
  }
  return nullptr;
}

bool UColumnView::onMouseMove(const UPoint& p) {
  if (state_ & 0x1) return true;
  UColumn* edge = resizeColumnAt(p.h);
  if (edge != resizeColumn_) {
    resizeColumn_ = edge;
    setCursor(edge ? UCursor::getStandard(kHeaderResizeCursor) : nullptr);
  }
  return true;
}

bool UColumnView::onMouseLeave(const UPoint&) {
  if (!(state_ & 0x1) && resizeColumn_) {
    resizeColumn_ = nullptr;
    setCursor(nullptr);
  }
  return true;
}

bool UColumnView::onMouseDown(const UPoint& p) {
  UColumn* column = resizeColumnAt(p.h);
  if (!column) return true;
  state_ |= 0x1;
  resize(column, p);
  state_ &= ~0x1u;
  return true;
}

void UColumnView::resize(UColumn* column, const UPoint& start) {
  const int32 startWidth = column->getWidth();
  UPoint origin = start;
  localToScreen(origin);
  while (UControlTracking::step()) {
    const UPoint now = UControlTracking::mousePosition();
    const int32 width = std::max(column->getMinimumWidth(), startWidth + now.h - origin.h);
    if (width == column->getWidth()) continue;
    UWindow* window = getWindow();
    const bool was = window && window->isDrawingSuspended();
    if (window) window->setDrawingSuspended(true);
    list_->setWidth(column->getNumber(), width);
    if (window) {
      window->setDrawingSuspended(was);
      if (!was) window->paint(true);
    }
  }
}
