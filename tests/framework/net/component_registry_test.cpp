// The component registry: classes registered by code and by modules, their lookups and
// creation, active flags, menus, view components, wrappers, the stored forms of objects
// made by class id, and the services.
#include "CmDelegatingUnknown.h"
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "FHostClassEntry.h"
#include "FMemoryStream.h"
#include "FModuleProbe.h"
#include "FPath.h"
#include "IPlugView.h"
#include "FPluginComponent.h"
#include "FSimpleArchive.h"
#include "ModuleTestSupport.h"
#include "UMenu.h"
#include "UPluginContext.h"
#include "UStringValue.h"
#include "UView.h"
#include <cstring>

using moduletest::ModuleFolderTest;

namespace {
// These factories ignore their argument. Whoever asks the registry for an object gets it with one
// reference and has to release it.
CmObject* makeString(void*) { return new CmString("made"); }
CmObject* makeObject(void*) { return new CmObject; }
CmObject* makeNothing(void*) { return nullptr; }
// Holds the pointer recordArgument last received, so a test can check which argument the registry
// passed to the factory. It is not reset between tests.
void* gLastArgument = nullptr;
CmObject* recordArgument(void* argument) {
  gLastArgument = argument;
  return new CmObject;
}

// The titles tell the tests which factory the registry picked: "label view" or "string view".
UView* makeLabelView(CmObject*, void*) { return new UView(URect(0, 0, 10, 10), "label view"); }
UView* makeStringView(CmObject*, void*) { return new UView(URect(0, 0, 20, 20), "string view"); }
UView* noView(CmObject*, void*) { return nullptr; }

// The alias gives these tests a suite name of their own on the same fixture. They install no
// module, so the classes they look up are the ones they register from code.
class CodeRegistryTest : public ModuleFolderTest {};
} // namespace

TEST_F(CodeRegistryTest, ClassesOfACategoryComeInAlphabeticalOrder) {
  const FUID second(1, 2, 3, 4);
  // "Second" is registered before "First", so the order checked below can only come from sorting
  // by name.
  ASSERT_TRUE(registry->registerClass("Kind", "Second", 1, makeObject, &second));
  ASSERT_TRUE(registry->registerClass("Kind", "First", 0x7FFFFFFF, makeString, nullptr));
  ASSERT_TRUE(registry->registerClass("Other", "Alone", 1, makeObject, nullptr));
  EXPECT_EQ(registry->countClasses("Kind"), 2);
  EXPECT_STREQ(registry->getClassName("Kind", 0), "First");
  EXPECT_STREQ(registry->getClassName("Kind", 1), "Second");
  // An index one past the last class gives null, and so does an index into a category that does
  // not exist.
  EXPECT_EQ(registry->getClassName("Kind", 2), nullptr);
  EXPECT_EQ(registry->getClassName("Nothing", 0), nullptr);
  EXPECT_EQ(registry->getCardinality("Kind", 0), 0x7FFFFFFF);
  // For an unknown category the cardinality is 1, not 0, so this value does not show that a class
  // exists.
  EXPECT_EQ(registry->getCardinality("Nothing", 0), 1);
  // The lookup ignores case: "second" finds the class registered as "Second".
  EXPECT_EQ(registry->findClass("Kind", "second")->getName().compare("Second", 1), 0);
  EXPECT_EQ(registry->findClass("Kind", "Third"), nullptr);
  EXPECT_STREQ(registry->getClassNameById(second), "Second");
  EXPECT_EQ(registry->findClassById(FUID(9, 9, 9, 9)), nullptr);
  // Equal names of one category keep their order of registration.
  ASSERT_TRUE(registry->registerClass("Kind", "First", 1, makeObject, nullptr));
  // Indexes 0 and 1 are now both named "First", so only the cardinality tells them apart:
  // 0x7FFFFFFF was registered earlier, 1 later.
  FComponentDescription* early = registry->getClass("Kind", 0);
  FComponentDescription* late = registry->getClass("Kind", 1);
  EXPECT_EQ(early->getCardinality(), 0x7FFFFFFF);
  EXPECT_EQ(late->getCardinality(), 1);
}

TEST_F(CodeRegistryTest, ObjectsAreMadeByNameIdIndexAndType) {
  const FUID id(0x11, 0x22, 0x33, 0x44);
  registry->registerClass("Kind", "Text", 1, makeString, &id);
  registry->registerClass("Kind", "Plain", 1, makeObject, nullptr);
  registry->registerClass("Kind", "Nothing", 1, makeNothing, nullptr);
  // The class bears the name of the framework class it serves, because createForObject looks it up
  // by the class name of the object it is given.
  registry->registerClass("Argued", "CmString", 1, recordArgument, nullptr);
  struct Case {
    const char* name;
    CmObject* made;
    const char* className; // null: nothing made
  };
  CmObject probe;
  // Each object is made while this table is built; the loop only checks and releases them. Sorted
  // by name, index 1 is "Plain" and index 2 is "Text", whatever the order of registration. A typed
  // creation also accepts a subclass: asking for "CmObject" by the id of "Text" gives a CmString,
  // while asking for a "UView" at index 2 gives null.
  const Case cases[] = {
      {"by name", registry->createInstance(static_cast<void*>(nullptr), "Kind", "text"),
       "CmString"},
      {"by id", registry->createObject(nullptr, id), "CmString"},
      {"by index (Nothing, Plain, Text)",
       registry->createInstance(static_cast<CmObject*>(nullptr), "Kind", 1), "CmObject"},
      {"factory gives nothing",
       registry->createInstance(static_cast<void*>(nullptr), "Kind", "Nothing"), nullptr},
      {"typed, right class", registry->createTypedByName("CmString", nullptr, "Kind", "Text"),
       "CmString"},
      {"typed, wrong class", registry->createTypedByName("CmString", nullptr, "Kind", "Plain"),
       nullptr},
      {"typed by id", registry->createTypedById("CmObject", nullptr, id), "CmString"},
      {"typed by index, wrong", registry->createTyped("UView", nullptr, "Kind", 2), nullptr},
      {"unknown class", registry->createInstance(static_cast<void*>(nullptr), "Kind", "None"),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.className) {
      EXPECT_EQ(c.made, nullptr);
      continue;
    }
    // A fatal check, because the next lines call methods on the object.
    ASSERT_NE(c.made, nullptr);
    EXPECT_STREQ(c.made->getClassName(), c.className);
    c.made->release();
  }
  // For an object: the class named exactly after it first; the argument is the object.
  CmString text("x");
  CmObject* forText = registry->createForObject(&text, "Argued");
  ASSERT_NE(forText, nullptr);
  // The cast yields the CmObject address that was handed over. As gLastArgument is an untyped
  // pointer, the comparison must use the address of the same base class.
  EXPECT_EQ(gLastArgument, static_cast<CmObject*>(&text));
  forText->release();
  // The probe's class is CmObject, and "Argued" has only a class named "CmString". A class named
  // after a subclass is not used for a parent object, so nothing is made.
  EXPECT_EQ(registry->createForObject(&probe, "Argued"), nullptr);
}

TEST_F(CodeRegistryTest, AClassStoredInactiveStaysInactiveUntilItIsMade) {
  FDefaults* flags = FDefaultPool::get().findDefaults("Components\\Category Kind\\Available",
                                                      FModuleManager::kOwner, true);
  ASSERT_NE(flags, nullptr);
  // The flag is stored before the class is registered, so the description already reads as
  // inactive when it is first looked up. "Waker" has no stored flag and starts out active.
  flags->setInt("Sleeper", 0);
  registry->registerClass("Kind", "Sleeper", 1, makeObject, nullptr);
  registry->registerClass("Kind", "Waker", 1, makeObject, nullptr);
  FComponentDescription* sleeper = registry->findClass("Kind", "Sleeper");
  EXPECT_FALSE(sleeper->isActive());
  EXPECT_TRUE(registry->findClass("Kind", "Waker")->isActive());
  // An inactive class can still be made by name, and making it turns it active.
  CmObject* made = registry->createInstance(static_cast<void*>(nullptr), "Kind", "Sleeper");
  ASSERT_NE(made, nullptr);
  made->release();
  EXPECT_TRUE(sleeper->isActive());
  registry->findClass("Kind", "Waker")->setActive(false);
  // Saving writes the current state of the whole category over the stored flags: "Sleeper" goes
  // from 0 to 1 because it was made, and "Waker" gets 0 because it was switched off by hand.
  registry->saveActiveFlags("Kind");
  EXPECT_EQ(flags->getInt("Sleeper"), 1);
  EXPECT_EQ(flags->getInt("Waker"), 0);
}

TEST_F(CodeRegistryTest, AClassMenuCarriesEachClassId) {
  // The tag is the four words in order, each as eight upper-case hex digits. The last word,
  // 0x0F0E0D0C, shows that leading zeros are kept, so the text always has 32 digits.
  const FUID id(0xABCDEF01, 0x23456789, 0xA1B2C3D4, 0x0F0E0D0C);
  registry->registerClass("Kind", "Only", 1, makeObject, &id);
  // A category without classes gives null rather than an empty menu or list, so callers have to
  // check before using the result.
  EXPECT_EQ(registry->makeClassMenu("Empty", nullptr), nullptr);
  EXPECT_EQ(registry->makeClassNameList("Empty"), nullptr);
  UMenu* menu = registry->makeClassMenu("Kind", nullptr);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->countItems(), 1);
  EXPECT_STREQ(menu->getItem(0)->getTitle().text(), "Only");
  EXPECT_STREQ(menu->getItem(0)->getTagText().text(), "ABCDEF0123456789A1B2C3D40F0E0D0C");
  menu->release();
  UStringListValue* names = registry->makeClassNameList("Kind");
  ASSERT_NE(names, nullptr);
  EXPECT_STREQ(names->getString(0), "Only");
  names->release();
}

TEST_F(CodeRegistryTest, ViewsForAnObjectCountExactClassesFirst) {
  // The view for the parent class is registered first, so when createView puts the CmString view
  // at index 0 this cannot be due to registration order.
  registry->registerViewComponent("CmObject", "Editor", "Any object", makeLabelView);
  registry->registerViewComponent("CmString", "Editor", "A string", makeStringView);
  registry->registerViewComponent("CmString", "Inspector", "Elsewhere", makeStringView);
  registry->registerViewComponent("CmString", "Broken", "Nothing", noView);
  CmString text("x");
  CmObject plain;
  // The string counts its own class's view and the one for CmObject; the plain object counts only
  // the latter. "Inspector" and "Broken" are other categories and add nothing.
  EXPECT_EQ(registry->countViews(&text, "Editor"), 2);
  EXPECT_EQ(registry->countViews(&plain, "Editor"), 1);
  // Name indexes and createView indexes run in different orders: name 0 is "Any object", while
  // createView at index 0 makes the view registered as "A string".
  EXPECT_STREQ(registry->getViewName(&text, "Editor", 0), "Any object");
  EXPECT_EQ(registry->getViewName(&text, "Editor", 2), nullptr);
  // Index 0 is the exact class's view; index 1 continues among the parent classes' views.
  UView* exact = registry->createView(&text, nullptr, "Editor", 0);
  ASSERT_NE(exact, nullptr);
  EXPECT_STREQ(exact->titleString().text(), "string view");
  exact->release();
  UView* inherited = registry->createView(&text, nullptr, "Editor", 1);
  ASSERT_NE(inherited, nullptr);
  EXPECT_STREQ(inherited->titleString().text(), "label view");
  inherited->release();
  // The class is found here but its factory makes nothing, and that null is passed on. In the next
  // check no class applies at all, as a view for CmString does not serve a plain CmObject.
  EXPECT_EQ(registry->createView(&text, nullptr, "Broken", 0), nullptr);
  EXPECT_EQ(registry->createView(&plain, nullptr, "Inspector", 0), nullptr);
}

TEST_F(CodeRegistryTest, TheRegistryIsTheComponentFactoryComponentsGet) {
  FHostClassInit::runPending();
  FUnknown* factory = FHostClasses::createObject(IID_IComponentFactory);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory, FComponentRegistry::get().getInterface());
  // It counts nothing and answers its own id.
  EXPECT_EQ(factory->addRef(), 1);
  EXPECT_EQ(factory->release(), 1);
  void* answer = nullptr;
  EXPECT_EQ(factory->queryInterface(IID_IComponentFactory.data(), &answer), kResultOk);
  EXPECT_EQ(answer, factory);
  // The variable still holds the factory from the query before, so the null below proves that a
  // failed query clears its output.
  EXPECT_EQ(factory->queryInterface(IID_IPlugView.data(), &answer), kNoInterface);
  EXPECT_EQ(answer, nullptr);
}

// --- module classes ---

TEST_F(ModuleFolderTest, ModuleClassesAreDescribedFromTheirModule) {
  install({"Alpha"});
  ASSERT_EQ(registry->countClasses("Test Codec"), 2);
  FComponentDescription* zeta = registry->findClass("Test Codec", "Zeta Codec");
  FComponentDescription* beta = registry->findClass("Test Codec", "Beta Codec");
  ASSERT_NE(zeta, nullptr);
  ASSERT_NE(beta, nullptr);
  EXPECT_TRUE(zeta->isTypeOf("FPluginComponent"));
  // A cardinality of 3 reads as many.
  EXPECT_EQ(zeta->getCardinality(), 0x7FFFFFFF);
  EXPECT_EQ(beta->getCardinality(), 1);
  EXPECT_STREQ(zeta->getVendor(), "Test Vendor");
  EXPECT_STREQ(zeta->getUrl(), "http://www.test.example/");
  EXPECT_STREQ(zeta->getEmail(), "test@test.example");
  // The file name comes without its folder; the path checked below is the full one.
  FString file;
  zeta->getFileName(file);
  EXPECT_STREQ(file.text(), moduletest::fileName("Alpha").c_str());
  EXPECT_EQ(zeta->getFilePath()->getFullPath().compare(modulePath("Alpha").c_str(), 1), 0);
}

TEST_F(ModuleFolderTest, AnInstanceKeepsItsModuleLoaded) {
  install({"Alpha"});
  ASSERT_EQ(registry->countClasses("Test Codec"), 2);
  FModuleBase* alpha = module("Alpha");
  // Describing the classes does not leave the module loaded; the first instance loads it.
  ASSERT_FALSE(alpha->isLoaded());
  CmObject* codec =
      registry->createInstance(static_cast<void*>(nullptr), "Test Codec", "Beta Codec");
  ASSERT_NE(codec, nullptr);
  EXPECT_STREQ(codec->getClassName(), "CmDelegatingUnknown");
  EXPECT_TRUE(alpha->isLoaded());
  // The usage count follows the delegating objects: 1 after the codec, 2 after the second object,
  // 1 again when the codec goes. At 0 the module unloads itself.
  EXPECT_EQ(alpha->getUsageCount(), 1);
  TestModuleState* state = stateOf(alpha);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->liveObjects, 2); // the factory and the codec
  CmObject* second = registry->createObject(nullptr, moduletest::classId(testmodule::kZetaCodec));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(alpha->getUsageCount(), 2);
  codec->release();
  EXPECT_TRUE(alpha->isLoaded());
  second->release();
  EXPECT_FALSE(alpha->isLoaded());
  // The raw instance holds no usage.
  FUnknown* raw = registry->createPluginComponent(moduletest::classId(testmodule::kBetaCodec));
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(alpha->isLoaded());
  EXPECT_EQ(alpha->getUsageCount(), 0);
  // The raw object's code lives in the module and no usage protects it. It has to be released
  // before the unload, which here must be called by hand.
  raw->release();
  alpha->unload();
  // Code classes give no plug-in instance.
  EXPECT_EQ(registry->createPluginComponent(FUID(5, 5, 5, 5)), nullptr);
}

namespace {
// Counts the calls of both wrapper functions. A test sets it to 0 before it registers its
// wrappers.
int gWrapCalls = 0;
CmObject* wrapToNothing(CmObject*, const char*) {
  ++gWrapCalls;
  return nullptr;
}
// A framework object that keeps what it wraps for as long as it lives.
class Wrapped : public CmString {
public:
  // The extra reference keeps the delegating object alive, and through it the module's usage,
  // until the wrapper is destroyed.
  Wrapped(const char* text, CmObject* held) : CmString(text), held_(held) { held_->addReference(); }
  ~Wrapped() override { held_->release(); }

private:
  CmObject* held_;
};

// Passes on the class name it was called with as the object's text, so a test can read it back; a
// null name becomes "(none)".
CmObject* wrapToString(CmObject* delegating, const char* className) {
  ++gWrapCalls;
  return new Wrapped(className ? className : "(none)", delegating);
}
} // namespace

TEST_F(ModuleFolderTest, AWrapperThatGivesNothingGivesTheUsageBack) {
  install({"Alpha"});
  ASSERT_EQ(registry->countClasses("Test Codec"), 2);
  gWrapCalls = 0;
  FComponentRegistry::registerWrapperByName("Test Codec", wrapToNothing);
  CmObject* made =
      registry->createInstance(static_cast<void*>(nullptr), "Test Codec", "Beta Codec");
  // When a wrapper applies but none gives an object, the result is null; the delegating object is
  // not handed out in its place.
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(gWrapCalls, 1);
  EXPECT_FALSE(module("Alpha")->isLoaded());
  // The wrapper list is static and shared by all registry users, so an entry left here would also
  // act on later tests.
  FComponentRegistry::wrappers().removeAll();
}

TEST_F(ModuleFolderTest, TheFirstWrapperWithAnObjectWins) {
  install({"Alpha"});
  ASSERT_EQ(registry->countClasses("Service"), 3);
  gWrapCalls = 0;
  // By interface: the services answer the service interface.
  FComponentRegistry::registerWrapperById(IID_IServiceComponent, wrapToNothing);
  FComponentRegistry::registerWrapperById(IID_IServiceComponent, wrapToString);
  CmObject* made = registry->createInstance(static_cast<void*>(nullptr), "Service", "Echo Service");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(gWrapCalls, 2);
  EXPECT_STREQ(static_cast<CmString*>(made)->text(), "Echo Service");
  EXPECT_TRUE(module("Alpha")->isLoaded());
  // Releasing the wrapper drops the last reference to the delegating object. That the module then
  // unloads shows the registry kept no reference of its own.
  made->release();
  EXPECT_FALSE(module("Alpha")->isLoaded());
  // A codec answers neither: no wrapper applies and the delegating object comes back.
  CmObject* plain =
      registry->createInstance(static_cast<void*>(nullptr), "Test Codec", "Beta Codec");
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(plain->getClassName(), "CmDelegatingUnknown");
  plain->release();
  FComponentRegistry::wrappers().removeAll();
}

TEST_F(ModuleFolderTest, ARegisteredFactoryMustBelongToAKnownModule) {
  install({"Alpha"});
  ASSERT_EQ(registry->countClasses("Test Codec"), 2);
  auto* alpha = static_cast<FModule*>(module("Alpha"));
  IModuleFactory* factory = alpha->getFactory(true);
  ASSERT_NE(factory, nullptr);
  const int32 before = registry->getDescriptions().count();
  EXPECT_EQ(registry->registerFactory(factory), kResultOk);
  // Its classes are known already.
  EXPECT_EQ(registry->getDescriptions().count(), before);
  // A factory that belongs to no module. It lives on the stack, so its reference count is a
  // constant and release never deletes it.
  struct Stranger final : IModuleFactory {
    tresult queryInterface(const TUID, void**) override { return kResultFalse; }
    int32 addRef() override { return 1; }
    int32 release() override { return 1; }
    tresult getFactoryInfo(ModuleFactoryInfo*) override { return kResultOk; }
    int32 countClasses() override { return 0; }
    tresult getClassInfo(int32, ModuleClassInfo*) override { return kResultFalse; }
    tresult createInstance(const TUID, const TUID, void**) override { return kResultFalse; }
  } stranger;
  EXPECT_EQ(registry->registerFactory(&stranger), kInvalidArgument);
  // No delegating object holds a usage here, so nothing else would unload the module.
  alpha->unload();
}

TEST_F(ModuleFolderTest, AnObjectMadeByClassIdIsStoredAndReadBack) {
  install({"Alpha"});
  ASSERT_EQ(registry->countClasses("Test Persistent"), 1);
  FUnknown* inner =
      registry->createPluginComponent(moduletest::classId(testmodule::kPersistentClass));
  ASSERT_NE(inner, nullptr);
  TestModuleState* state = stateOf(module("Alpha"));
  ASSERT_NE(state, nullptr);
  // The module's object writes persistentNumber when it is stored and reports what it read in
  // loadedNumber, so the number's way through each form can be followed.
  state->persistentNumber = 4711;
  CmDelegatingUnknown stored(inner, nullptr);
  // The attribute form.
  FAttributes attributes;
  ASSERT_TRUE(stored.storeAttributes(attributes));
  CmDelegatingUnknown fromAttributes;
  // The target starts without an inner object; loading makes one from the stored class id and then
  // lets it read its data.
  ASSERT_TRUE(fromAttributes.loadAttributes(attributes));
  EXPECT_EQ(state->loadedNumber, 4711);
  ASSERT_NE(fromAttributes.getInner(), nullptr);
  // The stream form.
  state->persistentNumber = 815;
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    ASSERT_TRUE(stored.writeTo(writer));
  }
  // Writing left the position at the end, so the reader needs the stream set back to its start.
  stream.rewind();
  CmDelegatingUnknown fromStream;
  {
    FSimpleArchive reader(&stream, false);
    ASSERT_TRUE(fromStream.readFrom(reader));
  }
  EXPECT_EQ(state->loadedNumber, 815);
  // One store and one load for each of the two forms.
  EXPECT_EQ(state->stores, 2);
  EXPECT_EQ(state->loads, 2);
}

TEST_F(ModuleFolderTest, AnUnknownClassIdReadsBackAsAFailure) {
  FAttributes attributes;
  attributes.setString("GUID", "0123456789ABCDEF0123456789ABCDEF");
  // The object data is present, so the unknown class id is what makes loading fail.
  attributes.setObject("ObjData", new FAttributes, true);
  CmDelegatingUnknown object;
  EXPECT_FALSE(object.loadAttributes(attributes));
  EXPECT_EQ(object.getInner(), nullptr);
}

// --- services ---

namespace {
class ServiceTest : public ModuleFolderTest {
protected:
  void SetUp() override {
    // The base comes first because it provides the registry that the service manager is built on;
    // TearDown goes the other way round.
    ModuleFolderTest::SetUp();
    install({"Alpha"});
    services = new FServiceManager(*registry);
  }
  void TearDown() override {
    services->release();
    ModuleFolderTest::TearDown();
  }
  FServiceManager* services = nullptr;
};
} // namespace

TEST_F(ServiceTest, StartAllStartsTheActiveServicesAndForgetsTheOnesThatFail) {
  // The module has three services. All three are asked to start, as the count of 3 below shows,
  // but one refuses, so two run.
  EXPECT_EQ(services->startAll(), 2);
  EXPECT_EQ(services->countRunning(), 2);
  EXPECT_NE(services->getService(moduletest::classId(testmodule::kEchoService)), nullptr);
  EXPECT_EQ(services->getService(moduletest::classId(testmodule::kRefusingService)), nullptr);
  // The refusal switches the class off. The last startAll therefore answers 0: two services
  // already run and the third is no longer active.
  EXPECT_FALSE(registry->findClass("Service", "Refusing Service")->isActive());
  TestModuleState* state = stateOf(module("Alpha"));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->serviceStarts, 3);
  // Each service got the host context.
  EXPECT_EQ(state->lastContext, UPluginContext::get().getPrimaryInterface());
  // A running service is not started twice.
  EXPECT_FALSE(services->start(moduletest::classId(testmodule::kEchoService)));
  EXPECT_EQ(services->startAll(), 0);
}

TEST_F(ServiceTest, AServiceThatRefusesToStopKeepsRunning) {
  ASSERT_EQ(registry->countClasses("Service"), 3);
  const FUID stubborn = moduletest::classId(testmodule::kStubbornService);
  ASSERT_TRUE(services->start(stubborn));
  TestModuleState* state = stateOf(module("Alpha"));
  ASSERT_NE(state, nullptr);
  state->refuseStop = true;
  // A refused stop leaves the service in the list, so it can be stopped again later.
  EXPECT_FALSE(services->stop(stubborn));
  EXPECT_NE(services->getService(stubborn), nullptr);
  // The state is last touched here, before the stop that unloads the module.
  state->refuseStop = false;
  EXPECT_TRUE(services->stop(stubborn));
  EXPECT_EQ(services->getService(stubborn), nullptr);
  EXPECT_FALSE(services->stop(stubborn));
  // The last service gone, the module is unloaded.
  EXPECT_FALSE(module("Alpha")->isLoaded());
}

TEST_F(ServiceTest, UnknownClassesDoNotStart) {
  ASSERT_EQ(registry->countClasses("Service"), 3);
  EXPECT_FALSE(services->start(FUID(1, 1, 1, 1)));
  // This class is known, but its service refuses to start. It fails like the unknown id and leaves
  // nothing in the running list.
  EXPECT_FALSE(services->start(moduletest::classId(testmodule::kRefusingService)));
  EXPECT_EQ(services->countRunning(), 0);
}

TEST(ServiceLinks, WebAndMailAddressesAreToldApart) {
  struct Case {
    const char* text;
    bool web;
    bool mail;
  };
  const Case cases[] = {
      {"http://www.test.example", true, false},
      {"ftp://host.example/x", true, false},
      {"http://localhost", true, false},
      {"www.test.example", false, false},
      {"http://", false, false},
      {"http://host.", false, false},
      {":/x", false, false},
      {"someone@host", false, true},
      {"someone@host.example", false, true},
      {"@host.example", false, false},
      {"someone@", false, false},
      {"someone@host.", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both checks run on each text, so a row also proves that an address of one kind is not taken
    // for the other.
    EXPECT_EQ(FServiceManager::isWebAddress(c.text), c.web);
    EXPECT_EQ(FServiceManager::isMailAddress(c.text), c.mail);
  }
}
