/*
 * Builds, copies, coerces and sends Apple event descriptors, and starts and tracks programs in
 * place of the Mac's launch and process services. Descriptors are trees with one owner: putting or
 * getting one makes a deep copy, so both sides dispose their own. Documents go first to a running
 * instance through the socket transport, and a program is spawned when none is found. Launches end
 * in spawn, which fills the table that the process calls read. One mutex guards that table, the
 * front process, the last launched number and the installed notification.
 */
#include "CoreServices/LaunchServices.h"
#include "CoreServices/AEInternal.h"
#include "Carbon/AppleHelp.h"
#include "Carbon/Notification.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn, so launched programs inherit this process's environment.
extern char** environ;

namespace {
// Recorded for the browser that AESend starts; the other launches record 0.
constexpr OSType kFinderSignature = 0x4D414353; // 'MACS'
constexpr OSErr kMemFullErr = -108;

// One launched program, keyed by its pid. An ended one stays in the table with running false until
// a launch that gets the same pid overwrites it.
struct Process {
  // The path as it was given to spawn; LSOpenApplication compares it as plain text.
  std::string application;
  OSType signature;
  bool running;
};

// Not recursive: reap, alive and spawn expect the caller to hold it and must not take it
// themselves.
std::mutex gLock;
// Made on first use, so it is ready whatever the order of static initialisation. The map's pid
// order is what GetNextProcess walks by.
std::map<pid_t, Process>& processes() {
  static std::map<pid_t, Process> list;
  return list;
}
// 0 until a process is put in front; GetFrontProcess then answers this process.
pid_t gFront = 0;
QxmAELocalReceiver gLocalReceiver = nullptr;
pid_t gLastLaunched = 0;

// Reaps the stand-in's programs that have ended (under the lock).
void reap() {
  // waitpid answers 0 while a child runs, its pid once it has ended and -1 when it is no longer
  // ours to wait for; the last two both mean not running. Ended entries are skipped, since their
  // number may by now belong to another process.
  for (auto& [pid, p] : processes())
    if (p.running && waitpid(pid, nullptr, WNOHANG) != 0) p.running = false;
}

// The table decides for launched programs. Other pids are probed with signal 0, which delivers
// nothing; a process this user may not signal counts as not alive.
bool alive(pid_t pid) {
  auto it = processes().find(pid);
  if (it != processes().end()) return it->second.running;
  return pid > 0 && kill(pid, 0) == 0;
}

// Starts the program and records it; the caller holds gLock. The program is a path and is not
// searched for in PATH. Arguments follow it unchanged: a browser with two documents gets argv of
// program, first path, second path, null.
OSStatus spawn(const std::string& program, const std::vector<std::string>& arguments,
               OSType signature, pid_t* out) {
  std::vector<char*> argv;
  // These pointers lead into the caller's strings, which must stay unchanged until posix_spawn
  // returns.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A session of its own detaches the program from this one's terminal, so a Ctrl-C there does not
  // end it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return error == ENOENT ? kLSApplicationNotFoundErr : kLSLaunchFailedErr;
  // Assignment, not insertion: a pid the system has used again must replace its ended entry.
  processes()[pid] = Process{program, signature, true};
  gLastLaunched = pid;
  if (out) *out = pid;
  return noErr;
}

// Gives null when there is no memory for the node. Filling its strings and containers can still
// throw bad_alloc, so callers handle both.
QxmAEData* newData() { return new (std::nothrow) QxmAEData; }

// The paths of the alias or file-reference items of an event's direct parameter.
bool documentPaths(const AppleEvent* event, std::vector<std::string>& paths) {
  // False means there is no direct parameter with data. A list without usable items is still true
  // and adds no paths, and items of other types are passed over.
  if (!event || !event->dataHandle) return false;
  auto it = event->dataHandle->parameters.find(keyDirectObject);
  if (it == event->dataHandle->parameters.end() || !it->second.dataHandle) return false;
  for (const AEDesc& item : it->second.dataHandle->items) {
    if (!item.dataHandle) continue;
    if (item.descriptorType == typeAlias) {
      // c_str stops at the first null byte, which drops the terminator an alias made by
      // AECoerceDesc carries.
      paths.push_back(item.dataHandle->bytes.c_str());
    } else if (item.descriptorType == typeFSRef && item.dataHandle->bytes.size() == sizeof(FSRef)) {
      FSRef ref;
      std::memcpy(&ref, item.dataHandle->bytes.data(), sizeof ref);
      // The bytes may have come from another process, so the path is terminated here before it is
      // read as a string.
      ref.path[sizeof ref.path - 1] = 0;
      paths.push_back(ref.path);
    }
  }
  return true;
}

void copyDesc(const AEDesc& from, AEDesc& to);

// Frees the whole tree, children before their parent, as nothing else leads to them afterwards.
// This relies on no two trees sharing a node, which copyDesc provides.
void disposeData(QxmAEData* d) {
  if (!d) return;
  for (AEDesc& item : d->items) disposeData(item.dataHandle);
  for (auto& [key, desc] : d->parameters) disposeData(desc.dataHandle);
  delete d;
}

// Makes a deep copy. The old content of the destination is overwritten, not freed, so it must hold
// no tree and must not be the source itself. When no node can be had, the type is set but the
// handle stays null; callers that care check the handle.
void copyDesc(const AEDesc& from, AEDesc& to) {
  to.descriptorType = from.descriptorType;
  to.dataHandle = nullptr;
  if (!from.dataHandle) return;
  QxmAEData* d = newData();
  if (!d) return;
  d->bytes = from.dataHandle->bytes;
  d->eventClass = from.dataHandle->eventClass;
  d->eventID = from.dataHandle->eventID;
  // Target and toSelf travel with the copy, so a duplicated event is sent to the same receiver.
  d->target = from.dataHandle->target;
  d->toSelf = from.dataHandle->toSelf;
  for (const AEDesc& item : from.dataHandle->items) {
    AEDesc copy;
    copyDesc(item, copy);
    d->items.push_back(copy);
  }
  for (const auto& [key, desc] : from.dataHandle->parameters) {
    AEDesc copy;
    copyDesc(desc, copy);
    d->parameters[key] = copy;
  }
  to.dataHandle = d;
}
} // namespace

extern "C" {

OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result) {
  if (!result || dataSize < 0 || (dataSize > 0 && !dataPtr)) return paramErr;
  // Cleared before anything can fail, so the caller may dispose the result whatever the answer.
  result->descriptorType = typeNull;
  result->dataHandle = nullptr;
  try {
    QxmAEData* d = newData();
    if (!d) return kMemFullErr;
    d->bytes.assign(static_cast<const char*>(dataPtr), static_cast<size_t>(dataSize));
    result->descriptorType = typeCode;
    result->dataHandle = d;
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
  return noErr;
}

// Makes plain lists only; a record is refused with paramErr. The factoring arguments are ignored.
OSErr AECreateList(const void*, Size, Boolean isRecord, AEDescList* resultList) {
  if (!resultList || isRecord) return paramErr;
  resultList->dataHandle = newData();
  // The type becomes typeAEList only once the data exists, so a failed call leaves a null
  // descriptor.
  resultList->descriptorType = typeNull;
  if (resultList->dataHandle) resultList->descriptorType = typeAEList;
  if (!resultList->dataHandle) return kMemFullErr;
  return noErr;
}

// Positions count from 1, and 0 means append. With two items, 0 and 3 append, 2 replaces the
// second and 4 is errAEBadListItem. The list keeps its own copy, and the caller still owns desc.
OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc) {
  if (!list || !desc || list->descriptorType != typeAEList || !list->dataHandle)
    return errAENotAEDesc;
  std::vector<AEDesc>& items = list->dataHandle->items;
  if (index < 0 || index > static_cast<long>(items.size()) + 1) return errAEBadListItem;
  try {
    AEDesc copy;
    // Copied before the old item is freed, so desc may be the very item being replaced.
    copyDesc(*desc, copy);
    if (index == 0 || index == static_cast<long>(items.size()) + 1) {
      items.push_back(copy);
    } else {
      disposeData(items[static_cast<size_t>(index - 1)].dataHandle);
      items[static_cast<size_t>(index - 1)] = copy;
    }
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
  return noErr;
}

OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr,
               Size dataSize) {
  AEDesc desc;
  const OSErr made = AECreateDesc(typeCode, dataPtr, dataSize, &desc);
  if (made != noErr) return made;
  const OSErr put = AEPutDesc(list, index, &desc);
  // AEPutDesc made its own copy, so the temporary is freed whether or not the put succeeded.
  AEDisposeDesc(&desc);
  return put;
}

// Stores a copy under the keyword, replacing any earlier value; the caller still owns desc.
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
  if (!event || !desc || event->descriptorType != typeAppleEvent || !event->dataHandle)
    return errAENotAEDesc;
  try {
    AEDesc copy;
    copyDesc(*desc, copy);
    auto& parameters = event->dataHandle->parameters;
    auto it = parameters.find(keyword);
    // Overwriting the map entry would lose the old tree, so it is freed first, after the copy has
    // been made.
    if (it != parameters.end()) disposeData(it->second.dataHandle);
    parameters[keyword] = copy;
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
  return noErr;
}

OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc* target,
                         AEReturnID, AETransactionID, AppleEvent* result) {
  // Two kinds of target are understood: a signature, kept as raw bytes that AESend compares with
  // the text MACS, and a process serial number. With any other target the event is still made, but
  // AESend answers procNotFound.
  if (!result) return paramErr;
  result->dataHandle = newData();
  result->descriptorType = typeNull;
  if (!result->dataHandle) return kMemFullErr;
  result->descriptorType = typeAppleEvent;
  result->dataHandle->eventClass = eventClass;
  result->dataHandle->eventID = eventID;
  if (target && target->dataHandle && target->descriptorType == typeApplSignature)
    result->dataHandle->target = target->dataHandle->bytes;
  if (target && target->dataHandle && target->descriptorType == typeProcessSerialNumber &&
      target->dataHandle->bytes.size() == sizeof(ProcessSerialNumber)) {
    ProcessSerialNumber psn;
    std::memcpy(&psn, target->dataHandle->bytes.data(), sizeof psn);
    // Only a high half of 0 with kCurrentProcess marks the event as meant for this process.
    result->dataHandle->toSelf = psn.highLongOfPSN == 0 && psn.lowLongOfPSN == kCurrentProcess;
  }
  return noErr;
}

// There is one receiver at a time, and a new one replaces it. With null, events to this process
// get procNotFound.
void QxmAESetLocalReceiver(QxmAELocalReceiver receiver) { gLocalReceiver = receiver; }
}

// The transport's answerTo asks for it here, so events from other processes reach the same
// receiver as those this process sends itself.
QxmAELocalReceiver qxmae::localReceiver() { return gLocalReceiver; }

extern "C" {

OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result) {
  if (!desc || !result) return paramErr;
  try {
    copyDesc(*desc, *result);
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
  // A source without data rightly gives a null handle; a source with data gives one only when
  // memory ran out.
  if (desc->dataHandle && !result->dataHandle) return kMemFullErr;
  return noErr;
}

// The result is the caller's own copy, to be disposed; on failure it is a null descriptor.
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                     AEDesc* result) {
  if (!result) return paramErr;
  result->descriptorType = typeNull;
  result->dataHandle = nullptr;
  if (!event || event->descriptorType != typeAppleEvent || !event->dataHandle)
    return errAENotAEDesc;
  const auto& parameters = event->dataHandle->parameters;
  const auto it = parameters.find(keyword);
  if (it == parameters.end()) return errAEDescNotFound;
  // An exact match skips AECoerceDesc, which would unwrap a list of one item and refuse a
  // descriptor without data. A list asked for as a list thus stays a list.
  if (it->second.descriptorType == desiredType) return AEDuplicateDesc(&it->second, result);
  return AECoerceDesc(&it->second, desiredType, result);
}

// Knows the event's class and ID alone. The reported size is always 4, even when less is copied: a
// maxSize of 2 copies two bytes and still reports 4.
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                        DescType* typeCode, void* dataPtr, Size maxSize, Size* actualSize) {
  if (!event || event->descriptorType != typeAppleEvent || !event->dataHandle)
    return errAENotAEDesc;
  if (keyword != keyEventClassAttr && keyword != keyEventIDAttr) return errAEDescNotFound;
  if (desiredType != typeType && desiredType != typeWildCard) return errAECoercionFail;
  const uint32_t value =
      keyword == keyEventClassAttr ? event->dataHandle->eventClass : event->dataHandle->eventID;
  if (typeCode) *typeCode = typeType;
  if (actualSize) *actualSize = sizeof value;
  if (dataPtr)
    std::memcpy(dataPtr, &value, std::min<size_t>(sizeof value, maxSize > 0 ? maxSize : 0));
  return noErr;
}

// Mode, priority and timeout are ignored, and no reply is ever built, so the reply is cleared at
// once to be harmless to dispose. Beyond this process's receiver, success means the browser was
// started, not that it showed anything.
OSErr AESend(const AppleEvent* event, AppleEvent* reply, AESendMode, AESendPriority, long, void*,
             void*) {
  if (reply) {
    reply->descriptorType = typeNull;
    reply->dataHandle = nullptr;
  }
  if (!event || event->descriptorType != typeAppleEvent || !event->dataHandle)
    return errAENotAEDesc;
  const QxmAEData& e = *event->dataHandle;
  // An event to this process goes to its own receiver (its event queue).
  if (e.toSelf) return gLocalReceiver ? gLocalReceiver(event) : static_cast<OSErr>(procNotFound);
  // The one receiver the stand-in knows: the file browser, for make-visible events.
  if (e.target != "MACS" || e.eventClass != kAEMiscStandards || e.eventID != kAEMakeObjectsVisible)
    return procNotFound;
  const char* browser = std::getenv("QXM_FILE_BROWSER");
  if (!browser || !*browser) return connectionInvalid;
  try {
    std::vector<std::string> paths;
    // An event without a direct parameter is an error, but an empty list still starts the browser,
    // with no arguments.
    if (!documentPaths(event, paths)) return paramErr;
    std::lock_guard<std::mutex> guard(gLock);
    reap();
    if (spawn(browser, paths, kFinderSignature, nullptr) != noErr) return connectionInvalid;
    return noErr;
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
}

// Leaves a null descriptor behind, so disposing it a second time does nothing.
OSErr AEDisposeDesc(AEDesc* desc) {
  if (!desc) return paramErr;
  disposeData(desc->dataHandle);
  desc->dataHandle = nullptr;
  desc->descriptorType = typeNull;
  return noErr;
}

// The alias is just the path text, so it does not follow an item that is moved or renamed.
OSErr NewAliasMinimal(const FSRef* target, AliasHandle* alias) {
  if (!target || !alias) return paramErr;
  const size_t n = strnlen(target->path, sizeof target->path);
  *alias = NewHandle(static_cast<Size>(n + 1));
  if (!*alias) return kMemFullErr;
  std::memcpy(**alias, target->path, n);
  return noErr;
}

OSErr AECountItems(const AEDescList* list, long* count) {
  if (!list || !count || list->descriptorType != typeAEList || !list->dataHandle)
    return errAENotAEDesc;
  *count = static_cast<long>(list->dataHandle->items.size());
  return noErr;
}

// Converts between alias and file reference, and otherwise copies when the type already matches.
// The result is the caller's to dispose, and stays null on failure.
OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result) {
  if (!desc || !result) return paramErr;
  result->descriptorType = typeNull;
  result->dataHandle = nullptr;
  if (!desc->dataHandle) return errAENotAEDesc;
  // A list of exactly one item stands for that item, at any depth of nesting. This comes before
  // the type check, so even a request for a list looks inside it.
  if (desc->descriptorType == typeAEList) {
    if (desc->dataHandle->items.size() != 1) return errAECoercionFail;
    return AECoerceDesc(&desc->dataHandle->items[0], toType, result);
  }
  const std::string& bytes = desc->dataHandle->bytes;
  // The wildcard accepts the descriptor as it is, and the copy keeps its own type.
  if (desc->descriptorType == toType || toType == typeWildCard) {
    copyDesc(*desc, *result);
    if (!result->dataHandle) return kMemFullErr;
    return noErr;
  }
  if (desc->descriptorType == typeAlias && toType == typeFSRef) {
    // The alias names the item; the reference is made only while it exists.
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(bytes.c_str()), &ref, nullptr) != noErr)
      return errAECoercionFail;
    return AECreateDesc(typeFSRef, &ref, sizeof ref, result);
  }
  if (desc->descriptorType == typeFSRef && toType == typeAlias && bytes.size() == sizeof(FSRef)) {
    FSRef ref;
    std::memcpy(&ref, bytes.data(), sizeof ref);
    const size_t n = strnlen(ref.path, sizeof ref.path);
    // The terminator goes along: the reference "/a" becomes an alias of three bytes.
    return AECreateDesc(typeAlias, ref.path, static_cast<Size>(n + 1), result);
  }
  return errAECoercionFail;
}

// Positions count from 1, and 0 is refused. The item is coerced into a temporary, which is freed
// before returning. A null dataPtr with maxSize 0 asks for type and size alone.
OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* dataPtr, Size maxSize, Size* actualSize) {
  if (!list || list->descriptorType != typeAEList || !list->dataHandle) return errAENotAEDesc;
  const std::vector<AEDesc>& items = list->dataHandle->items;
  if (index < 1 || index > static_cast<long>(items.size())) return errAEBadListItem;
  AEDesc item;
  const OSErr coerced = AECoerceDesc(&items[static_cast<size_t>(index - 1)], desiredType, &item);
  if (coerced != noErr) return coerced;
  if (keyword) *keyword = 0x2A2A2A2A; // '****': lists have no keys
  if (typeCode) *typeCode = item.descriptorType;
  const Size size = AEGetDescDataSize(&item);
  // The full size, not the copied one, so a caller can tell that its buffer was too small.
  if (actualSize) *actualSize = size;
  const OSErr copied = AEGetDescData(&item, dataPtr, maxSize);
  AEDisposeDesc(&item);
  return copied;
}

Size AEGetDescDataSize(const AEDesc* desc) {
  if (!desc || !desc->dataHandle) return 0;
  return static_cast<Size>(desc->dataHandle->bytes.size());
}

// Copies what fits and answers noErr even when the data was cut short; AEGetDescDataSize tells the
// whole length.
OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maxSize) {
  if (!desc || !desc->dataHandle) return errAENotAEDesc;
  if (maxSize < 0 || (maxSize > 0 && !dataPtr)) return paramErr;
  const std::string& bytes = desc->dataHandle->bytes;
  const size_t n = std::min(bytes.size(), static_cast<size_t>(maxSize));
  if (n > 0) std::memcpy(dataPtr, bytes.data(), n);
  return noErr;
}

OSStatus LSCopyItemInfoForRef(const FSRef* inItemRef, LSRequestedInfo inWhichInfo,
                              LSItemInfoRecord* outItemInfo) {
  if (!inItemRef || !outItemInfo) return paramErr;
  *outItemInfo = LSItemInfoRecord{0, 0, 0, nullptr};
  const size_t n = strnlen(inItemRef->path, sizeof inItemRef->path);
  // An empty path or one without a terminator names nothing.
  if (n == 0 || n == sizeof inItemRef->path) return paramErr;
  struct stat info;
  if (stat(inItemRef->path, &info) != 0) return fnfErr;
  const char* name = std::strrchr(inItemRef->path, '/');
  name = name ? name + 1 : inItemRef->path;
  if (inWhichInfo & kLSRequestBasicFlagsOnly) {
    struct stat inner;
    // What makes a package is its inside, a Contents/MacOS or Contents/Info.plist, not a suffix
    // such as .app.
    const std::string contents = std::string(inItemRef->path) + "/Contents/";
    if (S_ISDIR(info.st_mode) && (stat((contents + "MacOS").c_str(), &inner) == 0 ||
                                  stat((contents + "Info.plist").c_str(), &inner) == 0))
      outItemInfo->flags |= kLSItemInfoIsPackage;
    if (name[0] == '.') outItemInfo->flags |= kLSItemInfoIsInvisible;
  }
  if (!(inWhichInfo & kLSRequestExtension)) return noErr;
  // The last dot counts: "a.tar.gz" gives "gz", while "name." gives no extension. The caller
  // releases the string made for it.
  const char* dot = std::strrchr(name, '.');
  // A leading dot starts a hidden name, not an extension.
  if (dot && dot != name && dot[1])
    outItemInfo->extension = CFStringCreateWithCString(nullptr, dot + 1, kCFStringEncodingUTF8);
  return noErr;
}

// Opens documents in a running instance or starts the program with them as arguments. An initial
// event other than open-documents is not passed on.
OSStatus LSOpenApplication(const LSApplicationParameters* appParams, ProcessSerialNumber* outPSN) {
  if (!appParams || !appParams->application) return paramErr;
  try {
    const std::string application(appParams->application->path);
    std::vector<std::string> documents;
    const bool withDocuments = appParams->initialEvent && appParams->initialEvent->dataHandle &&
                               appParams->initialEvent->dataHandle->eventClass == kCoreEventClass &&
                               appParams->initialEvent->dataHandle->eventID == kAEOpenDocuments;
    if (withDocuments) documentPaths(appParams->initialEvent, documents);
    // A running instance of the application takes the documents, unless a new one is asked.
    if (withDocuments && !(appParams->flags & kLSLaunchNewInstance)) {
      // Sent before gLock is taken, because the receiver may take seconds to answer. Only
      // procNotFound leads on to a launch: after any other failure the receiver may already have
      // the documents, and a launch could open them twice.
      const OSStatus sent =
          QxmLSSendToRunningApplication(appParams->application, appParams->initialEvent, outPSN);
      if (sent != procNotFound) return sent;
    }
    std::lock_guard<std::mutex> guard(gLock);
    reap();
    pid_t pid = 0;
    // Without documents to hand over, a running instance serves unless a new one is asked.
    if (!withDocuments && !(appParams->flags & kLSLaunchNewInstance)) {
      // Only programs this process launched are found here. The walk goes in pid order without
      // stopping, so of several instances the highest pid is used.
      for (const auto& [p, process] : processes())
        if (process.running && process.application == application) pid = p;
    }
    // Still 0 when documents are to be passed on, a new instance was asked for or nothing matched.
    if (!pid) {
      const OSStatus status = spawn(application, documents, 0, &pid);
      if (status != noErr) return status;
    }
    if (outPSN) *outPSN = ProcessSerialNumber{0, static_cast<UInt32>(pid)};
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
  return noErr;
}

OSStatus LSOpenFSRef(const FSRef* inRef, FSRef* outLaunchedRef) {
  if (!inRef) return paramErr;
  const char* opener = std::getenv("QXM_DOCUMENT_OPENER");
  if (!opener || !*opener) return kLSApplicationNotFoundErr;
  try {
    std::lock_guard<std::mutex> guard(gLock);
    reap();
    const OSStatus status = spawn(opener, {inRef->path}, 0, nullptr);
    // Answers the document itself, not the opener that was started for it.
    if (status == noErr && outLaunchedRef) *outLaunchedRef = *inRef;
    return status;
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
}

OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL) {
  if (!inURL) return paramErr;
  // Stays null after a successful launch too.
  if (outLaunchedURL) *outLaunchedURL = nullptr;
  const std::string path = QxmCFURLPath(inURL);
  // An empty path marks a URL that is not a file: its full text goes to the URL opener, while a
  // path goes to the document opener.
  const char* opener = std::getenv(path.empty() ? "QXM_URL_OPENER" : "QXM_DOCUMENT_OPENER");
  if (!opener || !*opener) return kLSApplicationNotFoundErr;
  try {
    std::lock_guard<std::mutex> guard(gLock);
    reap();
    return spawn(opener, {path.empty() ? std::string(QxmCFURLText(inURL)) : path}, 0, nullptr);
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
}

// Nothing is recorded, as AHGotoPage is given the book's name on every call.
OSStatus AHRegisterHelpBook(const FSRef* appBundleRef) { return appBundleRef ? noErr : paramErr; }

// The viewer gets exactly two arguments, book and page path. A null path becomes an empty
// argument, so the positions hold; the third parameter is ignored.
OSStatus AHGotoPage(CFStringRef bookName, CFStringRef path, CFStringRef) {
  const char* viewer = std::getenv("QXM_HELP_VIEWER");
  if (!bookName) return paramErr;
  if (!viewer || !*viewer) return kLSApplicationNotFoundErr;
  auto text = [](CFStringRef s) {
    char buffer[2048] = {};
    // A string that is null, or longer than 2047 bytes in UTF-8, becomes empty, not cut short.
    if (s && !CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8)) buffer[0] = 0;
    return std::string(buffer);
  };
  try {
    std::lock_guard<std::mutex> guard(gLock);
    reap();
    return spawn(viewer, {text(bookName), text(path)}, 0, nullptr);
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
}

// Walks the launched programs in pid order, starting from kNoProcess. With 100 and 310 running and
// 205 ended, 100 is followed by 310, then procNotFound.
OSErr GetNextProcess(ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  std::lock_guard<std::mutex> guard(gLock);
  reap();
  auto& list = processes();
  // upper_bound needs no entry for the given pid, so a walk goes on even if that process has ended
  // meanwhile.
  auto it = psn->lowLongOfPSN == kNoProcess
                ? list.begin()
                : list.upper_bound(static_cast<pid_t>(psn->lowLongOfPSN));
  while (it != list.end() && !it->second.running) ++it;
  if (it == list.end()) return procNotFound;
  *psn = ProcessSerialNumber{0, static_cast<UInt32>(it->first)};
  return noErr;
}

OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info) {
  if (!psn || !info) return paramErr;
  std::lock_guard<std::mutex> guard(gLock);
  reap();
  // Only launched programs are known, so this process's own number gives procNotFound.
  auto it = processes().find(static_cast<pid_t>(psn->lowLongOfPSN));
  if (it == processes().end() || !it->second.running) return procNotFound;
  info->processNumber = *psn;
  info->processType = 0x4150504C; // 'APPL'
  info->processSignature = it->second.signature;
  // Name and file reference are the caller's buffers, filled only when given; the name is always
  // left empty.
  if (info->processName) info->processName[0] = 0;
  if (info->processAppRef) {
    std::strncpy(info->processAppRef->path, it->second.application.c_str(),
                 sizeof info->processAppRef->path - 1);
    // strncpy adds no terminator when the path fills the space.
    info->processAppRef->path[sizeof info->processAppRef->path - 1] = 0;
  }
  return noErr;
}

// Records the choice without raising any window. Processes launched elsewhere are accepted too, as
// long as they can be signalled.
OSErr SetFrontProcess(const ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  std::lock_guard<std::mutex> guard(gLock);
  reap();
  const pid_t pid = static_cast<pid_t>(psn->lowLongOfPSN);
  if (pid <= 0 || !alive(pid)) return procNotFound;
  gFront = pid;
  return noErr;
}

namespace {
// Points to the caller's own record, which must stay valid until NMRemove.
NMRecPtr gNotification = nullptr;
} // namespace

OSErr NMInstall(NMRecPtr request) {
  if (!request || request->qType != nmType) return paramErr;
  std::lock_guard<std::mutex> guard(gLock);
  // One record is held at a time: a second install displaces the first, and NMRemove for the first
  // then answers paramErr.
  gNotification = request;
  return noErr;
}

OSErr NMRemove(NMRecPtr request) {
  std::lock_guard<std::mutex> guard(gLock);
  if (!request || request != gNotification) return paramErr;
  gNotification = nullptr;
  return noErr;
}

OSErr GetCurrentProcess(ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  psn->highLongOfPSN = 0;
  // The pid serves as the low half, the same form that LSOpenApplication and GetNextProcess
  // answer.
  psn->lowLongOfPSN = static_cast<UInt32>(getpid());
  return noErr;
}

OSErr GetFrontProcess(ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  std::lock_guard<std::mutex> guard(gLock);
  psn->highLongOfPSN = 0;
  psn->lowLongOfPSN = static_cast<UInt32>(gFront > 0 ? gFront : getpid());
  return noErr;
}

// Compares the numbers as given, without translating kCurrentProcess, so both must be in the same
// form.
OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, Boolean* result) {
  if (!a || !b || !result) return paramErr;
  *result = a->highLongOfPSN == b->highLongOfPSN && a->lowLongOfPSN == b->lowLongOfPSN;
  return noErr;
}

const NMRec* QxmShimInstalledNotification(void) {
  // The lock covers reading the pointer, not later use of the record.
  std::lock_guard<std::mutex> guard(gLock);
  return gNotification;
}

// Takes any number unchecked, unlike SetFrontProcess; 0 puts this process back in front.
void QxmShimSetFrontProcessId(int32_t pid) {
  std::lock_guard<std::mutex> guard(gLock);
  gFront = pid;
}

int32_t QxmShimFrontProcessId(void) {
  std::lock_guard<std::mutex> guard(gLock);
  // The stored number as it is: 0 when none is set, where GetFrontProcess would answer this
  // process.
  return gFront;
}

int32_t QxmShimLastLaunchedProcessId(void) {
  std::lock_guard<std::mutex> guard(gLock);
  // Covers openers, viewers and the browser as well; 0 before the first launch, and kept after the
  // program ends.
  return gLastLaunched;
}
}
