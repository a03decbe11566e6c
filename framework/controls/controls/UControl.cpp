/*
 * Ties a view to one value object and keeps the two in step. Constructors and bindValue hand a
 * counted reference to attach, which stores it and registers the control as a dependent. Input
 * such as the wheel or a reset click changes the value, and the value's message then reaches
 * update, which adjusts the enabled state and focus and redraws. Tooltips and click notices go out
 * to the window's controller object and the value's command object. A separate list holds the
 * control classes registered by name.
 */
#include "UControl.h"
#include "UControlTracking.h"
#include "CmILinkedList.h"
#include "CmString.h"
#include "FClass.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "GEditModifierPool.h"
#include "IController.h"
#include "IViewServices.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newControl() { return new (std::nothrow) UControl; }
CmObject* newControlClass() { return new (std::nothrow) UControlClass; }

// These two strings form the key under which resetToDefaultOnClick finds its modifiers, so
// registration and lookup must use the same pair.
constexpr const char* kControlsCategory = "Controls";
constexpr const char* kResetEntry = "Reset to Default Value";

bool addControlModifiers() { return UControl::addEditModifiers(); }
FInitializer gControlInitializer(addControlModifiers, "UControl", nullptr);
} // namespace

bool UControl::addEditModifiers() {
  GEditModifierPool& pool = GEditModifierPool::get();
  // An existing category is reused, so a second run does not add another one of the same name.
  GEditModifiers* controls = pool.findCategory(kControlsCategory);
  if (!controls) {
    controls = new (std::nothrow) GEditModifiers(kControlsCategory);
    if (!controls) return false;
    pool.addCategory(controls);
  }
  controls->addEntry(kResetEntry, IViewServices::kCtrl);
  return true;
}

const FUID IID_IControlClickHandler(0x4D675C54, 0x8A934D4C, 0xA071DF05, 0x84A61872);

CM_DEFINE_CLASS(UControl, UView, newControl, 0)
CM_DEFINE_CLASS(UDialogControl, UControl, nullptr, 0)
CM_DEFINE_CLASS(UControlClass, CmILink, newControlClass, 0)

namespace {
CmILinkedList& controlClasses() {
  // Built on the first call, so initializers may register classes whatever order the program's
  // statics are set up in.
  static CmILinkedList list;
  return list;
}
} // namespace

bool UControlClass::registerClass(const char* name, NodeFactory factory) {
  auto* entry = new (std::nothrow) UControlClass(name, factory);
  if (!entry) return false;
  CmILinkedList& list = controlClasses();
  list.setOwnership(CmContainer::kOwning);
  if (list.append(entry)) return true;
  // After a successful append the owning list keeps the entry; only a refused one is released
  // here.
  entry->dropReference();
  return false;
}

const UControlClass* UControlClass::find(const char* name) {
  if (!name) return nullptr;
  const CmILinkedList& list = controlClasses();
  for (int32 i = 0; i < list.count(); ++i) {
    auto* entry = static_cast<const UControlClass*>(list.at(i));
    if (entry->getName().compare(name) == 0) return entry;
  }
  return nullptr;
}

bool UControlClass::isRegistered(const char* name) { return find(name) != nullptr; }

UControl::UControl() { attach(nullptr, false); }

UControl::UControl(const URect& frame, const char* title, int32 initial, int32 minimum,
                   int32 maximum)
    : UView(frame, title) {
  UIntValue* v = new (std::nothrow) UIntValue(minimum, maximum);
  // The pointer is null when memory ran out; orStandIn below still yields a usable value.
  if (v) v->setValue(initial);
  attach(UValue::orStandIn(v), true);
  setFlag(kDisabled, !value_->isEnabled());
}

UControl::UControl(const URect& frame, const char* title, UValue* value) : UView(frame, title) {
  // attach adds no reference itself, so a shared value needs one taken here for the destructor to
  // drop.
  if (value) value->addReference();
  attach(value, true);
  setFlag(kDisabled, !value_->isEnabled());
}

UControl::UControl(const URect& frame, const char* title, int32 initial, int32 minimum,
                   int32 maximum, int32 defaultValue)
    : UView(frame, title) {
  UIntDefValue* v = new (std::nothrow) UIntDefValue(minimum, maximum, defaultValue);
  if (v) v->setValue(initial);
  attach(UValue::orStandIn(v), true);
  setFlag(kDisabled, !value_->isEnabled());
}

UControl::UControl(const UControl& other) : UView(other) {
  // The copy shares the value instead of duplicating it, so both controls show the same state.
  other.value_->addReference();
  attach(other.value_, true);
}

UControl::~UControl() {
  // The dependency goes first, because dropping the reference may destroy the value.
  value_->removeDependent(this);
  value_->dropReference();
}

// Takes over the caller's reference and does not release the previous value; callers replacing one
// must do that first.
void UControl::attach(UValue* value, bool depend) {
  value_ = value ? value : UValue::orStandIn(new (std::nothrow) UIntValue(0, 100));
  if (depend) value_->addDependent(this);
}

void UControl::bindValue(UValue* value) {
  // The same value again: its reference and dependency stay as they are.
  if (value && value == value_) {
    value_->addDependent(this);
    if (hasWindow()) value_->changed(UValue::kChanged);
    return;
  }
  value_->removeDependent(this);
  value_->dropReference();
  if (value) value->addReference();
  attach(value, true);
  // The message comes back through update, which picks up the new value's enabled state and
  // redraws.
  if (hasWindow()) value_->changed(UValue::kChanged);
}

void UControl::update(CmObject* changedObject, int32 message) {
  if (changedObject != value_) return;
  if (message == UValue::kChanged) {
    setEnabled(value_->isEnabled());
    if (!value_->isEnabled()) {
      UWindow* w = getWindow();
      // A disabled control must not keep the keyboard focus.
      if (w && w->getFocusView() == this) w->setFocusView(nullptr);
    }
    redrawRect(getSizeRect());
  } else if (message == UValue::kDestroyed) {
    value_->removeDependent(this);
    // With a count of 1 the reference is left alone, since dropping it would reach zero in the
    // middle of the value's own message.
    if (value_->getRefCount() > 1) value_->dropReference();
    attach(nullptr, true);
  }
}

int32 UControl::handleMessage(FMessage& message) {
  if (!message.isMessage("Wheel")) return 0;
  if (!value_->isEnabled() || value_->getStyle() == UValue::kToggle) return 0;
  int64 distance = message.getInt("Distance");
  if (value_->getStyle() == UValue::kReversed) distance = -distance;
  // Computed in 64 bits, because a range from -2147483648 to 2147483647 spans 4294967295, which
  // overflows int32.
  const int64 range = static_cast<int64>(value_->getMax()) - value_->getMin();
  if (!value_->isStepped() && range >= kWideRange) {
    const bool fine = (IViewServices::get().getModifierFlags() & IViewServices::kShift) != 0;
    // A normalized value of 0.5 and a distance of 3 give 0.53, or 0.506 with Shift.
    float x = value_->getNormalized() +
              static_cast<float>(distance) * (fine ? kFineWheelStep : kWheelStep);
    if (!(x >= 0.0f)) x = 0.0f; // NaN too
    if (x > 1.0f) x = 1.0f;
    value_->setNormalized(x);
    value_->notifyCommand();
    return 1;
  }
  // Narrow or stepped ranges move one step per message, however large the distance.
  if (distance < 0)
    value_->decrement();
  else
    value_->increment();
  return 1;
}

void UControl::getTooltip(FString& out, const UPoint& where) const {
  UWindow* w = getWindow();
  IController* controller = w ? w->getController() : nullptr;
  CmObject* object = controller ? controller->getObject() : nullptr;
  if (object) {
    // Without memory for the question the controller is not asked.
    CmString* result = new (std::nothrow) CmString;
    auto* point = new (std::nothrow) UPoint(where);
    if (result && point) {
      FMessage m(kToolTipMessage);
      result->addReference(); // kept past the message
      m.setObject("control", const_cast<UControl*>(this), false);
      m.setObject("result", result, true);
      m.setObject("where", point, true);
      const bool answered = object->handleMessage(m) == 1;
      // A return of 1 counts as an answer even when the text is empty; the view's own tooltip is
      // then not used.
      if (answered) out = *result;
      result->dropReference();
      if (answered) return;
    } else {
      // No message took these objects over, so whichever one was created is released here.
      if (result) result->dropReference();
      if (point) point->dropReference();
    }
  }
  UView::getTooltip(out, where);
}

void UControl::setControlEnabled(bool enabled) {
  value_->getInterface()->setEnabled(enabled);
  setEnabled(enabled);
}

bool UControl::resetToDefaultOnClick() {
  const int32 wanted = GEditModifierPool::get().getModifiers(kControlsCategory, kResetEntry);
  if (wanted < 0) return false;
  IViewServices& c = IViewServices::get();
  if (c.getLastMouseButtons() != IViewServices::kLeftButton) return false;
  // The match is exact: with Ctrl configured, Ctrl and Shift together do not reset the value.
  if (c.getModifierFlags() != wanted) return false;
  return value_->resetToDefault();
}

void UControl::notifyCommandClick() {
  CmObject* command = value_->getCommand();
  if (!command) return;
  TUID iid;
  IID_IControlClickHandler.toTUID(iid);
  void* handler = nullptr;
  if (command->queryInterface(iid, &handler) != kResultOk || !handler) return;
  IControlClickHandler* h = static_cast<IControlClickHandler*>(handler);
  h->controlClicked(value_->getInterface(), IViewServices::get().getModifierFlags());
  // Balances the reference that a successful queryInterface handed out.
  h->release();
}

bool UControl::mouseStillDown() { return UControlTracking::mouseButtons() != 0; }

UPoint UControl::trackedMouseLocation() const {
  UPoint p = UControlTracking::mousePosition();
  return screenToView(p);
}
