// The bridge to an outside script engine, against the small engine of the tests: the engine
// is found as the "ScriptEngine" component (or not), each lookup makes a new context, errors
// reach the context's console in one line each, scripts run and give their results, and the
// host objects answer their properties from attributes.
#include "CmDelegatingUnknown.h"
#include "CmVariant.h"
#include "FConsole.h"
#include "FIntAttributeList.h"
#include "FMessenger.h"
#include "FScriptEngine.h"
#include "TestScriptEngine.h"
#include <gtest/gtest.h>
#include <string>

using namespace scripttest;

namespace {
class ScriptBridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    engineLog() = EngineLog();
    list = new CmLinkedList;
  }
  void TearDown() override {
    releaseScriptEngines(list);
    list->dropReference();
    setEngineMode(EngineMode::kNone);
    EXPECT_EQ(engineLog().enginesAlive, 0);
    EXPECT_EQ(engineLog().componentsAlive, 0);
    EXPECT_EQ(engineLog().contextsAlive, 0);
  }
  // A context over a new engine context, with a console of its own.
  FScriptContext* makeContext(TextConsole** consoleOut = nullptr) {
    IScriptEngineContext* engine = getScriptEngineContext(list);
    if (!engine) return nullptr;
    auto* context = new FScriptContext(engine);
    engine->release();
    auto* console = new TextConsole;
    context->setConsole(console);
    console->dropReference();
    if (consoleOut) *consoleOut = console;
    return context;
  }
  FScript* compile(FScriptContext* context, const std::string& text, const char* name = "test") {
    uint32 handle = 0;
    FScriptSourceInfo info;
    info.name = name;
    if (context->getEngineContext()->compile(&handle, text.c_str(), static_cast<int32>(text.size()),
                                             0, &info) != kResultOk)
      return nullptr;
    return new FScript(handle, context);
  }
  CmLinkedList* list = nullptr;
};
} // namespace

TEST_F(ScriptBridgeTest, WithoutAWorkingEngineNoContextIsMadeAndNothingIsKept) {
  struct Case {
    EngineMode mode;
    int32 components, engines, initializations;
  };
  const Case cases[] = {{EngineMode::kNone, 0, 0, 0},
                        {EngineMode::kNoInterface, 1, 0, 0},
                        {EngineMode::kFailsToStart, 1, 1, 1}};
  for (const Case& c : cases) {
    engineLog() = EngineLog();
    setEngineMode(c.mode);
    EXPECT_EQ(getScriptEngineContext(list), nullptr) << static_cast<int>(c.mode);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(engineLog().componentsMade, c.components);
    EXPECT_EQ(engineLog().enginesMade, c.engines);
    EXPECT_EQ(engineLog().initializeCalls, c.initializations);
    // The component and an engine that would not start are released at once.
    EXPECT_EQ(engineLog().componentsAlive, 0);
    EXPECT_EQ(engineLog().enginesAlive, 0);
  }
  EXPECT_EQ(getScriptEngineContext(nullptr), nullptr);
}

TEST_F(ScriptBridgeTest, TheEngineIsLoadedOnceAndEachLookupMakesANewContext) {
  setEngineMode(EngineMode::kWorking);
  IScriptEngineContext* first = getScriptEngineContext(list);
  ASSERT_NE(first, nullptr);
  IScriptEngineContext* second = getScriptEngineContext(list);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(engineLog().componentsMade, 1);
  EXPECT_EQ(engineLog().initializeCalls, 1);
  // The engine starts with the host context components are given.
  EXPECT_NE(engineLog().lastHostContext, nullptr);
  first->release();
  second->release();
  // A failed context creation gives nothing, and the engine stays loaded.
  setEngineMode(EngineMode::kNoContext);
  EXPECT_EQ(getScriptEngineContext(list), nullptr);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(engineLog().enginesAlive, 1);
  // Shut-down releases the engine and its component.
  releaseScriptEngines(list);
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(engineLog().enginesAlive, 0);
  EXPECT_EQ(engineLog().componentsAlive, 0);
}

TEST_F(ScriptBridgeTest, TheFirstListMadeIsTheGlobalOneUntilItIsReleased) {
  CmLinkedList* global = getScriptEngineList();
  CmLinkedList* made = makeScriptEngineList();
  ASSERT_NE(made, nullptr);
  if (!global) {
    EXPECT_EQ(getScriptEngineList(), made);
  }
  CmLinkedList* later = makeScriptEngineList();
  EXPECT_EQ(getScriptEngineList(), global ? global : made);
  releaseScriptEngines(later);
  later->dropReference();
  if (!global) {
    releaseScriptEngines(made);
    EXPECT_EQ(getScriptEngineList(), nullptr);
  }
  made->dropReference();
}

TEST_F(ScriptBridgeTest, TheContextGivesTheEngineItsHookAndItselfAsHost) {
  setEngineMode(EngineMode::kWorking);
  FScriptContext* context = makeContext();
  ASSERT_NE(context, nullptr);
  TestEngineContext* engine = lastContext();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->getErrorHook(), static_cast<IScriptErrorHook*>(context));
  EXPECT_EQ(engine->getHostObject(), static_cast<FUnknown*>(static_cast<CmObject*>(context)));
  EXPECT_EQ(engine->getHost(), engine->getHostObject());
  context->dropReference();
}

TEST_F(ScriptBridgeTest, EngineErrorsReachTheConsoleInOneLineEach) {
  setEngineMode(EngineMode::kWorking);
  TextConsole* console = nullptr;
  FScriptContext* context = makeContext(&console);
  ASSERT_NE(context, nullptr);
  // A compile error: no handle, no script.
  EXPECT_EQ(compile(context, "x = 1\nfail 1002 Expected ';'", "skin.xml"), nullptr);
  EXPECT_EQ(console->text(), "skin.xml(2): Error 1002: 'Expected ';'' fail 1002 Expected ';'\n");
  // A run error has code 0: the code field stays empty.
  console->all.clear();
  FScript* script = compile(context, "raise Object expected", "onLoad");
  ASSERT_NE(script, nullptr);
  CmVariant result(int32(7));
  EXPECT_FALSE(script->run(&result));
  EXPECT_EQ(result.getInt64(), 7) << "a failed run leaves the result";
  EXPECT_EQ(console->text(), "onLoad(1): Error : 'Object expected' raise Object expected\n");
  // Missing texts print as empty ones; without a console nothing is written.
  console->all.clear();
  FScriptErrorRecord bare{};
  bare.code = -5;
  context->onScriptError(&bare);
  EXPECT_EQ(console->text(), "(0): Error -5: '' \n");
  console->addReference();
  context->setConsole(nullptr);
  context->onScriptError(&bare);
  context->onScriptError(nullptr);
  EXPECT_EQ(console->text(), "(0): Error -5: '' \n");
  console->dropReference();
  script->dropReference();
  context->dropReference();
}

TEST_F(ScriptBridgeTest, AScriptRunsGivesItsResultAndReleasesItsHandle) {
  setEngineMode(EngineMode::kWorking);
  FScriptContext* context = makeContext();
  ASSERT_NE(context, nullptr);
  struct Case {
    const char* text;
    CmVariant wanted;
  };
  const Case cases[] = {{"41", CmVariant(int64(41))},
                        {"a = 2.5\na", CmVariant(2.5)},
                        {"\"made\"", CmVariant("made")}};
  for (const Case& c : cases) {
    FScript* script = compile(context, c.text);
    ASSERT_NE(script, nullptr) << c.text;
    EXPECT_NE(script->getHandle(), 0u);
    CmVariant result;
    EXPECT_TRUE(script->run(&result)) << c.text;
    EXPECT_TRUE(result.isEqual(&c.wanted)) << c.text;
    // And without a result.
    EXPECT_TRUE(script->run(nullptr));
    const int32 released = engineLog().scriptsReleased;
    script->dropReference();
    EXPECT_EQ(engineLog().scriptsReleased, released + 1);
  }
  EXPECT_EQ(lastContext()->countScripts(), 0);
  // A script holds its context: the context outlives the host's own reference.
  FScript* script = compile(context, "1");
  context->dropReference();
  EXPECT_EQ(engineLog().contextsAlive, 1);
  EXPECT_TRUE(script->run(nullptr));
  script->dropReference();
}

TEST_F(ScriptBridgeTest, AScriptObjectWithoutPropertiesAnswersOneForEveryId) {
  auto* object = new FScriptObject;
  FTaggedValue value;
  for (int32 id : {0, 1, 15, 128, -1}) {
    EXPECT_EQ(object->getProperty(id, &value), kResultFalse) << id;
    EXPECT_EQ(object->setProperty(id, &value), kResultFalse) << id;
  }
  EXPECT_EQ(object->invoke(0, nullptr, nullptr), kResultFalse);
  // The script id answers the script part with a reference; other ids go to the object.
  void* face = nullptr;
  ASSERT_EQ(object->queryInterface(IID_IScriptObject.data(), &face), kResultOk);
  EXPECT_EQ(face, static_cast<IScriptObject*>(object));
  EXPECT_EQ(object->getRefCount(), 2);
  static_cast<IScriptObject*>(face)->release();
  EXPECT_EQ(FScriptObject::fromUnknown(static_cast<IScriptObject*>(object)), object);
  EXPECT_EQ(object->getRefCount(), 1);
  void* plain = nullptr;
  EXPECT_EQ(object->queryInterface(IID_CmObject.data(), &plain), kResultOk);
  EXPECT_EQ(plain, static_cast<CmObject*>(object));
  object->dropReference();
}

TEST_F(ScriptBridgeTest, PropertiesKeptAsAttributesKeepTheirTypes) {
  auto* object = new FScriptObject;
  ASSERT_NE(object->useProperties(), nullptr);
  FTaggedValue in, out;
  in.setInt(-12);
  EXPECT_EQ(object->setProperty(1, &in), kResultOk);
  in.setFloat(0.25);
  EXPECT_EQ(object->setProperty(2, &in), kResultOk);
  in.setText("title");
  EXPECT_EQ(object->setProperty(3, &in), kResultOk);
  in.setText(nullptr);
  EXPECT_EQ(object->setProperty(4, &in), kResultOk);
  // An interface is kept through a wrapper that holds a reference of its own.
  auto* target = new CmObject;
  in.setInterface(target);
  EXPECT_EQ(object->setProperty(5, &in), kResultOk);
  EXPECT_EQ(target->getRefCount(), 2);
  // Other types are ignored.
  FScriptValue::setFunction(in, 9);
  EXPECT_EQ(object->setProperty(6, &in), kResultOk);

  ASSERT_EQ(object->getProperty(1, &out), kResultOk);
  EXPECT_EQ(out.getType(), FTaggedValue::kInteger);
  EXPECT_EQ(out.getInt(), -12);
  ASSERT_EQ(object->getProperty(2, &out), kResultOk);
  EXPECT_EQ(out.getType(), FTaggedValue::kFloat);
  EXPECT_EQ(out.getFloat(), 0.25);
  ASSERT_EQ(object->getProperty(3, &out), kResultOk);
  EXPECT_EQ(out.getType(), FTaggedValue::kText);
  EXPECT_STREQ(out.getText(), "title");
  ASSERT_EQ(object->getProperty(4, &out), kResultOk);
  EXPECT_STREQ(out.getText(), "");
  ASSERT_EQ(object->getProperty(5, &out), kResultOk);
  EXPECT_EQ(out.getType(), FTaggedValue::kInterface);
  // The wrapper answers for the object it wraps.
  EXPECT_NE(out.getInterface(), static_cast<FUnknown*>(target));
  EXPECT_EQ(CmObjectFromUnknown(out.getInterface(), "CmObject"), target);
  EXPECT_EQ(object->getProperty(6, &out), kResultFalse);
  out.clear();
  object->dropReference();
  EXPECT_EQ(target->getRefCount(), 1);
  target->dropReference();
}

TEST(ScriptValues, NumbersComeFromIntegersAndTruncatedDoubles) {
  FTaggedValue v;
  v.setInt(5);
  EXPECT_EQ(FScriptValue::getNumber(v), 5);
  v.setFloat(-2.9);
  EXPECT_EQ(FScriptValue::getNumber(v), -2);
  v.setFloat(1e300);
  EXPECT_EQ(FScriptValue::getNumber(v), 0);
  v.setText("3");
  EXPECT_EQ(FScriptValue::getNumber(v), 0);
  EXPECT_FALSE(FScriptValue::isNumber(v));
  EXPECT_STREQ(FScriptValue::getText(v), "3");
  FScriptValue::setFunction(v, 0xABCDu);
  EXPECT_EQ(v.getType(), FScriptValue::kFunction);
  EXPECT_EQ(FScriptValue::getFunction(v), 0xABCDu);
  EXPECT_EQ(FScriptValue::getText(v), nullptr);
}
