/*
 * Decides whether a module may be loaded by running a separate program on it, and remembers the
 * answer. isLoadable looks for a kept verdict first and otherwise calls run, which finds the
 * program, counts the run and starts it with the time limit.
 */
#include "FModuleProbe.h"
#include "FNPath.h"
#include <new>
#include <vector>

FString FModuleProbe::program_;
uint32 FModuleProbe::timeLimit_ = 10000;
int32 FModuleProbe::runs_ = 0;

namespace {
struct Verdict {
  FString path;
  uint32 time;
  bool loadable;
};

std::vector<Verdict>& verdicts() {
  static std::vector<Verdict> list;
  return list;
}

} // namespace

FString FModuleProbe::getProgram() {
  if (!program_.isEmpty()) return program_;
  FString folder;
  if (!FNPath::getLocationFolder(FNPath::kProgramFolder, folder)) return FString();
  FNPath program(defaultProgramName(), FNPath(folder.text(), FPath::kFolder), FPath::kFile);
  return program.getNativePath();
}

int32 FModuleProbe::run(const char* nativePath) {
  if (!nativePath || !*nativePath) return kNotLoadable;
  const FString program = getProgram();
  if (program.isEmpty()) return kNoProbe;
  ++runs_;
  return runProgram(program.text(), nativePath, timeLimit_);
}

bool FModuleProbe::isLoadable(const char* nativePath, uint32 time) {
  if (!nativePath || !*nativePath) return false;
  const FString native(nativePath);
  // A verdict holds for one path at one file time: kept at time 5000, it is not used for 6000, and
  // time 0 matches nothing.
  for (const Verdict& v : verdicts())
    if (time != 0 && v.time == time && v.path.compare(native, 1) == 0) return v.loadable;
  const bool loadable = run(nativePath) == kLoadable;
  try {
    verdicts().push_back(Verdict{native, time, loadable});
  } catch (const std::bad_alloc&) {
    // Not kept: the next load probes again.
  }
  return loadable;
}

void FModuleProbe::forget() { verdicts().clear(); }
