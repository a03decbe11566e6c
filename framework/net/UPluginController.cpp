/*
 * Shows a component's user interface through the framework and feeds its controls from the
 * component. createComponentView asks the component for described views first, and for indexed
 * plug-in views when it has no described ones. For a described view it makes a UPluginController
 * over the component's controller object and a UPlugFileSys over its files, then hands both to the
 * installed builder. While the view lives, its controls ask the controller by name for values,
 * conditions, sub-controllers and nested views. Most answers come from querying the component for
 * an optional interface, using it and releasing it at once. What the component does not answer
 * goes to the fallback controller, except that values are asked of the fallback first.
 */
#include "UPluginController.h"
#include "FPresetPool.h"
#include "UPresetControls.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMemoryStream.h"
#include "FMessage.h"
#include "FPath.h"
#include "FPlugDependencies.h"
#include "FViewNode.h"
#include "GAction.h"
#include "UIDescription.h"
#include "UIWizard.h"
#include "UPlugView.h"
#include <cstring>
#include <new>

// These ids are compared whole in queryInterface, so each word has to match the one the component
// was built with. A changed digit raises no error: the query just fails and the feature behind it
// goes quiet.
const FUID IID_IPlugController(0x0466B781, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
const FUID IID_IParameterDependents(0x6A1937C8, 0x5B9B4C5F, 0xBAA6082C, 0xEEAB330F);
const FUID IID_IParameterFlags(0xAF872C18, 0x62314AFF, 0xB5865060, 0x90323835);
const FUID IID_IPresetState(0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829);
const FUID IID_ICommandHandler(0x9FC17BEB, 0x3A514077, 0xA25A7726, 0xD3D3D711);
const FUID IID_IApplyHandler(0x4E1CA221, 0x835F4145, 0xAA605EE8, 0x1C07BE14);
const FUID IID_INameTest(0x4C9BD1A4, 0x68FB4D77, 0x8DEDCCF9, 0x4F01415D);
const FUID IID_IViewProvider(0x5DB44BA4, 0xF1F741D5, 0xBD3121B9, 0x58BA994B);
const FUID IID_IPreferredViewProvider(0x53D29FE8, 0xED00400B, 0x9E6D4DD8, 0x0444B116);
// Differs from IID_IPlugController in the first word alone (0x0466B783 against 0x0466B781), so the
// two are easily mixed up.
const FUID IID_IDescribedViews(0x0466B783, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
const FUID IID_IFileProvider(0x4B99140E, 0x67E44D4C, 0xA93F8F4F, 0xCEE79F70);
const FUID IID_IIndexedViews(0xBB0E69FE, 0x9D7242C8, 0xB875F92A, 0xBE66FAAA);

namespace {
// A value made by this factory has no parameter: it reads 0 for value, minimum and maximum, and
// setValue does nothing.
CmObject* newPluginValue() { return new (std::nothrow) UPluginValue; }
CmObject* newPlugFileSys() { return new (std::nothrow) UPlugFileSys; }

// An interface of an object (one reference for the caller), or null.
template <typename Interface>
Interface* ask(FUnknown* object, const FUID& id) {
  void* answer = nullptr;
  // A null object is answered like an unsupported interface, so callers pass component_ or
  // parameter_ without checking it first.
  if (!object || object->queryInterface(id.data(), &answer) != kResultOk) return nullptr;
  return static_cast<Interface*>(answer);
}

// The described view built by a UI description builder of its own: the description's
// resources are read from the component while the view is built; null when the text does
// not parse or names no such template.
UView* buildDescribedView(const char* description, const char* viewName, IController* controller,
                          FFileSystem* resources) {
  // The current wizard is noted before the new one is constructed and put back right after, so the
  // description text is parsed with the caller's wizard current. The new one is current during
  // createViewFromTemplate alone.
  UIWizard* before = UIWizard::getCurrent();
  auto* wizard = new (std::nothrow) UIWizard;
  UIWizard::setCurrent(before);
  if (!wizard) return nullptr;
  UView* view = nullptr;
  if (wizard->addDescriptionText(description)) {
    if (UIDescription* described = wizard->getDescription()) {
      described->setFileSystem(resources, nullptr);
      // The builder is current while it builds, as the description's nodes ask for it.
      UIWizard::setCurrent(wizard);
      view = wizard->createViewFromTemplate(viewName, controller);
      UIWizard::setCurrent(before);
      // The description borrows the file system. It is taken away again before returning because
      // the caller releases its resources as soon as the view is built.
      described->setFileSystem(nullptr, nullptr);
    }
  }
  // The wizard serves one view only. Dropping it here also covers the paths where the text did not
  // parse, with view still null.
  wizard->dropReference();
  return view;
}

UDescribedViewBuilder gDescribedViewBuilder = buildDescribedView;

constexpr int32 kParameterText = 512;
constexpr int32 kSilentFlag = 1;
// The two action messages notify forwards to the component. They differ in the last argument given
// to the command handler: false for 2000, true for 2001.
constexpr int32 kActionPerform = 2000;
constexpr int32 kActionCheck = 2001;
} // namespace

CM_DEFINE_CLASS(UPluginValue, UValue, newPluginValue, 0)
CM_DEFINE_CLASS(UPlugFileSys, FFileSystem, newPlugFileSys, 0)

void setDescribedViewBuilder(UDescribedViewBuilder builder) {
  gDescribedViewBuilder = builder ? builder : buildDescribedView;
}

// --- UPluginValue ---

UPluginValue::UPluginValue() = default;

UPluginValue::UPluginValue(FUnknown* parameter, const char* name) : name_(name ? name : "") {
  parameter_ = ask<IParameter>(parameter, IID_IParameter);
  if (IValue* extended = ask<IValue>(parameter, IID_IValue)) {
    // The extended form is the same object: no reference of its own.
    extended_ = extended;
    // The query added a reference that is given back at once. extended_ stays valid through the
    // reference held in parameter_, so it must not be used once parameter_ is released.
    extended->release();
  }
  setImmediateNotify(true);
  registerForChanges();
}

// A copy watches the same parameter on its own account: it takes its own reference and registers
// itself. extended_ is copied without a reference, as in the constructor above.
UPluginValue::UPluginValue(const UPluginValue& other)
    : IDependent(),
      IPlugController(),
      UValue(other),
      name_(other.name_),
      parameter_(other.parameter_),
      extended_(other.extended_) {
  if (parameter_) parameter_->addRef();
  registerForChanges();
}

UPluginValue::~UPluginValue() {
  // Must come before the release below, since unregistering queries parameter_ to find out where
  // this value was registered.
  unregisterForChanges();
  if (parameter_) parameter_->release();
}

CmObject* UPluginValue::clone() const { return new (std::nothrow) UPluginValue(*this); }

void UPluginValue::registerForChanges() {
  if (!parameter_) return;
  // A parameter that keeps its own list of dependents calls back through parameterChanged. For
  // others the shared dependency service is used, which calls update. Both ends lead to changed().
  if (auto* dependents = ask<IParameterDependents>(parameter_, IID_IParameterDependents)) {
    dependents->addDependent(static_cast<IPlugController*>(this));
    dependents->release();
  } else if (FPlugDependencies* service = FPlugDependencies::instance()) {
    service->addDependent(parameter_, static_cast<IDependent*>(this));
  }
}

// Has to mirror registerForChanges: the same choice of list, and the same base class pointer. With
// several bases, the IPlugController and IDependent pointers to one object are different
// addresses, so removing the wrong one would not find the entry.
void UPluginValue::unregisterForChanges() {
  if (!parameter_) return;
  if (auto* dependents = ask<IParameterDependents>(parameter_, IID_IParameterDependents)) {
    dependents->removeDependent(static_cast<IPlugController*>(this));
    dependents->release();
  } else if (FPlugDependencies* service = FPlugDependencies::existing()) {
    service->removeDependent(parameter_, static_cast<IDependent*>(this));
  }
}

tresult UPluginValue::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // FUnknown is reachable through more than one base, so one of them has to stand for the object's
  // identity. It is always the IDependent part, which lets two FUnknown pointers be compared.
  if (IID_FUnknown.equals(iid) || IID_IDependent.equals(iid)) {
    addReference();
    *obj = static_cast<IDependent*>(this);
    return kResultOk;
  }
  if (IID_IPlugController.equals(iid)) {
    addReference();
    *obj = static_cast<IPlugController*>(this);
    return kResultOk;
  }
  return UValue::queryInterface(iid, obj);
}

void UPluginValue::update(FUnknown*, int32 message) { changed(message); }

tresult UPluginValue::parameterChanged(FUnknown*) {
  changed(kChanged);
  return kResultOk;
}

tresult UPluginValue::getParameter(const char* name, FUnknown** parameter) {
  if (!parameter) return kInvalidArgument;
  // The value answers for its own name alone, and the caller gets a reference to release. For
  // other names the out pointer is set to null, so it is never left unset.
  if (name && name_.compare(name, 0) == 0 && parameter_) {
    parameter_->addRef();
    *parameter = parameter_;
    return kResultOk;
  }
  *parameter = nullptr;
  return kResultFalse;
}

int32 UPluginValue::getValue() const { return parameter_ ? parameter_->getValue() : 0; }
int32 UPluginValue::getMin() const { return parameter_ ? parameter_->getMin() : 0; }
int32 UPluginValue::getMax() const { return parameter_ ? parameter_->getMax() : 0; }

void UPluginValue::setValue(int32 v) {
  if (!parameter_) return;
  // Clamping comes before the comparison, so a request beyond the range is dropped when the
  // parameter already sits at the limit. With a range of 0 to 10 and a current value of 10,
  // setting 15 becomes 10 and returns here.
  v = clamp(v);
  if (v == parameter_->getValue()) return;
  if (extended_)
    extended_->setValueNotify(v, false);
  else
    parameter_->setValue(v);
}

// Passes the value on as given, without setValue's clamp and comparison, so setting the current
// value again still reaches the parameter. The true asks an extended parameter to notify; a plain
// one has just the one setter.
void UPluginValue::setValueNotifying(int32 v) {
  if (!parameter_) return;
  if (extended_)
    extended_->setValueNotify(v, true);
  else
    parameter_->setValue(v);
}

// The plain parameter interface is used for reading limits only, so without the extended form a
// new minimum or maximum is ignored.
void UPluginValue::setMin(int32 m) {
  if (extended_) extended_->setMin(m);
}

void UPluginValue::setMax(int32 m) {
  if (extended_) extended_->setMax(m);
}

// The extended form does its own conversion between the 0 to 1 scale and the value. Without it the
// base class converts.
void UPluginValue::setNormalized(float x) {
  if (extended_)
    extended_->setNormalizedNotify(x, false);
  else
    UValue::setNormalized(x);
}

float UPluginValue::getNormalized() const {
  return extended_ ? extended_->getNormalized() : UValue::getNormalized();
}

void UPluginValue::toString(FString& text) const {
  text = "";
  if (extended_) {
    int32 size = 0;
    // First of two calls: with no buffer it reports the size needed, and the second call fills the
    // buffer. A size of zero or less leaves the text empty.
    extended_->getTextSized(nullptr, &size);
    if (size <= 0) return;
    // Kept apart because the second call may overwrite size. If 6 was reported, the buffer has 6
    // bytes and the end goes to index 5, whatever size says afterwards.
    const int32 allocated = size;
    char* buffer = new (std::nothrow) char[static_cast<size_t>(allocated)];
    if (!buffer) return;
    // Makes the text empty if the second call writes nothing.
    buffer[0] = 0;
    // The size the second call writes back is not trusted: the text ends in the buffer.
    extended_->getTextSized(buffer, &size);
    buffer[allocated - 1] = 0;
    text = buffer;
    delete[] buffer;
    return;
  }
  if (!parameter_) return;
  // Zeroed, so a parameter that writes nothing gives an empty text.
  char buffer[kParameterText] = {};
  parameter_->getText(buffer);
  buffer[kParameterText - 1] = 0;
  text = buffer;
}

void UPluginValue::setTextNotifying(const char* text) {
  if (parameter_ && text) parameter_->setText(text);
}

// The parameter hears of the edit as well as the base class. beginEdit and endEdit have to be
// paired, or the parameter is left in its editing state.
void UPluginValue::beginEdit() {
  if (extended_) extended_->beginEndEdit(true);
  UValue::beginEdit();
}

void UPluginValue::endEdit() {
  if (extended_) extended_->beginEndEdit(false);
  UValue::endEdit();
}

bool UPluginValue::isEditing() const {
  return extended_ ? extended_->isEditing() : UValue::isEditing();
}

void UPluginValue::setEditing(bool on) {
  if (extended_) extended_->beginEndEdit(on);
  UValue::setEditing(on);
}

void UPluginValue::setNotify(bool notify) {
  UValue::setNotify(notify);
  if (extended_) extended_->setNotify(notify);
  if (auto* flags = ask<IParameterFlags>(parameter_, IID_IParameterFlags)) {
    // The flag says silent, the argument says notify, hence the negation: setNotify(false) sets
    // flag 1 and setNotify(true) clears it.
    flags->setFlag(kSilentFlag, !notify);
    flags->release();
  }
}

// --- UPluginController ---

UPluginController::UPluginController(FUnknown* componentController, CmObject* owner)
    : component_(componentController), owner_(owner) {
  // The component is referenced but the owner is not, so the owner has to outlive this controller:
  // the destructor still calls it.
  if (component_) component_->addRef();
  // The list owns its values: a value appended with one reference belongs to the list from then on
  // and goes when the list is emptied.
  values_.setOwnership(CmContainer::kOwning);
}

UPluginController::UPluginController(const UPluginController& other)
    : CmObject(other),
      IController(),
      component_(other.component_),
      owner_(other.owner_),
      fallback_(other.fallback_) {
  if (component_) component_->addRef();
  if (fallback_) fallback_->addRef();
  values_.setOwnership(CmContainer::kOwning);
  // The values are shared with the other controller, not cloned. Each gets one more reference for
  // this list, given back if the append fails. The preset controller is not copied; getController
  // makes a new one when first asked.
  for (int32 i = 0; i < other.values_.count(); ++i) {
    CmObject* value = other.values_.at(i);
    value->addReference();
    if (!values_.append(value)) value->dropReference();
  }
}

UPluginController::~UPluginController() {
  // The owner hears of the end (with no argument).
  if (owner_) owner_->update(nullptr, UValue::kDestroyed);
  // The values and the preset controller go before the component. The preset list value was given
  // this object as its storage, so it must not outlive it.
  values_.removeAll();
  if (presetController_) presetController_->dropReference();
  presetController_ = nullptr;
  if (fallback_) fallback_->release();
  if (component_) component_->release();
}

CmObject* UPluginController::clone() const { return new (std::nothrow) UPluginController(*this); }

void UPluginController::setFallbackController(IController* controller) {
  // The new controller is referenced before the old one is released. Setting the same controller
  // again could otherwise free it in between.
  if (controller) controller->addRef();
  if (fallback_) fallback_->release();
  fallback_ = controller;
}

// Looks in three places in turn: the fallback controller, the values already made here, then the
// component. The caller gets no reference from any of them. Asking twice for one parameter gives
// the same object, so controls bound to the same name share their value.
UValue* UPluginController::getValue(const char* name) {
  if (fallback_)
    if (UValue* value = fallback_->getValue(name)) return value;
  if (!component_ || !name) return nullptr;
  for (int32 i = 0; i < values_.count(); ++i) {
    // The cast holds because the list is filled in two places only: at the end of this method,
    // with a new UPluginValue, and in the copy constructor, from another such list.
    auto* value = static_cast<UPluginValue*>(values_.at(i));
    if (value->getName().compare(name, 0) == 0) return value;
  }
  auto* owner = ask<IPlugController>(component_, IID_IPlugController);
  if (!owner) return nullptr;
  FUnknown* parameter = nullptr;
  owner->getParameter(name, &parameter);
  owner->release();
  if (!parameter) return nullptr;
  // A framework value is answered as it is.
  if (CmObject* object = CmObjectFromUnknown(parameter, "UValue")) {
    parameter->release();
    return static_cast<UValue*>(object);
  }
  auto* value = new (std::nothrow) UPluginValue(parameter, name);
  // The new value has taken its own reference to the parameter, so the one from getParameter is
  // given back.
  parameter->release();
  if (value && values_.append(value)) return value;
  if (value) value->dropReference();
  return nullptr;
}

bool UPluginController::testCondition(const char* name) {
  // The name test has the last word when the component has one: a "no" from it is final and the
  // view provider is not asked. Only without it does a condition mean that a view of that name
  // exists.
  if (auto* test = ask<INameTest>(component_, IID_INameTest)) {
    const bool holds = test->testName(name) == kResultOk;
    test->release();
    return holds;
  }
  if (auto* provider = ask<IViewProvider>(component_, IID_IViewProvider)) {
    const bool holds = provider->hasView(name) == kResultOk;
    provider->release();
    return holds;
  }
  return false;
}

IController* UPluginController::getController(const char* name) {
  if (!name || std::strcmp(name, "Preset") != 0) return nullptr;
  // Made on first request and then kept. A failed attempt leaves the pointer null, so the next
  // request tries again.
  if (presetController_) return presetController_;
  // The component's presets are kept in the pool list named by its class id.
  auto* state = ask<IPresetState>(component_, IID_IPresetState);
  if (!state) return nullptr;
  TUID id = {};
  const bool named = state->getClassID(id) == kResultOk;
  state->release();
  if (!named) return nullptr;
  char text[40] = {};
  FUID(&id).toString(text);
  FPresetList* list = FPresetPool::global().findList(text, kPoolPresetList);
  // This object is passed as the storage, so the preset list reads and sets the component's state
  // through createPresetObject and applyPresetObject.
  auto* value = list ? new (std::nothrow) UPresetListValue(nullptr, list, this) : nullptr;
  presetController_ = value ? new (std::nothrow) UPresetController(value) : nullptr;
  // The preset controller takes over the value's reference, so it is dropped here only when there
  // is no controller to take it.
  if (!presetController_ && value) value->dropReference();
  return presetController_;
}

CmObject* UPluginController::createPresetObject(void* context) {
  (void)context;
  return getPresetState();
}

void UPluginController::applyPresetObject(void* context, CmObject* object) {
  (void)context;
  static_cast<void>(setPresetState(object));
}

UView* UPluginController::createViewForNode(const char* name, const URect& rect,
                                            const char* title) {
  IPlugView* plugView = nullptr;
  PlugViewRect r{rect.left, rect.top, rect.right, rect.bottom};
  // The preferred interface replaces the plain one: a component that has it is not asked again
  // through IViewProvider, even if no view came back.
  if (auto* preferred = ask<IPreferredViewProvider>(component_, IID_IPreferredViewProvider)) {
    preferred->createView(name, &r, &plugView);
    preferred->release();
  } else if (auto* provider = ask<IViewProvider>(component_, IID_IViewProvider)) {
    provider->createView(name, &r, &plugView);
    provider->release();
  }
  if (plugView) {
    UView* view = new (std::nothrow) UPlugView(rect, title, plugView);
    // The new UPlugView takes over the reference to the plug-in view. If it could not be made,
    // that reference is still ours to release.
    if (!view) plugView->release();
    return view;
  }
  return nullptr;
}

UView* UPluginController::createView(FTagNode* node, UIDescription* description) {
  // The type check is what makes the cast below valid. Other nodes, and view nodes the component
  // gives no view for, go to the fallback controller.
  if (node && node->isKindOf(FViewNode::kType)) {
    auto* viewNode = static_cast<FViewNode*>(node);
    if (UView* view = createViewForNode(viewNode->getName().text(), viewNode->getRect(),
                                        viewNode->getTitle().text()))
      return view;
  }
  return fallback_ ? fallback_->createView(node, description) : nullptr;
}

// Answers 1 when handled, -1 for an internal error and otherwise what the fallback says, or 0
// without one.
int32 UPluginController::notify(FMessage& message) {
  const uint32 id = message.getId();
  if (id == static_cast<uint32>(kActionPerform) || id == static_cast<uint32>(kActionCheck)) {
    CmObject* action = message.getObject("Action");
    auto* handler = ask<ICommandHandler>(component_, IID_ICommandHandler);
    if (handler && action && action->isTypeOf("GAction")) {
      auto* a = static_cast<GAction*>(action);
      const tresult r = handler->command(a->getCategory().text(), a->getName().text(),
                                         id == static_cast<uint32>(kActionCheck));
      handler->release();
      // A result that is neither an internal error nor kResultOk means the component does not know
      // the command, so it goes on to the fallback below.
      if (r == kInternalError) return -1;
      if (r == kResultOk) return 1;
    } else if (handler) {
      handler->release();
    }
  } else if (message.isMessage("modal apply") || message.isMessage("Apply")) {
    if (auto* apply = ask<IApplyHandler>(component_, IID_IApplyHandler)) {
      const tresult r = apply->apply();
      apply->release();
      // Unlike a command, a request to apply ends here once the component has a handler: a plain
      // failure also counts as handled and is not passed on.
      return r == kInternalError ? -1 : 1;
    }
  }
  return fallback_ ? fallback_->notify(message) : 0;
}

FAttributes* UPluginController::getPresetState() {
  auto* state = ask<IPresetState>(component_, IID_IPresetState);
  if (!state) return nullptr;
  auto* attributes = new (std::nothrow) FAttributes;
  // The caller gets either a filled set, whose reference it must drop, or null. A set the
  // component failed to fill is dropped at once.
  if (attributes && state->getState(attributes) != kResultOk) {
    attributes->dropReference();
    attributes = nullptr;
  }
  state->release();
  return attributes;
}

bool UPluginController::setPresetState(CmObject* object) {
  // The object arrives as a general CmObject, so its type is checked before the cast below.
  if (!object || !object->isTypeOf("FAttributes")) return false;
  auto* state = ask<IPresetState>(component_, IID_IPresetState);
  if (!state) return false;
  const bool ok = state->setState(static_cast<FAttributes*>(object)) == kResultOk;
  state->release();
  return ok;
}

// --- UPlugFileSys ---

UPlugFileSys::UPlugFileSys() = default;

UPlugFileSys::UPlugFileSys(FUnknown* provider)
    : provider_(ask<IFileProvider>(provider, IID_IFileProvider)) {}

UPlugFileSys::UPlugFileSys(const UPlugFileSys& other)
    : FFileSystem(other), provider_(other.provider_) {
  if (provider_) provider_->addRef();
}

UPlugFileSys::~UPlugFileSys() {
  if (provider_) provider_->release();
}

CmObject* UPlugFileSys::clone() const { return new (std::nothrow) UPlugFileSys(*this); }

namespace {
// Bits 1 and 4 make a mask of 5, and a mode with another bit is refused. Mode 3, for example,
// leaves 3 & ~5 = 2 and opens nothing.
constexpr int32 kReadModes = 0x1 | 0x4;
} // namespace

FStream* UPlugFileSys::openStream(FPath* path, int32 mode, int32* error) {
  if (error) *error = 0;
  if (!provider_ || !path || (mode & ~kReadModes) != 0) return nullptr;
  const FString name = path->getFullPath();
  int32 size = 0;
  // The provider is called twice: without a buffer for the size, then with one for the bytes.
  if (provider_->readFile(name.text(), nullptr, &size) != kResultOk || size <= 0) return nullptr;
  char* data = new (std::nothrow) char[static_cast<size_t>(size)];
  if (!data) return nullptr;
  int32 read = size;
  // The provider may deliver less than it announced: with 100 announced and 80 read, the stream
  // covers 80 bytes. A count above the buffer's size is refused.
  if (provider_->readFile(name.text(), data, &read) != kResultOk || read <= 0 || read > size) {
    delete[] data;
    return nullptr;
  }
  // The stream works on the buffer without freeing it, so a stream opened here has to be ended
  // with closeStream, which frees both.
  auto* stream = new (std::nothrow) FMemoryStream(data, read);
  if (!stream) delete[] data;
  return stream;
}

bool UPlugFileSys::closeStream(FStream* stream) {
  if (!stream || !stream->isTypeOf("FMemoryStream")) return false;
  // The buffer's address is fetched first because the stream may be gone after the release. A
  // stream of another type is refused above and left untouched.
  char* data = static_cast<FMemoryStream*>(stream)->getData();
  stream->release();
  delete[] data;
  return true;
}

int64 UPlugFileSys::getStreamSize(FStream* stream) {
  return stream && stream->isTypeOf("FMemoryStream")
             ? static_cast<FMemoryStream*>(stream)->getSize()
             : 0;
}

int64 UPlugFileSys::getFileSize(FPath* path) {
  if (!provider_ || !path) return 0;
  int32 size = 0;
  return provider_->readFile(path->getFullPath().text(), nullptr, &size) == kResultOk ? size : 0;
}

// --- component views ---

UView* createComponentView(FUnknown* component, int32 index, IController* fallback) {
  // A component with described views is settled in this branch: if the description fails, the
  // result is null and the indexed views are not tried.
  if (auto* described = ask<IDescribedViews>(component, IID_IDescribedViews)) {
    UView* view = nullptr;
    char name[128] = {};
    int32 size = 0;
    if (described->getDescription(index, name, nullptr, &size) == kResultOk && size > 0) {
      name[sizeof name - 1] = 0;
      const int32 allocated = size;
      // One byte more than announced, so a text that fills the whole size still has room for its
      // end.
      char* text = new (std::nothrow) char[static_cast<size_t>(allocated) + 1];
      FUnknown* controllerObject = nullptr;
      if (text && described->getDescription(index, nullptr, text, &size) == kResultOk) {
        // The text ends where the component says, but never past the buffer.
        text[size >= 0 && size < allocated ? size : allocated] = 0;
        described->getController(index, &controllerObject);
        // The controller takes its own reference to the object, and ours is released below. A
        // component without a controller object gives null here, and the fallback then answers
        // alone.
        auto* controller = new (std::nothrow) UPluginController(controllerObject, nullptr);
        if (controller) {
          controller->setFallbackController(fallback);
          UPlugFileSys* resources = nullptr;
          if (auto* files = ask<IFileProvider>(component, IID_IFileProvider)) {
            resources = new (std::nothrow) UPlugFileSys(files);
            // The file system has queried its own reference from the provider, so this one can go.
            files->release();
          }
          if (gDescribedViewBuilder)
            view = gDescribedViewBuilder(text, name, controller, resources);
          if (resources) resources->release();
          // The views keep their own references to the controller.
          controller->dropReference();
        }
        if (controllerObject) controllerObject->release();
      }
      delete[] text;
    }
    described->release();
    return view;
  }
  auto* indexed = ask<IIndexedViews>(component, IID_IIndexedViews);
  if (!indexed) return nullptr;
  UView* container = nullptr;
  PlugViewRect r{0, 0, 0, 0};
  IPlugView* plugView = nullptr;
  // The order matters: the size is fetched first because createView receives the same rectangle.
  if (indexed->getViewSize(index, &r) == kResultOk &&
      indexed->createView(index, &r, &plugView) == kResultOk && plugView) {
    const URect frame(r.left, r.top, r.right, r.bottom);
    container = new (std::nothrow) UView(frame, nullptr);
    // The container sits at the position the component gave and the hosted view fills it from its
    // own origin. A rectangle of (10, 20, 210, 120) gives a hosted view of (0, 0, 200, 100).
    UView* hosted = container ? new (std::nothrow) UPlugView(
                                    URect(0, 0, frame.getWidth(), frame.getHeight()), "", plugView)
                              : nullptr;
    if (!hosted) {
      plugView->release();
      if (container) container->dropReference();
      container = nullptr;
    } else if (!container->addView(hosted)) {
      // The container takes over the hosted view only if it accepts it; otherwise the reference is
      // dropped here, and the plug-in view's goes with it.
      hosted->dropReference();
    }
  }
  indexed->release();
  return container;
}
