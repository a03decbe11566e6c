// The skins' script context and its objects, driven by scripts of the small test engine:
// what the context registers, the class descriptors' rows, and what each object's
// properties and methods do (rectangles, timers, the scheme, the application's commands,
// the console, the view of a run, bitmaps).
#include "FConsole.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GAction.h"
#include "GCommandManager.h"
#include "ISkinDependent.h"
#include "TestScriptEngine.h"
#include "UDIBitmap.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UIScriptContext.h"
#include "UIWizard.h"
#include "UOffscreen.h"
#include "UPen.h"
#include "UScheme.h"
#include "UTimer.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace scripttest;

namespace {
// Enables "Test"/"On" and counts its performs; refuses "Test"/"Off".
class CommandHandler : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    if (!action || action->getCategory() != "Test") return 0;
    if (m.isMessage(uint32(GAction::kQuery))) return action->getName() == "On" ? 1 : -1;
    if (m.isMessage(uint32(GAction::kPerform))) ++performed;
    return 1;
  }
  int32 performed = 0;
};

class ScriptObjectsTest : public ::testing::Test {
protected:
  void SetUp() override {
    setEngineMode(EngineMode::kWorking);
    ASSERT_TRUE(UIScriptContext::create());
    context = UIScriptContext::getGlobal();
    engine = lastContext();
    ASSERT_NE(engine, nullptr);
    console = new TextConsole;
    context->setConsole(console);
  }
  void TearDown() override {
    UIScriptContext::releaseGlobal();
    EXPECT_EQ(UIScriptContext::getGlobal(), nullptr);
    CmLinkedList* list = getScriptEngineList();
    releaseScriptEngines(list);
    if (list) list->dropReference();
    setEngineMode(EngineMode::kNone);
    console->dropReference();
    EXPECT_EQ(engineLog().contextsAlive, 0);
    EXPECT_EQ(engineLog().enginesAlive, 0);
  }
  // Runs the text as a script; the result is the last value.
  bool run(const std::string& text, CmVariant* result = nullptr, UView* view = nullptr) {
    FScriptSourceInfo info;
    info.name = "test";
    const uint32 handle = context->compile(text.c_str(), -1, &info);
    if (!handle) return false;
    auto* script = new UIScript(handle);
    bool ran;
    if (view) {
      ran = script->run(view);
    } else {
      ran = script->FScript::run(result);
    }
    script->dropReference();
    return ran;
  }
  int64 intOf(const std::string& text) {
    CmVariant result;
    EXPECT_TRUE(run(text, &result)) << text;
    return result.getInt64();
  }
  // The host object a variable of the last run holds.
  template <typename T>
  T* objectOf(const char* variable, const char* className) {
    const FTaggedValue* v = engine->getVariable(variable);
    FScriptObject* object = v ? FScriptObject::fromUnknown(v->getInterface()) : nullptr;
    return object ? static_cast<T*>(CmObjectCast(className, object)) : nullptr;
  }
  UIScriptContext* context = nullptr;
  TestEngineContext* engine = nullptr;
  TextConsole* console = nullptr;
};
} // namespace

TEST_F(ScriptObjectsTest, TheContextRegistersItsObjectsClassesAndFunction) {
  EXPECT_EQ(
      engine->getObjectNames(),
      (std::vector<std::string>{"alert", "console", "port", "scheme", "skin", "theApp", "view"}));
  EXPECT_EQ(engine->getClassNames(), (std::vector<std::string>{"Bitmap", "Rect", "Timer"}));
  EXPECT_EQ(engine->getFunctionNames(), (std::vector<std::string>{"DebugPrint"}));
  EXPECT_EQ(intOf("DebugPrint(\"x\")\n7"), 7);
  // A second create keeps the one global context.
  EXPECT_TRUE(UIScriptContext::create());
  EXPECT_EQ(UIScriptContext::getGlobal(), context);
  // Empty texts compile to nothing.
  EXPECT_EQ(context->compile("", -1, nullptr), 0u);
  EXPECT_EQ(context->compile(nullptr, 4, nullptr), 0u);
}

TEST_F(ScriptObjectsTest, TheClassDescriptorsHaveTheirRows) {
  struct Row {
    const char* object;
    const char* name;
    std::vector<std::string> properties; // "id name"
    std::vector<std::string> methods;    // "id name count"
  };
  const Row rows[] = {
      {"port",
       "Port",
       {"128 "},
       {"0 lineTo 2", "1 moveTo 2", "2 setPen 1", "3 drawString 3", "4 drawBitmap 3"}},
      {"view", "View", {"0 title", "1 width", "2 height"}, {"128  0"}},
      {"scheme", "Scheme", {"0 margin", "15 buttonface"}, {"0 getColor 1"}},
      {"skin", "Skin", {"128 "}, {"0 getBitmap 1", "1 addBitmap 2"}},
      {"alert", "Alert", {"128 "}, {"0 warn 1"}},
      {"console", "Console", {"128 "}, {"0 print 1"}},
      {"theApp", "Application", {"0 name", "1 version"}, {"0 command 3"}},
      {nullptr, "Bitmap", {"0 width", "1 height"}, {"0 getSection 1"}},
      {nullptr,
       "Rect",
       {"0 left", "1 top", "2 right", "3 bottom", "4 width", "5 height"},
       {"0 set 4"}},
      {nullptr, "Timer", {"0 period", "1 onTimer"}, {"0 start 0", "1 kill 0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FScriptClass* c = row.object ? engine->getObject(row.object)->getClass()
                                       : engine->getClassDescriptor(row.name);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, row.name);
    EXPECT_EQ(c->factory != nullptr, row.object == nullptr);
    std::vector<std::string> properties, methods;
    for (int32 i = 0; i < c->propertyCount; ++i)
      properties.push_back(std::to_string(c->properties[i].id) + " " + c->properties[i].name);
    for (int32 i = 0; i < c->methodCount; ++i)
      methods.push_back(std::to_string(c->methods[i].id) + " " + c->methods[i].name + " " +
                        std::to_string(c->methods[i].argumentCount));
    EXPECT_EQ(properties, row.properties);
    EXPECT_EQ(methods, row.methods);
  }
}

TEST_F(ScriptObjectsTest, RectsAreMadeFromTheirArgumentsAndKeepTheirSides) {
  struct Case {
    const char* script;
    int64 wanted;
  };
  const Case cases[] = {
      {"r = new Rect(1, 2, 3)\nr.width", 0},
      {"r = new Rect(30, 40)\nr.bottom", 40},
      {"r = new Rect(1, 2, 30, 40)\nr.height", 38},
      {"r = new Rect(10, 0, 20, 5)\nr.width = 50\nr.right", 60},
      {"r = new Rect(0, 10, 5, 20)\nr.height = 5\nr.bottom", 15},
      {"r = new Rect(2.9, 0, 8, 8)\nr.left", 2},
      {"r = new Rect(1, 1, 2, 2)\nr.set(5, 6, 7)\nr.right", 2},
      {"r = new Rect(1, 1, 2, 2)\nr.set(5, 6, 7, 8)\nr.top", 6},
      {"r = new Rect(1, 1, 2, 2)\nr.left = \"x\"\nr.left", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(intOf(c.script), c.wanted) << c.script;
}

TEST_F(ScriptObjectsTest, TimersStartKillAndStopWhenTheirFunctionAnswersZero) {
  EXPECT_EQ(intOf("t = new Timer(0)\nt.period"), 100);
  EXPECT_EQ(intOf("t = new Timer(25)\nt.period = 0\nt.period"), 25);
  // Without a function "start" raises the error and answers 0; "kill" of a stopped timer
  // does nothing.
  EXPECT_EQ(intOf("t = new Timer(10)\nt.start()"), 0);
  EXPECT_EQ(engine->getRaised(), (std::vector<std::string>{"Timer::onTimer not assigned!"}));
  EXPECT_EQ(intOf("t.kill()"), 1);
  // A function that answers non-zero keeps it running; one that answers 0 stops it.
  EXPECT_EQ(intOf("n = 0\ndef tick: n = 1; 1\nt = new Timer(10, tick)\nt.start()"), 1);
  auto* timer = objectOf<USTimer>("t", "USTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isRunning());
  FMessage tick(static_cast<int32>(UTimer::kTimerMessage));
  EXPECT_EQ(timer->handleMessage(tick), 1);
  EXPECT_EQ(engine->getVariable("n")->getInt(), 1);
  EXPECT_TRUE(timer->isRunning());
  EXPECT_EQ(intOf("def stop: 0\nt.onTimer = stop\n1"), 1);
  timer->handleMessage(tick);
  EXPECT_FALSE(timer->isRunning());
  EXPECT_EQ(intOf("t.start()\nt.kill()\n3"), 3);
  EXPECT_FALSE(timer->isRunning());
  // The function reference reads back; a non-function clears it.
  EXPECT_TRUE(run("f = t.onTimer\nt.onTimer = 5"));
  EXPECT_NE(FScriptValue::getFunction(*engine->getVariable("f")), 0u);
  EXPECT_EQ(intOf("t.start()"), 0);
}

TEST_F(ScriptObjectsTest, TheSchemeGivesMetricsAndPackedColours) {
  const UScheme* scheme = UScheme::getDefault();
  EXPECT_EQ(intOf("scheme.margin"), scheme->getMetric(0));
  EXPECT_EQ(intOf("scheme.buttonface"), scriptcolor::pack(scheme->getColor(0)));
  EXPECT_EQ(intOf("scheme.#14"), scheme->getMetric(14));
  EXPECT_EQ(intOf("scheme.#53"), scriptcolor::pack(scheme->getColor(38)));
  EXPECT_FALSE(run("scheme.#54"));
  EXPECT_FALSE(run("scheme.margin = 3"));
  EXPECT_EQ(intOf("scheme.getColor(\"no such colour\")"), scriptcolor::pack(UColor::standard(0)));
  EXPECT_FALSE(run("scheme.getColor(\"\")"));
  // The packed form is 0x00BBGGRR from the channels' high bytes, and back.
  EXPECT_EQ(scriptcolor::pack(UColor(0x1200, 0x3400, 0x5600)), 0x563412);
  const UColor back = scriptcolor::unpack(0x563412);
  EXPECT_EQ(back.red, 0x1200);
  EXPECT_EQ(back.green, 0x3400);
  EXPECT_EQ(back.blue, 0x5600);
}

TEST_F(ScriptObjectsTest, TheApplicationsCommandTestsOrPerformsAsAMenuWould) {
  GCommandManager& commands = GCommandManager::get();
  commands.removeAllCommands();
  commands.findOrAddCommand("Test", "On", "On");
  commands.findOrAddCommand("Test", "Off", "Off");
  CommandHandler handler;
  commands.addHandler(&handler);
  struct Case {
    const char* script;
    int64 answer;
    int32 performed;
  };
  const Case cases[] = {
      {"theApp.command(\"Test\", \"On\", 0)", 1, 0},
      {"theApp.command(\"Test\", \"On\", 1)", 1, 1},
      {"theApp.command(\"Test\", \"On\")", 1, 1},
      // A disabled or unknown command is neither performed nor reported done.
      {"theApp.command(\"Test\", \"Off\")", 0, 0},
      {"theApp.command(\"Test\", \"Missing\")", 0, 0},
  };
  for (const Case& c : cases) {
    handler.performed = 0;
    EXPECT_EQ(intOf(c.script), c.answer) << c.script;
    EXPECT_EQ(handler.performed, c.performed) << c.script;
  }
  // Too few or empty arguments are not handled.
  EXPECT_FALSE(run("theApp.command(\"Test\")"));
  EXPECT_FALSE(run("theApp.command(\"\", \"On\")"));
  commands.removeHandler(&handler);
  commands.removeAllCommands();
}

// A script run on another thread does not fire the command there: the perform is posted and
// the command runs when the main thread's messenger delivers it; testing is left to the main
// thread.
TEST_F(ScriptObjectsTest, TheApplicationsCommandFromAnotherThreadIsPostedToTheMainThread) {
  GCommandManager& commands = GCommandManager::get();
  commands.removeAllCommands();
  commands.findOrAddCommand("Test", "On", "On");
  CommandHandler handler;
  commands.addHandler(&handler);
  struct Case {
    const char* script;
    int64 answer;
    int32 performed; // once delivered
  };
  const Case cases[] = {
      {"theApp.command(\"Test\", \"On\")", 1, 1},
      {"theApp.command(\"Test\", \"On\", 1)", 1, 1},
      {"theApp.command(\"Test\", \"On\", 0)", 0, 0},
      {"theApp.command(\"Test\", \"Missing\")", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    handler.performed = 0;
    int64 answer = -1;
    std::thread worker([&] { answer = intOf(c.script); });
    worker.join();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(handler.performed, 0) << "nothing ran on the script's thread";
    gMessenger->flush();
    EXPECT_EQ(handler.performed, c.performed);
  }
  commands.removeHandler(&handler);
  commands.removeAllCommands();
}

TEST_F(ScriptObjectsTest, TheConsolePrintsAndTheViewIsTheRunsOwn) {
  EXPECT_TRUE(run("console.print(\"hello\")\nconsole.print(\"\")"));
  EXPECT_EQ(console->text(), "hello");
  // Outside a run with a view, "view" and "port" are not handled.
  EXPECT_FALSE(run("view.width"));
  EXPECT_FALSE(run("port.lineTo(1, 2)"));
  UView view(URect(0, 0, 40, 30), "old");
  EXPECT_TRUE(run("w = view.width\nview.title = \"new\"\nport.moveTo(1, 1)\nport.lineTo(5, 5)",
                  nullptr, &view));
  EXPECT_EQ(engine->getVariable("w")->getInt(), 40);
  EXPECT_STREQ(view.titleString().text(), "new");
  // The run's port ends with the run.
  EXPECT_FALSE(run("port.lineTo(1, 2)"));
  EXPECT_FALSE(run("view.title"));
}

TEST_F(ScriptObjectsTest, BitmapsHaveTheirSizeAndGiveSections) {
  EXPECT_EQ(intOf("b = new Bitmap(4, 3, 32)\nb.width"), 4);
  EXPECT_EQ(intOf("b.height"), 3);
  EXPECT_EQ(intOf("d = new Bitmap()\nd.width"), 1);
  EXPECT_EQ(intOf("s = b.getSection(new Rect(0, 0, 2, 2))\ns.width"), 2);
  EXPECT_FALSE(run("b.getSection(new Rect(1, 2, 3))"));
  EXPECT_FALSE(run("b.getSection(5)"));
  // A size no bitmap can have makes no object.
  EXPECT_FALSE(run("new Bitmap(-4, 3)"));
}

TEST_F(ScriptObjectsTest, AGraphicsViewRunsItsScriptWhenItDraws) {
  const std::string text = "view.title = \"drawn\"";
  const uint32 handle = context->compile(text.c_str(), -1, nullptr);
  ASSERT_NE(handle, 0u);
  auto* script = new UIScript(handle);
  auto* view = new UGraphicsView(URect(0, 0, 20, 20), "graphics", script);
  script->dropReference();
  EXPECT_EQ(view->getScript(), script);
  view->drawSubviews(URect(0, 0, 20, 20));
  EXPECT_STREQ(view->titleString().text(), "drawn");
  view->dropReference();
}

// "skin" adds a bitmap to the skin's resources and gives bitmaps by name, cached until the
// skin changes; a name the skin lacks answers 1.
TEST_F(ScriptObjectsTest, TheSkinAddsAndGivesBitmapsByName) {
  ASSERT_NE(UIWizard::instance(), nullptr);
  EXPECT_FALSE(run("skin.getBitmap(\"script made\")"));
  EXPECT_EQ(intOf("b = new Bitmap(6, 5, 32)\nskin.addBitmap(\"script made\", b)\n1"), 1);
  EXPECT_EQ(intOf("g = skin.getBitmap(\"script made\")\ng.width"), 6);
  auto* first = objectOf<USBitmap>("g", "USBitmap");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getBitmap(), objectOf<USBitmap>("b", "USBitmap")->getBitmap());
  EXPECT_TRUE(run("h = skin.getBitmap(\"script made\")"));
  EXPECT_EQ(objectOf<USBitmap>("h", "USBitmap"), first) << "cached by name";
  // Without a name, or without a bitmap object, nothing is added.
  EXPECT_FALSE(run("skin.addBitmap(\"\", b)"));
  EXPECT_FALSE(run("skin.addBitmap(\"other\", 5)"));
  EXPECT_FALSE(run("skin.getBitmap(\"other\")"));
}

namespace {
// A scheme whose label font (1) stands out from all the others.
class LabelFontScheme : public UScheme {
public:
  LabelFontScheme() {
    label.setSize(31);
    label.setStyle(3);
  }
  const UFont& getFont(int32 index) const override {
    return index == 1 ? label : UScheme::getFont(index);
  }
  UFont label;
};

// A view that draws into a bitmap of its own, so that a port on it has a device.
class BitmapBackedView : public UView {
public:
  BitmapBackedView() : UView(URect(0, 0, 40, 30), "drawn") {
    bitmap = new UDIBitmap(UPoint(40, 30), 32, nullptr);
  }
  ~BitmapBackedView() override {
    bitmap->dropReference();
    scheme->dropReference();
  }
  UDrawDevice* getDrawDevice(UPoint& offset) const override {
    offset = UPoint();
    return new UOffscreen(bitmap);
  }
  UScheme* getScheme() const override { return scheme; }
  UDIBitmap* bitmap;
  LabelFontScheme* scheme = new LabelFontScheme;
};
} // namespace

// The port of a run draws with the view scheme's font 1, and "setPen" unpacks the packed
// colour into the port's pen; once the run ends the port is gone.
TEST_F(ScriptObjectsTest, ThePortOfARunHasTheSchemesFontAndThePenScriptsSet) {
  BitmapBackedView view;
  auto* port = static_cast<USDrawDevice*>(
      CmObjectCast("USDrawDevice", FScriptObject::fromUnknown(engine->getObject("port"))));
  ASSERT_NE(port, nullptr);
  context->setView(&view);
  ASSERT_NE(port->getDevice(), nullptr);
  const UFont& font = port->getDevice()->getFont();
  EXPECT_EQ(font.getSize(), 31);
  EXPECT_EQ(font.getStyle(), 3);
  FTaggedValue packed;
  packed.setInt(0x563412);
  FScriptArguments arguments;
  arguments.count = 1;
  arguments.values = &packed;
  EXPECT_EQ(port->invoke(2, &arguments, nullptr), kResultOk);
  const UColor pen = port->getDevice()->getPen().getColor();
  EXPECT_EQ(pen.red, 0x1200);
  EXPECT_EQ(pen.green, 0x3400);
  EXPECT_EQ(pen.blue, 0x5600);
  // Too few arguments change nothing; a text that is no string draws nothing.
  arguments.count = 0;
  EXPECT_EQ(port->invoke(2, &arguments, nullptr), kResultOk);
  EXPECT_EQ(port->getDevice()->getPen().getColor().green, 0x3400);
  context->setView(nullptr);
  EXPECT_EQ(port->getDevice(), nullptr);
  EXPECT_EQ(port->invoke(2, &arguments, nullptr), kResultFalse);
}

// Bitmaps "skin" gave by name are forgotten when the skin changes: the next ask makes a new
// object over the bitmap the skin then holds.
TEST_F(ScriptObjectsTest, TheSkinsBitmapCacheEmptiesWhenTheSkinChanges) {
  ASSERT_NE(UIWizard::instance(), nullptr);
  ASSERT_TRUE(
      run("b = new Bitmap(3, 2, 32)\nskin.addBitmap(\"cached once\", b)\n"
          "g = skin.getBitmap(\"cached once\")"));
  auto* before = objectOf<USBitmap>("g", "USBitmap");
  ASSERT_NE(before, nullptr);
  before->addRef();
  ISkinDependent::notifySkinChanged();
  ASSERT_TRUE(run("h = skin.getBitmap(\"cached once\")"));
  auto* after = objectOf<USBitmap>("h", "USBitmap");
  EXPECT_NE(after, before);
  before->release();
}
