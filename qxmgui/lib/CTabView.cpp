#include "CTabView.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFontDesc.h"

#include <cmath>

namespace qxmgui {

CTabView::CTabView(const CRect& s, CFrame* parent, const CRect& ts, CBitmap* background,
                   TabPosition tp, int32_t st)
    : CViewContainer(s, parent, background), tabPosition(tp), style(st), tabSize(ts) {
  setTransparency(true);
}

CTabView::CTabView(const CRect& s, CFrame* parent, CBitmap* tb, CBitmap* background, TabPosition tp,
                   int32_t st)
    : CViewContainer(s, parent, background), tabPosition(tp), style(st), tabBitmap(tb) {
  if (tabBitmap) {
    tabBitmap->remember();
    tabSize = CRect(0, 0, tabBitmap->getWidth(), tabBitmap->getHeight());
  }
  setTransparency(true);
}

CTabView::~CTabView() {
  setCurrentChild(nullptr);
  removeAllTabs();
  if (tabBitmap) {
    tabBitmap->forget();
  }
}

bool CTabView::isTypeOf(const char* className) const {
  return isName(className, "CTabView") || CViewContainer::isTypeOf(className);
}

CViewContainer* CTabView::getTabButtonContainer() const {
  return dynamic_cast<CViewContainer*>(getView(0));
}

CRect& CTabView::getTabViewSize(CRect& rect) const {
  CRect r(0, 0, size.getWidth(), size.getHeight());
  switch (tabPosition) {
    case kTabLeft: r.left = tabSize.getWidth(); break;
    case kTabRight: r.right = r.right - tabSize.getWidth(); break;
    case kTabTop: r.top = tabSize.getHeight() / 2.; break;
    case kTabBottom: r.bottom = r.bottom - tabSize.getHeight() / 2.; break;
  }
  r.left += tabViewInset.x;
  r.right -= tabViewInset.x;
  r.top += tabViewInset.y;
  r.bottom -= tabViewInset.y;
  rect = r;
  return rect;
}

bool CTabView::addTab(CView* view, const char* name, CBitmap* bitmap) {
  if (view == nullptr) {
    return false;
  }
  if (bitmap == nullptr) {
    bitmap = tabBitmap;
  }
  auto* button = new CTabButton(CRect(0, 0, 0, 0), nullptr, 0, bitmap, name);
  return addTab(view, button);
}

bool CTabView::addTab(CView* view, CControl* button) {
  if (view == nullptr || button == nullptr) {
    return false;
  }
  CViewContainer* tabContainer = getTabButtonContainer();
  const CCoord tw = tabSize.getWidth();
  const CCoord th = tabSize.getHeight();
  const CCoord w = size.getWidth();
  const CCoord h = size.getHeight();
  if (tabContainer == nullptr) {
    CRect r;
    int32_t flags = 0;
    switch (tabPosition) {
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
  const int32_t n = numberOfChilds;
  CRect b(tabSize.left, tabSize.top, tw, th / 2.);
  if (tabPosition == kTabLeft || tabPosition == kTabRight) {
    b.top = tabSize.top + n * th / 2.;
    b.bottom = n * th / 2. + th / 2.;
  } else {
    b.left = tabSize.left + n * tw;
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
  record->previous = lastChild;
  if (lastChild) {
    lastChild->next = record;
  } else {
    firstChild = record;
  }
  lastChild = record;
  if (firstChild == record) {
    setCurrentChild(record);
  }
  numberOfChilds++;
  return true;
}

void CTabView::setCurrentChild(CTabChildView* record) {
  if (record && record == currentChild) {
    if (record->button) {
      record->button->setValue(1.f);
    }
    return;
  }
  if (record == nullptr && currentChild == nullptr) {
    return;
  }
  if (currentChild) {
    if (currentChild->button) {
      currentChild->button->setValue(0.f);
    }
    CViewContainer::removeView(currentChild->view, false);
  }
  currentChild = record;
  if (currentChild) {
    CViewContainer::addView(currentChild->view);
    if (currentChild->button) {
      currentChild->button->setValue(1.f);
    }
  }
  invalid();
}

CTabChildView* CTabView::childAt(int32_t index) const {
  if (index < 0) {
    return nullptr;
  }
  CTabChildView* record = firstChild;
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
  if (index > numberOfChilds) {
    return false;
  }
  CTabChildView* record = childAt(index);
  if (record == nullptr) {
    return false;
  }
  setCurrentChild(record);
  currentTab = index;
  return true;
}

void CTabView::valueChanged(CControl* pControl) {
  selectTab(pControl->getTag() - kTabButtonTagStart);
}

bool CTabView::removeTab(CView* view) {
  CViewContainer* tabContainer = getTabButtonContainer();
  if (view == nullptr || tabContainer == nullptr) {
    return false;
  }
  CTabChildView* record = firstChild;
  while (record && record->view != view) {
    record = record->next;
  }
  if (record == nullptr) {
    return false;
  }
  if (record->previous) {
    record->previous->next = record->next;
  } else {
    firstChild = record->next;
  }
  if (record->next) {
    record->next->previous = record->previous;
  } else {
    lastChild = record->previous;
  }
  if (record == currentChild) {
    CTabChildView* shown = record->previous ? record->previous : record->next;
    setCurrentChild(shown);
    if (shown == nullptr) {
      currentTab = -1;
    }
  }
  if (record->button) {
    tabContainer->removeView(record->button, true);
  }
  record->forget();
  numberOfChilds--;
  // The buttons keep their places, but each tag names its tab's position again: a stale
  // tag would select the wrong tab or none.
  int32_t position = 0;
  for (CTabChildView* r = firstChild; r; r = r->next, position++) {
    if (r->button) {
      r->button->setTag(kTabButtonTagStart + position);
    }
    if (r == currentChild) {
      currentTab = position;
    }
  }
  return true;
}

bool CTabView::removeAllTabs() {
  setCurrentChild(nullptr);
  while (lastChild) {
    removeTab(lastChild->view);
  }
  firstChild = lastChild = nullptr;
  numberOfChilds = 0;
  currentTab = -1;
  return true;
}

void CTabView::alignTabs(TabAlignment alignment) {
  const CCoord tw = tabSize.getWidth();
  const CCoord th = tabSize.getHeight();
  const bool horizontal = tabPosition == kTabTop || tabPosition == kTabBottom;
  CRect r(tabSize.left, tabSize.top, tw, th / 2.);
  const CCoord available = horizontal ? size.getWidth() : size.getHeight();
  const CCoord needed = horizontal ? numberOfChilds * tw : numberOfChilds * th / 2.;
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
    r.top = tabSize.top + offset;
    r.bottom = th / 2. + offset;
  }
  for (CTabChildView* record = firstChild; record; record = record->next) {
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
  auto* copy = static_cast<CFontDesc*>(font->newCopy());
  copy->setSize(fontSize);
  for (CTabChildView* record = firstChild; record; record = record->next) {
    if (auto* button = dynamic_cast<CTabButton*>(record->button)) {
      button->setTextFont(copy);
      button->setActiveTextColor(selectedColor);
      button->setInactiveTextColor(deselectedColor);
    }
  }
  copy->forget();
}

void CTabView::setViewSize(const CRect& rect, bool invalidate) {
  if (rect == size) {
    return;
  }
  const CCoord dw = rect.getWidth() - size.getWidth();
  const CCoord dh = rect.getHeight() - size.getHeight();
  const int32_t n = std::max(getNbViews(), 1);
  for (CTabChildView* record = firstChild; record; record = record->next) {
    if (record == currentChild) {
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
    : COnOffButton(s, l, t, background, 0), name(n ? n : ""), font(kSystemFont) {
  font->remember();
  setWantsFocus(true);
  setTransparency(true);
}

CTabButton::CTabButton(const CTabButton& b)
    : COnOffButton(b),
      name(b.name),
      font(b.font),
      activeTextColor(b.activeTextColor),
      inactiveTextColor(b.inactiveTextColor) {
  if (font) {
    font->remember();
  }
}

CTabButton::~CTabButton() {
  if (font) {
    font->forget();
  }
}

bool CTabButton::isTypeOf(const char* className) const {
  return isName(className, "CTabButton") || COnOffButton::isTypeOf(className);
}

void CTabButton::setTextFont(CFontDesc* newFont) { exchangeReference(font, newFont); }

void CTabButton::draw(CDrawContext* context) {
  if (pBackground) {
    const CCoord y = value == getMax() ? pBackground->getHeight() / 2. : 0;
    pBackground->draw(context, size, CPoint(0, y), 1.f);
  }
  setDirty(false);
  if (!name.empty() && font) {
    context->setFont(font);
    context->setFontColor(value != 0.f ? activeTextColor : inactiveTextColor);
    context->drawString(name.c_str(), size, kCenterText, true);
  }
}

CMouseResult CTabButton::onMouseDown(CPoint&, const CButtonState&) {
  value = static_cast<int32_t>(value) != 0 ? 0.f : 1.f;
  valueChanged();
  return kMouseHandledNoMoreEvents;
}

void CTabButton::onDragEnter(CDragContainer*, const CPoint&) {
  if (value == 0.f) {
    value = 1.f;
    valueChanged();
  }
}

} // namespace qxmgui
