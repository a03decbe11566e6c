// The platform steps of the probe program: loading the plug-in library by its path, how the
// process gives up when the plug-in crashes, the guarded text buffer the plug-in writes
// into, and whether an address lies in the plug-in's own image.
#pragma once

namespace probehost {
// The entry's second name: "main" on Windows, "main_macho" on the Mac.
const char* secondEntryName();
// Before the library is loaded: a fault ends the process at once with the crash exit code,
// without any system dialog.
void prepareProcess();
// A buffer of at least the protocol's text length, followed by writable slack and then by
// memory that cannot be touched: a plug-in that writes a little too much writes into the
// slack, one that runs far beyond the buffer faults and ends only the probe. Null when it
// cannot be made.
char* makeGuardedBuffer();
// The library at the native path, loaded; its native handle or null.
void* openLibrary(const char* path);
// The address of the library's export of that name, or null.
void* findSymbol(void* libraryHandle, const char* name);
void closeLibrary(void* libraryHandle);
// True when the address lies inside the image of the loaded library (its native handle),
// not in a library it depends on or forwards to.
bool libraryOwns(void* libraryHandle, const void* address);
} // namespace probehost
