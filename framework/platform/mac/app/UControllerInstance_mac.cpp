// The second start's hand-over: an open-documents event with an alias of each document,
// sent to the running instance of this process's own application.
#include "UControllerInstance_mac.h"
#include "Carbon/MacMemory.h"
#include "CoreServices/LaunchServices.h"
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
std::vector<std::string> gDocuments;
bool gSecondInstance = false;

// The open-documents event of the documents that exist (false when none does).
bool makeOpenEvent(AppleEvent& event) {
  AEDescList list = {typeNull, nullptr};
  if (AECreateList(nullptr, 0, false, &list) != noErr) return false;
  long count = 0;
  for (const std::string& path : gDocuments) {
    // Resolved, since the running instance works in a folder of its own.
    char resolved[PATH_MAX];
    FSRef ref;
    if (!realpath(path.c_str(), resolved) ||
        FSPathMakeRef(reinterpret_cast<const UInt8*>(resolved), &ref, nullptr) != noErr)
      continue;
    AliasHandle alias = nullptr;
    if (NewAliasMinimal(&ref, &alias) != noErr) continue;
    AEDesc aliasDesc = {typeNull, nullptr};
    if (AECreateDesc(typeAlias, *alias, GetHandleSize(alias), &aliasDesc) == noErr &&
        AEPutDesc(&list, 0, &aliasDesc) == noErr)
      ++count;
    AEDisposeDesc(&aliasDesc);
    DisposeHandle(alias);
  }
  const bool ok = count > 0 &&
                  AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, nullptr,
                                     kAutoGenerateReturnID, kAnyTransactionID, &event) == noErr &&
                  AEPutParamDesc(&event, keyDirectObject, &list) == noErr;
  AEDisposeDesc(&list);
  if (!ok) AEDisposeDesc(&event);
  return ok;
}
} // namespace

namespace qxmapp {
void setStartupDocuments(int32 count, const char* const* paths) {
  gDocuments.clear();
  try {
    for (int32 i = 0; i < count; ++i)
      if (paths[i] && *paths[i]) gDocuments.emplace_back(paths[i]);
  } catch (const std::bad_alloc&) {
    gDocuments.clear();
  }
}

bool handOverToRunningInstance() {
  if (gDocuments.empty()) return false;
  const ProcessSerialNumber self = {0, kCurrentProcess};
  FSRef application;
  if (GetProcessBundleLocation(&self, &application) != noErr) return false;
  AppleEvent event = {typeNull, nullptr};
  if (!makeOpenEvent(event)) return false;
  const OSStatus status = QxmLSSendToRunningApplication(&application, &event, nullptr);
  AEDisposeDesc(&event);
  gSecondInstance = status != procNotFound;
  return gSecondInstance;
}

bool isSecondInstance() { return gSecondInstance; }
} // namespace qxmapp
