// The component registry: classes registered by code and by modules, their lookups,
// creation, active flags, menus, view components and wrappers.
#include "ModuleTestSupport.h"
