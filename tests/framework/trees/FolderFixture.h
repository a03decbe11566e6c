// The parts of the folder views' fixture that each system makes its own way.
#pragma once
#include <string>

namespace folderfixture {
// A symbolic link at `link` to `target`, which does not exist; false where none can be made.
bool makeDanglingLink(const std::string& link, const std::string& target);
// Whether the system's folder listing leaves a dangling link out (the Mac form stats each
// entry; the Windows listing reports the link itself).
bool danglingLinksLeftOut();
} // namespace folderfixture
