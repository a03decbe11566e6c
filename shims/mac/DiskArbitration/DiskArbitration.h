// Stand-in for the small part of Disk Arbitration that the file system's volume news use: a
// session tells its callbacks about volumes that are mounted and unmounted after it was
// scheduled (the volumes mounted before are not reported). The stand-in watches the mount
// table, /proc/self/mountinfo or the file that QXM_MOUNT_TABLE names (tests write a fake
// one in the same format; the fifth field of a line is the mount point, with octal escapes),
// on a thread of its own: about every 0.25 s it compares the mount points with the ones it
// saw last. Callbacks therefore come on that thread (there is no run loop to deliver them
// on): removals first, then arrivals, each in name order. A disk is a mounted volume; its
// description holds the volume's folder as a file URL under kDADiskDescriptionVolumePathKey.
// Sessions are released with DASessionRelease (they are no CoreFoundation objects here).
#pragma once
#include <CoreFoundation/CoreFoundation.h>

extern "C" {

typedef struct QxmDASession* DASessionRef;
typedef struct QxmDADisk* DADiskRef;
typedef struct QxmCFRunLoop* CFRunLoopRef;
typedef void (*DADiskAppearedCallback)(DADiskRef disk, void* context);
typedef void (*DADiskDisappearedCallback)(DADiskRef disk, void* context);

extern const CFStringRef kCFRunLoopDefaultMode;
extern const CFStringRef kDADiskDescriptionVolumePathKey;
CFRunLoopRef CFRunLoopGetMain(void);

DASessionRef DASessionCreate(CFAllocatorRef allocator);
void DASessionRelease(DASessionRef session);
// The match dictionary is not used: every volume counts.
void DARegisterDiskAppearedCallback(DASessionRef session, CFDictionaryRef match,
                                    DADiskAppearedCallback callback, void* context);
void DARegisterDiskDisappearedCallback(DASessionRef session, CFDictionaryRef match,
                                       DADiskDisappearedCallback callback, void* context);
// Takes the mount table as it is now and starts watching it; unscheduling stops the watch
// (no callback runs after it returns).
void DASessionScheduleWithRunLoop(DASessionRef session, CFRunLoopRef runLoop, CFStringRef mode);
void DASessionUnscheduleFromRunLoop(DASessionRef session, CFRunLoopRef runLoop, CFStringRef mode);
// A new dictionary (the caller's) with the volume's folder; null without memory.
CFDictionaryRef DADiskCopyDescription(DADiskRef disk);

// The stand-in's own, for tests: compares the mount table now, on the calling thread, and
// calls the callbacks of every scheduled session.
void QxmDACheckMounts(void);
}
