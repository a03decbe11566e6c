// The key texts a command has in the manager's key table, in table order.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include <string>
#include <vector>

namespace commandstest {
inline std::vector<std::string> keysOf(GCommandManager& manager, const char* category,
                                       const char* name) {
  CmLinkedList list;
  manager.findKeyCommands(category, name, list);
  std::vector<std::string> out;
  for (int32 i = 0; i < list.count(); ++i) {
    FString text;
    static_cast<GKeyCommand*>(list.at(i))->getKey().toString(text);
    out.push_back(text.text());
  }
  return out;
}
} // namespace commandstest
