// The parts of the folder views' fixture that each system makes its own way.
#pragma once
#include <string>

namespace folderfixture {
// A symbolic link at `link` to `target`, which does not exist; false where none can be made.
bool makeDanglingLink(const std::string& link, const std::string& target);
// Whether the system's folder listing is known to leave a dangling link out (the Mac form
// stats each entry; the Windows listing is not asked to).
bool danglingLinksLeftOut();
} // namespace folderfixture
