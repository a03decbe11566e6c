// Stand-in for the Resource Manager: classic resource files (a 16-byte header, the data, the
// map with its type and reference lists; big-endian) read whole when opened. The bundle's
// resource map is the file "<program name>.rsrc" of the main bundle's resources. A resource
// is loaded into a Memory Manager handle by Get1Resource and stays the same handle until
// ReleaseResource gives it back. Main thread only.
#pragma once
#include "Carbon/MacMemory.h"
#include "CoreFoundation/CoreFoundation.h"
#include <cstddef>
#include <cstdint>

extern "C" {

typedef int16_t ResFileRefNum;
typedef int16_t ResID;
typedef uint32_t ResType;
typedef int16_t OSErr;

enum { resFNotFound = -193, resNotFound = -192, mapReadErr = -199 };

// Opens the bundle's resource map; -1 when there is none. It becomes the current file.
ResFileRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle);
void CFBundleCloseBundleResourceMap(CFBundleRef bundle, ResFileRefNum refNum);
// Opens a resource file by its path (the stand-in's own entry, for tests); -1 on failure.
ResFileRefNum QxmShimOpenResourceFile(const char* path);
// The same over bytes in memory (copied).
ResFileRefNum QxmShimOpenResourceData(const void* data, size_t size);
void CloseResFile(ResFileRefNum refNum);
ResFileRefNum CurResFile(void);
// Makes an open file current; 0 chooses the system file (no resources here).
void UseResFile(ResFileRefNum refNum);
// The resource of the type and id in the current file only; null when missing.
Handle Get1Resource(ResType type, ResID id);
void ReleaseResource(Handle resource);
OSErr ResError(void);
// Number of resources loaded and not yet given back (for tests).
int QxmShimLoadedResourceCount(void);
}
