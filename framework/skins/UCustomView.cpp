#include "UCustomView.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UContextMenu.h"
#include "UCustomViewSettings.h"
#include "UMenu.h"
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
