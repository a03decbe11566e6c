// The program's order of its start-up and shut-down hooks and of its host classes: each kind
// has one table of names (host classes: of ids), and a hook is listed by its name's position
// in that table, whatever order the program's parts were built in. Hooks of one name keep their registration order; hooks whose
// name is in no table (the framework's own wiring between its layers, a program's or a test's
// own hooks) come after those of the table, in registration order.
#pragma once
#include "CmTypes.h"

class FUID;

namespace FHookOrder {
// The position of the name in its table; kUnlisted for a name not in it (or null).
constexpr int32 kUnlisted = 0x7fffffff;
int32 preInitializerRank(const char* name);
int32 initializerRank(const char* name);
int32 terminatorRank(const char* name);
int32 hostClassRank(const FUID& id);
} // namespace FHookOrder
