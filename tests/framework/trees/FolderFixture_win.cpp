/*
 * Backs the folder fixture with Win32 symbolic links.
 */
#include "FolderFixture.h"
#include <windows.h>

namespace folderfixture {
bool makeDanglingLink(const std::string& link, const std::string& target) {
  // Flags 0 asks for a file link, needing the symlink privilege.
  return CreateSymbolicLinkA(link.c_str(), target.c_str(), 0) != 0;
}
bool danglingLinksLeftOut() { return false; }
} // namespace folderfixture
