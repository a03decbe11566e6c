// A small script engine for the tests, registered as the "ScriptEngine" component. Its
// language, one statement a line:
//   name = expression          a variable
//   object.property = expr     a host property set
//   expression                 a value (the run's result is the last one)
//   def name: stmt; stmt       an engine function (a value of the function type)
//   raise text                 a run error, reported through the error hook
//   fail code text             a compile error, reported through the error hook
// with expressions: 12, 1.5, "text", name, object.property, object.method(args),
// new Class(args) and function(args) (registered host functions and own functions).
#pragma once
#include "FConsole.h"
#include "FMessenger.h"
#include "FScriptEngine.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scripttest {

// A console that keeps what is written to it.
class TextConsole : public FConsole {
public:
  using FConsole::write;
  int32 write(const FTypes::String& text) override {
    all += text.text();
    return text.length();
  }
  char readChar() override { return 0; }
  CmObject* clone() const override { return nullptr; }
  // What was written, the deferred writes delivered first.
  const std::string& text() {
    if (gMessenger) gMessenger->flush();
    return all;
  }
  std::string all;
};

// How the component registered as "ScriptEngine" behaves.
enum class EngineMode {
  kNone,         // the factory makes nothing
  kNoInterface,  // a component without the engine interface
  kFailsToStart, // initialize answers an error
  kNoContext,    // createContext answers an error
  kWorking
};
// Registers the component once in the program's registry and sets its mode.
void setEngineMode(EngineMode mode);

// What the engines and components of the tests did.
struct EngineLog {
  int32 componentsMade = 0;
  int32 componentsAlive = 0;
  int32 enginesMade = 0;
  int32 enginesAlive = 0;
  int32 initializeCalls = 0;
  int32 contextsMade = 0;
  int32 contextsAlive = 0;
  int32 scriptsReleased = 0;
  FUnknown* lastHostContext = nullptr;
};
EngineLog& engineLog();

class TestEngineContext;
// The context the last createContext made (no reference).
TestEngineContext* lastContext();

class TestEngineContext final : public IScriptEngineContext, public IScriptEngineHost {
public:
  TestEngineContext();
  ~TestEngineContext();

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return ++refs_; }
  int32 release() override;

  tresult setHost(FUnknown* host) override;
  tresult reserved1() override { return kResultOk; }
  tresult setErrorHook(IScriptErrorHook* hook) override;
  tresult raiseError(const char* text, int32 flags) override;
  tresult addClass(const FScriptClass* descriptor) override;
  tresult addObject(const char* name, IScriptObject* object) override;
  tresult addFunction(const char* name, FScriptFunction function, int32 argumentCount,
                      int32 flags) override;
  tresult reserved2() override { return kResultOk; }
  tresult reserved3() override { return kResultOk; }
  tresult compile(uint32* handle, const char* text, int32 length, int32 flags,
                  const FScriptSourceInfo* source) override;
  tresult run(uint32 handle, FScriptResult* result) override;
  tresult releaseScript(uint32 handle) override;
  tresult callFunction(int32 flags, uint32 function, FScriptArguments* arguments,
                       FScriptResult* result) override;

  // IScriptEngineHost.
  tresult reserved() override { return kResultOk; }
  FUnknown* getHost() override { return host_; }

  // What the host registered and raised.
  IScriptErrorHook* getErrorHook() const { return hook_; }
  FUnknown* getHostObject() const { return host_; }
  const std::vector<std::string>& getRaised() const { return raised_; }
  std::vector<std::string> getObjectNames() const;
  std::vector<std::string> getClassNames() const;
  std::vector<std::string> getFunctionNames() const;
  IScriptObject* getObject(const std::string& name) const;
  const FScriptClass* getClassDescriptor(const std::string& name) const;
  int32 countScripts() const { return static_cast<int32>(scripts_.size()); }
  // A variable's value after a run (empty when none).
  const FTaggedValue* getVariable(const std::string& name) const;

private:
  struct Function {
    std::string name;
    std::vector<std::string> body;
  };
  struct Script {
    std::vector<std::string> lines;
    std::string source;
  };
  bool runLines(const std::vector<std::string>& lines, const std::string& source,
                FTaggedValue& last);
  bool evaluate(const std::string& text, FTaggedValue& out);
  // The host object an expression names (the caller's reference), null when it names none.
  IScriptObject* objectOf(const std::string& expression);
  bool evaluateArguments(const std::string& text, std::vector<FTaggedValue>& out);
  void report(int32 code, const std::string& description, const std::string& source, int32 line,
              const std::string& sourceLine);

  int32 refs_ = 1;
  FUnknown* host_ = nullptr;
  IScriptErrorHook* hook_ = nullptr;
  std::map<std::string, IScriptObject*> objects_;
  std::map<std::string, const FScriptClass*> classes_;
  std::map<std::string, std::pair<FScriptFunction, int32>> hostFunctions_;
  std::vector<Function> functions_;
  std::map<uint32, Script> scripts_;
  uint32 nextHandle_ = 1;
  std::map<std::string, FTaggedValue> variables_;
  std::vector<std::string> raised_;
  std::string error_;
};

} // namespace scripttest
