// Stand-in for the parts of the Apple Event Manager, Launch Services, the Alias Manager and
// the Process Manager that the framework's application launch and document hand-off call.
// Written from what those callers expect; bodies use POSIX.
//
// Programs are started with posix_spawn in a session of their own and get their documents
// as arguments: an open-documents event ('aevt' 'odoc') given as the initial event of
// LSOpenApplication starts the application with the paths of the aliases in its direct
// parameter, one argument each, unless an instance of the application runs: that one is
// then handed the event (below).
// The system's default opener and the file browser are programs named by the environment:
// QXM_DOCUMENT_OPENER gets a document's path (LSOpenFSRef), QXM_FILE_BROWSER the paths of
// a make-visible event ('misc' 'mvis') sent to the signature 'MACS'. Without them those
// calls fail as they would with no such application. The processes the stand-in started
// form the process list; one of them can be the front process.
#pragma once
#include "Carbon/MacMemory.h"
#include "CoreFoundation/CFMore.h"
#include "CoreServices/Files.h"
#include <cstdint>

extern "C" {

typedef uint32_t DescType;
typedef uint32_t AEEventClass;
typedef uint32_t AEEventID;
typedef uint32_t AEKeyword;
typedef int32_t AESendMode;
typedef int16_t AESendPriority;
typedef int16_t AEReturnID;
typedef int32_t AETransactionID;
typedef uint32_t LSLaunchFlags;
typedef Handle AliasHandle;

struct QxmAEData;
struct AEDesc {
  DescType descriptorType;
  QxmAEData* dataHandle;
};
typedef AEDesc AEDescList;
typedef AEDesc AEAddressDesc;
typedef AEDesc AppleEvent;

struct ProcessSerialNumber {
  UInt32 highLongOfPSN;
  UInt32 lowLongOfPSN;
};

struct ProcessInfoRec {
  UInt32 processInfoLength;
  unsigned char* processName;
  ProcessSerialNumber processNumber;
  UInt32 processType;
  OSType processSignature;
  FSRef* processAppRef;
};

struct LSApplicationParameters {
  long version;
  LSLaunchFlags flags;
  const FSRef* application;
  void* asyncLaunchRefCon;
  const void* environment;
  const void* argv;
  AppleEvent* initialEvent;
};

enum {
  kNoProcess = 0,
  procNotFound = -600,
  connectionInvalid = -609,
  errAEWrongDataType = -1703,
  errAENotAEDesc = -1704,
  errAEBadListItem = -1705,
  errAECoercionFail = -1700,
  errAEDescNotFound = -1701,
  kLSApplicationNotFoundErr = -10814,
  kLSLaunchFailedErr = -10810
};
enum {
  kLSLaunchDontAddToRecents = 0x100,
  kLSLaunchAndDisplayErrors = 0x40,
  kLSLaunchNoParams = 0x800,
  kLSLaunchAsync = 0x10000,
  kLSLaunchNewInstance = 0x80000
};
enum {
  kAutoGenerateReturnID = -1,
  kAnyTransactionID = 0,
  kAENoReply = 1,
  kAENormalPriority = 0,
  kAEDefaultTimeout = -1
};
enum : uint32_t {
  typeNull = 0x6E756C6C,                // 'null'
  typeAEList = 0x6C697374,              // 'list'
  typeAppleEvent = 0x61657674,          // 'aevt'
  typeAlias = 0x616C6973,               // 'alis'
  typeFSRef = 0x66737266,               // 'fsrf'
  typeApplSignature = 0x7369676E,       // 'sign'
  typeProcessSerialNumber = 0x70736E20, // 'psn '
  typeType = 0x74797065,                // 'type'
  typeKeyword = 0x6B657977,             // 'keyw'
  keyEventClassAttr = 0x6576636C,       // 'evcl'
  keyEventIDAttr = 0x65766964,          // 'evid'
  keyMissedKeywordAttr = 0x6D697373,    // 'miss'
  kAEOpenApplication = 0x6F617070,      // 'oapp'
  kAEPrintDocuments = 0x70646F63,       // 'pdoc'
  kAEQuitApplication = 0x71756974,      // 'quit'
  kAEShowPreferences = 0x70726566,      // 'pref'
  typeWildCard = 0x2A2A2A2A,            // '****'
  kCoreEventClass = 0x61657674,         // 'aevt'
  kAEOpenDocuments = 0x6F646F63,        // 'odoc'
  kAEMiscStandards = 0x6D697363,        // 'misc'
  kAEMakeObjectsVisible = 0x6D766973,   // 'mvis'
  keyDirectObject = 0x2D2D2D2D          // '----'
};

OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result);
OSErr AECreateList(const void* factoringPtr, Size factoredSize, Boolean isRecord,
                   AEDescList* resultList);
// index 0 appends; 1 and up replace that item or append right after the last one.
OSErr AEPutDesc(AEDescList* list, long index, const AEDesc* desc);
OSErr AEPutPtr(AEDescList* list, long index, DescType typeCode, const void* dataPtr, Size dataSize);
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc);
OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc* target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent* result);
OSErr AESend(const AppleEvent* event, AppleEvent* reply, AESendMode sendMode,
             AESendPriority priority, long timeOutInTicks, void* idleProc, void* filterProc);
OSErr AEDisposeDesc(AEDesc* desc);
OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result);
// A parameter of an event, as the type asked for (AECoerceDesc's conversions).
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                     AEDesc* result);
// The event's class ('evcl') and id ('evid') as four bytes of type 'type'. The stand-in's
// events lack no required parameter: 'miss' is never there (errAEDescNotFound).
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                        DescType* typeCode, void* dataPtr, Size maxSize, Size* actualSize);
// The process serial number of this process (a target of AECreateDesc with type 'psn ').
enum { kCurrentProcess = 2 };
// The stand-in's own: the receiver of the events this process sends to itself (a target of
// kCurrentProcess); the HIToolbox stand-in installs it and queues them as Carbon events.
// Without one such a send fails with procNotFound.
typedef OSErr (*QxmAELocalReceiver)(const AppleEvent* event);
void QxmAESetLocalReceiver(QxmAELocalReceiver receiver);
// The stand-in's alias is the item's path.
OSErr NewAliasMinimal(const FSRef* target, AliasHandle* alias);
OSErr AECountItems(const AEDescList* list, long* count);
// The index-th item (from 1) as the type asked for ('****': as stored); the bytes are copied
// up to maxSize, actualSize tells the whole size.
OSErr AEGetNthPtr(const AEDescList* list, long index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* dataPtr, Size maxSize, Size* actualSize);
// A copy as the type: an alias and a file reference convert into each other; a list of one
// item converts as that item. errAECoercionFail when there is no such conversion.
OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result);
Size AEGetDescDataSize(const AEDesc* desc);
// Copies up to maxSize bytes of the data.
OSErr AEGetDescData(const AEDesc* desc, void* dataPtr, Size maxSize);

// What Launch Services knows of an item: its type and creator (0 here: the stand-in's
// files carry none), asked for, its name's extension (a new CFString, the caller's; null
// without an extension), and its basic flags: a package is a folder whose "Contents" holds
// "MacOS" or "Info.plist" (a bundle); an item whose name begins with '.' is invisible.
typedef uint32_t LSRequestedInfo;
enum { kLSRequestTypeCreator = 0x1, kLSRequestExtension = 0x2, kLSRequestBasicFlagsOnly = 0x4 };
enum { kLSItemInfoIsPackage = 0x2, kLSItemInfoIsInvisible = 0x40 };
struct LSItemInfoRecord {
  uint32_t flags;
  OSType filetype;
  OSType creator;
  CFStringRef extension;
};
OSStatus LSCopyItemInfoForRef(const FSRef* inItemRef, LSRequestedInfo inWhichInfo,
                              LSItemInfoRecord* outItemInfo);

OSStatus LSOpenApplication(const LSApplicationParameters* appParams, ProcessSerialNumber* outPSN);
OSStatus LSOpenFSRef(const FSRef* inRef, FSRef* outLaunchedRef);
// A file URL goes to QXM_DOCUMENT_OPENER as LSOpenFSRef's path does, any other URL to the
// program QXM_URL_OPENER names, as its one argument (the system's handlers).
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);

OSErr GetNextProcess(ProcessSerialNumber* psn);
OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info);
// noErr when the process runs (any child process of this program; its low long is the
// process id); it is then the front process.
OSErr SetFrontProcess(const ProcessSerialNumber* psn);

// Apple events between processes, as the Mac delivers them to a running application. An
// application that takes open-documents events checks in (the HIToolbox stand-in does so
// when that handler is installed): it listens on a local socket in the user's runtime
// folder ($XDG_RUNTIME_DIR, else /tmp/qxm-runtime-<uid>; either must be a folder of the
// user's own that no one else may enter, or nothing checks in), named after its
// application. A program inside a bundle's Contents/MacOS stands for its bundle. Its event
// loop serves what arrives (QxmAEServeIncoming): an event from a process of another user,
// or one that cannot be read, is refused; the others go to the local receiver, whose
// answer goes back. The sender checks the listener's user and process too.
OSStatus QxmAECheckIn(void);
void QxmAECheckOut(void);
// The listening socket, for the event loop's wait (-1 when not checked in).
int QxmAEIncomingDescriptor(void);
// Takes every waiting connection without blocking on new ones.
void QxmAEServeIncoming(void);
// The event goes to a running instance of the application (any but this process), as
// Launch Services hands a document to an application that runs: noErr when it took the
// event, its own answer when it refused it, procNotFound when none runs, connectionInvalid
// when the instance did not answer. outPSN (may be null) names the instance.
OSStatus QxmLSSendToRunningApplication(const FSRef* application, const AppleEvent* event,
                                       ProcessSerialNumber* outPSN);
// The application of the process: its bundle, or its program outside a bundle. Only
// kCurrentProcess is known.
OSStatus GetProcessBundleLocation(const ProcessSerialNumber* psn, FSRef* location);

// For tests: the process id of the front process (0 for none) and of the last program the
// stand-in started (0 for none).
int32_t QxmShimFrontProcessId(void);
int32_t QxmShimLastLaunchedProcessId(void);
}
