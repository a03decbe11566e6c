#include "StaticTablesTestSupport.h"

const StaticTablePending& staticTablePending() {
  static const StaticTablePending pending = [] {
    StaticTablePending p = sharedStaticTablePending();
    // The font table is shared code, so the Windows build registers it too.
    p.platformClasses = {{"UFontTable", "CmObject"}};
    return p;
  }();
  return pending;
}
