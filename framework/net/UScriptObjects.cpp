// The host objects and classes skin scripts use. Every operation answers 1 (not handled)
// rather than failing: no device, no view, too few or wrong arguments, unknown names.
#include "FConsole.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMemoryAllocatorImp.h"
#include "FTaggedValue.h"
#include "GCommandManager.h"
#include "IViewServices.h"
#include "UAlert.h"
#include "UApplication.h"
#include "UBitmap.h"
#include "UController.h"
#include "UDIBitmap.h"
#include "UDrawPort.h"
#include "UIDescription.h"
#include "UIResourceNodes.h"
#include "UIScriptContext.h"
#include "UIWizard.h"
#include "UPen.h"
#include "UScheme.h"
#include "UTimer.h"
#include <cstring>
#include <new>

namespace {
// C++ has no arrays of length zero, so a class without properties or methods passes one entry with
// the id kScriptNoMember and an empty name. Its count is then 1, not 0.
constexpr FScriptProperty kNoProperties[] = {{kScriptNoMember, "", 0}};
constexpr FScriptMethod kNoMethods[] = {{kScriptNoMember, "", 0, 0}};

template <size_t P, size_t M>
FScriptClass describe(const char* name, FScriptFactory factory, const FScriptProperty (&p)[P],
                      const FScriptMethod (&m)[M]) {
  // Clearing the structure first keeps the name terminated, as strncpy fills at most one byte less
  // than the array. The member tables are pointed to, not copied, so callers have to pass static
  // ones.
  FScriptClass c{};
  std::strncpy(c.name, name, sizeof(c.name) - 1);
  c.factory = factory;
  c.propertyCount = static_cast<int32>(P);
  c.properties = p;
  c.methodCount = static_cast<int32>(M);
  c.methods = m;
  return c;
}

const FTaggedValue* argumentAt(FScriptArguments* arguments, int32 index) {
  // The one place that checks the argument list. A missing argument gives null here, which
  // numberAt turns into 0 and textAt into a null text.
  return arguments && arguments->values && index < arguments->count ? &arguments->values[index]
                                                                    : nullptr;
}
int32 countOf(FScriptArguments* arguments) { return arguments ? arguments->count : 0; }
int32 numberAt(FScriptArguments* arguments, int32 index) {
  const FTaggedValue* v = argumentAt(arguments, index);
  // The cast cuts off fractions, so a script's 2.9 becomes 2.
  return v ? static_cast<int32>(FScriptValue::getNumber(*v)) : 0;
}
const char* textAt(FScriptArguments* arguments, int32 index) {
  const FTaggedValue* v = argumentAt(arguments, index);
  return v ? FScriptValue::getText(*v) : nullptr;
}
bool hasText(const char* text) { return text && *text; }
// The host object behind an interface argument, when it is one of the class.
template <typename T>
T* objectAt(FScriptArguments* arguments, int32 index, const char* className) {
  // The value must carry an interface, the interface must belong to a script object, and that
  // object must be of the named class. The cast is valid only after all three.
  const FTaggedValue* v = argumentAt(arguments, index);
  FScriptObject* object = v && (v->getType() & FTaggedValue::kInterface)
                              ? FScriptObject::fromUnknown(v->getInterface())
                              : nullptr;
  return object && object->isTypeOf(className) ? static_cast<T*>(object) : nullptr;
}
void setResultInt(FScriptResult* result, int64 value) {
  // A caller that wants no answer may pass no result.
  if (result) result->value.setInt(value);
}
} // namespace

// Keeps the high byte of each 16-bit channel, with red lowest, then green, then blue. Red 0x1200,
// green 0x3400 and blue 0x5600 give 0x12 | 0x3400 | 0x560000 = 0x563412.
int64 scriptcolor::pack(const UColor& color) {
  return static_cast<int64>((static_cast<uint32>(color.red) >> 8) | (color.green & 0xFF00u) |
                            (static_cast<uint32>(color.blue & 0xFF00u) << 8));
}

// Reverses pack: 0x563412 gives red 0x1200, green 0x3400 and blue 0x5600. The low byte of each
// channel is lost on the way, so 0xFFFF comes back as 0xFF00. Bits above the lowest 24 are
// ignored.
UColor scriptcolor::unpack(int64 packed) {
  const uint32 v = static_cast<uint32>(packed);
  return UColor(static_cast<uint16>((v & 0xFF) << 8), static_cast<uint16>(v & 0xFF00),
                static_cast<uint16>((v >> 8) & 0xFF00));
}

// "Port" -----------------------------------------------------------------------------------

CM_DEFINE_CLASS(USDrawDevice, FScriptObject, nullptr, 0)

USDrawDevice::~USDrawDevice() { delete device_; }

// The object owns its device and deletes the previous one when another is set; null just ends the
// current one. Setting the same device again has to return early, or the device would be deleted
// and then kept.
void USDrawDevice::setDevice(UDrawPort* device) {
  if (device == device_) return;
  delete device_;
  device_ = device;
}

const FScriptClass* USDrawDevice::getClass() {
  // The first number of each entry is the id that arrives in invoke, so the table and the switch
  // there must be changed together.
  static const FScriptMethod methods[] = {{0, "lineTo", 2, 0},
                                          {1, "moveTo", 2, 0},
                                          {2, "setPen", 1, 0},
                                          {3, "drawString", 3, 0},
                                          {4, "drawBitmap", 3, 0}};
  static const FScriptClass c = describe("Port", nullptr, kNoProperties, methods);
  return &c;
}

tresult USDrawDevice::invoke(int32 method, FScriptArguments* arguments, FScriptResult*) {
  // Without a device the call answers kResultFalse. With one, a call with too few arguments or an
  // unknown method draws nothing but still answers kResultOk.
  if (!device_) return kResultFalse;
  const int32 n = countOf(arguments);
  switch (method) {
    case 0:
      if (n >= 2) device_->lineTo(UPoint(numberAt(arguments, 0), numberAt(arguments, 1)));
      break;
    case 1:
      if (n >= 2) device_->moveTo(UPoint(numberAt(arguments, 0), numberAt(arguments, 1)));
      break;
    case 2:
      if (n >= 1) {
        const FTaggedValue* v = argumentAt(arguments, 0);
        // The colour arrives packed as scriptcolor::pack makes it, the same form the Scheme object
        // hands out, so a script can pass a scheme colour straight to setPen.
        device_->setPen(UPen(scriptcolor::unpack(v ? v->getInt() : 0)));
      }
      break;
    case 3:
      if (n >= 3)
        device_->drawString(textAt(arguments, 0),
                            UPoint(numberAt(arguments, 1), numberAt(arguments, 2)));
      break;
    case 4:
      // The first argument has to be a script bitmap that holds an image; with anything else the
      // call draws nothing.
      if (n >= 3)
        if (auto* bitmap = objectAt<USBitmap>(arguments, 0, "USBitmap"))
          if (bitmap->getBitmap())
            device_->drawBitmapAt(bitmap->getBitmap(),
                                  UPoint(numberAt(arguments, 1), numberAt(arguments, 2)), 3);
      break;
    default: break;
  }
  return kResultOk;
}

// "View" -----------------------------------------------------------------------------------

CM_DEFINE_CLASS(USView, FScriptObject, nullptr, 0)

const FScriptClass* USView::getClass() {
  static const FScriptProperty properties[] = {{0, "title", 0}, {1, "width", 0}, {2, "height", 0}};
  static const FScriptClass c = describe("View", nullptr, properties, kNoMethods);
  return &c;
}

tresult USView::getProperty(int32 id, FTaggedValue* value) {
  // Needs both a view and a place for the answer. An unknown id leaves the value as it was and
  // still answers kResultOk.
  if (!view_ || !value) return kResultFalse;
  switch (id) {
    case 0: value->setText(view_->titleString().text()); break;
    case 1: value->setInt(view_->getWidth()); break;
    case 2: value->setInt(view_->getHeight()); break;
    default: break;
  }
  return kResultOk;
}

tresult USView::setProperty(int32 id, const FTaggedValue* value) {
  if (!view_) return kResultFalse;
  // The title is the only property that can be written; writing width or height changes nothing. A
  // missing value or one without text sets an empty title.
  if (id == 0) {
    const char* text = value ? FScriptValue::getText(*value) : nullptr;
    view_->setTitle(text ? text : "");
  }
  return kResultOk;
}

// "Scheme" ---------------------------------------------------------------------------------

CM_DEFINE_CLASS(USScheme, FScriptObject, nullptr, 0)

const FScriptClass* USScheme::getClass() {
  // The names of metric 0 and colour 0, as the scheme's tables give them.
  static const FScriptProperty properties[] = {{0, UScheme::metricNameAt(0), 0},
                                               {15, UScheme::colorNameAt(0), 0}};
  static const FScriptMethod methods[] = {{0, "getColor", 1, 0}};
  static const FScriptClass c = describe("Scheme", nullptr, properties, methods);
  return &c;
}

tresult USScheme::getProperty(int32 id, FTaggedValue* value) {
  if (!value) return kResultFalse;
  // Fetched on each call rather than kept, so scripts see the scheme that is the default at that
  // moment.
  const UScheme* scheme = UScheme::getDefault();
  if (id >= 0 && id < UScheme::kMetricCount) {
    value->setInt(scheme->getMetric(id));
    return kResultOk;
  }
  // Colour ids follow directly after the metric ids. The class table gives colour 0 the id 15, so
  // kMetricCount has to be 15 for that id to arrive at colour 0 here; if the number of metrics
  // changes, the table must change too.
  if (id >= UScheme::kMetricCount && id < UScheme::kMetricCount + UScheme::kColorCount) {
    value->setInt(scriptcolor::pack(scheme->getColor(id - UScheme::kMetricCount)));
    return kResultOk;
  }
  return kResultFalse;
}

tresult USScheme::setProperty(int32, const FTaggedValue*) { return kResultFalse; }

tresult USScheme::invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) {
  const char* name = textAt(arguments, 0);
  if (method != 0 || !hasText(name)) return kResultFalse;
  // Gives the script a defined colour even when the lookup does not set one for the name.
  UColor color = UColor::standard(0);
  UScheme::getDefault()->lookupColor(name, color);
  setResultInt(result, scriptcolor::pack(color));
  return kResultOk;
}

// "Bitmap" ---------------------------------------------------------------------------------

CM_DEFINE_CLASS(USBitmap, FScriptObject, nullptr, 0)

USBitmap::USBitmap(UBitmap* bitmap) : bitmap_(bitmap) {
  // The object holds its own reference, so whoever created the bitmap still has to drop theirs.
  if (bitmap_) bitmap_->addReference();
}

USBitmap::~USBitmap() {
  if (bitmap_) bitmap_->dropReference();
}

IScriptObject* USBitmap::create(FScriptArguments* arguments) {
  const int32 n = countOf(arguments);
  // Missing arguments stand for a bitmap of 1 by 1 with depth 0. An argument that is present but
  // not positive is refused below instead of replaced.
  const int32 width = n > 0 ? numberAt(arguments, 0) : 1;
  const int32 height = n > 1 ? numberAt(arguments, 1) : 1;
  const int32 depth = n > 2 ? numberAt(arguments, 2) : 0;
  // A size the bitmap cannot have makes no object.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  auto* bitmap = new (std::nothrow) UDIBitmap(UPoint(width, height), depth, nullptr);
  if (!bitmap) return nullptr;
  auto* object = new (std::nothrow) USBitmap(bitmap);
  // The script object now holds the bitmap. If the object could not be made, this drops the last
  // reference and the bitmap goes too.
  bitmap->dropReference();
  return object;
}

const FScriptClass* USBitmap::getClass() { return descriptor(); }

// Static, so the class can be described before an object of it exists; getClass gives the same
// table for an existing one.
const FScriptClass* USBitmap::descriptor() {
  static const FScriptProperty properties[] = {{0, "width", 0}, {1, "height", 0}};
  static const FScriptMethod methods[] = {{0, "getSection", 1, 0}};
  static const FScriptClass c = describe("Bitmap", &USBitmap::create, properties, methods);
  return &c;
}

tresult USBitmap::getProperty(int32 id, FTaggedValue* value) {
  if (!value) return kResultFalse;
  // An object without a bitmap leaves the value as it was.
  if (bitmap_ && id == 0) value->setInt(bitmap_->getWidth());
  if (bitmap_ && id == 1) value->setInt(bitmap_->getHeight());
  return kResultOk;
}

tresult USBitmap::invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) {
  auto* rect = objectAt<USRect>(arguments, 0, "USRect");
  // All conditions are checked before anything is created. The result is required here because it
  // is the only way to hand the new object over.
  if (method != 0 || !bitmap_ || !rect || rect->getRect().isEmpty() || !result) return kResultFalse;
  UBitmap* section = bitmap_->createSubBitmap(rect->getRect());
  if (!section) return kResultFalse;
  auto* object = new (std::nothrow) USBitmap(section);
  // The new object keeps the section through its own reference. Dropping ours before the null
  // check also frees the section when no object was made.
  section->dropReference();
  if (!object) return kResultFalse;
  // The receiver takes over the object's reference.
  result->value.setInterface(static_cast<IScriptObject*>(object));
  result->value.own();
  return kResultOk;
}

// "Skin" -----------------------------------------------------------------------------------

CM_DEFINE_CLASS(USSkin, FScriptObject, nullptr, 0)

USSkin::~USSkin() { skinChanged(); }

// Gives up the cache's reference to each bitmap object. The next getBitmap then looks the name up
// in the description that is current at that time. The destructor uses it as well.
void USSkin::skinChanged() {
  for (auto& entry : cache_) entry.second->release();
  cache_.clear();
}

const FScriptClass* USSkin::getClass() {
  static const FScriptMethod methods[] = {{0, "getBitmap", 1, 0}, {1, "addBitmap", 2, 0}};
  static const FScriptClass c = describe("Skin", nullptr, kNoProperties, methods);
  return &c;
}

tresult USSkin::invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) {
  const char* name = textAt(arguments, 0);
  if (!hasText(name)) return kResultFalse;
  UIWizard* wizard = UIWizard::peekInstance();
  // May be null without a wizard. A bitmap already in the cache is still answered then; a new
  // lookup or addBitmap fails.
  UIDescription* description = wizard ? wizard->getDescription() : nullptr;
  if (method == 0) {
    // One script object is kept for each name, so asking for the same name repeatedly gives the
    // same object until skinChanged.
    auto cached = cache_.find(name);
    USBitmap* object = cached != cache_.end() ? cached->second : nullptr;
    if (!object) {
      UBitmap* bitmap = description ? description->getBitmap(name, true) : nullptr;
      if (!bitmap) return kResultFalse;
      object = new (std::nothrow) USBitmap(bitmap);
      if (!object) return kResultFalse;
      // The reference from creation now belongs to the cache. The result below is therefore not
      // told to own the object, unlike in USBitmap::invoke, where a new object is handed over.
      cache_[name] = object;
    }
    // The cache keeps the object.
    if (result) result->value.setInterface(static_cast<IScriptObject*>(object));
    return kResultOk;
  }
  if (method == 1) {
    auto* bitmap = objectAt<USBitmap>(arguments, 1, "USBitmap");
    // The new bitmap goes under the resources of the description's root, so addBitmap needs a
    // loaded description with a resources node.
    FTagNode* resources =
        description && description->getRoot() ? description->getRoot()->getResources() : nullptr;
    if (!bitmap || !bitmap->getBitmap() || !resources) return kResultFalse;
    auto* node = new (std::nothrow) FBitmapNode;
    if (!node) return kResultFalse;
    node->setName(name);
    node->setBitmapObject(bitmap->getBitmap());
    // On success the resources own the node. A refused node is still ours and has to be deleted.
    if (!resources->addChildSorted(node)) {
      delete node;
      return kResultFalse;
    }
    return kResultOk;
  }
  return kResultFalse;
}

// "Rect" -----------------------------------------------------------------------------------

CM_DEFINE_CLASS(USRect, FScriptObject, nullptr, 0)

IScriptObject* USRect::create(FScriptArguments* arguments) {
  URect r;
  // Two arguments are a width and a height from the origin, four are the edges: (100, 50) gives 0,
  // 0, 100, 50. With another number of arguments the default rectangle is used.
  if (countOf(arguments) == 2)
    r = URect(0, 0, numberAt(arguments, 0), numberAt(arguments, 1));
  else if (countOf(arguments) == 4)
    r = URect(numberAt(arguments, 0), numberAt(arguments, 1), numberAt(arguments, 2),
              numberAt(arguments, 3));
  return new (std::nothrow) USRect(r);
}

const FScriptClass* USRect::getClass() { return descriptor(); }

const FScriptClass* USRect::descriptor() {
  static const FScriptProperty properties[] = {{0, "left", 0},   {1, "top", 0},   {2, "right", 0},
                                               {3, "bottom", 0}, {4, "width", 0}, {5, "height", 0}};
  static const FScriptMethod methods[] = {{0, "set", 4, 0}};
  static const FScriptClass c = describe("Rect", &USRect::create, properties, methods);
  return &c;
}

tresult USRect::getProperty(int32 id, FTaggedValue* value) {
  if (!value) return kResultFalse;
  switch (id) {
    case 0: value->setInt(rect_.left); break;
    case 1: value->setInt(rect_.top); break;
    case 2: value->setInt(rect_.right); break;
    case 3: value->setInt(rect_.bottom); break;
    // Width and height are not stored but worked out from the edges, so they follow each change of
    // an edge.
    case 4: value->setInt(rect_.right - rect_.left); break;
    case 5: value->setInt(rect_.bottom - rect_.top); break;
    default: break;
  }
  return kResultOk;
}

tresult USRect::setProperty(int32 id, const FTaggedValue* value) {
  const int32 v = value ? static_cast<int32>(FScriptValue::getNumber(*value)) : 0;
  switch (id) {
    // Moving an edge leaves the opposite one in place and so changes the size. With left 10 and
    // right 110, setting left to 30 makes the width 80.
    case 0: rect_.left = v; break;
    case 1: rect_.top = v; break;
    case 2: rect_.right = v; break;
    case 3: rect_.bottom = v; break;
    // Setting the width keeps the left edge and moves the right one: with left 10, a width of 100
    // puts right at 110. Height does the same with top and bottom. A script that sets both left
    // and width should therefore set left first.
    case 4: rect_.right = rect_.left + v; break;
    case 5: rect_.bottom = rect_.top + v; break;
    default: break;
  }
  return kResultOk;
}

tresult USRect::invoke(int32 method, FScriptArguments* arguments, FScriptResult*) {
  // With fewer than four arguments the rectangle stays as it was; arguments after the fourth are
  // ignored.
  if (method == 0 && countOf(arguments) >= 4)
    rect_ = URect(numberAt(arguments, 0), numberAt(arguments, 1), numberAt(arguments, 2),
                  numberAt(arguments, 3));
  return kResultOk;
}

// "Timer" ----------------------------------------------------------------------------------

CM_DEFINE_CLASS(USTimer, FScriptObject, nullptr, 0)

USTimer::~USTimer() {
  // A running timer was registered with this object as its receiver, so it has to be removed
  // before the object is gone.
  if (timer_) UController::get().removeTimer(timer_);
}

IScriptObject* USTimer::create(FScriptArguments* arguments) {
  // The script context is needed later to call the script function and to report errors. It stays
  // null when the call has no host or the host is not a UIScriptContext.
  UIScriptContext* context = nullptr;
  if (arguments && arguments->host)
    context = static_cast<UIScriptContext*>(
        CmObjectFromUnknown(arguments->host->getHost(), "UIScriptContext"));
  auto* timer = new (std::nothrow) USTimer(context);
  if (!timer) return nullptr;
  // A missing or zero period keeps the one the object was constructed with.
  if (const int32 period = numberAt(arguments, 0)) timer->period_ = period;
  // The function may be left out here and assigned later through onTimer, as long as that happens
  // before start.
  if (const FTaggedValue* f = argumentAt(arguments, 1))
    timer->onTimer_ = FScriptValue::getFunction(*f);
  return timer;
}

const FScriptClass* USTimer::getClass() { return descriptor(); }

const FScriptClass* USTimer::descriptor() {
  static const FScriptProperty properties[] = {{0, "period", 0}, {1, "onTimer", 0}};
  static const FScriptMethod methods[] = {{0, "start", 0, 0}, {1, "kill", 0, 0}};
  static const FScriptClass c = describe("Timer", &USTimer::create, properties, methods);
  return &c;
}

tresult USTimer::getProperty(int32 id, FTaggedValue* value) {
  if (!value) return kResultFalse;
  if (id == 0) value->setInt(period_);
  if (id == 1) FScriptValue::setFunction(*value, onTimer_);
  return kResultOk;
}

tresult USTimer::setProperty(int32 id, const FTaggedValue* value) {
  if (!value) return kResultOk;
  // Zero is ignored, as in create. A timer that is already running keeps its pace, because the
  // period is handed over only at start.
  if (id == 0)
    if (const int32 period = static_cast<int32>(FScriptValue::getNumber(*value))) period_ = period;
  if (id == 1) onTimer_ = FScriptValue::getFunction(*value);
  return kResultOk;
}

tresult USTimer::invoke(int32 method, FScriptArguments*, FScriptResult* result) {
  // The answer is 1 unless start fails for lack of a function. Starting a running timer or killing
  // a stopped one changes nothing and also answers 1.
  setResultInt(result, 1);
  if (method == 0 && !timer_) {
    if (onTimer_) {
      timer_ = UController::get().addTimer(this, 0, period_);
    } else {
      if (context_ && context_->getEngineContext())
        context_->getEngineContext()->raiseError("Timer::onTimer not assigned!", 0);
      setResultInt(result, 0);
    }
  } else if (method == 1 && timer_) {
    UController::get().removeTimer(timer_);
    // Cleared so that a later start creates a new timer and the destructor does not remove this
    // one again.
    timer_ = nullptr;
  }
  return kResultOk;
}

int32 USTimer::handleMessage(FMessage& message) {
  if (!message.isMessage(static_cast<uint32>(UTimer::kTimerMessage)))
    return FScriptObject::handleMessage(message);
  IScriptEngineContext* engine = context_ ? context_->getEngineContext() : nullptr;
  // With nothing to call, the tick counts as handled and the timer goes on, so a function assigned
  // later is picked up.
  if (!engine || !onTimer_) return 1;
  FScriptResult answer;
  answer.allocator = &FMemoryAllocatorImp::instance();
  FScriptArguments none;
  const bool called = engine->callFunction(0, onTimer_, &none, &answer) == kResultOk;
  // The script function decides whether the timer continues: only an integer other than 0 keeps
  // it. Returning 1 goes on, while returning 0, a value of another type or nothing, or a failed
  // call, stops it. The mask leaves the basic type without its flag bits.
  const bool goOn = called && (answer.value.getType() & 0x0F) == FTaggedValue::kInteger &&
                    answer.value.getInt() != 0;
  // The answer may hold memory from the allocator set above, so it is cleared once goOn has been
  // worked out and not earlier.
  answer.clear();
  // timer_ is checked again because the script function may have called kill itself during the
  // call.
  if (!goOn && timer_) {
    timer_->kill();
    timer_ = nullptr;
  }
  return 1;
}

// "Alert", "Console", "Application" ---------------------------------------------------------

CM_DEFINE_CLASS(USAlert, FScriptObject, nullptr, 0)

const FScriptClass* USAlert::getClass() {
  static const FScriptMethod methods[] = {{0, "warn", 1, 0}};
  static const FScriptClass c = describe("Alert", nullptr, kNoProperties, methods);
  return &c;
}

tresult USAlert::invoke(int32 method, FScriptArguments* arguments, FScriptResult*) {
  const char* text = textAt(arguments, 0);
  // An empty or missing text shows no alert, and the script still gets kResultOk.
  if (method == 0 && hasText(text)) UAlert::show(text, nullptr, nullptr, nullptr);
  return kResultOk;
}

CM_DEFINE_CLASS(USConsole, FScriptObject, nullptr, 0)

const FScriptClass* USConsole::getClass() {
  static const FScriptMethod methods[] = {{0, "print", 1, 0}};
  static const FScriptClass c = describe("Console", nullptr, kNoProperties, methods);
  return &c;
}

tresult USConsole::invoke(int32 method, FScriptArguments* arguments, FScriptResult*) {
  const char* text = textAt(arguments, 0);
  // Without a script context or a console the text is dropped silently, so a print left in a
  // script does no harm there.
  if (method == 0 && hasText(text) && context_ && context_->getConsole())
    context_->getConsole()->deferWrite(text);
  return kResultOk;
}

CM_DEFINE_CLASS(USApplication, FScriptObject, nullptr, 0)

const FScriptClass* USApplication::getClass() {
  static const FScriptProperty properties[] = {{0, "name", 0}, {1, "version", 0}};
  static const FScriptMethod methods[] = {{0, "command", 3, 0}};
  static const FScriptClass c = describe("Application", nullptr, properties, methods);
  return &c;
}

tresult USApplication::getProperty(int32 id, FTaggedValue* value) {
  UApplication* application = UApplication::getApplication();
  // Both properties need a running application, although the version is read through a static
  // call.
  if (!application || !value) return kResultFalse;
  if (id == 0) value->setText(application->getName().text());
  if (id == 1) value->setText(UApplication::getVersion());
  return kResultOk;
}

tresult USApplication::invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) {
  const char* category = textAt(arguments, 0);
  const char* name = textAt(arguments, 1);
  // Two arguments are enough even though the table lists three; the third is the optional mode
  // read below.
  if (method != 0 || countOf(arguments) < 2 || !hasText(category) || !hasText(name))
    return kResultFalse;
  const FTaggedValue* mode = argumentAt(arguments, 2);
  // Only an integer 0 as the third argument means test without performing. If it is missing, or of
  // another type such as a text, the command is performed.
  const bool testOnly =
      mode && (mode->getType() & 0x0F) == FTaggedValue::kInteger && mode->getInt() == 0;
  GCommandManager& commands = GCommandManager::get();
  bool done = false;
  // The command table is not consulted on this path, so a pure test from another thread answers 0,
  // and 1 means that the command was accepted for posting, not that it has run.
  if (!IViewServices::isMainThread()) {
    // Another thread's script only posts the perform: the handlers are asked on the main
    // thread when it is delivered.
    done = !testOnly && commands.performCommand(category, name) == kResultOk;
  } else {
    // A script fires a command only as a menu would: when the command table enables it.
    done = commands.testCommand(category, name) == kResultOk;
    // In test mode the answer stays that of the test. Otherwise the outcome of the perform
    // replaces it, so an enabled command that fails answers 0.
    if (done && !testOnly) done = commands.performCommand(category, name) == kResultOk;
  }
  setResultInt(result, done ? 1 : 0);
  return kResultOk;
}
