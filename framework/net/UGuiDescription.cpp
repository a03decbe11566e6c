/*
 * Serves a component with dialogs, windows, views and bitmaps made from the templates of one
 * wizard that belongs to the object. Loading fills that wizard; the opening calls then go through
 * build(), which makes a controller over the component and a root view, and pass the root on to a
 * window or to the caller. Opened windows stand in windows_ without a reference, so the list
 * depends on the dependent link: update() takes out a window that reports its destruction, and the
 * destructor closes those that are left.
 */
#include "UGuiDescription.h"
#include "FHostClassEntry.h"
#include "FNPath.h"
#include "FTagNode.h"
#include "IWindow.h"
#include "UBitmap.h"
#include "UDocWindow.h"
#include "UIDescription.h"
#include "UIWizard.h"
#include "UPanel.h"
#include "UPlugView.h"
#include "UPluginController.h"
#include "UResource.h"
#include "UView.h"
#include "UWindow.h"
#include <new>

const FUID IID_IGuiDescription(0x31554188, 0x3023454A, 0xA3CCDDFA, 0xEB024D1B);
const FUID IID_IGuiDescription2(0xE31B24EB, 0x95854378, 0xA66D1827, 0x83280BB5);

namespace {
// A constructor cannot report failure, so a description that got no wizard is released here and
// the caller sees null. The cast makes the FUnknown pointer come from the interface side of the
// object, not from CmObject.
FUnknown* newGuiDescription() {
  auto* description = new (std::nothrow) UGuiDescription;
  if (description && !description->getWizard()) {
    description->release();
    return nullptr;
  }
  return description ? static_cast<IGuiDescription*>(description) : nullptr;
}
FHostClassInit gGuiDescriptionHostClass([] {
  FHostClasses::registerHostClass(IID_IGuiDescription, &newGuiDescription);
});
FHostClassInit gGuiDescription2HostClass([] {
  FHostClasses::registerHostClass(IID_IGuiDescription2, &newGuiDescription);
});

// Loading into a component's wizard leaves the application scheme as it is.
class SchemeKept {
public:
  // The whole option word is saved but just this one bit is cleared, so the other options still
  // apply to the load. The destructor writes the whole word back, which also undoes option changes
  // made in between.
  SchemeKept() : saved_(skinOptions) { skinOptions &= ~kSkinApplyScheme; }
  ~SchemeKept() { skinOptions = saved_; }

private:
  int32 saved_;
};

// The wizard is current while it builds.
class CurrentWizard {
public:
  // setCurrent() hands back the wizard that was current, so nested scopes unwind in order, each
  // restoring the one around it.
  explicit CurrentWizard(UIWizard* wizard) : before_(UIWizard::setCurrent(wizard)) {}
  ~CurrentWizard() { UIWizard::setCurrent(before_); }

private:
  UIWizard* before_;
};

// The wizard is used without a test when ok is false, so callers check wizard_ before they come
// here.
tresult loaded(UIWizard* wizard, bool ok) {
  if (ok) return kResultOk;
  wizard->showValidationError();
  return kResultFalse;
}
} // namespace

UGuiDescription::UGuiDescription() {
  // A wizard of its own, which does not become the program's current one.
  UIWizard* before = UIWizard::getCurrent();
  // Stays null when memory runs out; the methods that need the wizard test for that.
  wizard_ = new (std::nothrow) UIWizard;
  UIWizard::setCurrent(before);
}

UGuiDescription::~UGuiDescription() {
  if (wizard_) wizard_->dropReference();
  wizard_ = nullptr;
  // Each window leaves the list and loses its dependent before it is closed, so its destruction
  // message does not reach update() on an object being destroyed. Taking index 0 until the list is
  // empty also holds if closing one window makes another leave the list.
  while (windows_.count() > 0) {
    auto* window = static_cast<UWindow*>(windows_.at(0));
    (void)windows_.removeAt(0);
    window->removeDependent(this);
    (void)window->close();
  }
}

bool UGuiDescription::isA(const char* className) const {
  return CmSameClassName(className, "UGuiDescription");
}

bool UGuiDescription::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UGuiDescription") || CmObject::isTypeOf(className);
}

void UGuiDescription::update(CmObject* changedObject, int32 message) {
  if (message != UView::kDestroyed || !changedObject) return;
  for (int32 i = 0; i < windows_.count(); ++i)
    if (windows_.at(i) == changedObject) {
      // Removing an entry shifts the ones after it, so the loop ends right after the removal.
      changedObject->removeDependent(this);
      (void)windows_.removeAt(i);
      return;
    }
}

tresult UGuiDescription::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_CmObject.equals(iid)) {
    if (!wizard_) {
      *obj = nullptr;
      return kNoInterface;
    }
    // The reference counts on the wizard, not on this object, so a caller may keep the wizard
    // after the description has gone.
    wizard_->addReference();
    *obj = wizard_;
    return kResultOk;
  }
  if (IID_IGuiDescription.equals(iid) || IID_IGuiDescription2.equals(iid)) {
    addReference();
    *obj = static_cast<IGuiDescription2*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

UWindow* UGuiDescription::windowAt(int32 index) const {
  return static_cast<UWindow*>(windows_.at(index));
}

tresult UGuiDescription::loadSkin(FUnknown* path) {
  // An object that does not resolve to an FNPath is refused as an argument error, before the
  // wizard is looked at.
  auto* native = static_cast<FNPath*>(CmObjectFromUnknown(path, "FNPath"));
  if (!native) return kInvalidArgument;
  if (!wizard_) return kResultFalse;
  SchemeKept kept;
  // The return expression is evaluated before kept is destroyed, so the load and a validation
  // message both run with the scheme option cleared.
  return loaded(wizard_, wizard_->loadSkinFile(*native));
}

tresult UGuiDescription::loadDescriptionResource(void* module, const char* resourceName) {
  if (!resourceName) return kInvalidArgument;
  if (!wizard_) return kResultFalse;
  // The resource lives on the stack and is lent to the wizard for this one load.
  UResource resource(UResource::kData, resourceName, module);
  SchemeKept kept;
  return loaded(wizard_, wizard_->loadFromResource(&resource, false));
}

tresult UGuiDescription::loadSkinResource(void* module, const char* resourceName) {
  if (!resourceName) return kInvalidArgument;
  if (!wizard_) return kResultFalse;
  UResource resource(UResource::kData, resourceName, module);
  SchemeKept kept;
  return loaded(wizard_, wizard_->loadSkinArchive(&resource));
}

tresult UGuiDescription::addDescriptionText(const char* text) {
  if (wizard_) (void)wizard_->addDescriptionText(text);
  return kResultOk;
}

tresult UGuiDescription::runDialog(const char* templateName, FUnknown* component) {
  if (!wizard_ || !templateName) return kResultFalse;
  auto* controller = new (std::nothrow) UPluginController(component, nullptr);
  if (!controller) return kResultFalse;
  bool ran = false;
  {
    CurrentWizard current(wizard_);
    // The template's own buttons, help, title and style apply.
    ran = wizard_->runDialog(templateName, controller, 0, nullptr, -1);
  }
  // Released after the inner block, so the earlier wizard is current again if the controller goes
  // here.
  controller->release();
  return ran ? kResultOk : kResultFalse;
}

tresult UGuiDescription::openDocumentWindow(const char* templateName, FUnknown* component,
                                            FUnknown** window) {
  return openWindow(templateName, component, window, kDocumentWindow);
}

tresult UGuiDescription::openPanel(const char* templateName, FUnknown* component,
                                   FUnknown** window) {
  return openWindow(templateName, component, window, kPanel);
}

UView* UGuiDescription::build(const char* templateName, FUnknown* component,
                              UPluginController*& controller) {
  // Cleared first, so the early returns leave the caller without a stale controller.
  controller = nullptr;
  if (!wizard_ || !templateName) return nullptr;
  controller = new (std::nothrow) UPluginController(component, nullptr);
  if (!controller) return nullptr;
  UView* root = nullptr;
  {
    // The scope covers the building alone: the window around the root is made later, with the
    // earlier wizard current again.
    CurrentWizard current(wizard_);
    root = wizard_->createViewFromTemplate(templateName, controller);
  }
  // A failure hands out nothing, so callers test the root alone and have no controller to release.
  if (!root) {
    controller->release();
    controller = nullptr;
  }
  return root;
}

// Takes over the root: when no window can be made it is dropped here, and the caller has just its
// controller to release.
UWindow* UGuiDescription::openPlainWindow(UView* root, const char* templateName,
                                          UPluginController* controller, int32 kind) {
  // Without the window manager's base views the root is a plain view: a resizable window of
  // the kind is made around it.
  const char* title = root->titleString().text();
  const uint32 style = UWindow::kResizable;
  // Kinds other than kPanel give a document window. The cast gives both branches the common type
  // UWindow*.
  UWindow* window =
      kind == kPanel
          ? static_cast<UWindow*>(new (std::nothrow) UPanel(URect(0, 0, 100, 100), style, title))
          : new (std::nothrow) UDocWindow(URect(0, 0, 100, 100), style, title);
  if (!window) {
    root->dropReference();
    return nullptr;
  }
  // Name, content, controller and position are set before show(), so the window does not appear
  // half set up.
  window->setStateName(templateName);
  UIWizard::embedInWindow(root, window, 0);
  window->setController(controller);
  window->centerOnScreen();
  (void)window->show();
  return window;
}

tresult UGuiDescription::openWindow(const char* templateName, FUnknown* component,
                                    FUnknown** windowOut, int32 kind) {
  // Cleared before a step can fail, so the caller does not read an old pointer after an error.
  if (windowOut) *windowOut = nullptr;
  UPluginController* controller = nullptr;
  UView* root = build(templateName, component, controller);
  if (!root) return kResultFalse;
  UWindow* window = nullptr;
  if (auto windowize = UIWizard::getTemplateRootHooks().windowize) {
    // The root goes into a window of its own, which takes the template's style, size
    // limits and the root's controller; its window state is stored under the template's name.
    window = windowize(root, kind, templateName);
    // The window holds the root as its view; a root left without one goes.
    if (!window && !root->getParent()) root->dropReference();
  } else {
    // No clean-up of the root is needed on this path, because openPlainWindow() has already
    // dropped it if it returns null.
    window = openPlainWindow(root, templateName, controller, kind);
  }
  // kResultOk does not promise a window: here the caller's pointer stays null. kResultFalse comes
  // back only when build() gave no root.
  if (!window) {
    controller->release();
    return kResultOk; // the root ended without a window
  }
  // The dependent link is made only for a window that is in the list, so the two stay paired for
  // update() and the destructor.
  if (windows_.append(window)) {
    window->addDependent(this);
  }
  if (windowOut) *windowOut = window->getWindowInterface();
  // The shown window keeps its own reference until it is closed.
  controller->release();
  return kResultOk;
}

// The root passes to the caller with its reference, which the caller must drop. It is stored as a
// UView* behind the void pointer, so it must be cast back to exactly that type, as
// createHostView() does.
tresult UGuiDescription::createView(const char* templateName, FUnknown* component, void** view) {
  if (view) *view = nullptr;
  UPluginController* controller = nullptr;
  UView* root = build(templateName, component, controller);
  if (!root) return kResultFalse;
  controller->release();
  // Without an out pointer nobody would own the root, so it is dropped and the call still
  // succeeds.
  if (view)
    *view = root;
  else
    root->dropReference();
  return kResultOk;
}

tresult UGuiDescription::getBitmap(const char* name, FUnknown** bitmap) {
  if (!bitmap) return kInvalidArgument;
  *bitmap = nullptr;
  UIDescription* description = wizard_ ? wizard_->getDescription() : nullptr;
  // The && binds tighter than the ?:, so a missing description or a null name gives null and ends
  // as kResultFalse, while a null out pointer was an argument error.
  UBitmap* found = description && name ? description->getBitmap(name, true) : nullptr;
  if (!found) return kResultFalse;
  // This reference belongs to the caller, who must release it.
  found->addReference();
  *bitmap = found;
  return kResultOk;
}

tresult UGuiDescription::createHostView(const char* templateName, FUnknown* component,
                                        FUnknown** hostView) {
  if (hostView) *hostView = nullptr;
  void* made = nullptr;
  const tresult result = createView(templateName, component, &made);
  if (result != kResultOk || !made) return result;
  auto* view = static_cast<UView*>(made);
  auto* host = new (std::nothrow) UHostPlugView(view);
  view->dropReference(); // the host view holds its own
  // The drop above already gave up this method's reference, so a failed host leaves nothing more
  // to free.
  if (!host) return kResultFalse;
  if (hostView)
    *hostView = static_cast<IPlugView2*>(host);
  else
    host->release();
  return kResultOk;
}
