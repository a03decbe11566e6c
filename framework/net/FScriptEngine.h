// The bridge to an outside script engine. The framework interprets no script itself: it finds
// the component registered as "ScriptEngine", asks it for an execution context and talks to
// it through the small protocol below: the host compiles texts into script handles, runs
// them, registers named objects, classes and functions, and hears of errors; the engine
// reads and writes host objects' properties and calls their methods through IScriptObject.
// UI thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"
#include "FTaggedValue.h"
#include "FUID.h"
#include "FUnknown.h"

class CmVariant;
class FConsole;
class FIntAttributeList;
class IMemoryAllocator;
class IScriptObject;
class FScriptContext;

// The type bits a script value carries beside FTaggedValue's: a text the engine allocated
// through the host's allocator (with kText), and a function reference of the engine (an
// opaque 32-bit handle in the payload's low word).
namespace FScriptValue {
constexpr uint16 kAllocated = 0x100;
constexpr uint16 kFunction = 0x200;
// The function handle of a value, 0 when it is none.
uint32 getFunction(const FTaggedValue& value);
void setFunction(FTaggedValue& value, uint32 function);
// A number from an integer or a double (a double truncated); anything else is 0.
int64 getNumber(const FTaggedValue& value);
bool isNumber(const FTaggedValue& value);
// The text of a string value, null for any other.
const char* getText(const FTaggedValue& value);
} // namespace FScriptValue

// A value the engine fills for the host: the value and the allocator that a string marked
// kAllocated came from (set by the host before the call).
struct FScriptResult {
  FTaggedValue value;
  IMemoryAllocator* allocator = nullptr;
  // Empties the value, freeing an allocated text through the allocator.
  void clear();
};

// What the engine passes to method calls and class factories: the values in call order and,
// for factories, the engine's host interface.
struct FScriptArguments {
  int32 count = 0;
  FTaggedValue* values = nullptr;
  class IScriptEngineHost* host = nullptr;
};

struct FScriptProperty {
  int32 id;
  const char* name;
  int32 flags;
};
struct FScriptMethod {
  int32 id;
  const char* name;
  int32 argumentCount;
  int32 flags;
};
using FScriptFactory = IScriptObject* (*)(FScriptArguments* arguments);
// A scriptable class: a class without properties (methods) has one row with id 128 and an
// empty name.
struct FScriptClass {
  char name[100];
  FScriptFactory factory;
  int32 propertyCount;
  const FScriptProperty* properties;
  int32 methodCount;
  const FScriptMethod* methods;
};
// The "none" row of a class's properties or methods.
constexpr int32 kScriptNoMember = 128;

// An engine error as the engine reports it.
struct FScriptErrorRecord {
  int32 reserved1;
  int32 reserved2;
  int32 code;
  const char* description;
  const char* source;
  int32 line;
  int32 reserved3;
  const char* sourceLine;
};

// The engine's report channel into the host.
class IScriptErrorHook {
public:
  virtual void onScriptError(const FScriptErrorRecord* record) = 0;

protected:
  ~IScriptErrorHook() = default;
};

// A host object as the engine sees it.
class IScriptObject : public FUnknown {
public:
  virtual const FScriptClass* getClass() = 0;
  // 0 success, anything else failure.
  virtual tresult setProperty(int32 id, const FTaggedValue* value) = 0;
  virtual tresult getProperty(int32 id, FTaggedValue* value) = 0;
  virtual tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) = 0;

protected:
  ~IScriptObject() = default;
};

// The engine side (outside the system): the operations the host calls, in table order.
class IScriptEngineContext;
class IScriptEngine : public FUnknown {
public:
  virtual tresult initialize(FUnknown* hostContext) = 0;
  virtual tresult reserved() = 0; // not called by the host
  virtual tresult createContext(IScriptEngineContext** context, int32 flags) = 0;

protected:
  ~IScriptEngine() = default;
};

// What the engine hands factories: its second own operation answers the host's context.
class IScriptEngineHost : public FUnknown {
public:
  virtual tresult reserved() = 0; // not called by the host
  virtual FUnknown* getHost() = 0;

protected:
  ~IScriptEngineHost() = default;
};

using FScriptFunction = tresult (*)(FScriptArguments* arguments, FScriptResult* result);

// The source information compile takes: the size (12), the source name, 0.
struct FScriptSourceInfo {
  int32 size = 12;
  const char* name = nullptr;
  int32 reserved = 0;
};

class IScriptEngineContext : public FUnknown {
public:
  virtual tresult setHost(FUnknown* host) = 0;
  virtual tresult reserved1() = 0;
  virtual tresult setErrorHook(IScriptErrorHook* hook) = 0;
  virtual tresult raiseError(const char* text, int32 flags) = 0;
  virtual tresult addClass(const FScriptClass* descriptor) = 0;
  virtual tresult addObject(const char* name, IScriptObject* object) = 0;
  virtual tresult addFunction(const char* name, FScriptFunction function, int32 argumentCount,
                              int32 flags) = 0;
  virtual tresult reserved2() = 0;
  virtual tresult reserved3() = 0;
  virtual tresult compile(uint32* handle, const char* text, int32 length, int32 flags,
                          const FScriptSourceInfo* source) = 0;
  virtual tresult run(uint32 handle, FScriptResult* result) = 0;
  virtual tresult releaseScript(uint32 handle) = 0;
  virtual tresult callFunction(int32 flags, uint32 function, FScriptArguments* arguments,
                               FScriptResult* result) = 0;

protected:
  ~IScriptEngineContext() = default;
};

extern const FUID IID_IScriptEngine;
extern const FUID IID_IScriptObject;

// A loaded engine and the component it came from (one reference each).
class FLoadedEngine : public CmObject {
public:
  CM_DECLARE_CLASS
  FLoadedEngine() = default;
  FLoadedEngine(IScriptEngine* engine, CmObject* component);
  FLoadedEngine(const FLoadedEngine&) = delete;
  FLoadedEngine& operator=(const FLoadedEngine&) = delete;
  ~FLoadedEngine() override;
  IScriptEngine* getEngine() const { return engine_; }

private:
  IScriptEngine* engine_ = nullptr;
  CmObject* component_ = nullptr;
};

// The engine list: the first one made is the global list, emptied at shut-down.
CmLinkedList* makeScriptEngineList();
CmLinkedList* getScriptEngineList();
void releaseScriptEngines(CmLinkedList* engineList);
// A new engine context (one reference), the engine loaded on first use; null without one.
IScriptEngineContext* getScriptEngineContext(CmLinkedList* engineList);

// The host's half of an engine context: gives the engine its error hook and itself as host,
// and writes engine errors to its console.
class FScriptContext : public CmObject, public IScriptErrorHook {
public:
  CM_DECLARE_CLASS
  FScriptContext() = default;
  // Keeps a reference to the engine context.
  explicit FScriptContext(IScriptEngineContext* engineContext);
  FScriptContext(const FScriptContext&) = delete;
  FScriptContext& operator=(const FScriptContext&) = delete;
  ~FScriptContext() override;

  IScriptEngineContext* getEngineContext() const { return engineContext_; }
  void setConsole(FConsole* console);
  FConsole* getConsole() const { return console_; }
  void onScriptError(const FScriptErrorRecord* record) override;

private:
  IScriptEngineContext* engineContext_ = nullptr;
  FConsole* console_ = nullptr;
};

// A compiled script: its handle and the context it was compiled in (one reference).
class FScript : public CmObject {
public:
  CM_DECLARE_CLASS
  FScript() = default;
  FScript(uint32 handle, FScriptContext* context);
  FScript(const FScript&) = delete;
  FScript& operator=(const FScript&) = delete;
  ~FScript() override;

  uint32 getHandle() const { return handle_; }
  FScriptContext* getContext() const { return context_; }
  // Runs the script; with a result, the engine's value is converted into it. True when the
  // engine answered 0; a failed run leaves the result as it was.
  bool run(CmVariant* result);

private:
  uint32 handle_ = 0;
  FScriptContext* context_ = nullptr;
};

// A host object scripts can use. The base keeps its properties in an optional attribute
// list (none by default: every property answers 1) and handles no method.
class FScriptObject : public CmObject, public IScriptObject {
public:
  CM_DECLARE_CLASS
  FScriptObject() = default;
  FScriptObject(const FScriptObject&) = delete;
  FScriptObject& operator=(const FScriptObject&) = delete;
  ~FScriptObject() override;

  // FUnknown (both parts): the IScriptObject id answers the script part with a reference,
  // other ids go to the CmObject part.
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return CmObject::addRef(); }
  int32 release() override { return CmObject::release(); }

  // IScriptObject.
  const FScriptClass* getClass() override;
  tresult setProperty(int32 id, const FTaggedValue* value) override;
  tresult getProperty(int32 id, FTaggedValue* value) override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;

  // The attribute list the properties live in (made on first use).
  FIntAttributeList* useProperties();
  // The script part of an interface the engine passed, when it is a host script object.
  static FScriptObject* fromUnknown(FUnknown* unknown);

private:
  FIntAttributeList* properties_ = nullptr;
};
