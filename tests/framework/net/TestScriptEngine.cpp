/*
 * Implements a small script engine whose behaviour a test picks by mode and whose counters it
 * reads. The registered factory makes a component, the component hands out one engine, and the
 * engine makes contexts, to which the host adds classes, objects and functions. A context's
 * compile keeps a text as trimmed lines under a handle; run gives them to runLines, which uses
 * evaluate for expressions and objectOf to reach host objects. Functions defined by a script go
 * through callFunction. The mode, the log and the last context are shared by the whole process.
 */
#include "TestScriptEngine.h"
#include "FComponentRegistry.h"
#include "IMemoryAllocator.h"
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace scripttest {
namespace {
// Read at each step and not copied into the engines, so a change of mode also affects components
// and engines that already exist.
EngineMode gMode = EngineMode::kNone;
// Holds no reference; the context's destructor clears it if it still points there.
TestEngineContext* gLastContext = nullptr;

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  // Blank text leaves a equal to b and gives an empty string.
  return s.substr(a, b - a);
}

// Splits at the separator where no bracket or quote is open.
std::vector<std::string> splitTop(const std::string& s, char separator) {
  // Split at ',', the text f(1,2),"a,b" gives two parts, f(1,2) and "a,b", with the quotes kept.
  // Empty text gives one empty part, so the result has at least one entry.
  std::vector<std::string> parts;
  int depth = 0;
  bool quoted = false;
  std::string part;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == separator) {
      parts.push_back(part);
      part.clear();
      continue;
    }
    part += c;
  }
  parts.push_back(part);
  return parts;
}

bool isName(const std::string& s) {
  // The cast matters because the character functions are undefined for negative char values.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

class TestEngine final : public IScriptEngine {
public:
  TestEngine() {
    ++engineLog().enginesMade;
    ++engineLog().enginesAlive;
  }
  tresult queryInterface(const TUID iid, void** obj) override {
    if (IID_IScriptEngine.equals(iid) || IID_FUnknown.equals(iid)) {
      addRef();
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return ++refs_; }
  int32 release() override {
    if (--refs_ > 0) return refs_;
    --engineLog().enginesAlive;
    delete this;
    return 0;
  }
  tresult initialize(FUnknown* hostContext) override {
    ++engineLog().initializeCalls;
    engineLog().lastHostContext = hostContext;
    return gMode == EngineMode::kFailsToStart ? kResultFalse : kResultOk;
  }
  tresult reserved() override { return kResultOk; }
  tresult createContext(IScriptEngineContext** context, int32) override {
    if (!context) return kInvalidArgument;
    *context = nullptr;
    if (gMode == EngineMode::kNoContext) return kResultFalse;
    auto* made = new TestEngineContext;
    gLastContext = made;
    *context = made;
    return kResultOk;
  }

private:
  // Private, so that the engine can go only through release.
  ~TestEngine() = default;
  int32 refs_ = 1;
};

// The registered component: answers the engine interface in the working modes.
class EngineComponent : public CmObject {
public:
  EngineComponent() {
    ++engineLog().componentsMade;
    ++engineLog().componentsAlive;
  }
  ~EngineComponent() override {
    --engineLog().componentsAlive;
    // Drops only the component's own reference; an engine the host still holds lives on.
    if (engine_) engine_->release();
  }
  tresult queryInterface(const TUID iid, void** obj) override {
    // In the kNoInterface mode the request falls through to the base class. Otherwise the first
    // request makes the engine with one reference for the component, and addRef adds the caller's,
    // so the count is then 2.
    if (gMode != EngineMode::kNoInterface && IID_IScriptEngine.equals(iid)) {
      if (!engine_) engine_ = new TestEngine;
      engine_->addRef();
      *obj = static_cast<IScriptEngine*>(engine_);
      return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
  }

private:
  TestEngine* engine_ = nullptr;
};

CmObject* makeComponent(void*) {
  if (gMode == EngineMode::kNone) return nullptr;
  return new EngineComponent;
}
} // namespace

EngineLog& engineLog() {
  static EngineLog log;
  return log;
}

void setEngineMode(EngineMode mode) {
  // The static makes the registration happen once, at the first call; later calls only change the
  // mode.
  static const bool registered = FComponentRegistry::get().registerClass(
      "ScriptEngine", "Test Script Engine", 0, makeComponent, nullptr);
  (void)registered;
  gMode = mode;
}

TestEngineContext* lastContext() { return gLastContext; }

// The context --------------------------------------------------------------------------

TestEngineContext::TestEngineContext() {
  ++engineLog().contextsMade;
  ++engineLog().contextsAlive;
}

TestEngineContext::~TestEngineContext() {
  // Returns the references addObject took. The variables go next, so the values they own are let
  // go before the context is counted as gone.
  for (auto& o : objects_) o.second->release();
  variables_.clear();
  --engineLog().contextsAlive;
  if (gLastContext == this) gLastContext = nullptr;
}

tresult TestEngineContext::queryInterface(const TUID iid, void** obj) {
  if (IID_FUnknown.equals(iid)) {
    addRef();
    *obj = static_cast<IScriptEngineContext*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

int32 TestEngineContext::release() {
  if (--refs_ > 0) return refs_;
  delete this;
  return 0;
}

tresult TestEngineContext::setHost(FUnknown* host) {
  host_ = host;
  return kResultOk;
}

tresult TestEngineContext::setErrorHook(IScriptErrorHook* hook) {
  hook_ = hook;
  return kResultOk;
}

tresult TestEngineContext::raiseError(const char* text, int32) {
  raised_.push_back(text ? text : "");
  return kResultOk;
}

tresult TestEngineContext::addClass(const FScriptClass* descriptor) {
  if (!descriptor) return kInvalidArgument;
  // Only the pointer is kept, so the descriptor must outlive its use by the context. A second
  // class of the same name replaces the first.
  classes_[descriptor->name] = descriptor;
  return kResultOk;
}

tresult TestEngineContext::addObject(const char* name, IScriptObject* object) {
  if (!name || !object) return kInvalidArgument;
  // The new reference is taken before the old one is released, so adding the same object again
  // under its name cannot destroy it in between.
  object->addRef();
  auto it = objects_.find(name);
  if (it != objects_.end()) it->second->release();
  objects_[name] = object;
  return kResultOk;
}

tresult TestEngineContext::addFunction(const char* name, FScriptFunction function,
                                       int32 argumentCount, int32) {
  if (!name || !function) return kInvalidArgument;
  hostFunctions_[name] = {function, argumentCount};
  return kResultOk;
}

std::vector<std::string> TestEngineContext::getObjectNames() const {
  std::vector<std::string> names;
  for (const auto& o : objects_) names.push_back(o.first);
  return names;
}

std::vector<std::string> TestEngineContext::getClassNames() const {
  std::vector<std::string> names;
  for (const auto& c : classes_) names.push_back(c.first);
  return names;
}

std::vector<std::string> TestEngineContext::getFunctionNames() const {
  std::vector<std::string> names;
  for (const auto& f : hostFunctions_) names.push_back(f.first);
  return names;
}

// No reference is added for the caller, who must take one to keep the object beyond its entry
// here.
IScriptObject* TestEngineContext::getObject(const std::string& name) const {
  auto it = objects_.find(name);
  return it == objects_.end() ? nullptr : it->second;
}

const FScriptClass* TestEngineContext::getClassDescriptor(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

const FTaggedValue* TestEngineContext::getVariable(const std::string& name) const {
  auto it = variables_.find(name);
  return it == variables_.end() ? nullptr : &it->second;
}

void TestEngineContext::report(int32 code, const std::string& description,
                               const std::string& source, int32 line,
                               const std::string& sourceLine) {
  // Without a hook the error goes unreported, but the callers still fail the script.
  if (!hook_) return;
  FScriptErrorRecord record{};
  record.code = code;
  // The record borrows the texts of the arguments, so its pointers hold only during the call; a
  // hook that keeps them must copy.
  record.description = description.c_str();
  record.source = source.c_str();
  record.line = line;
  record.sourceLine = sourceLine.c_str();
  hook_->onScriptError(&record);
}

tresult TestEngineContext::compile(uint32* handle, const char* text, int32 length, int32,
                                   const FScriptSourceInfo* source) {
  if (!handle || !text || length < 0) return kInvalidArgument;
  *handle = 0;
  Script script;
  script.source = source && source->name ? source->name : "";
  const std::string whole(text, static_cast<size_t>(length));
  size_t start = 0;
  int32 number = 0;
  // "a\nb" has length 3: start goes 0, 2, 4 and the loop ends. Empty text makes one pass with an
  // empty line.
  while (start <= whole.size()) {
    size_t end = whole.find('\n', start);
    if (end == std::string::npos) end = whole.size();
    const std::string line = trim(whole.substr(start, end - start));
    ++number;
    if (line.compare(0, 5, "fail ") == 0) {
      const std::string rest = line.substr(5);
      const size_t space = rest.find(' ');
      const int32 code = std::atoi(rest.substr(0, space).c_str());
      report(code, space == std::string::npos ? "" : rest.substr(space + 1), script.source, number,
             line);
      return kResultFalse;
    }
    // Blank lines count in number but are not kept, so runLines numbers the kept lines only.
    if (!line.empty()) script.lines.push_back(line);
    start = end + 1;
  }
  *handle = nextHandle_++;
  scripts_[*handle] = script;
  return kResultOk;
}

tresult TestEngineContext::releaseScript(uint32 handle) {
  if (scripts_.erase(handle) == 0) return kResultFalse;
  ++engineLog().scriptsReleased;
  return kResultOk;
}

namespace {
// Hands a value to the host: a text is copied through the host's allocator.
void giveResult(const FTaggedValue& value, FScriptResult* result) {
  if (!result) return;
  // The value's own text can go when the caller's local value does, so the host gets a copy from
  // its allocator, marked kAllocated. The length includes the terminating zero: "abc" takes 4
  // bytes.
  if ((value.getType() & FTaggedValue::kText) && result->allocator && value.getText()) {
    const size_t n = std::strlen(value.getText()) + 1;
    auto* copy = static_cast<char*>(result->allocator->allocate(static_cast<int32>(n)));
    if (copy) {
      std::memcpy(copy, value.getText(), n);
      FTaggedValue text;
      text.setText(copy);
      result->value.setTypedBits(FTaggedValue::kText | FScriptValue::kAllocated, text.getBits());
      return;
    }
  }
  // Takes the values that are not texts, and also a text when there is no allocator or the
  // allocation failed.
  result->value = value;
}
} // namespace

tresult TestEngineContext::run(uint32 handle, FScriptResult* result) {
  auto it = scripts_.find(handle);
  if (it == scripts_.end()) return kResultFalse;
  // A copy, because a host function called by a line may compile or release scripts while the
  // lines are still being run.
  const Script script = it->second;
  FTaggedValue last;
  if (!runLines(script.lines, script.source, last)) return kResultFalse;
  giveResult(last, result);
  return kResultOk;
}

tresult TestEngineContext::callFunction(int32, uint32 function, FScriptArguments*,
                                        FScriptResult* result) {
  // Function references count from 1, so that 0 can mean none; reference 1 is functions_[0].
  if (function == 0 || function > functions_.size()) return kResultFalse;
  // A copy, because a "def" met during the call can grow functions_ and move its elements.
  const Function f = functions_[function - 1];
  FTaggedValue last;
  if (!runLines(f.body, f.name, last)) return kResultFalse;
  giveResult(last, result);
  return kResultOk;
}

namespace {
// A property's id by its name in the class; "#n" names one by its id.
int32 propertyId(const FScriptClass* c, const std::string& name) {
  // A null class skips the loop, so only the "#n" form can still give an id: "#7" gives 7. Names
  // in the class are tried first, and -1 means not found.
  for (int32 i = 0; c && i < c->propertyCount; ++i)
    if (c->properties[i].name && name == c->properties[i].name) return c->properties[i].id;
  if (name.size() > 1 && name[0] == '#') return std::atoi(name.c_str() + 1);
  return -1;
}

int32 methodId(const FScriptClass* c, const std::string& name) {
  for (int32 i = 0; c && i < c->methodCount; ++i)
    if (c->methods[i].name && name == c->methods[i].name) return c->methods[i].id;
  return -1;
}
} // namespace

// Runs the lines in order and stops at the first that fails. Only a plain expression line writes
// last, so for "f(1)" followed by "x = 2" the script's result is still that of f(1).
bool TestEngineContext::runLines(const std::vector<std::string>& lines, const std::string& source,
                                 FTaggedValue& last) {
  int32 number = 0;
  for (const std::string& line : lines) {
    ++number;
    // Tested before the split at '=', so an assignment inside the body does not turn the
    // definition into one. "def two: a = 2; a" stores the function two with the body lines "a = 2"
    // and "a".
    if (line.compare(0, 4, "def ") == 0) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) return false;
      Function f;
      f.name = trim(line.substr(4, colon - 4));
      for (const std::string& s : splitTop(line.substr(colon + 1), ';'))
        if (!trim(s).empty()) f.body.push_back(trim(s));
      functions_.push_back(f);
      // The size after the push is the new function's reference, counted from 1. Defining a name
      // again points the variable at a new entry and leaves the old one in place.
      FScriptValue::setFunction(variables_[f.name], static_cast<uint32>(functions_.size()));
      continue;
    }
    if (line.compare(0, 6, "raise ") == 0) {
      report(0, line.substr(6), source, number, line);
      return false;
    }
    // Exactly one '=' outside quotes and brackets makes an assignment; "f(a=1)" stays one part,
    // and "a == b" splits into three, so both go to evaluate as expressions.
    const std::vector<std::string> sides = splitTop(line, '=');
    if (sides.size() == 2) {
      const std::string target = trim(sides[0]);
      FTaggedValue value;
      if (!evaluate(sides[1], value)) return false;
      const size_t dot = target.find('.');
      if (dot == std::string::npos) {
        variables_[target] = value;
        continue;
      }
      IScriptObject* object = objectOf(target.substr(0, dot));
      if (!object) return false;
      // For "obj.size = 3" the property is looked up in the object's class; an id below 0 fails
      // the line without calling the object.
      const int32 id = propertyId(object->getClass(), target.substr(dot + 1));
      const bool set = id >= 0 && object->setProperty(id, &value) == kResultOk;
      // objectOf handed over a reference, so it is released whether or not the property was set.
      object->release();
      if (!set) return false;
      continue;
    }
    if (!evaluate(line, last)) return false;
  }
  return true;
}

// Evaluates the expression and asks the result for the object interface. The caller owns the
// reference that the query adds and must release it; null means failure or a value that is no
// object.
IScriptObject* TestEngineContext::objectOf(const std::string& expression) {
  FTaggedValue holder;
  if (!evaluate(expression, holder) || !holder.getInterface()) return nullptr;
  void* found = nullptr;
  if (holder.getInterface()->queryInterface(IID_IScriptObject.data(), &found) != kResultOk)
    return nullptr;
  return static_cast<IScriptObject*>(found);
}

bool TestEngineContext::evaluateArguments(const std::string& text, std::vector<FTaggedValue>& out) {
  out.clear();
  if (trim(text).empty()) return true;
  // Splitting at the top level keeps nested calls whole: "1, f(2,3)" gives two arguments,
  // evaluated from left to right.
  for (const std::string& part : splitTop(text, ',')) {
    out.emplace_back();
    if (!evaluate(part, out.back())) return false;
  }
  return true;
}

// Tries the forms in a fixed order: quoted text, number, call, property, name. The order matters,
// as "1.5" would otherwise be taken for a property because of its dot, and a quoted text may hold
// brackets. out is cleared first, so a failure does not leave the former value.
bool TestEngineContext::evaluate(const std::string& raw, FTaggedValue& out) {
  const std::string text = trim(raw);
  out.clear();
  if (text.empty()) return false;
  if (text[0] == '"') {
    // The length check refuses a lone quote, which is both the first and the last character.
    if (text.size() < 2 || text.back() != '"') return false;
    return out.setOwnedText(text.substr(1, text.size() - 2).c_str());
  }
  if (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-') {
    // "1.5" becomes a float and "-3" an integer; the dot alone decides.
    if (text.find('.') != std::string::npos)
      out.setFloat(std::atof(text.c_str()));
    else
      out.setInt(std::atoll(text.c_str()));
    return true;
  }
  // A call: the part before the opening bracket names what is called.
  const size_t open = text.find('(');
  if (open != std::string::npos && text.back() == ')') {
    std::vector<FTaggedValue> args;
    // In "obj.add(1, 2)" open is 7 and the size 13, so 4 characters from position 8 are taken: "1,
    // 2".
    if (!evaluateArguments(text.substr(open + 1, text.size() - open - 2), args)) return false;
    FScriptArguments list;
    list.count = static_cast<int32>(args.size());
    // The list points into args, which therefore has to stay unchanged until the call returns.
    list.values = args.empty() ? nullptr : args.data();
    list.host = this;
    const std::string callee = trim(text.substr(0, open));
    if (callee.compare(0, 4, "new ") == 0) {
      const FScriptClass* c = getClassDescriptor(trim(callee.substr(4)));
      if (!c || !c->factory) return false;
      IScriptObject* made = c->factory(&list);
      if (!made) return false;
      out.setInterface(made);
      out.own(); // the factory's reference
      return true;
    }
    const size_t dot = callee.find('.');
    FScriptResult result;
    if (dot == std::string::npos) {
      // Host functions come first, so a script function of the same name is not reached by a call.
      auto host = hostFunctions_.find(callee);
      if (host != hostFunctions_.end()) {
        if (host->second.first(&list, &result) != kResultOk) return false;
        out = result.value;
        return true;
      }
      const FTaggedValue* f = getVariable(callee);
      // 0 stands for an unknown name or a variable that holds no function; both fail the call.
      const uint32 ref = f ? FScriptValue::getFunction(*f) : 0;
      if (!ref) return false;
      if (callFunction(0, ref, &list, &result) != kResultOk) return false;
      out = result.value;
      return true;
    }
    IScriptObject* object = objectOf(callee.substr(0, dot));
    if (!object) return false;
    const int32 id = methodId(object->getClass(), callee.substr(dot + 1));
    const bool done = id >= 0 && object->invoke(id, &list, &result) == kResultOk;
    // Released on both paths before the outcome is tested, so a failed call does not keep the
    // object alive.
    object->release();
    if (!done) return false;
    out = result.value;
    return true;
  }
  const size_t dot = text.find('.');
  if (dot != std::string::npos) {
    IScriptObject* object = objectOf(text.substr(0, dot));
    if (!object) return false;
    const int32 id = propertyId(object->getClass(), text.substr(dot + 1));
    const bool done = id >= 0 && object->getProperty(id, &out) == kResultOk;
    object->release();
    return done;
  }
  if (!isName(text)) return false;
  // Variables are tried before host objects, so an assignment to an object's name hides the object
  // from the script.
  if (const FTaggedValue* v = getVariable(text)) {
    out = *v;
    return true;
  }
  if (IScriptObject* object = getObject(text)) {
    // There is no own() here, unlike after "new": the context keeps the reference it took in
    // addObject.
    out.setInterface(object);
    return true;
  }
  return false;
}

} // namespace scripttest
