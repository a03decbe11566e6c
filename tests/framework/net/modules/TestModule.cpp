// A small component module for the tests, built in several forms (one per definition):
//   TEST_MODULE_ALPHA    vendor data and six classes: services, codecs, a persistent object
//   TEST_MODULE_GAMMA    one class; its factory asks not to be kept in the defaults
//   TEST_MODULE_BROKEN   exports no "GetPluginFactory"
//   TEST_MODULE_NULL     its "GetPluginFactory" answers null
//   TEST_MODULE_EMPTY    a factory with no classes
//   TEST_MODULE_CRASHER  crashes while it is being loaded
//   TEST_MODULE_HANG     its "GetPluginFactory" never returns
//   TEST_MODULE_NOBUNDLEENTRY  (the Mac) a bundle without "bundleEntry"
// It sees the framework only through the interfaces' headers, as foreign code does: it links
// nothing of the framework.
#include "IAttributes.h"
#include "IModuleFactory.h"
#include "IPersistentObject.h"
#include "IServiceComponent.h"
#include "TestModuleIds.h"
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {
// What the tests read back through "TestModuleState".
TestModuleState gState;

// The framework's 16-byte tagged value as the attribute interface takes it: a type (0x01 a
// 64-bit integer) and 8 value bytes at offset 8.
struct TaggedValue {
  uint16 type;
  uint8 reserved[6];
  int64 value;
};
static_assert(sizeof(TaggedValue) == 16, "a tagged value is 16 bytes");
constexpr uint16 kInteger = 0x01;

bool sameId(const TUID a, const TUID b) { return std::memcmp(a, b, sizeof(TUID)) == 0; }

// Reference counting shared by the module's objects.
template <typename Interface>
class Counted : public Interface {
public:
  Counted() { ++gState.liveObjects; }
  virtual ~Counted() { --gState.liveObjects; }
  int32 addRef() override { return ++refs_; }
  int32 release() override {
    const int32 left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  tresult queryInterface(const TUID iid, void** obj) override {
    TUID unknown;
    testmodule::makeId(testmodule::kUnknown, unknown);
    if (sameId(iid, unknown) || answersOwn(iid)) {
      addRef();
      *obj = static_cast<Interface*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kResultFalse;
  }

protected:
  virtual bool answersOwn(const TUID) { return false; }

private:
  int32 refs_ = 1;
};

// A service: its start and stop are counted; the refusing one fails to start, the stubborn
// one refuses to stop while the tests say so.
class TestService : public Counted<IServiceComponent> {
public:
  explicit TestService(int kind) : kind_(kind) {}
  tresult initialize(FUnknown* context) override {
    ++gState.serviceStarts;
    gState.lastContext = context;
    return kind_ == testmodule::kRefusingService ? kResultFalse : kResultOk;
  }
  tresult terminate() override {
    if (kind_ == testmodule::kStubbornService && gState.refuseStop) return kResultFalse;
    ++gState.serviceStops;
    return kResultOk;
  }

protected:
  bool answersOwn(const TUID iid) override {
    TUID id;
    testmodule::makeId(testmodule::kServiceComponent, id);
    return sameId(iid, id);
  }

private:
  int kind_;
};

// An object with a class id and one stored number.
class PersistentThing : public Counted<IPersistentObject> {
public:
  tresult getClassID(TUID classId) override {
    testmodule::classId(testmodule::kPersistentClass, classId);
    return kResultOk;
  }
  tresult storeAttributes(IAttributes* attributes) override {
    ++gState.stores;
    TaggedValue v{kInteger, {}, gState.persistentNumber};
    return attributes->set("Number", reinterpret_cast<FTaggedValue*>(&v));
  }
  tresult loadAttributes(IAttributes* attributes) override {
    ++gState.loads;
    TaggedValue v{0, {}, 0};
    if (attributes->get("Number", reinterpret_cast<FTaggedValue*>(&v)) != kResultOk ||
        !(v.type & kInteger))
      return kResultFalse;
    gState.loadedNumber = static_cast<int32>(v.value);
    return kResultOk;
  }

protected:
  bool answersOwn(const TUID iid) override {
    TUID id;
    testmodule::makeId(testmodule::kPersistentObject, id);
    return sameId(iid, id);
  }
};

// A plain object for the other classes.
class PlainThing : public Counted<FUnknown> {};

struct ClassEntry {
  int index;
  const char* category;
  const char* name;
  int32 cardinality;
};

#if defined(TEST_MODULE_ALPHA)
const char* const kVendor = "Test Vendor";
const char* const kUrl = "http://www.test.example/";
const char* const kEmail = "test@test.example";
const int32 kFlags = 0;
// The codecs come in reverse alphabetical order.
const ClassEntry kClasses[] = {
    {testmodule::kEchoService, "Service", "Echo Service", 1},
    {testmodule::kZetaCodec, "Test Codec", "Zeta Codec", 3},
    {testmodule::kBetaCodec, "Test Codec", "Beta Codec", 1},
    {testmodule::kPersistentClass, "Test Persistent", "Persistent Thing", 1},
    {testmodule::kRefusingService, "Service", "Refusing Service", 1},
    {testmodule::kStubbornService, "Service", "Stubborn Service", 1},
};
#elif defined(TEST_MODULE_GAMMA)
const char* const kVendor = "Gamma Vendor";
const char* const kUrl = "";
const char* const kEmail = "";
const int32 kFlags = ModuleFactoryInfo::kClassesDiscardable;
const ClassEntry kClasses[] = {{testmodule::kGammaCodec, "Test Codec", "Gamma Codec", 1}};
#else
const char* const kVendor = "Other Vendor";
const char* const kUrl = "";
const char* const kEmail = "";
const int32 kFlags = 0;
const ClassEntry kClasses[] = {{testmodule::kBetaCodec, "Test Codec", "Unused", 1}};
#endif

#if defined(TEST_MODULE_EMPTY)
constexpr int32 kClassCount = 0;
#else
constexpr int32 kClassCount = static_cast<int32>(sizeof kClasses / sizeof kClasses[0]);
#endif

class Factory : public Counted<IModuleFactory> {
public:
  tresult getFactoryInfo(ModuleFactoryInfo* info) override {
    std::memset(info, 0, sizeof *info);
    std::strncpy(info->vendor, kVendor, sizeof info->vendor - 1);
    std::strncpy(info->url, kUrl, sizeof info->url - 1);
    std::strncpy(info->email, kEmail, sizeof info->email - 1);
    info->flags = kFlags;
    return kResultOk;
  }
  int32 countClasses() override { return kClassCount; }
  tresult getClassInfo(int32 index, ModuleClassInfo* info) override {
    if (index < 0 || index >= kClassCount) return kResultFalse;
    std::memset(info, 0, sizeof *info);
    const ClassEntry& e = kClasses[index];
    testmodule::classId(e.index, info->cid);
    info->cardinality = e.cardinality;
    std::strncpy(info->category, e.category, sizeof info->category - 1);
    std::strncpy(info->name, e.name, sizeof info->name - 1);
    return kResultOk;
  }
  tresult createInstance(const TUID cid, const TUID iid, void** object) override {
    *object = nullptr;
    for (int32 i = 0; i < kClassCount; ++i) {
      TUID id;
      testmodule::classId(kClasses[i].index, id);
      if (!sameId(id, cid)) continue;
      FUnknown* made = nullptr;
      switch (kClasses[i].index) {
        case testmodule::kEchoService:
        case testmodule::kRefusingService:
        case testmodule::kStubbornService: made = new TestService(kClasses[i].index); break;
        case testmodule::kPersistentClass: made = new PersistentThing; break;
        default: made = new PlainThing; break;
      }
      ++gState.instancesMade;
      const tresult r = made->queryInterface(iid, object);
      made->release();
      return r;
    }
    return kResultFalse;
  }
};
} // namespace

#if defined(TEST_MODULE_CRASHER)
namespace {
// An address the compiler cannot see is null: the store below really writes there.
volatile intptr_t gNowhere = 0;
// Made while the library is being loaded, before any entry is looked up.
struct CrashWhileLoading {
  CrashWhileLoading() { *reinterpret_cast<volatile int*>(gNowhere) = 1; }
} gCrashWhileLoading;
} // namespace
#endif

extern "C" {

#if !defined(TEST_MODULE_BROKEN)
IModuleFactory* GetPluginFactory() {
  ++gState.factoryCalls;
#if defined(TEST_MODULE_NULL)
  return nullptr;
#elif defined(TEST_MODULE_HANG)
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
#else
  return new Factory;
#endif
}
#else
// Not the entry: a library with some other export.
int GetPluginFactor() { return 0; }
#endif

// The Mac bundle entries (a bundle without "bundleEntry" is never kept loaded).
#if !defined(TEST_MODULE_NOBUNDLEENTRY)
bool bundleEntry(void*) {
  ++gState.bundleEntries;
  return true;
}
#endif
bool bundleExit() {
  ++gState.bundleExits;
  return true;
}

TestModuleState* TestModuleStateOf() { return &gState; }
}
