// What the file and stream tests do or expect differently on each platform.
#pragma once
#include "CmTypes.h"
#include <filesystem>
#include <string>
#include <vector>

namespace filestest {
// A platform error code and the file error the framework reports for it.
struct ErrorCase {
  const char* name;
  int32 system;
  int32 file;
};
// The platform's error codes that a file stream maps: Windows error codes, or errno values.
const std::vector<ErrorCase>& fileErrorCases();
// Frees a memory stream's detached block (a global memory handle on Windows, a malloc'ed
// block on the Mac).
void freeDetachedBlock(void* handle);
// Makes the path a link to a device that is always full; false where there is none
// (Windows).
bool linkToAlwaysFullDevice(const std::filesystem::path& path);
} // namespace filestest
