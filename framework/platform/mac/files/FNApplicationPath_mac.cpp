// Mac application launch and document hand-off: Launch Services opens the editor with an
// open-documents event carrying the document, or the document with its default application;
// the Finder gets a make-visible event; applications come forward through the Process
// Manager. Every descriptor, alias and event made here is disposed here.
#include "FNApplicationPath.h"
#include "CoreServices/LaunchServices.h"
#include "FNFileSystem.h"
#include "FNProcessPath.h"
#include "FString.h"
#include <cstring>
#include <new>

namespace {
constexpr uint32 kOpenWithDocumentFlags = 0x10840; // async, no parameters, display errors
constexpr uint32 kActivateFlags = 0x940;           // no parameters, not in recents, errors
constexpr uint32 kNewInstanceFlags = 0x80940;      // the same, as a new instance
constexpr OSType kFinderSignature = 0x4D414353;    // 'MACS'

// An empty text is refused before the system sees it; a path to an item that does not exist fails
// in FSPathMakeRef.
bool makeRef(const FString& native, FSRef& ref) {
  return !native.isEmpty() &&
         FSPathMakeRef(reinterpret_cast<const UInt8*>(native.text()), &ref, nullptr) == noErr;
}

// The open-documents event with the document's alias in its direct parameter.
bool makeOpenEvent(const FSRef& document, AppleEvent& event) {
  AliasHandle alias = nullptr;
  if (NewAliasMinimal(&document, &alias) != noErr) return false;
  AEDescList list = {typeNull, nullptr};
  AEDesc aliasDesc = {typeNull, nullptr};
  // The chain stops at the first failure. Each descriptor starts as typeNull, so those not reached
  // can still be disposed below.
  bool ok = AECreateList(nullptr, 0, false, &list) == noErr &&
            AECreateDesc(typeAlias, *alias, GetHandleSize(alias), &aliasDesc) == noErr &&
            AEPutDesc(&list, 1, &aliasDesc) == noErr &&
            AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, nullptr, kAutoGenerateReturnID,
                               kAnyTransactionID, &event) == noErr &&
            AEPutParamDesc(&event, keyDirectObject, &list) == noErr;
  AEDisposeDesc(&aliasDesc);
  AEDisposeDesc(&list);
  DisposeHandle(alias);
  // On success the event passes to the caller, who must dispose it; on failure it is already
  // disposed here.
  if (!ok) AEDisposeDesc(&event);
  return ok;
}

void bringFinderForward() {
  // Starting from kNoProcess makes GetNextProcess return the first process; each later call moves
  // on from the one in psn. The loop ends when the list is exhausted.
  ProcessSerialNumber psn = {0, kNoProcess};
  while (GetNextProcess(&psn) == noErr) {
    ProcessInfoRec info = {};
    info.processInfoLength = 60;
    FSRef application;
    // GetProcessInformation writes the application's reference through this pointer, so it needs
    // real storage.
    info.processAppRef = &application;
    if (GetProcessInformation(&psn, &info) != noErr) return;
    if (info.processSignature == kFinderSignature) {
      SetFrontProcess(&psn);
      return;
    }
  }
}
} // namespace

bool ShellOpenFile(const char* application, const FNPath& document) {
  FSRef documentRef;
  if (!makeRef(document.getNativePath(), documentRef)) return false;
  // With a null or empty application the document goes to its default one; its own reference must
  // resolve in either case.
  if (!application || !*application) return LSOpenFSRef(&documentRef, nullptr) == noErr;

  FSRef applicationRef;
  if (!makeRef(FString(application), applicationRef)) return false;
  AppleEvent event = {typeNull, nullptr};
  if (!makeOpenEvent(documentRef, event)) return false;
  LSApplicationParameters parameters = {};
  parameters.version = 0;
  parameters.flags = kOpenWithDocumentFlags;
  parameters.application = &applicationRef;
  parameters.initialEvent = &event;
  const OSStatus status = LSOpenApplication(&parameters, nullptr);
  // The event is disposed whether or not the launch succeeded, so the status is kept first.
  AEDisposeDesc(&event);
  return status == noErr;
}

bool ShellRevealFile(const FNPath& path) {
  // isFolder sets the kind of the path it is given, so the check runs on a copy and the caller's
  // path stays unchanged.
  FNPath probe(path);
  FNFileSystem& fs = FNFileSystem::global();
  // A folder path must name an existing folder; any other must pass exists, which opens it for
  // reading.
  if (path.isFolder() ? !fs.isFolder(&probe) : !fs.exists(&probe)) return false;
  FSRef ref;
  if (!makeRef(path.getNativePath(), ref)) return false;

  AEAddressDesc finder = {typeNull, nullptr};
  AppleEvent event = {typeNull, nullptr};
  AEDescList list = {typeNull, nullptr};
  const char signature[] = "MACS";
  bool sent = AECreateDesc(typeApplSignature, signature, 4, &finder) == noErr &&
              AECreateAppleEvent(kAEMiscStandards, kAEMakeObjectsVisible, &finder,
                                 kAutoGenerateReturnID, kAnyTransactionID, &event) == noErr &&
              AECreateList(nullptr, 0, false, &list) == noErr &&
              AEPutPtr(&list, 1, typeFSRef, &ref, sizeof ref) == noErr &&
              AEPutParamDesc(&event, keyDirectObject, &list) == noErr &&
              AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr,
                     nullptr) == noErr;
  // The result tells only whether the event was sent: it stays true even if no Finder process is
  // found to bring forward.
  if (sent) bringFinderForward();
  AEDisposeDesc(&list);
  AEDisposeDesc(&event);
  AEDisposeDesc(&finder);
  return sent;
}

FNApplicationPath::FNApplicationPath() : FNPath(kFile) {}

FNApplicationPath::FNApplicationPath(const FNPath& path) : FNPath(path) {}

FNApplicationPath::~FNApplicationPath() { delete[] processRecord_; }

CmObject* FNApplicationPath::clone() const {
  // Only the FNPath part is copied, so a clone starts without a process record and the two never
  // delete the same array.
  return new (std::nothrow) FNApplicationPath(static_cast<const FNPath&>(*this));
}

bool FNApplicationPath::allocateProcessRecord() {
  if (processRecord_) return true;
  // The trailing parentheses zero the bytes, so a record that has seen no launch reads as process
  // number 0.
  processRecord_ = new (std::nothrow) uint8[kProcessRecordSize]();
  return processRecord_ != nullptr;
}

uint64 FNApplicationPath::getProcessNumber() const {
  if (!processRecord_) return 0;
  ProcessSerialNumber psn;
  std::memcpy(&psn, processRecord_, sizeof psn);
  // The high long is widened before the shift, which would otherwise lose it: high 1 and low 5
  // give 0x100000005.
  return static_cast<uint64>(psn.highLongOfPSN) << 32 | psn.lowLongOfPSN;
}

int32 FNApplicationPath::openApplication(uint32 flags) {
  FSRef ref;
  // The path is resolved before the record is allocated, so a path that fails leaves no new record
  // behind.
  if (!makeRef(getNativePath(), ref)) return fnfErr;
  if (!allocateProcessRecord()) return -108; // memFullErr
  LSApplicationParameters parameters = {};
  parameters.flags = flags;
  parameters.application = &ref;
  ProcessSerialNumber psn = {0, 0};
  const OSStatus status = LSOpenApplication(&parameters, &psn);
  // A failed launch leaves the previously recorded number in place.
  if (status == noErr) std::memcpy(processRecord_, &psn, sizeof psn);
  return status;
}

bool FNApplicationPath::activateOrLaunch() {
  if (processRecord_) {
    ProcessSerialNumber psn;
    std::memcpy(&psn, processRecord_, sizeof psn);
    // A low long of 0 means no launch was recorded. If the process can't be brought forward, for
    // example because it has ended, control falls through to a launch, which records the new
    // number.
    if (psn.lowLongOfPSN != 0 && SetFrontProcess(&psn) == noErr) return true;
  }
  return openApplication(kActivateFlags) == noErr;
}

bool FNApplicationPath::launch() { return openApplication(kNewInstanceFlags) == noErr; }

// Works like activateOrLaunch, but a failed launch is tried once more as a new instance, and that
// second status is the one returned.
int32 FNApplicationPath::bringToFront() {
  if (processRecord_) {
    ProcessSerialNumber psn;
    std::memcpy(&psn, processRecord_, sizeof psn);
    if (psn.lowLongOfPSN != 0 && SetFrontProcess(&psn) == noErr) return noErr;
  }
  if (openApplication(kActivateFlags) == noErr) return noErr;
  return openApplication(kNewInstanceFlags);
}
