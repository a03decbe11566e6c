// Bytes from the operating system's random source, for keys and private names that must
// not be guessed. Any thread.
#pragma once
#include "CmTypes.h"

// Fills count bytes; false (the bytes then undefined) when the source cannot deliver.
bool FillSystemRandom(void* bytes, int32 count);
