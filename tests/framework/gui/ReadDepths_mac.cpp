#include "ReadDepths.h"

// The header declares them extern: these definitions have external linkage.
namespace readdepths {
const char* const kPlatform = "Mac";
const bool kOnWindows = false;
const int32 kRowAlignment = 64;
const Held (&kHere)[kPictureCount][kRequestCount] = kMac;
} // namespace readdepths
