#include "FilesPlatform.h"
#include <cerrno>
#include <cstdlib>
#include <filesystem>

const std::vector<filestest::ErrorCase>& filestest::fileErrorCases() {
  static const std::vector<ErrorCase> cases = {{"none", 0, 0},
                                               {"not found", ENOENT, -2002},
                                               {"access denied", EACCES, -2006},
                                               {"not permitted", EPERM, -2006},
                                               {"input/output", EIO, -2001},
                                               {"disk full", ENOSPC, -2004},
                                               {"name too long", ENAMETOOLONG, -2003},
                                               {"read-only", EROFS, -2005},
                                               {"other", EBUSY, -2000}};
  return cases;
}

void filestest::freeDetachedBlock(void* handle) { std::free(handle); }

bool filestest::linkToAlwaysFullDevice(const std::filesystem::path& path) {
  std::filesystem::create_symlink("/dev/full", path);
  return true;
}
