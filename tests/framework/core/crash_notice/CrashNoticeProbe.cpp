// A process that faults for the crash notice tests: "named" faults inside the test library
// (a function with a symbol), "anonymous" runs an invalid instruction in memory that no
// image holds. It answers 3 when it survives, 2 for an unknown request.
#include "FCrashNotice.h"
#include <cstring>
#include <sys/mman.h>

extern "C" void qxmCrashModuleFault();

int main(int argc, char** argv) {
  raiseProcessLimits();
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "named") == 0) {
    qxmCrashModuleFault();
  } else if (std::strcmp(argv[1], "anonymous") == 0) {
    void* page =
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return 4;
    static const unsigned char kInvalid[] = {0x0F, 0x0B}; // ud2
    std::memcpy(page, kInvalid, sizeof kInvalid);
    reinterpret_cast<void (*)()>(page)();
  } else {
    return 2;
  }
  return 3;
}
