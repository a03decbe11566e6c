// What the test modules and the tests share: the modules' class ids (as four words, the
// form the framework's FUID takes), the ids of the interfaces the modules implement, and
// the state a module reports.
#pragma once
#include "CmTypes.h"
#include "FUnknown.h"

struct TestModuleState {
  int32 factoryCalls = 0;
  int32 bundleEntries = 0;
  int32 bundleExits = 0;
  int32 instancesMade = 0;
  int32 liveObjects = 0;
  int32 serviceStarts = 0;
  int32 serviceStops = 0;
  bool refuseStop = false;
  FUnknown* lastContext = nullptr;
  int32 persistentNumber = 0;
  int32 loadedNumber = 0;
  int32 stores = 0;
  int32 loads = 0;
};
// The modules export "TestModuleStateOf".
using TestModuleStateProc = TestModuleState* (*)();

namespace testmodule {
// Classes (the index is the second word of the class id).
enum ClassIndex {
  kEchoService = 1,
  kZetaCodec = 2,
  kBetaCodec = 3,
  kPersistentClass = 4,
  kRefusingService = 5,
  kStubbornService = 6,
  kGammaCodec = 7
};
constexpr uint32 kClassWord1 = 0x7E57C1A5;
constexpr uint32 kClassWord3 = 0x0DDBA11;
constexpr uint32 kClassWord4 = 0x5EED0000;

struct Words {
  uint32 w1, w2, w3, w4;
};
constexpr Words kUnknown{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
constexpr Words kServiceComponent{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
constexpr Words kPersistentObject{0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829};

// The bytes of an id as the framework lays them out on this platform
// (TestModuleIds_win.cpp, TestModuleIds_mac.cpp).
void makeId(const Words& words, TUID out);
inline void classId(int index, TUID out) {
  makeId(Words{kClassWord1, static_cast<uint32>(index), kClassWord3, kClassWord4}, out);
}

} // namespace testmodule
