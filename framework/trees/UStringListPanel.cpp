/*
 * Wraps a string list in a document window and hands it out by interface id through a factory that
 * a static object registers at start-up. Opening creates window and list together, and the other
 * operations only forward to them. The panel listens to the window as a dependent, so both
 * pointers are cleared together when the window dies, and the panel can then be opened again.
 */
#include "UStringListPanel.h"
#include "FHostClassEntry.h"
#include "UDocWindow.h"
#include "UScheme.h"
#include "UStringList.h"
#include <new>

const FUID IID_IStringListPanel(0xB7FB7C20, 0x9E0311D5, 0xBECC00A0, 0xC9A636BC);

namespace {
FUnknown* hostStringListPanel() {
  auto* panel = new (std::nothrow) UStringListPanel;
  return panel ? static_cast<IStringListPanel*>(panel) : nullptr;
}
void registerStringListPanel() {
  FHostClasses::registerHostClass(IID_IStringListPanel, &hostStringListPanel);
}
FHostClassInit gStringListPanelHostClass(&registerStringListPanel);
} // namespace

UStringListPanel::~UStringListPanel() {
  // The window goes with the panel unless it has gone already.
  if (UDocWindow* w = window_) {
    // Stop listening before closing, so that the window's end does not call update on a panel that
    // is being destroyed.
    w->removeDependent(this);
    window_ = nullptr;
    list_ = nullptr;
    (void)w->close();
  }
}

void UStringListPanel::update(CmObject* changedObject, int32 message) {
  if (changedObject && changedObject == window_ && message == UView::kDestroyed) {
    window_ = nullptr;
    // The list belongs to the window, so its pointer is dead as soon as the window's is.
    list_ = nullptr;
  }
}

bool UStringListPanel::isA(const char* className) const {
  return CmSameClassName(className, "UStringListPanel");
}

bool UStringListPanel::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UStringListPanel") || CmObject::isTypeOf(className);
}

tresult UStringListPanel::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IStringListPanel.equals(iid)) {
    // The reference is counted for the caller, who must release it.
    addReference();
    *obj = static_cast<IStringListPanel*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult UStringListPanel::open(const char* title) {
  // An existing window is kept as it is, and the new title is ignored.
  if (window_) return 1;
  window_ = new (std::nothrow) UDocWindow(URect(0, 0, 500, 500), kWindowStyle, title);
  if (!window_) return kResultFalse;
  const int32 m = window_->getScheme()->getMetric(UScheme::kMargin);
  URect area = window_->getSizeRect();
  area.inset(m);
  list_ = new (std::nothrow) UStringList(area, kListFlags, 0, nullptr);
  if (list_) {
    list_->setAttachment(UView::kAttachAll);
    window_->addView(list_); // the window adopts the list's reference
  }
  window_->centerOnScreen();
  window_->addDependent(this);
  return kResultOk;
}

tresult UStringListPanel::show(bool visible) {
  if (!window_) return kUnexpected;
  if (visible)
    window_->show();
  else
    window_->hide();
  return kResultOk;
}

tresult UStringListPanel::addString(const char* text) {
  if (!list_) return kUnexpected;
  (void)list_->addString(text);
  return kResultOk;
}

tresult UStringListPanel::removeAll() {
  if (!list_) return kUnexpected;
  (void)list_->removeAll();
  return kResultOk;
}

// Having no list counts as zero rows here, since a count has no room for an error result.
int32 UStringListPanel::getCount() { return list_ ? list_->getCount() : 0; }
