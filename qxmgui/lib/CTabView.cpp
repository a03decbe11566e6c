/*
 * Keeps the tabs as a doubly linked list of records and swaps the shown page in and out of the
 * child views. addTab builds the button strip on first use, places the button, sizes the page and
 * links a record. A click runs from CTabButton::onMouseDown through valueChanged to selectTab,
 * which turns the button's tag back into a position, and setCurrentChild then exchanges the pages.
 * List position and tag must agree, which is why removeTab renumbers the buttons.
 */
#include "CTabView.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFontDesc.h"

#include <cmath>

namespace qxmgui {

CTabView::CTabView(const CRect& s, CFrame* parent, const CRect& ts, CBitmap* background,
                   TabPosition tp, int32_t st)
    : CViewContainer(s, parent, background), tabPosition_(tp), style_(st), tabSize_(ts) {
  setTransparency(true);
}

// The bitmap holds the two button states one above the other, so a button is half as high as
// tabSize_: an 80 x 40 bitmap gives 80 x 20 buttons.
CTabView::CTabView(const CRect& s, CFrame* parent, CBitmap* tb, CBitmap* background, TabPosition tp,
                   int32_t st)
    : CViewContainer(s, parent, background), tabPosition_(tp), style_(st), tabBitmap_(tb) {
  if (tabBitmap_) {
    tabBitmap_->remember();
    tabSize_ = CRect(0, 0, tabBitmap_->getWidth(), tabBitmap_->getHeight());
  }
  setTransparency(true);
}

CTabView::~CTabView() {
  // The shown page has to leave the child views while its record still holds a reference to it.
  // The same call inside removeAllTabs then returns at once.
  setCurrentChild(nullptr);
  removeAllTabs();
  if (tabBitmap_) {
    tabBitmap_->forget();
  }
}

bool CTabView::isTypeOf(const char* className) const {
  return isName(className, "CTabView") || CViewContainer::isTypeOf(className);
}

// Relies on addTab inserting the strip before the first page, which makes it child 0. Returns
// nullptr until a tab has been added; removing the last tab leaves the strip in place for the next
// addTab.
CViewContainer* CTabView::getTabButtonContainer() const {
  return dynamic_cast<CViewContainer*>(getView(0));
}

// Takes the strip off one edge, then the inset off all four. A 400 x 300 view with an 80 x 40 tab
// size on top and an inset of 5, 5 gives left 5, top 25, right 395, bottom 295.
CRect& CTabView::getTabViewSize(CRect& rect) const {
  CRect r(0, 0, size.getWidth(), size.getHeight());
  switch (tabPosition_) {
    case kTabLeft: r.left = tabSize_.getWidth(); break;
    case kTabRight: r.right = r.right - tabSize_.getWidth(); break;
    case kTabTop: r.top = tabSize_.getHeight() / 2.; break;
    case kTabBottom: r.bottom = r.bottom - tabSize_.getHeight() / 2.; break;
  }
  r.left += tabViewInset_.x;
  r.right -= tabViewInset_.x;
  r.top += tabViewInset_.y;
  r.bottom -= tabViewInset_.y;
  rect = r;
  return rect;
}

// The button starts with an empty rectangle, no listener and tag 0 because the other overload sets
// all three. If tabBitmap_ is null as well, CTabButton::draw paints only the text.
bool CTabView::addTab(CView* view, const char* name, CBitmap* bitmap) {
  if (view == nullptr) {
    return false;
  }
  if (bitmap == nullptr) {
    bitmap = tabBitmap_;
  }
  auto* button = new CTabButton(CRect(0, 0, 0, 0), nullptr, 0, bitmap, name);
  return addTab(view, button);
}

// No extra reference to the page is taken here: on success the caller's reference passes to the
// record, which releases it later, so the caller must not forget the page as well.
bool CTabView::addTab(CView* view, CControl* button) {
  if (view == nullptr || button == nullptr) {
    return false;
  }
  CViewContainer* tabContainer = getTabButtonContainer();
  const CCoord tw = tabSize_.getWidth();
  const CCoord th = tabSize_.getHeight();
  const CCoord w = size.getWidth();
  const CCoord h = size.getHeight();
  if (tabContainer == nullptr) {
    CRect r;
    int32_t flags = 0;
    switch (tabPosition_) {
      case kTabLeft:
        r = CRect(0, 0, tw, h);
        flags = kAutosizeLeft | kAutosizeTop | kAutosizeBottom | kAutosizeRow;
        break;
      case kTabRight:
        r = CRect(w - tw, 0, w, h);
        flags = kAutosizeTop | kAutosizeRight | kAutosizeBottom | kAutosizeRow;
        break;
      case kTabTop:
        r = CRect(0, 0, w, th / 2.);
        flags = kAutosizeLeft | kAutosizeTop | kAutosizeRight | kAutosizeColumn;
        break;
      case kTabBottom:
        r = CRect(0, h - th / 2., w, h);
        flags = kAutosizeLeft | kAutosizeRight | kAutosizeBottom | kAutosizeColumn;
        break;
    }
    tabContainer = new CViewContainer(r, getFrame(), nullptr);
    tabContainer->setTransparency(true);
    tabContainer->setAutosizeFlags(flags);
    CViewContainer::addView(tabContainer);
  }
  // The count before the increment is the new tab's position. With an 80 x 40 tab size at the
  // origin, tab 2 spans x 160 to 240 in a row, or y 40 to 60 in a column.
  const int32_t n = numberOfChilds_;
  CRect b(tabSize_.left, tabSize_.top, tw, th / 2.);
  if (tabPosition_ == kTabLeft || tabPosition_ == kTabRight) {
    b.top = tabSize_.top + n * th / 2.;
    b.bottom = n * th / 2. + th / 2.;
  } else {
    b.left = tabSize_.left + n * tw;
    b.right = tw + n * tw;
  }
  button->setViewSize(b, false);
  button->setMouseableArea(b);
  button->setListener(this);
  button->setTag(kTabButtonTagStart + n);
  tabContainer->addView(button);

  CRect page;
  getTabViewSize(page);
  view->setViewSize(page, true);
  view->setMouseableArea(page);

  auto* record = new CTabChildView(view);
  record->button = button;
  record->previous = lastChild_;
  if (lastChild_) {
    lastChild_->next = record;
  } else {
    firstChild_ = record;
  }
  lastChild_ = record;
  // Only a tab added to an empty list is shown at once; later pages stay out of the child views
  // until they are selected.
  if (firstChild_ == record) {
    setCurrentChild(record);
  }
  numberOfChilds_++;
  return true;
}

void CTabView::setCurrentChild(CTabChildView* record) {
  // A click on the shown tab has already toggled its button to 0, so the value is put back to 1
  // and the page is left alone.
  if (record && record == currentChild_) {
    if (record->button) {
      record->button->setValue(1.f);
    }
    return;
  }
  if (record == nullptr && currentChild_ == nullptr) {
    return;
  }
  if (currentChild_) {
    if (currentChild_->button) {
      currentChild_->button->setValue(0.f);
    }
    // Passing false keeps the page's reference with the record, which may show the page again and
    // releases it in its own destructor.
    CViewContainer::removeView(currentChild_->view, false);
  }
  currentChild_ = record;
  if (currentChild_) {
    CViewContainer::addView(currentChild_->view);
    if (currentChild_->button) {
      currentChild_->button->setValue(1.f);
    }
  }
  invalid();
}

// Returns nullptr for a negative index and for one at or past the end, so with three tabs only 0
// to 2 yield a record. selectTab relies on this to reject tags outside the range.
CTabChildView* CTabView::childAt(int32_t index) const {
  if (index < 0) {
    return nullptr;
  }
  CTabChildView* record = firstChild_;
  for (int32_t i = 0; record && i < index; i++) {
    record = record->next;
  }
  return record;
}

CControl* CTabView::getTabButton(int32_t index) const {
  CTabChildView* record = childAt(index);
  return record ? record->button : nullptr;
}

bool CTabView::selectTab(int32_t index) {
  if (index > numberOfChilds_) {
    return false;
  }
  CTabChildView* record = childAt(index);
  if (record == nullptr) {
    return false;
  }
  setCurrentChild(record);
  currentTab_ = index;
  return true;
}

void CTabView::valueChanged(CControl* pControl) {
  selectTab(pControl->getTag() - kTabButtonTagStart);
}

// The page's reference goes with the record, so a caller that still needs the page must hold a
// reference of its own before the call.
bool CTabView::removeTab(CView* view) {
  CViewContainer* tabContainer = getTabButtonContainer();
  if (view == nullptr || tabContainer == nullptr) {
    return false;
  }
  CTabChildView* record = firstChild_;
  while (record && record->view != view) {
    record = record->next;
  }
  if (record == nullptr) {
    return false;
  }
  if (record->previous) {
    record->previous->next = record->next;
  } else {
    firstChild_ = record->next;
  }
  if (record->next) {
    record->next->previous = record->previous;
  } else {
    lastChild_ = record->previous;
  }
  // The unlinked record still has its own links, which give the neighbour to show: the previous
  // tab, or else the next. This must come before the button and record are released, since
  // setCurrentChild still uses both. Removing the shown B from A, B, C shows A.
  if (record == currentChild_) {
    CTabChildView* shown = record->previous ? record->previous : record->next;
    setCurrentChild(shown);
    if (shown == nullptr) {
      currentTab_ = -1;
    }
  }
  if (record->button) {
    tabContainer->removeView(record->button, true);
  }
  record->forget();
  numberOfChilds_--;
  // The buttons keep their places, but each tag names its tab's position again: a stale
  // tag would select the wrong tab or none.
  int32_t position = 0;
  // With C shown, removing B from A, B, C lowers C's tag from 20002 to 20001 and currentTab_ from
  // 2 to 1.
  for (CTabChildView* r = firstChild_; r; r = r->next, position++) {
    if (r->button) {
      r->button->setTag(kTabButtonTagStart + position);
    }
    if (r == currentChild_) {
      currentTab_ = position;
    }
  }
  return true;
}

bool CTabView::removeAllTabs() {
  // Without a current page, removeTab skips its choice of a neighbour, so pages don't flash up one
  // after another while the list is emptied from the end.
  setCurrentChild(nullptr);
  while (lastChild_) {
    removeTab(lastChild_->view);
  }
  firstChild_ = lastChild_ = nullptr;
  numberOfChilds_ = 0;
  currentTab_ = -1;
  return true;
}

// Places the buttons edge to edge in list order, which also closes gaps left by removeTab. Three
// tabs 80 wide in a 400 wide view leave 160 free: the offset is 80 for center, 160 for end and 0
// for start. If the tabs need more room than there is, free is negative and a centered row runs
// over both ends.
void CTabView::alignTabs(TabAlignment alignment) {
  const CCoord tw = tabSize_.getWidth();
  const CCoord th = tabSize_.getHeight();
  const bool horizontal = tabPosition_ == kTabTop || tabPosition_ == kTabBottom;
  CRect r(tabSize_.left, tabSize_.top, tw, th / 2.);
  const CCoord available = horizontal ? size.getWidth() : size.getHeight();
  const CCoord needed = horizontal ? numberOfChilds_ * tw : numberOfChilds_ * th / 2.;
  const CCoord free = available - needed;
  CCoord offset = 0;
  if (alignment == kTabAlignCenter) {
    offset = free / 2.;
  } else if (alignment == kTabAlignEnd) {
    offset = free;
  }
  if (horizontal) {
    r.offset(offset, 0);
  } else {
    r.top = tabSize_.top + offset;
    r.bottom = th / 2. + offset;
  }
  for (CTabChildView* record = firstChild_; record; record = record->next) {
    if (record->button) {
      record->button->setViewSize(r, true);
      record->button->setMouseableArea(r);
    }
    if (horizontal) {
      r.offset(tw, 0);
    } else {
      r.offset(0, th / 2.);
    }
  }
  setDirty(true);
  invalid();
}

void CTabView::setTabFontStyle(CFontDesc* font, CCoord fontSize, CColor selectedColor,
                               CColor deselectedColor) {
  if (font == nullptr) {
    return;
  }
  // Sizing a copy leaves the caller's font unchanged. The buttons present now share that copy and
  // the local reference is dropped at the end; tabs added later start with the system font again.
  auto* copy = static_cast<CFontDesc*>(font->newCopy());
  copy->setSize(fontSize);
  for (CTabChildView* record = firstChild_; record; record = record->next) {
    if (auto* button = dynamic_cast<CTabButton*>(record->button)) {
      button->setTextFont(copy);
      button->setActiveTextColor(selectedColor);
      button->setInactiveTextColor(deselectedColor);
    }
  }
  copy->forget();
}

// Hidden pages are not child views, so they are resized here, while size still holds the old
// rectangle; the shown page is left to the base class. If the view grows by 50 without
// kAutosizeColumn, a page from 0 to 400 becomes 0 to 450 with the left and right flags, but 50 to
// 450 with the right flag alone.
void CTabView::setViewSize(const CRect& rect, bool invalidate) {
  if (rect == size) {
    return;
  }
  const CCoord dw = rect.getWidth() - size.getWidth();
  const CCoord dh = rect.getHeight() - size.getHeight();
  const int32_t n = std::max(getNbViews(), 1);
  for (CTabChildView* record = firstChild_; record; record = record->next) {
    if (record == currentChild_) {
      continue;
    }
    CView* page = record->view;
    CRect s(page->getViewSize());
    const int32_t flags = page->getAutosizeFlags();
    if (autosizeFlags & kAutosizeColumn) {
      s.offset(dw / n, 0);
      s.right += dw / n;
    } else if (dw != 0 && (flags & kAutosizeRight)) {
      s.right += dw;
      if (!(flags & kAutosizeLeft)) {
        s.left += dw;
      }
    }
    if (autosizeFlags & kAutosizeRow) {
      s.offset(0, dh / n);
      s.bottom += dh / n;
    } else if (dh != 0 && (flags & kAutosizeBottom)) {
      s.bottom += dh;
      if (!(flags & kAutosizeTop)) {
        s.top += dh;
      }
    }
    if (s != page->getViewSize()) {
      page->setViewSize(s, true);
      page->setMouseableArea(s);
    }
  }
  CViewContainer::setViewSize(rect, invalidate);
}

// With tabs on top, this keeps the background out of the button strip: if the strip ends at y 20,
// an update starting at 0 is cut to start at 20. The old clip is put back for whatever is drawn
// next.
void CTabView::drawBackgroundRect(CDrawContext* context, const CRect& updateRect) {
  CRect r(updateRect);
  if (CViewContainer* tabs = getTabButtonContainer()) {
    r.top = std::max(r.top, tabs->getViewSize().bottom);
  }
  CRect oldClip;
  context->getClipRect(oldClip);
  context->setClipRect(r);
  CViewContainer::drawBackgroundRect(context, r);
  context->setClipRect(oldClip);
}

CTabButton::CTabButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                       const char* n)
    : COnOffButton(s, l, t, background, 0), name_(n ? n : ""), font_(kSystemFont) {
  font_->remember();
  setWantsFocus(true);
  setTransparency(true);
}

// The copy shares the font and needs its own reference, because both destructors call forget.
CTabButton::CTabButton(const CTabButton& b)
    : COnOffButton(b),
      name_(b.name_),
      font_(b.font_),
      activeTextColor_(b.activeTextColor_),
      inactiveTextColor_(b.inactiveTextColor_) {
  if (font_) {
    font_->remember();
  }
}

CTabButton::~CTabButton() {
  if (font_) {
    font_->forget();
  }
}

bool CTabButton::isTypeOf(const char* className) const {
  return isName(className, "CTabButton") || COnOffButton::isTypeOf(className);
}

void CTabButton::setTextFont(CFontDesc* newFont) { exchangeReference(font_, newFont); }

void CTabButton::draw(CDrawContext* context) {
  if (pBackground) {
    // The lower half of the bitmap shows the selected state: at the maximum value a bitmap 40 high
    // is drawn from y 20, otherwise from 0.
    const CCoord y = value == getMax() ? pBackground->getHeight() / 2. : 0;
    pBackground->draw(context, size, CPoint(0, y), 1.f);
  }
  setDirty(false);
  if (!name_.empty() && font_) {
    context->setFont(font_);
    context->setFontColor(value != 0.f ? activeTextColor_ : inactiveTextColor_);
    context->drawString(name_.c_str(), size, kCenterText, true);
  }
}

// Toggles before notifying, so a click on the selected tab reports 0; the tab view then sets it
// back to 1 in setCurrentChild.
CMouseResult CTabButton::onMouseDown(CPoint&, const CButtonState&) {
  value = static_cast<int32_t>(value) != 0 ? 0.f : 1.f;
  valueChanged();
  return kMouseHandledNoMoreEvents;
}

// Dragging over an unselected tab selects it, which brings up its page during the drag. A tab
// already at 1 is not notified again.
void CTabButton::onDragEnter(CDragContainer*, const CPoint&) {
  if (value == 0.f) {
    value = 1.f;
    valueChanged();
  }
}

} // namespace qxmgui
