// Stand-in for the Notification Manager and the Process Manager calls of the framework's
// background notice: the request installed is kept for the process (one at a time, as the
// framework uses it), and the front process is the stand-in's own record (this process
// unless a test or SetFrontProcess names another).
#pragma once
#include "CoreServices/LaunchServices.h"

extern "C" {
enum { nmType = 8 };
struct NMRec {
  void* qLink;
  short qType;
  short nmFlags;
  long nmPrivate;
  short nmReserved;
  short nmMark;
  void* nmIcon;
  void* nmSound; // -1: the system alert sound
  void* nmStr;
  void* nmResp;
  long nmRefCon;
};
typedef NMRec* NMRecPtr;
OSErr NMInstall(NMRecPtr request);
OSErr NMRemove(NMRecPtr request);
OSErr GetCurrentProcess(ProcessSerialNumber* psn);
OSErr GetFrontProcess(ProcessSerialNumber* psn);
OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, Boolean* result);

// For tests: the request installed now (null for none), and the front process to report
// (0: this process).
const NMRec* QxmShimInstalledNotification(void);
void QxmShimSetFrontProcessId(int32_t pid);
}
