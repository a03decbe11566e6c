#include "FilesPlatform.h"
#include <windows.h>

const std::vector<filestest::ErrorCase>& filestest::fileErrorCases() {
  static const std::vector<ErrorCase> cases = {{"none", 0, 0},
                                               {"not found", 2, -2002},
                                               {"access denied", 5, -2006},
                                               {"write fault", 29, -2001},
                                               {"read fault", 30, -2001},
                                               {"device failure", 31, -2001},
                                               {"disk full", 112, -2004},
                                               {"invalid name", 123, -2003},
                                               {"read-only", 6009, -2005},
                                               {"other", 87, -2000}};
  return cases;
}

void filestest::freeDetachedBlock(void* handle) { GlobalFree(static_cast<HGLOBAL>(handle)); }

bool filestest::linkToAlwaysFullDevice(const std::filesystem::path&) { return false; }
