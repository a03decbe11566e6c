// Plug-in values mirror a component's parameters; the plug-in controller answers the
// component's values, views, commands, "Apply" and preset state; the plug-in file system
// reads the component's files; component views come from indexed plug-in views.
#include "CmString.h"
#include "FAttributes.h"
#include "FPresetPool.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FStream.h"
#include "GAction.h"
#include "IPlugController.h"
#include "UControl.h"
#include "UImage.h"
#include "UValue.h"
#include "UPlugView.h"
#include "UPluginController.h"
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {
template <typename Base>
class Counted : public Base {
public:
  int32 addRef() override { return ++refs; }
  int32 release() override { return --refs; }
  int32 refs = 1;
};

// One parameter of the fake component, optionally with the extended value interface.
class FakeParameter : public IValue {
public:
  explicit FakeParameter(bool extended) : extended_(extended) {}
  // The same object sits behind both parameter ids, but the IValue id is refused unless the
  // parameter is extended. The methods of IValue exist here either way, so the answer to this
  // query is what decides which path the plug-in value takes.
  tresult queryInterface(const TUID iid, void** obj) override {
    if (IID_FUnknown.equals(iid) || IID_IParameter.equals(iid) ||
        (extended_ && IID_IValue.equals(iid))) {
      ++refs;
      *obj = static_cast<IValue*>(this);
      return kResultOk;
    }
    if (IID_IParameterFlags.equals(iid) && withFlags) {
      ++refs;
      *obj = &flags;
      return kResultOk;
    }
    *obj = nullptr;
    return kResultFalse;
  }
  int32 addRef() override { return ++refs; }
  int32 release() override { return --refs; }
  // The word "plain" here and "extended" in getTextSized let a test tell from the text alone which
  // of the two calls produced it.
  void getText(char* buffer) override { std::snprintf(buffer, 512, "plain %d", value); }
  void setText(const char* text) override { lastText = text; }
  int32 getValue() override { return value; }
  // Stores whatever it is given, without holding it to getMin and getMax. When a test sets 42 and
  // finds 10 here, the clamping was done by the plug-in value. The counter shows whether a
  // repeated value was passed on at all, which the stored number could not show.
  void setValue(int32 v) override {
    value = v;
    ++plainSets;
  }
  int32 getMin() override { return 0; }
  int32 getMax() override { return 10; }
  void setTarget(FUnknown*, int32) override {}
  int32 getKind() override { return 1; }
  int32 getTag() override { return 0; }
  // Kept inverted: setNotify(false) leaves silent true.
  void setNotify(bool notify) override { silent = !notify; }
  void setEnabled(bool) override {}
  bool isEnabled() override { return true; }
  void beginEndEdit(bool begin) override { editing = begin; }
  bool isEditing() override { return editing; }
  // Works in two calls. With no buffer it reports the size including the terminator, so "extended
  // 3" gives 10 + 1 = 11; with a buffer it takes the size as the room available.
  void getTextSized(char* buffer, int32* size) override {
    const std::string text = "extended " + std::to_string(value);
    if (!buffer) {
      *size = static_cast<int32>(text.size()) + 1;
      return;
    }
    std::snprintf(buffer, static_cast<size_t>(*size), "%s", text.c_str());
    // Has to come after the text is written, because the incoming size is the limit for the copy
    // and this overwrites it.
    if (sizeAfterText != kSizeKept) *size = sizeAfterText;
  }
  void setTextNotify(const char*, bool) override {}
  // Counted apart from the plain setter, so a test can see that a set went through the extended
  // interface and whether it asked for notification.
  void setValueNotify(int32 v, bool notify) override {
    value = v;
    lastNotify = notify;
    ++extendedSets;
  }
  void setMin(int32 m) override { minimumSet = m; }
  void setMax(int32) override {}
  float getFloatValue() override { return static_cast<float>(value); }
  void setFloatValue(float, bool) override {}
  float getFloatMin() override { return 0; }
  float getFloatMax() override { return 10; }
  void setFloatMin(float) override {}
  void setFloatMax(float) override {}
  // Scaled by the fixed range 0 to 10, so a value of 6 reads as 0.6.
  float getNormalized() override { return static_cast<float>(value) / 10.f; }
  void setNormalizedNotify(float x, bool) override { value = static_cast<int32>(x * 10); }

  // Part of the parameter itself, so its count is a constant and its lifetime is that of the
  // parameter.
  struct Flags final : IParameterFlags {
    tresult queryInterface(const TUID, void**) override { return kResultFalse; }
    int32 addRef() override { return 1; }
    int32 release() override { return 1; }
    tresult reserved1() override { return kResultOk; }
    tresult reserved2() override { return kResultOk; }
    tresult setFlag(int32 flag, bool on) override {
      lastFlag = flag;
      lastOn = on;
      return kResultOk;
    }
    int32 lastFlag = 0;
    bool lastOn = false;
  } flags;

  bool extended_;
  bool withFlags = false;
  // The one reference is the test's own; it stands for the stack object and is not released.
  int32 refs = 1;
  int32 value = 3;
  int32 plainSets = 0;
  int32 extendedSets = 0;
  // What the text call writes back as the size after filling the buffer (a faulty
  // component may write anything); kSizeKept leaves it.
  static constexpr int32 kSizeKept = -99;
  int32 sizeAfterText = kSizeKept;
  // Starts outside the range 0 to 10, so a minimum that was never passed on cannot be mistaken for
  // one that was.
  int32 minimumSet = -1;
  bool lastNotify = false;
  bool silent = false;
  bool editing = false;
  std::string lastText;
};

// A plug-in view that notes what it is told.
class NotingPlugView : public Counted<IPlugView> {
public:
  // Refuses every id, even FUnknown, so the framework can use this view through the IPlugView
  // pointer it was given and nothing else.
  tresult queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kResultFalse;
  }
  tresult attached(void*) override { return kResultOk; }
  tresult removed() override { return kResultOk; }
  tresult onIdle() override { return kResultOk; }
  tresult onWheel(float distance) override {
    wheels.push_back(distance);
    return kResultOk;
  }
  tresult onKey(int32 character, int32 key, int32 modifiers) override {
    keys.push_back({character, key, modifiers});
    return kResultOk;
  }
  // Copies the rectangle, so the record stays valid after the caller's own rectangle is gone.
  tresult onSize(PlugViewRect* rect) override {
    sizes.push_back(*rect);
    return kResultOk;
  }
  std::vector<float> wheels;
  std::vector<std::vector<int32>> keys;
  std::vector<PlugViewRect> sizes;
};

// The fake component: parameters by name, a command and apply handler, preset state, a
// file provider, indexed views and a view provider.
class FakeComponent : public IPlugController,
                      public ICommandHandler,
                      public IApplyHandler,
                      public IPresetState,
                      public IFileProvider,
                      public IIndexedViews,
                      public IViewProvider {
public:
  // Each interface is a separate base with its own address, so every id needs its own cast;
  // returning the bare object pointer would call through the wrong table. FUnknown is ambiguous
  // among the seven bases and is fixed to the IPlugController one, the same that unknown() gives,
  // so the component has one identity. All faces share a single count.
  tresult queryInterface(const TUID iid, void** obj) override {
    struct Face {
      const FUID* id;
      FUnknown* face;
    };
    const Face faces[] = {
        {&IID_FUnknown, static_cast<IPlugController*>(this)},
        {&IID_IPlugController, static_cast<IPlugController*>(this)},
        {&IID_ICommandHandler, static_cast<ICommandHandler*>(this)},
        {&IID_IApplyHandler, static_cast<IApplyHandler*>(this)},
        {&IID_IPresetState, static_cast<IPresetState*>(this)},
        {&IID_IFileProvider, static_cast<IFileProvider*>(this)},
        {&IID_IIndexedViews, static_cast<IIndexedViews*>(this)},
        {&IID_IViewProvider, static_cast<IViewProvider*>(this)},
    };
    for (const Face& f : faces)
      if (f.id->equals(iid)) {
        ++refs;
        *obj = f.face;
        return kResultOk;
      }
    *obj = nullptr;
    return kResultFalse;
  }
  int32 addRef() override { return ++refs; }
  int32 release() override { return --refs; }
  // The component as the framework is handed it.
  FUnknown* unknown() { return static_cast<IPlugController*>(this); }

  // A found parameter is handed out with a reference that the caller must release. An unknown name
  // sets the result to null as well as answering kResultFalse.
  tresult getParameter(const char* name, FUnknown** parameter) override {
    auto it = parameters.find(name);
    if (it == parameters.end()) {
      *parameter = nullptr;
      return kResultFalse;
    }
    it->second->addRef();
    *parameter = it->second;
    return kResultOk;
  }
  tresult parameterChanged(FUnknown*) override { return kResultOk; }
  // The last character keeps the check apart from the real call: "Edit/Cut?" is a check and
  // "Edit/Cut!" a command to carry out. Both get the same prepared answer.
  tresult command(const char* category, const char* name, bool checkOnly) override {
    commands.push_back(std::string(category) + "/" + name + (checkOnly ? "?" : "!"));
    return commandAnswer;
  }
  tresult apply() override {
    ++applies;
    return applyAnswer;
  }
  // Gives the sixteen bytes 0xA0 to 0xAF on every call, so a test can ask again and work out the
  // same preset list name as the controller.
  tresult getClassID(TUID id) override {
    for (int i = 0; i < 16; ++i) id[i] = static_cast<char>(0xA0 + i);
    return kResultOk;
  }
  // Writes 7 whatever stateLevel holds. A 7 that later turns up in stateLevel must therefore have
  // travelled through a saved state. The cast here and in setState is unchecked, so the caller
  // must pass a real FAttributes.
  tresult getState(IAttributes* attributes) override {
    return static_cast<FAttributes*>(attributes)->setInt("Level", 7) ? kResultOk : kResultFalse;
  }
  tresult setState(IAttributes* attributes) override {
    int32 level = 0;
    if (!static_cast<FAttributes*>(attributes)->getInt("Level", level)) return kResultFalse;
    stateLevel = static_cast<int32>(level);
    return kResultOk;
  }
  tresult reserved1() override { return kResultOk; }
  tresult reserved2() override { return kResultOk; }
  // Without a buffer it reports the length, with no terminator counted: "PNGDATA" gives 7. With a
  // buffer it copies no more than the size passed in and leaves that size as it was. An empty file
  // is still a success, with length 0.
  tresult readFile(const char* name, void* buffer, int32* size) override {
    auto it = files.find(name);
    if (it == files.end()) return kResultFalse;
    if (!buffer) {
      *size = static_cast<int32>(it->second.size());
      return kResultOk;
    }
    std::memcpy(buffer, it->second.data(), std::min<size_t>(it->second.size(), *size));
    return kResultOk;
  }
  // Edges, not a position and a size: 5,6 to 105,56 is a view 100 wide and 50 high.
  tresult getViewSize(int32 index, PlugViewRect* rect) override {
    if (index != 0) return kResultFalse;
    *rect = PlugViewRect{5, 6, 105, 56};
    return kResultOk;
  }
  // The indexed and the named overload hand out the same plugView, each time with a reference for
  // the caller, so its one count covers both ways of making a view.
  tresult createView(int32 index, PlugViewRect*, IPlugView** view) override {
    if (index != 0) return kResultFalse;
    plugView.addRef();
    *view = &plugView;
    return kResultOk;
  }
  tresult createView(const char* name, PlugViewRect*, IPlugView** view) override {
    if (std::string(name) != "meter") return kResultFalse;
    plugView.addRef();
    *view = &plugView;
    return kResultOk;
  }
  tresult hasView(const char* name) override {
    return std::string(name) == "meter" ? kResultOk : kResultFalse;
  }

  int32 refs = 1;
  // Held as FUnknown so that a framework value can stand here as well as a FakeParameter. The map
  // takes no references; what it points to must outlive its use.
  std::map<std::string, FUnknown*> parameters;
  std::vector<std::string> commands;
  tresult commandAnswer = kResultOk;
  tresult applyAnswer = kResultOk;
  int32 applies = 0;
  int32 stateLevel = 0;
  std::map<std::string, std::string> files;
  NotingPlugView plugView;
};
} // namespace

TEST(PluginValue, MirrorsAPlainParameter) {
  FakeParameter parameter(false);
  auto* value = new UPluginValue(&parameter, "gain");
  EXPECT_EQ(value->getValue(), 3);
  EXPECT_EQ(value->getMax(), 10);
  FString text;
  value->toString(text);
  EXPECT_STREQ(text.text(), "plain 3");
  // Clamped, and the same value again changes nothing.
  value->setValue(42);
  EXPECT_EQ(parameter.value, 10);
  EXPECT_EQ(parameter.plainSets, 1);
  // The parameter already holds 10 from the clamped set above, so the setter count has to stay at
  // 1.
  value->setValue(10);
  EXPECT_EQ(parameter.plainSets, 1);
  value->setTextNotifying("loud");
  EXPECT_EQ(parameter.lastText, "loud");
  FUnknown* found = nullptr;
  EXPECT_EQ(value->getParameter("gain", &found), kResultOk);
  // The double cast follows the same path as the fake's own queryInterface, so the two pointers
  // can be compared.
  EXPECT_EQ(found, static_cast<FUnknown*>(static_cast<IValue*>(&parameter)));
  // getParameter handed over a reference. Without this release the count at the end of the test
  // would be 2, not 1.
  found->release();
  EXPECT_EQ(value->getParameter("other", &found), kResultFalse);
  EXPECT_EQ(found, nullptr);
  value->release();
  EXPECT_EQ(parameter.refs, 1);
}

// The text's size comes from the first call; whatever size the second call writes back,
// the text stays inside the buffer made for it.
TEST(PluginValue, ATextSizeChangedByTheComponentStaysInItsBuffer) {
  // The first call asks for 11 bytes. These later answers are nothing, a negative size, one that
  // falls inside the text and one far past the buffer. The text must come out whole in each case,
  // so even the 4 must not shorten it.
  const int32 sizes[] = {0, -5, 4, 100000};
  for (const int32 after : sizes) {
    SCOPED_TRACE(after);
    FakeParameter parameter(true);
    parameter.sizeAfterText = after;
    auto* value = new UPluginValue(&parameter, "gain");
    FString text;
    value->toString(text);
    EXPECT_STREQ(text.text(), "extended 3");
    value->release();
  }
}

TEST(PluginValue, PrefersTheExtendedInterface) {
  FakeParameter parameter(true);
  parameter.withFlags = true;
  auto* value = new UPluginValue(&parameter, "gain");
  // The quiet setter must pass notify as false and the notifying one as true, both through the
  // extended setter.
  value->setValue(5);
  EXPECT_EQ(parameter.extendedSets, 1);
  EXPECT_FALSE(parameter.lastNotify);
  value->setValueNotifying(6);
  EXPECT_TRUE(parameter.lastNotify);
  FString text;
  value->toString(text);
  EXPECT_STREQ(text.text(), "extended 6");
  value->setMin(2);
  EXPECT_EQ(parameter.minimumSet, 2);
  EXPECT_FLOAT_EQ(value->getNormalized(), 0.6f);
  value->beginEdit();
  EXPECT_TRUE(parameter.editing);
  EXPECT_TRUE(value->isEditing());
  value->endEdit();
  EXPECT_FALSE(parameter.editing);
  // Silence goes to the value, the extended parameter and its state flag 1.
  value->setNotify(false);
  EXPECT_TRUE(value->isMuted());
  EXPECT_TRUE(parameter.silent);
  EXPECT_EQ(parameter.flags.lastFlag, 1);
  EXPECT_TRUE(parameter.flags.lastOn);
  value->release();
}

TEST(PluginController, AnswersOneValuePerParameterName) {
  FakeComponent component;
  FakeParameter parameter(false);
  component.parameters["gain"] = &parameter;
  auto* controller = new UPluginController(component.unknown(), nullptr);
  UValue* first = controller->getValue("gain");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isTypeOf("UPluginValue"));
  // The same pointer comes back: the controller keeps the value it made for a name and does not
  // wrap the parameter twice.
  EXPECT_EQ(controller->getValue("gain"), first);
  EXPECT_EQ(controller->countValues(), 1);
  EXPECT_EQ(controller->getValue("unknown"), nullptr);
  // A framework value the component answers is its own.
  UIntValue* own = new UIntValue(0, 5);
  component.parameters["own"] = own;
  // The component answers with a framework value, which the controller passes through unwrapped.
  // It is not added to the values the controller counts, so the count below stays at 1.
  EXPECT_EQ(controller->getValue("own"), own);
  EXPECT_EQ(controller->countValues(), 1);
  // The controller goes first, while the test still holds its own reference to the value.
  controller->release();
  own->release();
  EXPECT_EQ(component.refs, 1);
}

namespace {
// A fallback controller with one value of its own and a note of its messages.
class Fallback : public IController {
public:
  UValue* getValue(const char* name) override {
    return std::string(name) == "shared" ? &value : nullptr;
  }
  // Answers 5 so that a message that reached the fallback can be told from the 1 and -1 that the
  // controller gives for the component's own answers.
  int32 notify(FMessage&) override {
    ++notified;
    return 5;
  }
  UIntValue value{0, 1};
  int32 notified = 0;
};
} // namespace

TEST(PluginController, RoutesCommandsAndApplyToTheComponent) {
  FakeComponent component;
  Fallback fallback;
  auto* controller = new UPluginController(component.unknown(), nullptr);
  controller->setFallbackController(&fallback);
  // The component has no parameters at all here, so the lookup moves on to the fallback and
  // returns its value itself, not a copy.
  EXPECT_EQ(controller->getValue("shared"), &fallback.value);
  struct Case {
    const char* name;
    int32 id;
    tresult answer;
    int32 expected;
  };
  // The first two rows must stay first and in this order, since the recorded commands are checked
  // by position after the loop. Success maps to 1 and an error to -1 without asking the fallback;
  // kResultFalse means not handled and lets the fallback answer.
  const Case cases[] = {
      {"perform, handled", 2000, kResultOk, 1},
      {"check, handled", 2001, kResultOk, 1},
      {"perform, failed", 2000, kInternalError, -1},
      {"perform, not handled: the fallback", 2000, kResultFalse, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    component.commandAnswer = c.answer;
    FMessage message(c.id);
    auto* action = new GAction("Edit", "Cut");
    message.setObject("Action", action, true);
    EXPECT_EQ(controller->notify(message), c.expected);
  }
  EXPECT_EQ(component.commands.front(), "Edit/Cut!");
  EXPECT_EQ(component.commands[1], "Edit/Cut?");
  // "Apply" and "modal apply" both end in the component's apply, which is why the count is 2
  // below, while "Other" is left to the fallback.
  FMessage apply("Apply");
  EXPECT_EQ(controller->notify(apply), 1);
  component.applyAnswer = kInternalError;
  FMessage modal("modal apply");
  EXPECT_EQ(controller->notify(modal), -1);
  EXPECT_EQ(component.applies, 2);
  FMessage other("Other");
  EXPECT_EQ(controller->notify(other), 5);
  // Preset state travels as attributes.
  FAttributes* state = controller->getPresetState();
  ASSERT_NE(state, nullptr);
  int32 level = 0;
  EXPECT_TRUE(state->getInt("Level", level));
  EXPECT_EQ(level, 7);
  // Changed from the 7 that getState writes, so a 9 in the component proves that this object was
  // read back.
  state->setInt("Level", 9);
  EXPECT_TRUE(controller->setPresetState(state));
  EXPECT_EQ(component.stateLevel, 9);
  CmString notAttributes("x");
  // The component's setState casts without a check, so the controller has to turn away anything
  // that is not an attributes object before calling it.
  EXPECT_FALSE(controller->setPresetState(&notAttributes));
  state->release();
  // A condition is answered by the component's hasView, which knows the name "meter" alone.
  EXPECT_TRUE(controller->testCondition("meter"));
  EXPECT_FALSE(controller->testCondition("scope"));
  // The preset controller keeps the component's state in the pool list of its class id.
  IController* presets = controller->getController("Preset");
  ASSERT_NE(presets, nullptr);
  // One preset controller is made and then reused, and its name must match exactly.
  EXPECT_EQ(controller->getController("Preset"), presets);
  EXPECT_EQ(controller->getController("Presets"), nullptr);
  auto* presetValue = static_cast<UPresetListValue*>(
      CmObjectCast("UPresetListValue", presets->getValue("preset list")));
  ASSERT_NE(presetValue, nullptr);
  char idText[40] = {};
  TUID id = {};
  component.getClassID(id);
  FUID(&id).toString(idText);
  // The class id in text form is the key of the pool list, so the list found through the
  // controller and the one looked up by hand must be the same object.
  EXPECT_EQ(presetValue->getList(), FPresetPool::global().getRamList(idText, false));
  struct Namer : IPresetNameProvider {
    bool providePresetName(CmObject*, FString& name) override {
      name = "nine";
      return true;
    }
  } namer;
  presetValue->setNameProvider(&namer);
  ASSERT_TRUE(presetValue->storePreset(nullptr));
  // The stored preset holds 7, taken from getState. Setting 1 first means that the 7 checked below
  // can come from nothing but choosing preset 0.
  component.stateLevel = 1;
  presetValue->setValue(0);
  EXPECT_EQ(component.stateLevel, 7);
  controller->release();
  // The pool is shared by the whole process, so the stored preset would otherwise remain for later
  // tests. It is cleared after the controller, whose preset value uses the list, has been
  // released.
  FPresetPool::global().clear();
}

TEST(PluginController, ANamedViewOfTheComponentIsHostedInAPlugView) {
  FakeComponent component;
  auto* controller = new UPluginController(component.unknown(), nullptr);
  UView* view = controller->createViewForNode("meter", URect(10, 20, 110, 70), "Meter");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isTypeOf("UPlugView"));
  EXPECT_EQ(view->getFrame(), URect(10, 20, 110, 70));
  EXPECT_EQ(controller->createViewForNode("scope", URect(0, 0, 10, 10), "Scope"), nullptr);
  // Both releases must happen before the plug-in view's count is read, since the hosting view
  // holds a reference to it.
  view->release();
  controller->release();
  EXPECT_EQ(component.plugView.refs, 1);
}

TEST(PlugFileSys, ReadsTheComponentsFilesOnly) {
  FakeComponent component;
  component.files["skin/knob.png"] = "PNGDATA";
  component.files["empty.txt"] = "";
  auto* files = new UPlugFileSys(component.unknown());
  FPath knob("skin/knob.png", FPath::kFile);
  FStream* stream = files->openStream(&knob, 1, nullptr);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(files->getStreamSize(stream), 7);
  // One byte longer than the file and zeroed, so the seven bytes read end in a terminator and can
  // be compared as a string.
  char read[8] = {};
  EXPECT_EQ(stream->read(read, 7), 7);
  EXPECT_STREQ(read, "PNGDATA");
  EXPECT_TRUE(files->closeStream(stream));
  EXPECT_EQ(files->getFileSize(&knob), 7);
  FPath empty("empty.txt", FPath::kFile);
  FPath missing("missing.txt", FPath::kFile);
  struct Case {
    const char* name;
    FPath* path;
    int32 mode;
  };
  // The component reports success for the empty file, with size 0, yet no stream comes of it. The
  // last row uses a file that does exist, so its refusal is due to the mode.
  const Case cases[] = {
      {"an empty file", &empty, 1}, {"a missing file", &missing, 1}, {"a write mode", &knob, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files->openStream(c.path, c.mode, nullptr), nullptr);
  }
  // Answers true even for the file that openStream has just refused, so a caller that needs to
  // know whether a file can be read has to open it.
  EXPECT_TRUE(files->exists(&missing));
  files->release();
  EXPECT_EQ(component.refs, 1);
}

TEST(ComponentView, IndexedViewsAreHostedInAContainer) {
  FakeComponent component;
  UView* view = createComponentView(component.unknown(), 0, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getFrame(), URect(5, 6, 105, 56));
  ASSERT_EQ(view->countSubviews(), 1);
  UView* hosted = view->getSubview(0);
  EXPECT_TRUE(hosted->isTypeOf("UPlugView"));
  // The container takes the component's rectangle and the hosted view fills it from its own
  // origin: 105 - 5 = 100 wide and 56 - 6 = 50 high.
  EXPECT_EQ(hosted->getFrame(), URect(0, 0, 100, 50));
  EXPECT_EQ(createComponentView(component.unknown(), 1, nullptr), nullptr);
  view->release();
  // A component with neither kind of view gives none.
  FakeParameter notAComponent(false);
  EXPECT_EQ(createComponentView(&notAComponent, 0, nullptr), nullptr);
}

// A component describing its view in the UI description language; the size its second
// description call writes back is `sizeAfterText`.
class DescribingComponent : public IDescribedViews {
public:
  // The file provider is a different object with its own count, so the reference is added there
  // and not to this component.
  tresult queryInterface(const TUID iid, void** obj) override {
    if (IID_FUnknown.equals(iid) || IID_IDescribedViews.equals(iid)) {
      ++refs;
      *obj = static_cast<IDescribedViews*>(this);
      return kResultOk;
    }
    if (IID_IFileProvider.equals(iid) && files) {
      files->addRef();
      *obj = files;
      return kResultOk;
    }
    *obj = nullptr;
    return kResultFalse;
  }
  int32 addRef() override { return ++refs; }
  int32 release() override { return --refs; }
  // Succeeds even when there is no controller object, so the caller must look at the pointer and
  // not at the result alone.
  tresult getController(int32, FUnknown** controller) override {
    if (controllerObject) controllerObject->addRef();
    *controller = controllerObject;
    return kResultOk;
  }
  // The first call, without text, gives the length with no terminator counted. The second copies
  // the whole description without a terminator and without looking at the incoming size. The
  // caller therefore needs a buffer of at least the first size and has to end the text itself.
  tresult getDescription(int32 index, char* name, char* text, int32* size) override {
    if (index != 0) return kResultFalse;
    if (name) std::snprintf(name, 128, "%s", "Main");
    if (!text) {
      *size = static_cast<int32>(description.size());
      return kResultOk;
    }
    std::memcpy(text, description.data(), description.size());
    *size = sizeAfterText;
    return kResultOk;
  }
  std::string description = "<views><view name=\"Main\"/></views>";
  int32 sizeAfterText = 0;
  FUnknown* controllerObject = nullptr;
  // The component's files, when it offers them.
  IFileProvider* files = nullptr;
  int32 refs = 1;
};

// The builder is installed as a plain function and has no object to write to, so what it was given
// is kept in static members that last from one case to the next.
struct DescribedBuild {
  static std::string text, name;
  static bool hadController;
  static UView* build(const char* description, const char* viewName, IController* controller,
                      FFileSystem*) {
    text = description;
    name = viewName;
    hadController = controller != nullptr;
    return new UView(URect(0, 0, 10, 10), nullptr);
  }
};
std::string DescribedBuild::text, DescribedBuild::name;
bool DescribedBuild::hadController = false;

// The described view is built from the description's text and the view name, with a
// controller; the text ends where the component's second answer says, never past the size
// its first answer gave.
TEST(ComponentView, ADescribedViewIsBuiltFromItsWholeText) {
  // Replaces the builder for the whole process. It has to be undone at the end of this test,
  // because the later tests expect the description to be really built and not just recorded.
  setDescribedViewBuilder(&DescribedBuild::build);
  DescribingComponent component;
  const int32 whole = static_cast<int32>(component.description.size());
  struct Case {
    const char* name;
    int32 sizeAfterText;
    int32 length; // of the text handed to the builder
  };
  // With 7 the builder gets just "<views>", the first seven characters. Sizes outside the buffer
  // fall back to the whole text.
  const Case cases[] = {
      {"the same size", whole, whole},
      {"a shorter text", 7, 7},
      {"a size past the buffer", 100000, whole},
      {"a negative size", -3, whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the text of the case before cannot pass for this one if the builder is not
    // called.
    DescribedBuild::text.clear();
    component.sizeAfterText = c.sizeAfterText;
    UView* view = createComponentView(&component, 0, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(DescribedBuild::text, component.description.substr(0, static_cast<size_t>(c.length)));
    EXPECT_EQ(DescribedBuild::name, "Main");
    // The component offers no controller object here and no fallback is given, yet the builder
    // must still receive a controller.
    EXPECT_TRUE(DescribedBuild::hadController);
    view->release();
  }
  EXPECT_EQ(createComponentView(&component, 1, nullptr), nullptr);
  setDescribedViewBuilder(nullptr);
  EXPECT_EQ(component.refs, 1);
}

TEST(PlugView, PassesWheelKeysAndSizesOn) {
  NotingPlugView plugView;
  // This extra reference is for the view, which gives it back when it is released; the count of 1
  // at the end depends on it.
  plugView.addRef();
  auto* view = new UPlugView(URect(10, 20, 110, 70), "plug", &plugView);
  EXPECT_TRUE(view->wantsFocus());
  FMessage wheel("Wheel");
  EXPECT_EQ(view->handleMessage(wheel), 1);
  FMessage wheel3("Wheel");
  wheel3.setInt("Distance", 3);
  view->handleMessage(wheel3);
  // A wheel message without "Distance" is still passed on, as a distance of 0.
  EXPECT_EQ(plugView.wheels, (std::vector<float>{0.f, 3.f}));
  // 'a' with key code 9 and Shift.
  const int32 key = 'a' | (9 << 8) | (1 << 16);
  EXPECT_TRUE(view->onKeyDown(key));
  ASSERT_EQ(plugView.keys.size(), 1u);
  // The packed key goes through whole as the character, 97 + 2304 + 65536 = 67937, while the key
  // code 9 is taken from bits 8 and up and the modifiers 1 from bits 16 and up.
  EXPECT_EQ(plugView.keys[0], (std::vector<int32>{key, 9, 1}));
  // Never attached: a resize only tells the plug-in view.
  view->setFrame(URect(10, 20, 160, 90), false);
  ASSERT_FALSE(plugView.sizes.empty());
  // Checked as a difference, 160 - 10 = 150, so the test does not depend on the origin at which
  // the rectangle is passed.
  EXPECT_EQ(plugView.sizes.back().right - plugView.sizes.back().left, 150);
  EXPECT_EQ(view->getChildWindow(), nullptr);
  view->release();
  EXPECT_EQ(plugView.refs, 1);
}

TEST(HostPlugView, MisuseIsRefused) {
  auto* hosted = new UView(URect(10, 20, 110, 70), "hosted");
  auto* plug = new UHostPlugView(hosted);
  PlugViewRect r{};
  // Nothing has been attached yet, so calls that need a window must answer with an error and leave
  // the object usable. A key is merely reported as not handled.
  EXPECT_EQ(plug->removed(), kInternalError);
  EXPECT_EQ(plug->getSize(&r), kInternalError);
  EXPECT_EQ(plug->onSize(&r), kInternalError);
  EXPECT_EQ(plug->onFocus(true), kInternalError);
  EXPECT_EQ(plug->onKey('a', 0, 0), kResultFalse);
  EXPECT_EQ(plug->attached(nullptr), kInternalError);
  void* answer = nullptr;
  // A successful query adds a reference, hence a release after each of the two queries; the third
  // release gives up the object itself.
  ASSERT_EQ(plug->queryInterface(IID_IPlugView2.data(), &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IPlugView2*>(plug));
  plug->release();
  ASSERT_EQ(plug->queryInterface(IID_IPlugView.data(), &answer), kResultOk);
  plug->release();
  plug->release();
  // The test still owns this reference: the host plug-in view did not take it over.
  hosted->release();
}

namespace {
// The controller behind a component's views: asked for the views the component has none of.
class FallbackController : public IController {
public:
  UValue* getValue(const char*) override { return nullptr; }
  // The title marks the view as coming from here, and the counter shows how often the builder had
  // to turn to the fallback.
  UView* createView(FTagNode*, UIDescription*) override {
    ++asked;
    return new UView(URect(0, 0, 7, 7), "fallback");
  }
  int32 asked = 0;
};
} // namespace

// The installed builder makes the view the component describes: its controls are bound to
// the component's parameters, a view node the component provides hosts its plug-in view,
// and one it does not comes from the fallback controller.
TEST(ComponentView, TheDescribedViewIsBuiltWithTheComponentsValuesAndViews) {
  FakeComponent owner;
  FakeParameter gain(false);
  owner.parameters["gain"] = &gain;
  DescribingComponent component;
  // Two objects share the work: the describing component supplies the text, while values and named
  // views come from this owner.
  component.controllerObject = owner.unknown();
  component.description =
      "<templates><template name=\"Main\" size=\"0,0,200,100\">"
      "<slider name=\"gain\" size=\"5,5,20,90\"/>"
      "<view name=\"meter\" title=\"Meter\" size=\"30,10,100,50\"/>"
      "<view name=\"scope\" size=\"140,10,50,50\"/>"
      "</template></templates>";
  component.sizeAfterText = static_cast<int32>(component.description.size());
  FallbackController fallback;
  UView* root = createComponentView(&component, 0, &fallback);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getFrame(), URect(0, 0, 200, 100));
  ASSERT_EQ(root->countSubviews(), 3);

  auto* slider = static_cast<UControl*>(CmObjectCast("UControl", root->getSubview(0)));
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(slider->getValue(), nullptr);
  ASSERT_TRUE(slider->getValue()->isTypeOf("UPluginValue"));
  EXPECT_EQ(slider->getValue()->getValue(), 3);
  // Goes through the plug-in value into the fake's plain setter, which shows that the slider is
  // bound to the parameter and not to a copy of its value.
  slider->getValue()->setValue(7);
  EXPECT_EQ(gain.value, 7);

  UView* meter = root->getSubview(1);
  EXPECT_TRUE(meter->isTypeOf("UPlugView"));
  // The description gives position and size, the frame gives edges: 30,10,100,50 becomes 30,10 to
  // 130,60.
  EXPECT_EQ(meter->getFrame(), URect(30, 10, 130, 60));
  EXPECT_STREQ(meter->titleString().text(), "Meter");
  // One reference is the fake's own and the other belongs to the view that hosts it.
  EXPECT_EQ(owner.plugView.refs, 2);

  EXPECT_STREQ(root->getSubview(2)->titleString().text(), "fallback");
  // Asked once, for "scope"; the component provides "meter" itself, so the fallback must not be
  // asked for that one.
  EXPECT_EQ(fallback.asked, 1);

  root->release();
  // Releasing the root must let go of the whole tree, including the bound value and the
  // controllers behind it, before these counts return to 1.
  EXPECT_EQ(owner.plugView.refs, 1);
  EXPECT_EQ(gain.refs, 1);
  EXPECT_EQ(owner.refs, 1);
  EXPECT_EQ(component.refs, 1);
}

// A text that does not parse, or names no template of the view's name, gives no view.
TEST(ComponentView, AFaultyDescriptionGivesNoView) {
  // A text cut off inside a tag, a well-formed one whose template has another name than the view's
  // "Main", and bytes that are no markup at all.
  const char* const texts[] = {"<templates><template name=\"Main\"",
                               "<templates><template name=\"Other\"/></templates>",
                               "\x01\x02 not a description"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    DescribingComponent component;
    component.description = text;
    component.sizeAfterText = static_cast<int32>(component.description.size());
    EXPECT_EQ(createComponentView(&component, 0, nullptr), nullptr);
    // The failing path has to give back its references to the component too.
    EXPECT_EQ(component.refs, 1);
  }
}

// The description's bitmaps are read from the component's own files while its view is built.
TEST(ComponentView, TheDescriptionsBitmapsComeFromTheComponent) {
  // A 2 x 3 picture, 24 bits, rows padded to 8 bytes.
  std::string bmp = "BM";
  // Appends the lowest byte first, as the BMP format requires: put(78, 4) adds 4E 00 00 00.
  auto put = [&bmp](uint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The headers take 14 + 40 = 54 bytes, which is also where the pixels start. Two pixels of 3
  // bytes make 6, padded to 8 per row, so three rows take 24 and the file 78 bytes. Changing the
  // picture's size means changing all of these together.
  put(54 + 24, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(3, 4), put(1, 2);
  put(24, 2), put(0, 4), put(24, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  bmp.append(24, '\x40');
  FakeComponent owner;
  owner.files["face.bmp"] = bmp;
  struct Case {
    const char* name;
    bool withFiles;
    bool shown;
  };
  const Case cases[] = {{"files offered", true, true}, {"no files", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescribingComponent component;
    component.files = c.withFiles ? static_cast<IFileProvider*>(&owner) : nullptr;
    component.description =
        "<resources><bitmap name=\"face\" path=\"face.bmp\"/></resources>"
        "<templates><template name=\"Main\" size=\"0,0,50,50\">"
        "<image bitmap=\"face\" size=\"4,4,0,0\"/></template></templates>";
    component.sizeAfterText = static_cast<int32>(component.description.size());
    UView* root = createComponentView(&component, 0, nullptr);
    // Without files the view is still built with its image in place; the image just has no picture
    // to show.
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->countSubviews(), 1);
    auto* image = static_cast<UImage*>(CmObjectCast("UImage", root->getSubview(0)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getCurrent() != nullptr, c.shown);
    if (c.shown) {
      // The description gives the image no size, so the frame takes the picture's own: 4 + 2 = 6
      // and 4 + 3 = 7.
      EXPECT_EQ(image->getFrame(), URect(4, 4, 6, 7));
    }
    root->release();
    EXPECT_EQ(component.refs, 1);
  }
  // The files were reached through the describing component but counted on the owner, so its count
  // is what shows that the file provider was let go.
  EXPECT_EQ(owner.refs, 1);
}
