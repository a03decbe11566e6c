/*
 * Lays out the views of user-arranged settings in rows and columns and keeps the surrounding
 * window's size and limits in step with them. A custom view connects a settings object to its
 * layout and has it rebuild on first attachment. Size changes travel two ways: fitUpwards goes
 * from a changed group through its parents to the custom view and window, while onResized hands an
 * outside resize down to one child. The static selfSizing_ counter and each group's suspended
 * count keep these paths from setting each other off, so each raise needs its matching drop.
 */
#include "UCustomView.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "IViewServices.h"
#include "UContextMenu.h"
#include "UCustomViewSettings.h"
#include "UIViewNodes.h"
#include "UMenu.h"
#include "UWindow.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
CmObject* newCustomView() { return new (std::nothrow) UCustomView(); }
constexpr int32 kCustomViewContextMenuRequest = 2005;
} // namespace

CM_DEFINE_CLASS(UCustomView, UView, newCustomView, 0)

UCustomView::UCustomView(UCustomViewSettings* settings, IController* controller, const URect& frame)
    : UView(frame, nullptr), windowShare_(frame.getWidth(), frame.getHeight()) {
  takeSettings(settings, controller);
}

// Overwrites settings_ without releasing what it held, so replaceSettings detaches the old
// settings first and drops their reference afterwards. Null settings leave the layout direction,
// the right-click flag and the build flag as they were.
void UCustomView::takeSettings(UCustomViewSettings* settings, IController* controller) {
  settings_ = settings;
  if (!settings_) return;
  layout_.layoutFlags = (settings_->style & UCustomViewSettings::kVertical)
                            ? UViewLayouter::kVertical
                            : UViewLayouter::kHorizontal;
  settings_->attach(this, controller, &layout_);
  setFlag(kOwnRightClicks, !settings_->isExtended());
  state_ |= kNeedsBuild;
}

void UCustomView::replaceSettings(UCustomViewSettings* settings, IController* controller) {
  if (settings == settings_) {
    if (settings) settings->dropReference();
    return;
  }
  UCustomViewSettings* old = settings_;
  // Settings shared with a copy of this view may point to that other view, so only a link to this
  // one is cut.
  if (old && old->getView() == this) old->attach(nullptr, old->getTarget(), nullptr);
  takeSettings(settings, controller);
  if (old) old->dropReference();
  if (!settings_ || !isAttached()) return;
  state_ &= ~kNeedsBuild;
  settings_->restoreState();
  settings_->rebuild();
  updateGroupLimits();
}

void UCustomView::updateGroupLimits() {
  if (countSubviews() > 0 && getSubview(0)->isTypeOf("UCustomGroupView"))
    static_cast<UCustomGroupView*>(getSubview(0))->updateSizeLimits();
}

// The copy shares the settings with a reference of its own but does not attach itself: the
// settings keep pointing to the view they had. A pending build is copied along with state_.
UCustomView::UCustomView(const UCustomView& other)
    : UView(other),
      layout_(other.layout_),
      settings_(other.settings_),
      state_(other.state_),
      windowShare_(other.windowShare_) {
  if (settings_) settings_->addReference();
}

UCustomView::~UCustomView() {
  if (!settings_) return;
  // State is saved while the settings still have their view; the reference goes last because it
  // may be the final one.
  settings_->saveState();
  if (settings_->getView() == this) settings_->attach(nullptr, settings_->getTarget(), nullptr);
  settings_->dropReference();
}

bool UCustomView::onAttached(UView* parent) {
  const bool result = UView::onAttached(parent);
  // The flag is cleared so that a later attachment does not build again; it only refreshes the
  // limits, as the window may be another one by then.
  if ((state_ & kNeedsBuild) && settings_) {
    state_ &= ~kNeedsBuild;
    settings_->restoreState();
    settings_->rebuild();
  }
  updateGroupLimits();
  return result;
}

// Lifts the window's limits before growing it, so the caller has to set them again, as fitUpwards
// does through updateSizeLimits. The window itself is resized only when the walk upwards meets a
// custom view.
void UCustomView::resizeWithWindow(UView* view, int32 dw, int32 dh) {
  if (!view || (dw == 0 && dh == 0)) return;
  UWindow* window = view->getWindow();
  if (window)
    window->setSizeLimits(URect(0, 0, UCustomGroupView::kUnlimited, UCustomGroupView::kUnlimited));
  for (UView* v = view; v && v != window; v = v->getParent()) {
    URect frame = v->getFrame();
    frame.right += dw;
    frame.bottom += dh;
    const bool fixed = (v->getFlags() & kSubviewsFixed) != 0;
    v->setFlag20(true);
    (void)v->setFrame(frame, true);
    v->setFlag20(fixed);
    if (!v->isTypeOf("UCustomView")) continue;
    if (window) {
      const UPoint size = window->getSize();
      (void)window->setSize(UPoint(size.h + dw, size.v + dh));
      // The window's own layout may have moved it; it keeps the frame it grew to.
      (void)v->setFrame(frame, true);
    }
    return;
  }
}

bool UCustomView::setSubviewFrame(UView* subview, const URect& frame, bool invalidate) {
  if (!UView::setSubviewFrame(subview, frame, invalidate)) return false;
  layout_.layout(*this);
  return true;
}

bool UCustomView::onMouseDown(const UPoint& p) {
  IViewServices& services = IViewServices::get();
  const int32 both = IViewServices::kAlt | IViewServices::kCtrl;
  // Alt and Ctrl must both be down to bypass the menu: with Alt alone the masked flags differ from
  // the pair, and the menu still opens.
  if (settings_ && !settings_->isExtended() &&
      services.getLastMouseButtons() == IViewServices::kRightButton &&
      (services.getModifierFlags() & both) != both) {
    // Priority runs from the inside out: first a hit view that claims right clicks and handles
    // this one, then a nested custom view under the pointer, last these settings.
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
  // Plain settings, kNoMenu or a collector of another class leave the request to the base.
  // Otherwise the answer is 2 even when createContextMenu gives null and nothing is added.
  if (message.isMessage(static_cast<uint32>(kCustomViewContextMenuRequest))) {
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
bool isSizable(const UCustomSettingsItem* item) {
  return item && (item->style & UCustomSettingsItem::kSizable) != 0;
}
constexpr uint32 kGroupLayout = UViewLayouter::kEqualSize | UViewLayouter::kNoAutoSize;
} // namespace

CM_DEFINE_CLASS(UCustomGroupView, URowColumn, newGroupView, 0)

int32 UCustomGroupView::selfSizing_ = 0;

// Marks the groups' own fitting while it lasts.
struct GroupSelfSizing {
  // A counter rather than a flag, because fits nest: fitUpwards inside insertItem raises it to 2,
  // and it falls back to 1 until insertItem returns.
  GroupSelfSizing() { ++UCustomGroupView::selfSizing_; }
  ~GroupSelfSizing() { --UCustomGroupView::selfSizing_; }
  GroupSelfSizing(const GroupSelfSizing&) = delete;
  GroupSelfSizing& operator=(const GroupSelfSizing&) = delete;
};

UCustomGroupView::UCustomGroupView(UCustomSettingsGroup* group)
    : URowColumn(URect(), kGroupLayout), group_(group) {
  if (!group_) return;
  group_->addReference();
  // The back pointer is not counted; the destructor clears it unless another view has taken the
  // group over since.
  group_->groupView = this;
  layoutFlags |= (group_->style & UCustomSettingsGroup::kVertical) ? kVertical : kHorizontal;
}

// The copy does not become the group's groupView, and its naturals_ starts empty, so naturalCross
// falls back to the children's current frames.
UCustomGroupView::UCustomGroupView(const UCustomGroupView& other)
    : URowColumn(other), group_(other.group_) {
  if (group_) group_->addReference();
  for (int32 i = 0; i < other.items_.count(); ++i)
    if (items_.add(other.items_.at(i))) other.items_.at(i)->addReference();
}

UCustomGroupView::~UCustomGroupView() {
  if (gMessenger) gMessenger->cancelMessages(this);
  for (int32 i = 0; i < items_.count(); ++i) items_.at(i)->dropReference();
  if (!group_) return;
  if (group_->groupView == this) group_->groupView = nullptr;
  group_->dropReference();
}

// An item already listed is not referenced again, but its view is still added. The group is not
// sized here, so fitDownwards or fitUpwards has to follow.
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
  const GroupSelfSizing sizing;
  remember(view);
  // Room for the view: what the group has free, then what a sizable item can give; the
  // group grows by the rest.
  const bool column = isColumn();
  const int32 extent = column ? view->getFrame().getHeight() : view->getFrame().getWidth();
  int32 used = 0;
  for (int32 i = 0; i < countSubviews(); ++i) {
    const URect& f = getSubview(i)->getFrame();
    if (!f.isEmpty()) used += column ? f.getHeight() : f.getWidth();
  }
  // In a row 300 wide with 250 used, 50 is free. A view 80 wide asks a sizable item for the
  // missing 30. If none can give it, a sizable newcomer is cut to 50, while any other makes the
  // group grow by 30 in fitUpwards.
  const int32 free = (column ? getFrame().getHeight() : getFrame().getWidth()) - used;
  if (free < extent) {
    if (takeFromSizableItem(extent - free) == 0 && free >= 1 && isSizable(item)) {
      URect frame = view->getFrame();
      (column ? frame.bottom : frame.right) = (column ? frame.top : frame.left) + free;
      (void)view->setFrame(frame, false);
    }
  } else if (free > extent && isSizable(item)) {
    URect frame = view->getFrame();
    (column ? frame.bottom : frame.right) = (column ? frame.top : frame.left) + free;
    (void)view->setFrame(frame, false);
  }
  if (!insertViewAt(view, position)) {
    view->dropReference();
    return;
  }
  fitUpwards();
}

void UCustomGroupView::removeItem(UCustomSettingsItem* item, UView* view) {
  if (item && items_.remove(item)) item->dropReference();
  if (!view) return;
  const GroupSelfSizing sizing;
  const int32 extent = isColumn() ? view->getFrame().getHeight() : view->getFrame().getWidth();
  if (!removeView(view)) return;
  Natural natural;
  // Natural compares by view alone, so a record with just the view filled in finds the entry. The
  // entry goes before the view is released, since its pointer is not counted.
  natural.view = view;
  (void)naturals_.remove(natural);
  view->dropReference();
  // A sizable item takes the room; else the group shrinks.
  (void)adjustSizableItem(extent);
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

// For a column with children of 100x20 and 150x30, the sum along is 50 and the largest cross size
// 150, so the group becomes 150x50 and both children 150 wide.
void UCustomGroupView::fitToContent() {
  const bool column = (layoutFlags & kVertical) != 0;
  int32 along = 0, across = 0;
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* child = getSubview(i);
    const URect& f = child->getFrame();
    if (f.isEmpty()) continue;
    along += column ? f.getHeight() : f.getWidth();
    // The remembered size counts here, not the current one: once stretched, each shown child is as
    // wide as the widest, and the group could not get narrower after that one left.
    across = std::max(across, naturalCross(child, column));
  }
  ++suspended;
  giveCrossSize(across);
  URect frame = getFrame();
  frame.right = frame.left + (column ? across : along);
  frame.bottom = frame.top + (column ? along : across);
  (void)setFrame(frame, true);
  --suspended;
  layout();
}

void UCustomGroupView::giveCrossSize(int32 across) {
  const bool column = isColumn();
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* child = getSubview(i);
    URect frame = child->getFrame();
    if (frame.isEmpty()) continue;
    (column ? frame.right : frame.bottom) = (column ? frame.left : frame.top) + across;
    if (frame != child->getFrame()) (void)child->setFrame(frame, true);
  }
}

void UCustomGroupView::fitDownwards() {
  const GroupSelfSizing sizing;
  // The children's new sizes do not arrange this group before it fits itself.
  ++suspended;
  // The child groups are fitted first because fitToContent sums their frames, which must be final
  // by then.
  for (int32 i = 0; i < countSubviews(); ++i)
    if (getSubview(i)->isTypeOf("UCustomGroupView"))
      static_cast<UCustomGroupView*>(getSubview(i))->fitDownwards();
  --suspended;
  fitToContent();
}

void UCustomGroupView::fitUpwards() {
  const GroupSelfSizing sizing;
  // The groups from this one up; each waits with its arrangement until its turn.
  std::vector<UCustomGroupView*> chain;
  for (UView* view = this; view && view->isTypeOf("UCustomGroupView"); view = view->getParent())
    chain.push_back(static_cast<UCustomGroupView*>(view));
  // Holding the whole chain first keeps a parent from arranging itself while a group below it is
  // still changing size.
  for (UCustomGroupView* group : chain) ++group->suspended;
  for (UCustomGroupView* group : chain) {
    --group->suspended;
    group->fitToContent();
  }
  UView* top = chain.back();
  UView* custom = top->getParent();
  if (!custom || !custom->isTypeOf("UCustomView")) return;
  // The custom view takes the top-most group's size, and its window changes with it by as
  // much: the change counts from the size the window allows for (the custom view's own
  // layout may have fitted it already).
  auto* view = static_cast<UCustomView*>(custom);
  // With a share of 300x200 and a top group reaching 340x200, the frame is first put back to
  // 300x200, then grown by 40 together with the window. Growing from a frame already fitted to 340
  // would give 380.
  const UPoint had = view->getWindowShare();
  const UPoint want(top->getFrame().right, top->getFrame().bottom);
  URect frame = custom->getFrame();
  frame.right = frame.left + had.h;
  frame.bottom = frame.top + had.v;
  const bool fixed = (custom->getFlags() & kSubviewsFixed) != 0;
  custom->setFlag20(true);
  (void)custom->setFrame(frame, false);
  custom->setFlag20(fixed);
  UCustomView::resizeWithWindow(custom, want.h - had.h, want.v - had.v);
  view->setWindowShare(want);
  static_cast<UCustomGroupView*>(top)->updateSizeLimits();
}

// Size limits and sizable items ---------------------------------------------------------

namespace {
// Sums arrive in 64 bits, so kUnlimited plus 40 is 2147483687 and is cut back to kUnlimited
// instead of overflowing.
int32 saturated(int64 sum) {
  return sum >= UCustomGroupView::kUnlimited ? UCustomGroupView::kUnlimited
                                             : static_cast<int32>(sum);
}

// The size of the item's template: its rectangle, or the rectangle around its views.
bool templateSize(const UCustomSettingsItem* item, int32& width, int32& height) {
  FTemplateNode* node = item ? item->findTemplate() : nullptr;
  if (!node) return false;
  URect r = node->getRect();
  if (r.isEmpty()) {
    r = URect();
    for (int32 i = 0; i < node->countChildren(); ++i) {
      FTagNode* child = node->childAt(i);
      if (!child->isKindOf(FViewNode::kType)) continue;
      const URect c = static_cast<FViewNode*>(child)->getRect();
      // The first view's rectangle is copied, not joined, which keeps the initial empty one out of
      // the result. Views at (10, 10, 50, 30) and (60, 10, 100, 40) give a size of 90 by 30.
      if (r.isEmpty())
        r = c;
      else
        (void)r.join(c);
    }
  }
  width = r.getWidth();
  height = r.getHeight();
  return true;
}
} // namespace

void UCustomGroupView::addSizeLimits(URect& limits, const URect& add) {
  limits.left = saturated(static_cast<int64>(limits.left) + add.left);
  limits.top = saturated(static_cast<int64>(limits.top) + add.top);
  limits.right = saturated(static_cast<int64>(limits.right) + add.right);
  limits.bottom = saturated(static_cast<int64>(limits.bottom) + add.bottom);
}

// A child is matched through the itemView of a UExtCustomSettingsItem; without a match the result
// is null, and the callers treat the child as not sizable.
UCustomSettingsItem* UCustomGroupView::itemOf(const UView* child) const {
  for (int32 i = 0; child && i < items_.count(); ++i) {
    UCustomSettingsItem* item = items_.at(i);
    if (item->isTypeOf("UExtCustomSettingsItem") &&
        static_cast<UExtCustomSettingsItem*>(item)->itemView == child)
      return item;
  }
  return nullptr;
}

void UCustomGroupView::getChildSizeLimits(UView* child, URect& limits) const {
  if (!child) {
    limits = URect();
    return;
  }
  if (child->isTypeOf("UCustomGroupView")) {
    static_cast<const UCustomGroupView*>(child)->getSizeLimits(limits);
    return;
  }
  const int32 width = child->getFrame().getWidth();
  const int32 height = child->getFrame().getHeight();
  // Equal minimum and maximum make the view fixed; a sizable item with a template loosens them. A
  // 120x40 view with an 80x40 template, attached at the right but not the bottom, gets (80, 40,
  // kUnlimited, 40).
  limits = URect(width, height, width, height);
  UCustomSettingsItem* item = itemOf(child);
  int32 w = 0, h = 0;
  if (!isSizable(item) || !templateSize(item, w, h)) return;
  limits.left = std::min(width, w);
  limits.top = std::min(height, h);
  if (child->getAttachment() & kAttachRight) limits.right = kUnlimited;
  if (child->getAttachment() & kAttachBottom) limits.bottom = kUnlimited;
}

void UCustomGroupView::getSizeLimits(URect& limits) const {
  const bool column = isColumn();
  // Along: minimum and maximum extent; across: the largest minimum, the smallest maximum.
  int64 alongMin = 0, alongMax = 0;
  int32 acrossMin = 0, acrossMax = kUnlimited;
  bool any = false;
  for (int32 i = 0; i < countSubviews(); ++i) {
    URect child;
    getChildSizeLimits(getSubview(i), child);
    // An all-zero child is left out, because its zero maximum would pull acrossMax down to 0 for
    // the whole group.
    if (child.left == 0 && child.top == 0 && child.right == 0 && child.bottom == 0) continue;
    any = true;
    alongMin += column ? child.top : child.left;
    alongMax += column ? child.bottom : child.right;
    acrossMin = std::max(acrossMin, column ? child.left : child.top);
    acrossMax = std::min(acrossMax, column ? child.right : child.bottom);
  }
  if (!any) {
    limits = URect();
    return;
  }
  // Children can contradict each other: in a row with (80, 40, kUnlimited, 40) and (50, 30, 50,
  // 30) the cross minimum is 40 and the maximum 30. The minimum wins, giving (130, 40, kUnlimited,
  // 40).
  acrossMax = std::max(acrossMax, acrossMin);
  const int32 minAlong = saturated(alongMin);
  const int32 maxAlong = saturated(alongMax);
  limits = column ? URect(acrossMin, minAlong, acrossMax, maxAlong)
                  : URect(minAlong, acrossMin, maxAlong, acrossMax);
}

void UCustomGroupView::updateSizeLimits() {
  UView* parent = getParent();
  if (parent && parent->isTypeOf("UCustomGroupView")) {
    static_cast<UCustomGroupView*>(parent)->updateSizeLimits();
    return;
  }
  UWindow* window = getWindow();
  if (!window) return;
  URect limits;
  getSizeLimits(limits);
  // The room around the group: its place in the window and what lies beyond it.
  const int32 aroundH = window->getWidth() - getFrame().getWidth();
  const int32 aroundV = window->getHeight() - getFrame().getHeight();
  // The surroundings count as fixed, so they are added to minimum and maximum alike: a window 500
  // wide around a group of 460 adds 40, and a group minimum of 130 becomes 170.
  addSizeLimits(limits, URect(aroundH, aroundV, aroundH, aroundV));
  // Testing after the addition works because a saturated sum stays exactly kUnlimited.
  const bool unlimited = limits.right == kUnlimited && limits.bottom == kUnlimited;
  const bool leavesMaximized = window->isMaximized() && !unlimited;
  // The place and size the maximised window had: it keeps them where its limits let it.
  const UPoint maximized(window->getWidth(), window->getHeight());
  UPoint maximizedCorner(0, 0);
  window->localToScreen(maximizedCorner);
  if (leavesMaximized) {
    // A maximised window cannot keep limited sizes: it is restored first, while the
    // custom view keeps its frame.
    window->setSizeLimits(URect(0, 0, kUnlimited, kUnlimited));
    UView* custom = findAncestorOfClass("UCustomView");
    if (!custom) custom = findAncestorOfClass("UExtCustomView");
    const URect kept = custom ? custom->getFrame() : URect();
    const bool customFixed = custom && (custom->getFlags() & kSubviewsFixed) != 0;
    if (custom) custom->setFlag20(true);
    (void)window->setMaximized(false);
    if (custom) {
      (void)custom->setFrame(kept, true);
      custom->setFlag20(customFixed);
    }
  }
  // Only a window whose size is not limited may be maximised.
  window->setMaximizable(unlimited);
  const bool fixed = (window->getFlags() & kSubviewsFixed) != 0;
  window->setFlag20(true);
  window->setSizeLimits(limits);
  window->setFlag20(fixed);
  // The window that was maximised takes the largest size its limits allow (in a direction
  // without limit, the size it had).
  if (leavesMaximized) {
    (void)window->setSize(UPoint(limits.right == kUnlimited ? maximized.h : limits.right,
                                 limits.bottom == kUnlimited ? maximized.v : limits.bottom));
    UPoint corner(0, 0);
    window->localToScreen(corner);
    // Only the shift between the two corners is applied, since the position need not coincide with
    // the corner. With the old corner at (0, 0), the new one at (120, 80) and the position (116,
    // 50), the window moves to (-4, -30).
    const UPoint at = window->getPosition();
    (void)window->moveTo(
        UPoint(at.h + maximizedCorner.h - corner.h, at.v + maximizedCorner.v - corner.v));
  }
}

int32 UCustomGroupView::handleMessage(FMessage& message) {
  if (message.isMessage("updateSizeLimits")) {
    updateSizeLimits();
    return 1;
  }
  return URowColumn::handleMessage(message);
}

void UCustomGroupView::onResized(const URect& oldBounds) {
  const bool column = isColumn();
  const int32 along =
      column ? getHeight() - oldBounds.getHeight() : getWidth() - oldBounds.getWidth();
  const int32 across = column ? getWidth() : getHeight();
  const bool changedAcross = across != (column ? oldBounds.getWidth() : oldBounds.getHeight());
  // Sizes the groups set themselves, held groups and resizes that change neither extent go
  // straight to the base; sharing them out here would alter the children a second time.
  if (selfSizing_ > 0 || suspended || (getFlags() & kSubviewsFixed) ||
      (along == 0 && !changedAcross)) {
    URowColumn::onResized(oldBounds);
    return;
  }
  // The children's frames are set here, not moved by their attachments, and the group is
  // arranged once they all have their sizes.
  ++suspended;
  if (along != 0 && adjustSizableItem(along) == 0) {
    for (int32 i = 0; i < countSubviews(); ++i) {
      UView* child = getSubview(i);
      if (!child->isTypeOf("UCustomGroupView") || child->getFrame().isEmpty()) continue;
      URect limits;
      static_cast<UCustomGroupView*>(child)->getSizeLimits(limits);
      URect frame = child->getFrame();
      int32& end = column ? frame.bottom : frame.right;
      end += along;
      // With a maximum of 200, a child group 180 long cannot take a change of 30, as 210 is too
      // long, and the next group is tried. When none fits, the children change only across.
      const int32 extent = column ? frame.getHeight() : frame.getWidth();
      if (extent < (column ? limits.top : limits.left) ||
          extent > (column ? limits.bottom : limits.right))
        continue;
      (void)child->setFrame(frame, true);
      break;
    }
  }
  giveCrossSize(across);
  --suspended;
  const bool fixed = (getFlags() & kSubviewsFixed) != 0;
  setFlag20(true);
  URowColumn::onResized(oldBounds);
  setFlag20(fixed);
  layout();
}

int32 UCustomGroupView::adjustSizableItem(int32 delta) {
  if (delta == 0) return 0;
  const bool column = isColumn();
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* child = getSubview(i);
    UCustomSettingsItem* item = itemOf(child);
    if (!isSizable(item)) continue;
    URect frame = child->getFrame();
    (column ? frame.bottom : frame.right) += delta;
    // Growth is not checked. When shrinking an item 120 wide with a template of 80, a delta of -30
    // leaves 90 and is taken, while -50 would leave 70, so the next item is tried. Without a
    // template only an empty result is refused.
    if (delta < 0) {
      int32 w = 0, h = 0;
      if (!templateSize(item, w, h)) w = h = 0;
      if (frame.getWidth() < w || frame.getHeight() < h || frame.isEmpty()) continue;
    }
    (void)child->setFrame(frame, true);
    return delta;
  }
  return 0;
}

int32 UCustomGroupView::takeFromSizableItem(int32 amount) {
  // Expects a positive amount, which one item gives in full or not at all; the delta comes back
  // negative, hence std::abs.
  return std::abs(adjustSizableItem(-amount));
}
