/*
 * Bridges two view systems in both directions: a component's IPlugView shown in the framework's
 * view tree, and a framework view handed out as an IPlugView. In the first direction attaching
 * creates the native child, calls attached, registers for idle messages and sends the first size;
 * detaching stops the idle messages and calls removed before the child goes. When the window is
 * not on the screen yet, the attach waits in a posted message. In the second direction attached
 * builds a child window around the view and removed takes it apart, with child_ telling which
 * state holds.
 */
#include "UPlugView.h"
#include "FClass.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FTerminator.h"
#include "IViewServices.h"
#include "UChildWindow.h"
#include "UKeyCode.h"
#include "UWindow.h"
#include <new>

const FUID IID_IPlugView(0xAA3E50FF, 0xB78840EE, 0xADCD48E8, 0x094CEDB7);
const FUID IID_IPlugView2(0x69BB5DEC, 0xACA84AE3, 0xAC557263, 0x9397C636);

namespace {
CmObject* newPlugView() { return new (std::nothrow) UPlugView; }
CmObject* newHostPlugView() { return nullptr; }

PlugViewRect recordOf(const URect& r) { return PlugViewRect{r.left, r.top, r.right, r.bottom}; }

bool registerClass() { return UPlugView::registerWindowClass(); }
bool unregisterClass() { return UPlugView::unregisterWindowClass(); }
FInitializer gPlugViewInitializer(registerClass, "UPlugView", nullptr);
FTerminator gPlugViewTerminator(unregisterClass, "UPlugView");
} // namespace

CM_DEFINE_CLASS(UPlugView, UView, newPlugView, 0)
CM_DEFINE_CLASS(UHostPlugView, CmObject, newHostPlugView, 0)

// --- UPlugView ---

UPlugView::UPlugView(const URect& frame, const char* name, IPlugView* plugView)
    : UView(frame, name), plugView_(plugView) {
  setWantsFocus(true);
}

UPlugView::UPlugView(const UPlugView& other)
    : UView(other), plugView_(other.plugView_), child_(other.child_) {
  // The copy shares the plug-in view, so it takes a reference of its own to balance the release in
  // the destructor.
  if (plugView_) plugView_->addRef();
}

UPlugView::~UPlugView() {
  // A waiting attach message still names this view as its receiver, so it must be cancelled before
  // the view is gone.
  if (attachPending_ && gMessenger) gMessenger->cancelMessages(this);
  // Detaching comes before the release below, because onDetached still calls removed on the
  // plug-in view.
  if (attachedToPlug_ || child_) onDetached(nullptr);
  if (plugView_) plugView_->release();
}

CmObject* UPlugView::clone() const { return new (std::nothrow) UPlugView(*this); }

URect UPlugView::getPlugRect() const {
  UPoint offset;
  getOffsetInWindow(offset);
  // The result holds edges, not a size: without a child, a 200 by 100 view at offset (10, 20)
  // gives 10, 20, 210, 120; with one it gives 0, 0, 200, 100.
  return child_ ? URect(0, 0, getWidth(), getHeight())
                : URect(offset.h, offset.v, offset.h + getWidth(), offset.v + getHeight());
}

bool UPlugView::onAttached(UView* parent) {
  if (!attachedToPlug_ && plugView_ && getWindow() && getWindow()->getNativeHandle()) {
    if (windowOnScreen())
      attachPlugView();
    else if (gMessenger && !attachPending_) {
      // The window is being shown: the plug-in view comes once it is on the screen.
      if (auto* later = new (std::nothrow) FMessage(kAttachLater)) {
        // Keeps a second onAttached from posting another message before this one is delivered.
        attachPending_ = true;
        gMessenger->post(this, later);
      }
    }
  }
  return UView::onAttached(parent);
}

void UPlugView::attachPlugView() {
  void* handle = createChild();
  // Without a parent handle no state has changed, so a later onAttached can try again.
  if (!handle) return;
  plugView_->attached(handle);
  attachedToPlug_ = true;
  IViewServices::get().addIdleHandler(this);
  PlugViewRect r = recordOf(getPlugRect());
  plugView_->onSize(&r);
}

bool UPlugView::onDetached(UView* parent) {
  // The flag is false when the attach was still waiting or had failed; the component then gets no
  // removed call without a matching attached.
  if (attachedToPlug_) {
    IViewServices::get().removeIdleHandler(this);
    if (plugView_) plugView_->removed();
    attachedToPlug_ = false;
  }
  destroyChild();
  return UView::onDetached(parent);
}

void UPlugView::onResized(const URect& oldBounds) {
  UView::onResized(oldBounds);
  // The native child is moved first, so the component hears of its new size when its parent
  // already has it.
  if (attachedToPlug_) placeChild();
  if (plugView_) {
    PlugViewRect r = recordOf(getPlugRect());
    plugView_->onSize(&r);
  }
}

int32 UPlugView::handleMessage(FMessage& message) {
  if (message.isMessage(kAttachLater)) {
    attachPending_ = false;
    // All conditions are tested again, since the view may have been detached or attached between
    // posting and delivery.
    if (!attachedToPlug_ && plugView_ && isAttached() && getWindow() &&
        getWindow()->getNativeHandle())
      attachPlugView();
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(IViewServices::kIdleMessage))) {
    if (plugView_) plugView_->onIdle();
    return 1;
  }
  if (message.isMessage("Wheel")) {
    if (plugView_) plugView_->onWheel(static_cast<float>(message.getInt("Distance")));
    return 1;
  }
  return UView::handleMessage(message);
}

bool UPlugView::onKeyDown(int32 event) {
  if (!plugView_) return false;
  // The first argument keeps all three bytes, not just the character: event 0x021041 is passed as
  // 0x021041, 0x10 and 0x02. UHostPlugView::onKey masks the first one back to 0x41.
  const int32 packed = event & 0xFFFFFF;
  return plugView_->onKey(packed, (event >> 8) & 0xFF, (event >> 16) & 0xFF) == kResultOk;
}

void UPlugView::tellFocus(bool gained) {
  void* answer = nullptr;
  // Focus calls exist only in IPlugView2, so a component without that interface is skipped. The
  // query adds a reference, which is released after the call.
  if (!plugView_ || plugView_->queryInterface(IID_IPlugView2.data(), &answer) != kResultOk ||
      !answer)
    return;
  auto* second = static_cast<IPlugView2*>(answer);
  second->onFocus(gained);
  second->release();
}

void UPlugView::onFocusGained() { tellFocus(true); }
void UPlugView::onFocusLost() { tellFocus(false); }

// --- UHostPlugView ---

UHostPlugView::UHostPlugView(UView* view) : view_(view) {
  if (view_) view_->addReference();
}

UHostPlugView::UHostPlugView(const UHostPlugView& other)
    : CmObject(other), IPlugView2(), view_(other.view_), frame_(other.frame_) {
  if (view_) view_->addReference();
  if (frame_) frame_->addRef();
}

UHostPlugView::~UHostPlugView() {
  if (child_) removed();
  if (view_) view_->dropReference();
  if (frame_) frame_->release();
}

CmObject* UHostPlugView::clone() const { return new (std::nothrow) UHostPlugView(*this); }

tresult UHostPlugView::queryInterface(const TUID iid, void** obj) {
  if (obj && (IID_IPlugView.equals(iid) || IID_IPlugView2.equals(iid))) {
    addReference();
    *obj = static_cast<IPlugView2*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult UHostPlugView::attached(void* parent) {
  // One parent at a time: a second attached fails until removed has run.
  if (child_ || !view_ || !parent) return kInternalError;
  view_->setAttachment(UView::kAttachAll);
  const URect frame(0, 0, view_->getFrame().getWidth(), view_->getFrame().getHeight());
  child_ = new (std::nothrow) UChildWindow(parent, frame, 0, nullptr);
  if (!child_) return kInternalError;
  if (!child_->getNativeHandle()) {
    // Resetting child_ lets a later attached try again and keeps the other calls from using a
    // window without a handle.
    child_->dropReference();
    child_ = nullptr;
    return kInternalError;
  }
  // The window adopts a reference of its own (it keeps this object's).
  view_->addReference();
  // The view moves to the child's origin with its size kept: 10, 20, 210, 120 becomes 0, 0, 200,
  // 100.
  URect place = view_->getFrame();
  place.offset(-place.left, -place.top);
  if (!view_->setFrame(place, false) || !child_->addView(view_)) view_->dropReference();
  child_->show();
  return kResultOk;
}

tresult UHostPlugView::removed() {
  if (!child_) return kInternalError;
  UChildWindow* child = child_;
  // Cleared before the teardown, so a call that comes in meanwhile finds no child and a second
  // removed just fails.
  child_ = nullptr;
  // Removing hands back the reference the window adopted.
  if (child->removeView(view_)) view_->dropReference();
  // Closing drops the creator's reference.
  child->close();
  return kResultOk;
}

tresult UHostPlugView::onKey(int32 character, int32 virtualKey, int32 modifiers) {
  if (!child_) return kResultFalse;
  const int32 key = (character & 0xFF) | ((virtualKey & 0xFF) << 8) | ((modifiers & 0xFF) << 16);
  // Walks up from the focus view but stops short of the window, which gets the key once, last.
  for (UView* v = child_->getFocusView(); v && v != child_; v = v->getParent())
    if (v->onKeyDown(key)) return kResultOk;
  return child_->onKeyDown(key) ? kResultOk : kResultFalse;
}

tresult UHostPlugView::onSize(PlugViewRect* rect) {
  if (!child_) return kInternalError;
  if (!rect) return kInvalidArgument;
  placeChild(URect(rect->left, rect->top, rect->right, rect->bottom));
  return kResultOk;
}

tresult UHostPlugView::onFocus(bool gained) {
  if (!child_) return kInternalError;
  if (UView* focus = child_->getFocusView()) {
    if (gained)
      focus->onFocusGained();
    else
      focus->onFocusLost();
  }
  return kResultOk;
}

tresult UHostPlugView::getSize(PlugViewRect* rect) {
  if (!child_) return kInternalError;
  if (!rect) return kInvalidArgument;
  const URect& f = view_->getFrame();
  *rect = PlugViewRect{0, 0, f.getWidth(), f.getHeight()};
  return kResultOk;
}

tresult UHostPlugView::setFrame(FUnknown* frame) {
  // The new frame is referenced before the old one is released, so passing the same frame again
  // cannot free it in between.
  if (frame) frame->addRef();
  if (frame_) frame_->release();
  frame_ = frame;
  return kResultOk;
}
