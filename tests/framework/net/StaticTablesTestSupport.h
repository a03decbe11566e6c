// What the static tables' test expects to find missing or different in this build: the
// entries of the tables that the tree does not build yet, and the classes whose records
// differ from the table on purpose.
#pragma once
#include <map>
#include <set>
#include <string>

struct StaticTablePending {
  std::set<std::string> preInitializers;
  std::set<std::string> initializers;
  std::set<std::string> terminators;
  // Classes not built yet, and host classes (by their rows' names) not registered yet.
  std::set<std::string> classes;
  std::set<std::string> hostClasses;
  // Classes whose record names another parent (the class's own base here), and classes
  // made only by their owners (singletons, windows with a native side), so with no factory.
  std::map<std::string, std::string> parents;
  std::set<std::string> withoutFactory;
  // Singletons that answer by name but make nothing, and host-class singletons that exist
  // only with a screen.
  std::set<std::string> notMadeByName;
  std::set<std::string> absentSingletons;
  // Classes of the platform layer beside the shared table, each with its parent.
  std::map<std::string, std::string> platformClasses;
};

const StaticTablePending& staticTablePending();
// The entries both builds share.
StaticTablePending sharedStaticTablePending();
