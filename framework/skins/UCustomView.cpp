#include "UCustomView.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UContextMenu.h"
#include "UCustomViewSettings.h"
#include "UMenu.h"
#include <algorithm>
#include <vector>

namespace {
CmObject* newView() { return new (std::nothrow) UCustomView(); }
constexpr int32 kContextMenuRequest = 2005;
} // namespace

CM_DEFINE_CLASS(UCustomView, UView, newView, 0)

UCustomView::UCustomView(UCustomViewSettings* settings, IController* controller, const URect& frame)
    : UView(frame, nullptr), settings_(settings) {
  if (!settings_) return;
  layout_.layoutFlags = (settings_->style & UCustomViewSettings::kVertical)
                            ? UViewLayouter::kVertical
                            : UViewLayouter::kHorizontal;
  settings_->attach(this, controller, &layout_);
  setFlag(kOwnRightClicks, !settings_->isExtended());
  state_ |= kNeedsBuild;
}

UCustomView::UCustomView(const UCustomView& other)
    : UView(other), layout_(other.layout_), settings_(other.settings_), state_(other.state_) {
  if (settings_) settings_->addReference();
}

UCustomView::~UCustomView() {
  if (!settings_) return;
  settings_->saveState();
  if (settings_->getView() == this) settings_->attach(nullptr, settings_->getTarget(), nullptr);
  settings_->dropReference();
}

bool UCustomView::onAttached(UView* parent) {
  const bool result = UView::onAttached(parent);
  if ((state_ & kNeedsBuild) && settings_) {
    state_ &= ~kNeedsBuild;
    settings_->restoreState();
    settings_->rebuild();
  }
  return result;
}

bool UCustomView::setSubviewFrame(UView* subview, const URect& frame, bool invalidate) {
  if (!UView::setSubviewFrame(subview, frame, invalidate)) return false;
  layout_.layout(*this);
  return true;
}

bool UCustomView::onMouseDown(const UPoint& p) {
  IViewServices& services = IViewServices::get();
  const int32 both = IViewServices::kAlt | IViewServices::kCtrl;
  if (settings_ && !settings_->isExtended() &&
      services.getLastMouseButtons() == IViewServices::kRightButton &&
      (services.getModifierFlags() & both) != both) {
    UView* hit = findViewAt(p, true);
    if (hit && hit != this && (hit->getFlags() & kOwnRightClicks) && UView::onMouseDown(p))
      return true;
    std::vector<UView*> inner;
    (void)collectViews("UCustomView", inner, true);
    for (UView* view : inner) {
      auto* custom = static_cast<UCustomView*>(view);
      if (custom == this || !custom->settings_) continue;
      URect area = custom->getSizeRect();
      custom->localToWindow(area);
      windowToLocal(area);
      if (area.pointInside(p)) {
        UPoint local = p;
        localToWindow(local);
        custom->windowToLocal(local);
        (void)custom->settings_->showContextMenu(local);
        return true;
      }
    }
    (void)settings_->showContextMenu(p);
    return true;
  }
  return UView::onMouseDown(p);
}

int32 UCustomView::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(kContextMenuRequest))) {
    CmObject* collector = message.getObject("ContextMenu");
    if (collector && settings_ && settings_->isExtended() &&
        !(settings_->style & UCustomViewSettings::kNoMenu) &&
        static_cast<const CmObject*>(collector)->isTypeOf("UContextMenu")) {
      if (UMenu* menu = settings_->createContextMenu())
        (void)static_cast<UContextMenu*>(collector)->addItem(menu);
      return 2;
    }
    return UView::handleMessage(message);
  }
  if (message.isMessage("UExpandViewAware")) return 1;
  return UView::handleMessage(message);
}

// Group views --------------------------------------------------------------------------

namespace {
CmObject* newGroupView() { return new (std::nothrow) UCustomGroupView(); }
constexpr uint32 kGroupLayout = UViewLayouter::kEqualSize | UViewLayouter::kNoAutoSize;
} // namespace

CM_DEFINE_CLASS(UCustomGroupView, URowColumn, newGroupView, 0)

UCustomGroupView::UCustomGroupView(UCustomSettingsGroup* group)
    : URowColumn(URect(), kGroupLayout), group_(group) {
  if (!group_) return;
  group_->addReference();
  group_->groupView = this;
  layoutFlags |= (group_->style & UCustomSettingsGroup::kVertical) ? kVertical : kHorizontal;
}

UCustomGroupView::UCustomGroupView(const UCustomGroupView& other)
    : URowColumn(other), group_(other.group_) {
  if (group_) group_->addReference();
  for (int32 i = 0; i < other.items_.count(); ++i)
    if (items_.add(other.items_.at(i))) other.items_.at(i)->addReference();
}

UCustomGroupView::~UCustomGroupView() {
  for (int32 i = 0; i < items_.count(); ++i) items_.at(i)->dropReference();
  if (!group_) return;
  if (group_->groupView == this) group_->groupView = nullptr;
  group_->dropReference();
}

void UCustomGroupView::addItem(UCustomSettingsItem* item, UView* view) {
  if (item && items_.indexOf(item) < 0 && items_.add(item)) item->addReference();
  if (!view) return;
  remember(view);
  if (!addView(view)) view->dropReference();
}

void UCustomGroupView::insertItem(UCustomSettingsItem* item, UView* view, int32 position) {
  if (item && items_.indexOf(item) < 0 && items_.add(item)) item->addReference();
  if (!view) return;
  if (position < 0 || position > countSubviews()) position = countSubviews();
  remember(view);
  if (!insertViewAt(view, position)) {
    view->dropReference();
    return;
  }
  fitUpwards();
}

void UCustomGroupView::removeItem(UView* view) {
  if (!view || !removeView(view)) return;
  Natural natural;
  natural.view = view;
  (void)naturals_.remove(natural);
  view->dropReference();
  fitUpwards();
}

void UCustomGroupView::remember(UView* view) {
  Natural natural;
  natural.view = view;
  natural.width = view->getFrame().getWidth();
  natural.height = view->getFrame().getHeight();
  (void)naturals_.add(natural);
}

int32 UCustomGroupView::naturalCross(UView* child, bool column) const {
  for (int32 i = 0; i < naturals_.count(); ++i)
    if (naturals_.at(i).view == child)
      return column ? naturals_.at(i).width : naturals_.at(i).height;
  return column ? child->getFrame().getWidth() : child->getFrame().getHeight();
}

void UCustomGroupView::fitToContent() {
  const bool column = (layoutFlags & kVertical) != 0;
  int32 along = 0, across = 0;
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* child = getSubview(i);
    const URect& f = child->getFrame();
    if (f.isEmpty()) continue;
    along += column ? f.getHeight() : f.getWidth();
    across = std::max(across, naturalCross(child, column));
  }
  ++suspended;
  // Every shown child takes the group's cross size.
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* child = getSubview(i);
    URect f = child->getFrame();
    if (f.isEmpty()) continue;
    (column ? f.right : f.bottom) = (column ? f.left : f.top) + across;
    if (f != child->getFrame()) (void)child->setFrame(f, true);
  }
  URect frame = getFrame();
  frame.right = frame.left + (column ? across : along);
  frame.bottom = frame.top + (column ? along : across);
  (void)setFrame(frame, true);
  --suspended;
  layout();
}

void UCustomGroupView::fitDownwards() {
  // The children's new sizes do not arrange this group before it fits itself.
  ++suspended;
  for (int32 i = 0; i < countSubviews(); ++i)
    if (getSubview(i)->isTypeOf("UCustomGroupView"))
      static_cast<UCustomGroupView*>(getSubview(i))->fitDownwards();
  --suspended;
  fitToContent();
}

void UCustomGroupView::fitUpwards() {
  // The groups from this one up; each waits with its arrangement until its turn.
  std::vector<UCustomGroupView*> chain;
  for (UView* view = this; view && view->isTypeOf("UCustomGroupView"); view = view->getParent())
    chain.push_back(static_cast<UCustomGroupView*>(view));
  for (UCustomGroupView* group : chain) ++group->suspended;
  for (UCustomGroupView* group : chain) {
    --group->suspended;
    group->fitToContent();
  }
  UView* top = chain.back();
  UView* custom = top->getParent();
  if (!custom || !custom->isTypeOf("UCustomView")) return;
  URect frame = custom->getFrame();
  frame.right = frame.left + top->getFrame().right;
  frame.bottom = frame.top + top->getFrame().bottom;
  (void)custom->setFrame(frame, true);
}
