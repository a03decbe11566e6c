/*
 * Backs the folder fixture with POSIX symlink.
 */
#include "FolderFixture.h"
#include <unistd.h>

namespace folderfixture {
bool makeDanglingLink(const std::string& link, const std::string& target) {
  // A missing target still succeeds; an existing `link` fails.
  return symlink(target.c_str(), link.c_str()) == 0;
}
bool danglingLinksLeftOut() { return true; }
} // namespace folderfixture
