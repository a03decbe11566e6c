// Stand-in for the Memory Manager's relocatable blocks: a handle is a pointer to a master
// pointer to the block. NewHandle gives zeroed bytes (null when there is no memory). HLock
// and HUnlock mark a block locked; HGetState tells it by the bit 0x80.
#pragma once
#include <cstdint>

extern "C" {

typedef char** Handle;
typedef long Size;
typedef int8_t SignedByte;

Handle NewHandle(Size byteCount);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void HLock(Handle h);
void HUnlock(Handle h);
SignedByte HGetState(Handle h);
}
