// The build's deliverable plug-ins by their file names below bin/, without extension
// (QXM_DELIVERABLE_FILES, which the test program defines: the names joined by commas, a
// folder of their own before a '/').
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {
inline std::vector<std::string> deliverableFiles() {
  std::vector<std::string> names;
  std::istringstream list(QXM_DELIVERABLE_FILES);
  std::string name;
  while (std::getline(list, name, ','))
    if (!name.empty()) names.push_back(name);
  return names;
}
} // namespace testsupport
