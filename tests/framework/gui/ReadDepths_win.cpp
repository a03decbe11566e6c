#include "ReadDepths.h"

// The header declares them extern: these definitions have external linkage.
namespace readdepths {
const char* const kPlatform = "Windows";
const bool kOnWindows = true;
const int32 kRowAlignment = 4;
const Held (&kHere)[kPictureCount][kRequestCount] = kWindows;
} // namespace readdepths
