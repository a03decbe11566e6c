// The module probe: loads one component module the way the framework loads it, calls its
// entry and reads what its factory offers, then ends with a code that tells the framework
// whether the module may be loaded into the application (FModuleProbe). A module that
// crashes or hangs here ends only this program.
#include "IModuleFactory.h"
#include "QxmModuleProbe.h"
#include <cstring>

namespace {
// More classes than any module offers; the reading stops there.
constexpr int kClassLimit = 100000;
} // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !argv[1] || !*argv[1]) return moduleprobe::kUsage;
  moduleprobe::guardCrashes();
  void* library = moduleprobe::open(argv[1]);
  if (!library) moduleprobe::exitNow(moduleprobe::kNotLoadable);
  if (!moduleprobe::enter(library)) moduleprobe::exitNow(moduleprobe::kNoBundleEntry);
  auto entry =
      reinterpret_cast<GetPluginFactoryProc>(moduleprobe::symbol(library, kModuleEntryName));
  if (!entry) moduleprobe::exitNow(moduleprobe::kNoEntry);
  IModuleFactory* factory = entry();
  if (!factory) moduleprobe::exitNow(moduleprobe::kNoFactory);
  ModuleFactoryInfo info;
  std::memset(&info, 0, sizeof info);
  factory->getFactoryInfo(&info);
  const int count = factory->countClasses();
  for (int i = 0; i < count && i < kClassLimit; ++i) {
    ModuleClassInfo classInfo;
    std::memset(&classInfo, 0, sizeof classInfo);
    factory->getClassInfo(i, &classInfo);
  }
  moduleprobe::exitNow(moduleprobe::kLoadable);
}
