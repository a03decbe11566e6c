#include "StaticTablesTestSupport.h"

StaticTablePending sharedStaticTablePending() {
  StaticTablePending p;
  // Trees, lists, commands' editors, presets, the window manager, edit controllers and the
  // UI wizard come with their own work.
  p.classes = {};
  p.parents = {{"FClassRegistry", "CmObject"},
               {"UScrollBar", "UControl"},
               {"GMaxUndoValue", "UIntValue"},
               {"UDragPack", "CmObject"}};
  p.withoutFactory = {"UClipboard",         "UConverter",         "UDesktop",    "UOnlineHelp",
                      "UToolTipCollection", "UTransparentWindow", "UWindowPlane"};
  p.notMadeByName = {"FDefaultPool", "GApplication",      "UApplication",
                     "UController",  "GPreferenceEditor", "UHostPlugView"};
  // The command manager's interface answers once the manager is made (by its first use).
  p.absentSingletons = {"IDesktop", "IActionManager"};
  return p;
}
