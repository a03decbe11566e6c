/*
 * Switches between panes by keeping them all in a list and making just the chosen one a subview.
 * Tab clicks, keys and the selection value end in setActivePane, which swaps the subview, tells
 * the new pane and passes the index on to the selection value. Tab geometry is computed apart from
 * drawing, by layoutTabs, and both hit testing and drawing read its result, so it has to run again
 * after a change of panes, frame or window.
 */
#include "UMultiPane.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "FMessage.h"
#include "UDrawPort.h"
#include "IViewServices.h"
#include "UScheme.h"
#include "UTextLayout.h"
#include "UValue.h"
#include "UWindow.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newMultiPane() { return new (std::nothrow) UMultiPane; }
} // namespace

CM_DEFINE_CLASS(UMultiPane, UView, newMultiPane, 0)

UMultiPane::UMultiPane(const URect& frame, int32 tabPosition)
    : UView(frame, nullptr), tabPosition_(tabPosition) {
  fitBoundsToFrame();
  setWantsFocus(true);
}

UMultiPane::UMultiPane(const UMultiPane& other)
    : UView(other),
      panes_(other.panes_),
      tabPosition_(other.tabPosition_),
      paneFlags_(other.paneFlags_),
      tabWidth_(other.tabWidth_),
      fixedTabWidth_(other.fixedTabWidth_),
      tabStrip_(other.tabStrip_),
      active_(other.active_),
      spare_(other.spare_) {
  // The copy shares the pane objects, so it needs its own reference to each. The selection value
  // is not copied and stays null.
  for (UView* p : panes_) p->addReference();
}

UMultiPane::~UMultiPane() {
  // The active pane is a subview too: the view tree drops its list's reference and the
  // pane list's one (as the adopted reference).
  for (int32 i = 0; i < countSubviews(); ++i) {
    auto it = std::find(panes_.begin(), panes_.end(), getSubview(i));
    if (it != panes_.end()) panes_.erase(it);
  }
  // What is left in the list now are the panes that are not shown, whose only reference from here
  // is the list's.
  for (UView* p : panes_) p->dropReference();
  panes_.clear();
  if (selection_) {
    selection_->removeDependent(this);
    selection_->dropReference();
  }
}

UView* UMultiPane::getPane(int32 i) const {
  return i >= 0 && i < getPaneCount() ? panes_[static_cast<size_t>(i)] : nullptr;
}

// Insets the frame by the overlap metric and takes the tab height off the tab side. With an
// overlap of 4, a tab height of 20 and tabs above, a 200 by 100 frame gives bounds of 4, 24, 196,
// 96.
void UMultiPane::fitBoundsToFrame() {
  UScheme* scheme = getScheme();
  int32 m = scheme->getMetric(UScheme::kTabOverlap);
  bounds_ = URect(m, m, frame_.getWidth() - m, frame_.getHeight() - m);
  if (tabPosition_ == kTabsAbove) bounds_.top += scheme->getMetric(UScheme::kTabHeight);
  if (tabPosition_ == kTabsBelow) bounds_.bottom -= scheme->getMetric(UScheme::kTabHeight);
}

// Needs a window, because the titles are measured through a draw port; until then the old tab
// width and strip stay, and onAttached calls this again. A fixed width above 0 skips the
// measuring.
void UMultiPane::layoutTabs() {
  if (!getWindow()) return;
  UScheme* scheme = getScheme();
  if (fixedTabWidth_ > 0) {
    tabWidth_ = fixedTabWidth_;
  } else {
    int32 widest = -1;
    UFont font = scheme->getFont(UScheme::kTabFont);
    font.setStyle(static_cast<int16>(font.getStyle() | 1));
    UDrawPort port(this);
    port.setFont(font);
    for (UView* p : panes_) {
      if (p->titleString().isEmpty()) continue;
      widest = std::max(widest, port.getStringWidth(p->titleString().text()));
    }
    // The start value of -1 tells "no pane has a title" (width 0) from a measured width: a widest
    // title of 50 pixels gives tabs of 68.
    tabWidth_ = widest < 0 ? 0 : widest + kTabPadding;
  }
  int32 th = scheme->getMetric(UScheme::kTabHeight);
  // For a 200 by 100 frame and a tab height of 20 the strip runs from 6 to 188 across, and from 0
  // to 20 above or 80 to 100 below.
  tabStrip_ = URect(6, 0, frame_.getWidth() - 12, frame_.getHeight());
  if (tabPosition_ == kTabsAbove)
    tabStrip_.bottom = tabStrip_.top + th;
  else
    tabStrip_.top = tabStrip_.bottom - th;
}

URect UMultiPane::getTabRect(int32 i) const {
  int32 left = tabStrip_.left + i * tabWidth_;
  return URect(left, tabStrip_.top, left + tabWidth_, tabStrip_.bottom);
}

bool UMultiPane::addView(UView* view) {
  if (!view) return false;
  // The pane list adopts the caller's reference.
  panes_.push_back(view);
  // The first pane becomes active at once, so later panes are only listed. This goes before
  // layoutTabs, which does not depend on the active pane.
  if (countSubviews() == 0) setActivePane(0);
  layoutTabs();
  if (selection_ && selection_->getMax() < getPaneCount() - 1)
    selection_->setMax(getPaneCount() - 1);
  return true;
}

bool UMultiPane::removeView(UView* view) {
  auto it = std::find(panes_.begin(), panes_.end(), view);
  if (it == panes_.end()) return false;
  // The pane leaves the list before setActivePane(0) runs, so that index 0 means the first of the
  // remaining panes.
  panes_.erase(it);
  if (indexOfSubview(view) >= 0) {
    // The pane list's reference goes to the caller; the subview list's is dropped.
    (void)UView::removeView(view);
    setActivePane(0);
  }
  return false;
}

// Both callers share this message; "onAttach" is present only when the pane was already active as
// the multi-pane got attached.
void UMultiPane::tellActivated(UView* pane, int32 index, bool onAttach) {
  FMessage message("SetActivePane");
  message.setObject("View", pane, false);
  message.setInt("Index", index);
  if (onAttach) message.setInt("onAttach", 1);
  pane->handleMessage(message);
}

void UMultiPane::setActivePane(int32 index) {
  UWindow* window = getWindow();
  // Drawing is suspended so that the swap shows no state without a pane. With no window this
  // counts as already suspended, which skips the repaint at the end; a caller's own suspension is
  // likewise left in place.
  bool wasSuspended = window ? window->setDrawingSuspended(true) : true;
  while (countSubviews() > 0) {
    // Only the subview list's reference goes; the pane list keeps its own.
    (void)UView::removeView(getFirstSubview());
  }
  if (UView* pane = getPane(index)) {
    // The base class version is called, since this class's addView would append the pane to the
    // list a second time.
    UView::addView(pane);
    tellActivated(pane, index, false);
  }
  // active_ must be set before the selection value is notified: update() then finds the value
  // equal to active_ and returns, instead of starting another switch.
  active_ = index;
  if (selection_) selection_->setValueNotifying(index);
  if (window && !wasSuspended) {
    window->setDrawingSuspended(false);
    window->paint();
  }
}

void UMultiPane::setSelectionValue(UIntValue* value) {
  if (selection_) {
    selection_->removeDependent(this);
    selection_->dropReference();
  }
  selection_ = value;
  if (!value) return;
  // The maximum is raised before the active index is stored, so that the index lies within the
  // value's range. It is never lowered here.
  if (value->getMax() < getPaneCount() - 1) value->setMax(getPaneCount() - 1);
  if (active_ >= 0) value->setValue(active_);
  value->addReference();
  value->addDependent(this);
}

void UMultiPane::update(CmObject* changedObject, int32) {
  // A value that already equals active_ is the echo of this view's own setActivePane and is
  // ignored.
  if (!selection_ || changedObject != selection_ || selection_->getValue() == active_) return;
  setActivePane(selection_->getValue());
  invalidateFrame();
}

bool UMultiPane::onAttached(UView* parent) {
  layoutTabs();
  // A pane activated before the attachment got its message at that time, so it is told again, now
  // with "onAttach".
  if (UView* pane = getFirstSubview()) tellActivated(pane, active_, true);
  return UView::onAttached(parent);
}

const UBrush& UMultiPane::getBackgroundBrush() const {
  return getScheme()->getBrush(UScheme::kWindowBack);
}

bool UMultiPane::draw(const URect&) {
  UScheme* scheme = getScheme();
  int32 th = scheme->getMetric(UScheme::kTabHeight);
  int32 inset = scheme->getMetric(UScheme::kTabOverlap);
  UDrawPort port(this);
  port.open();
  URect r = getFrameSizeRect();
  if (tabPosition_ == kTabsAbove) r.top += th;
  if (tabPosition_ == kTabsBelow) r.bottom -= th;
  const bool top = tabPosition_ == kTabsAbove;
  UWindow* window = getWindow();
  const bool windowActive = window && IViewServices::get().getActiveWindow() == window;
  drawTabPane(port, r, top, windowActive);
  if (tabPosition_ != kNoTabs) {
    URect tab(tabStrip_.left, tabStrip_.top, tabStrip_.left + tabWidth_, tabStrip_.bottom);
    // The tab is stretched by the overlap metric towards the pane frame, which was drawn first, so
    // that the tab covers the frame's edge.
    if (top)
      tab.bottom += inset;
    else
      tab.top -= inset;
    UFont font = scheme->getFont(UScheme::kTabFont);
    font.setColor(scheme->getColor(UScheme::kLabelColor));
    URect saved;
    // Each tab narrows the clip to its own rectangle; the saved clip is put back after the loop.
    port.getClipRect(saved);
    const int32 count = getPaneCount();
    for (int32 i = 0; i < count; ++i) {
      port.setClipRect(tab);
      drawTab(port, tab, top, i, active_, count, windowActive);
      UFont f = font;
      f.setStyle(i == active_ ? UFont::kBold : static_cast<int16>(0));
      port.setFont(f);
      FString title(getPane(i)->titleString().text());
      // The width is tested in the font the tab is drawn with, because the bold title of the
      // active tab may need shortening where its plain form fits.
      if (UFont::getStringWidth(f, title.text()) > tab.getWidth()) {
        // Shortened to the tab less two pixels on either side, centred there.
        URect inner(tab.left + 2, tab.top, tab.right - 2, tab.bottom);
        fitTextToWidth(&port, title, inner, 0);
        port.drawStringInRect(title.text(), inner, 0, 0);
      } else {
        port.drawStringInRect(title.text(), tab, 0, 0);
      }
      tab.offset(tabWidth_, 0);
    }
    port.setClipRect(saved);
  }
  port.close();
  return true;
}

bool UMultiPane::onFrameMouseDown(const UPoint& p) {
  // A disabled selection value locks the tabs: the click counts as handled but switches nothing.
  if (selection_ && !selection_->isEnabled()) return true;
  for (int32 i = 0; i < getPaneCount(); ++i) {
    if (!getTabRect(i).pointInside(p)) continue;
    setActivePane(i);
    draw(getFrameSizeRect());
    return true;
  }
  return false;
}

bool UMultiPane::onKeyDown(int32 event) {
  int32 mods = keyModifiers(event);
  if (keyCode(event) == UKeyCode::kKeyTab && (mods & 4)) {
    int32 n = getPaneCount();
    if (n == 0) return true;
    // Going back is done by adding n - 1, which keeps the sum from turning negative: with 4 panes
    // and pane 0 active, (0 + 3) % 4 gives pane 3.
    int32 step = (mods & 1) ? n - 1 : 1;
    setActivePane((active_ + step) % n);
    invalidateFrame();
    return true;
  }
  return UView::onKeyDown(event);
}

void UMultiPane::onResized(const URect& oldBounds) {
  // Strip and bounds are brought up to the new frame before the panes are laid out. The whole pane
  // list is passed, so that panes not shown follow the new size too.
  layoutTabs();
  fitBoundsToFrame();
  layoutAttached(panes_, oldBounds);
  changed(kChangedFrame);
}

bool UMultiPane::sizeToFit(int32 rightMargin, int32 bottomMargin) {
  if (paneFlags_ & kFitIgnoresTabs) return UView::sizeToFit(rightMargin, bottomMargin);
  if (panes_.empty()) return true;
  // The top and bottom start inverted so that the panes alone decide the height, while the width
  // starts at that of all tabs: 3 tabs of 80 pixels ask for at least 240.
  URect u(0, 30000, getPaneCount() * tabWidth_, -30000);
  for (UView* p : panes_) u.join(p->getFrame());
  URect r = fitFrameTo(u, rightMargin, bottomMargin);
  if (r == frame_) return true;
  setFrameThroughParent(r, isAttached());
  return true;
}
