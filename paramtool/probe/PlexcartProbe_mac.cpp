// Mac steps of the probe program.
#include "PProbeHost.h"
#include "PProbeProtocol.h"
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace probehost {

const char* secondEntryName() { return "main_macho"; }

void prepareProcess() {
  // A fault ends the process by its signal; no core file is left behind.
  const rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// Two pages are mapped and the second is locked. With 4096-byte pages, the 256 text bytes are
// followed by 3840 bytes of slack.
char* makeGuardedBuffer() {
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return nullptr;
  void* block = mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure with MAP_FAILED, not with null.
  if (block == MAP_FAILED) return nullptr;
  char* bytes = static_cast<char*>(block);
  if (mprotect(bytes + page, static_cast<size_t>(page), PROT_NONE) != 0) return nullptr;
  return bytes;
}

// RTLD_NOW resolves every symbol during the load, so a missing function makes the load fail
// instead of ending the process at a later call.
void* openLibrary(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }

// dlsym also searches the library's dependencies, which is why the result needs libraryOwns.
void* findSymbol(void* libraryHandle, const char* name) { return dlsym(libraryHandle, name); }

void closeLibrary(void* libraryHandle) { dlclose(libraryHandle); }

// Compares the loader's record of the handle with that of the image holding the address; a failed
// lookup counts as not owned.
bool libraryOwns(void* libraryHandle, const void* address) {
  link_map* library = nullptr;
  if (dlinfo(libraryHandle, RTLD_DI_LINKMAP, &library) != 0 || !library) return false;
  Dl_info info;
  link_map* owner = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || !owner)
    return false;
  return owner == library;
}
} // namespace probehost
