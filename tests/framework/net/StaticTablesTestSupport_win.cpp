#include "StaticTablesTestSupport.h"

const StaticTablePending& staticTablePending() {
  static const StaticTablePending pending = [] {
    StaticTablePending p = sharedStaticTablePending();
    return p;
  }();
  return pending;
}
