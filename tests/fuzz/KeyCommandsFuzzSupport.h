// What the key-command fuzz targets share: a manager's few commands, a message hook that
// shows nothing, and the check that every key code lies in the key table once.
#pragma once
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include <cstdlib>
#include <set>

namespace keyfuzz {
inline void ignoreMessage(const char*) {}

inline void registerCommands(GCommandManager& manager) {
  const GKeyCommandRecord table[] = {{"File", "Save", 'S', 0, 4},
                                     {"Edit", "Copy", 'C', 0, 4},
                                     {"Edit", "Paste", 'V', 0, 4},
                                     {"Edit", "Delete", 0, 22, 0},
                                     {"Navigate", "Left", 0, 11, 0}};
  manager.addKeyCommands(table, 5);
}

inline void checkKeysUnique(const GCommandManager& manager) {
  std::set<uint32> codes;
  for (int32 i = 0; i < manager.countKeyCommands(); ++i)
    if (!codes.insert(manager.getKeyCommandAt(i)->getCode()).second) std::abort();
}
} // namespace keyfuzz
