/*
 * Connects the host to a script engine that comes from the component registry. An engine is loaded
 * on first need, kept in an engine list and asked for contexts; FScriptContext ties such a context
 * to the host and its console, and FScript runs a script handle through it. Script objects go the
 * other way, offering host properties to scripts by number. Values cross this border as tagged
 * values, so the type bits decide how each is read and who frees its text.
 */
#include "FScriptEngine.h"
#include "FClass.h"
#include "CmDelegatingUnknown.h"
#include "CmVariant.h"
#include "FAttributeValue.h"
#include "FComponentRegistry.h"
#include "FConsole.h"
#include "FIntAttributeList.h"
#include "FIntIDAttribute.h"
#include "FMemoryAllocatorImp.h"
#include "FTerminator.h"
#include "IMemoryAllocator.h"
#include "UPluginContext.h"
#include "UTranslator.h"
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

const FUID IID_IScriptEngine(0xFA57B748, 0x74B14BD8, 0x9E19D58E, 0x8F047380);
const FUID IID_IScriptObject(0x2E7C3C7C, 0x5DFA4340, 0xBD91244A, 0x51679FE7);

// Values ------------------------------------------------------------------------------

uint32 FScriptValue::getFunction(const FTaggedValue& value) {
  // The function number sits in the low 32 bits. The answer 0 means "not a function", so a
  // function numbered 0 cannot be told from none.
  return (value.getType() & kFunction) ? static_cast<uint32>(value.getBits() & 0xFFFFFFFFu) : 0;
}

void FScriptValue::setFunction(FTaggedValue& value, uint32 function) {
  value.setTypedBits(kFunction, function);
}

bool FScriptValue::isNumber(const FTaggedValue& value) {
  return (value.getType() & (FTaggedValue::kInteger | FTaggedValue::kFloat)) != 0;
}

int64 FScriptValue::getNumber(const FTaggedValue& value) {
  if (value.getType() & FTaggedValue::kInteger) return value.getInt();
  if (value.getType() & FTaggedValue::kFloat) {
    // The limits lie just inside the int64 range, which ends near 9.223e18, because converting a
    // double beyond it is undefined. Not-a-number fails both comparisons, so the negated test
    // catches it too. A value such as -3.7 becomes -3.
    const double d = value.getFloat();
    // Out of range (and not-a-number) truncates to nothing sensible: 0.
    if (!(d > -9.2e18 && d < 9.2e18)) return 0;
    return static_cast<int64>(d);
  }
  return 0;
}

const char* FScriptValue::getText(const FTaggedValue& value) {
  return (value.getType() & FTaggedValue::kText) ? value.getText() : nullptr;
}

// Text is freed here only when it is marked as allocated and an allocator is known, and it must go
// back to that same allocator. The bits are then reset directly, as they still hold the freed
// pointer.
void FScriptResult::clear() {
  const uint16 type = value.getType();
  if ((type & FTaggedValue::kText) && (type & FScriptValue::kAllocated) && allocator) {
    if (void* text = const_cast<char*>(value.getText())) allocator->free(text);
    value.setTypedBits(0, 0);
    return;
  }
  value.clear();
}

// Loaded engines ----------------------------------------------------------------------

CM_DEFINE_CLASS(FLoadedEngine, CmObject, nullptr, 0)

FLoadedEngine::FLoadedEngine(IScriptEngine* engine, CmObject* component)
    : engine_(engine), component_(component) {
  // Takes references of its own, so the loader can drop the ones it got from creating and querying
  // the component.
  if (engine_) engine_->addRef();
  if (component_) component_->addReference();
}

FLoadedEngine::~FLoadedEngine() {
  if (engine_) engine_->release();
  if (component_) component_->dropReference();
}

namespace {
CmLinkedList* gEngineList = nullptr;

bool releaseGlobalEngines() {
  // The pointer is copied first because releaseScriptEngines sets gEngineList to null, and the
  // list object itself still has to be dropped afterwards.
  CmLinkedList* list = gEngineList;
  releaseScriptEngines(list);
  if (list) list->dropReference();
  return true;
}
FTerminator gScriptEngineTerminator(releaseGlobalEngines, "FScriptEngine");

// The engine of the registered "ScriptEngine" component, initialized; null without one.
FLoadedEngine* loadEngine() {
  CmObject* component = FComponentRegistry::get().createFromArchive(nullptr, "ScriptEngine", 0);
  if (!component) return nullptr;
  void* found = nullptr;
  IScriptEngine* engine = nullptr;
  if (component->queryInterface(IID_IScriptEngine.data(), &found) == kResultOk && found)
    engine = static_cast<IScriptEngine*>(found);
  FLoadedEngine* loaded = nullptr;
  // An engine that refuses initialize is not kept: loaded stays null, and the releases below give
  // back the references taken here.
  if (engine && engine->initialize(UPluginContext::get().getPrimaryInterface()) == kResultOk)
    loaded = new (std::nothrow) FLoadedEngine(engine, component);
  // The loaded engine holds its own references.
  if (engine) engine->release();
  component->dropReference();
  return loaded;
}
} // namespace

CmLinkedList* makeScriptEngineList() {
  auto* list = new (std::nothrow) CmLinkedList;
  // The first list made becomes the global one, which is ended by the terminator. Later lists
  // belong to their callers alone.
  if (list && !gEngineList) gEngineList = list;
  return list;
}

CmLinkedList* getScriptEngineList() { return gEngineList; }

void releaseScriptEngines(CmLinkedList* engineList) {
  if (!engineList) return;
  // The list is made owning before it is emptied, so that removal also drops the loaded engines.
  // The list object survives; only the global pointer to it is cleared.
  engineList->setOwnership(CmContainer::kOwning);
  engineList->removeAll();
  if (engineList == gEngineList) gEngineList = nullptr;
}

IScriptEngineContext* getScriptEngineContext(CmLinkedList* engineList) {
  if (!engineList) return nullptr;
  FLoadedEngine* first = nullptr;
  // Takes the first entry that really is a loaded engine and has one; other elements are passed
  // over. Later calls with the same list thus share one engine, and each asks it for a new
  // context.
  for (const CmLinkedList::Node* n = engineList->getHead(); n && !first; n = n->next) {
    auto* entry = static_cast<FLoadedEngine*>(CmObjectCast("FLoadedEngine", n->element));
    if (entry && entry->getEngine()) first = entry;
  }
  if (!first) {
    first = loadEngine();
    if (!first) return nullptr;
    // On success the list keeps the only reference to the new engine, so it must not be dropped
    // here. On failure nobody else holds it.
    if (!engineList->append(first)) {
      first->dropReference();
      return nullptr;
    }
  }
  IScriptEngineContext* context = nullptr;
  if (first->getEngine()->createContext(&context, 0) != kResultOk) return nullptr;
  return context;
}

// Contexts ----------------------------------------------------------------------------

namespace {
// The conversion letters of a printf format ("%%" is none).
std::string conversionsOf(const char* format) {
  std::string letters;
  // Only the character right after the percent sign is taken. The error format gives "sdsss",
  // while a translation with "%5d" would give a "5" and so be turned down, even though its
  // argument types fit.
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (!*++p) break;
    if (*p != '%') letters += *p;
  }
  return letters;
}
bool sameConversions(const char* a, const char* b) { return conversionsOf(a) == conversionsOf(b); }
} // namespace

CM_DEFINE_CLASS(FScriptContext, CmObject, nullptr, 0)

FScriptContext::FScriptContext(IScriptEngineContext* engineContext)
    : engineContext_(engineContext) {
  // Without an engine context the object still exists, but scripts that use it will not run.
  if (!engineContext_) return;
  engineContext_->addRef();
  engineContext_->setErrorHook(this);
  engineContext_->setHost(static_cast<CmObject*>(this));
}

FScriptContext::~FScriptContext() {
  if (console_) console_->dropReference();
  if (engineContext_) engineContext_->release();
}

void FScriptContext::setConsole(FConsole* console) {
  if (console == console_) return;
  // The new console is referenced before the old one is dropped, so it cannot vanish in between if
  // the old one was what kept it alive.
  if (console) console->addReference();
  if (console_) console_->dropReference();
  console_ = console;
}

void FScriptContext::onScriptError(const FScriptErrorRecord* record) {
  if (!console_ || !record) return;
  char code[20] = "";
  if (record->code != 0) std::snprintf(code, sizeof(code), "%d", record->code);
  // A null text must not reach "%s", where it would be undefined, so it becomes an empty one.
  auto text = [](const char* t) { return t ? t : ""; };
  // A translation is used only with the original's conversions, in their order.
  static const char kFormat[] = "%s(%d): Error %s: '%s' %s\n";
  const char* format = UTranslator::global().translate(kFormat);
  // The arguments below are fixed in number and type, so a translated format with other
  // conversions, or the same ones in another order, would make snprintf read them wrongly.
  if (!format || !sameConversions(format, kFormat)) format = kFormat;
  // The first pass writes nothing and only measures; a negative answer means the formatting
  // failed. The second pass uses the same arguments and needs one more byte for the closing zero.
  const int32 needed = std::snprintf(nullptr, 0, format, text(record->source), record->line, code,
                                     text(record->description), text(record->sourceLine));
  if (needed < 0) return;
  auto* line = new (std::nothrow) char[static_cast<size_t>(needed) + 1];
  if (!line) return;
  std::snprintf(line, static_cast<size_t>(needed) + 1, format, text(record->source), record->line,
                code, text(record->description), text(record->sourceLine));
  console_->deferWrite(line);
  delete[] line;
}

// Scripts -----------------------------------------------------------------------------

CM_DEFINE_CLASS(FScript, CmObject, nullptr, 0)

FScript::FScript(uint32 handle, FScriptContext* context) : handle_(handle), context_(context) {
  if (context_) context_->addReference();
}

FScript::~FScript() {
  // The handle is released through the context, so this must come before the script's reference to
  // the context is dropped.
  if (handle_ && context_ && context_->getEngineContext())
    context_->getEngineContext()->releaseScript(handle_);
  if (context_) context_->dropReference();
}

// The engine is asked for an answer only when the caller wants one. False means there is no engine
// context, no handle, or the run itself failed; the result is then left untouched.
bool FScript::run(CmVariant* result) {
  IScriptEngineContext* engine = context_ ? context_->getEngineContext() : nullptr;
  if (!engine || !handle_) return false;
  FScriptResult answer;
  // Gives the engine the allocator for text in its answer, and clear the means to free that text.
  answer.allocator = &FMemoryAllocatorImp::instance();
  const bool ran = engine->run(handle_, result ? &answer : nullptr) == kResultOk;
  // The answer is converted before clear, which may free the text it points to.
  if (ran && result) result->fromTaggedValue(answer.value);
  answer.clear();
  return ran;
}

// Script objects ----------------------------------------------------------------------

CM_DEFINE_CLASS(FScriptObject, CmObject, nullptr, 0)

FScriptObject::~FScriptObject() { delete properties_; }

tresult FScriptObject::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IScriptObject.equals(iid)) {
    // The asker gets a reference with the pointer. Other ids go to the base class.
    addRef();
    *obj = static_cast<IScriptObject*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

const FScriptClass* FScriptObject::getClass() { return nullptr; }

// The property list is made on first use. Until this has been called, setProperty refuses and
// getProperty finds nothing. The answer is null when memory runs out.
FIntAttributeList* FScriptObject::useProperties() {
  if (!properties_) properties_ = new (std::nothrow) FIntAttributeList;
  return properties_;
}

FScriptObject* FScriptObject::fromUnknown(FUnknown* unknown) {
  if (!unknown) return nullptr;
  void* found = nullptr;
  if (unknown->queryInterface(IID_IScriptObject.data(), &found) != kResultOk || !found)
    return nullptr;
  auto* face = static_cast<IScriptObject*>(found);
  // Host objects answer their own script part; an engine's object is none of ours.
  void* object = nullptr;
  // Stays null unless the second query and the checked cast both succeed. Answering the script
  // interface alone does not prove that an object is an FScriptObject, so casting straight from it
  // would be wrong.
  FScriptObject* mine = nullptr;
  if (face->queryInterface(IID_CmObject.data(), &object) == kResultOk && object)
    mine =
        static_cast<FScriptObject*>(CmObjectCast("FScriptObject", static_cast<CmObject*>(object)));
  face->release();
  return mine;
}

tresult FScriptObject::getProperty(int32 id, FTaggedValue* value) {
  FIntIDAttribute* attribute = properties_ ? properties_->find(static_cast<uint32>(id)) : nullptr;
  // An id without an attribute answers kResultFalse and leaves the value as it was.
  if (!attribute || !value) return kResultFalse;
  switch (attribute->getKind()) {
    case FAttributeValue::kInteger: value->setInt(attribute->getInt()); break;
    case FAttributeValue::kFloat: value->setFloat(attribute->getFloat()); break;
    case FAttributeValue::kText: value->setText(attribute->getString()); break;
    case FAttributeValue::kObject: value->setInterface(attribute->getObject()); break;
    case FAttributeValue::kUnknown: value->setInterface(attribute->getUnknown()); break;
    default: return kResultFalse;
  }
  return kResultOk;
}

tresult FScriptObject::setProperty(int32 id, const FTaggedValue* value) {
  // This does not create the property list: an object takes properties only after useProperties
  // has made one.
  if (!properties_ || !value) return kResultFalse;
  const uint32 key = static_cast<uint32>(id);
  // The low four bits alone choose the case, so flags above them do not matter.
  switch (value->getType() & 0x0F) {
    case FTaggedValue::kInteger: properties_->setInt(key, value->getInt()); break;
    case FTaggedValue::kFloat: properties_->setFloat(key, value->getFloat()); break;
    case FTaggedValue::kText:
      // Null text is stored as an empty string.
      properties_->setString(key, value->getText() ? value->getText() : "", false);
      break;
    case FTaggedValue::kInterface:
      // A null interface stores nothing and leaves an earlier property in place.
      if (FUnknown* unknown = value->getInterface()) {
        // The wrapper takes over this reference, so it is given back by hand only when no wrapper
        // could be made.
        unknown->addRef();
        auto* wrapper = new (std::nothrow) CmDelegatingUnknown(unknown, nullptr);
        if (!wrapper) {
          unknown->release();
          break;
        }
        // The property list takes the wrapper over when it accepts it. If it refuses, the wrapper
        // is dropped here, and the reference it holds goes with it.
        if (!properties_->setObject(key, wrapper, FIntAttributeList::kTakeOver))
          wrapper->dropReference();
      }
      break;
    default: break;
  }
  return kResultOk;
}

// The base object has no methods and refuses each call, whatever the number or arguments.
tresult FScriptObject::invoke(int32, FScriptArguments*, FScriptResult*) { return kResultFalse; }
