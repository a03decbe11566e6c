/*
 * Keeps one process-wide map from class names to heap-allocated records. Allocating enters a class
 * under its name at once, registering only sets its flag, and disposing removes and frees the
 * record. The four system classes are created on first request and cannot be disposed of.
 */
#include "runtime.h"

#include <map>
#include <string>

struct objc_class {
  std::string name;
  Class superclass = nullptr;
  bool registered = false;
  bool builtIn = false;
};

namespace {
// Lives until the process ends (libraries dispose of their classes during exit).
std::map<std::string, Class>& registry() {
  static auto* classes = new std::map<std::string, Class>;
  return *classes;
}

// The system classes the toolkit derives from.
Class builtIn(const char* name) {
  auto& all = registry();
  auto it = all.find(name);
  if (it != all.end()) return it->second;
  Class c = new objc_class;
  c->name = name;
  c->registered = true;
  c->builtIn = true;
  all[name] = c;
  return c;
}

} // namespace

Class objc_getClass(const char* name) {
  if (!name) return nullptr;
  const std::string n(name);
  if (n == "NSObject" || n == "NSView" || n == "NSTextField" || n == "NSMenu") return builtIn(name);
  auto it = registry().find(n);
  return it != registry().end() ? it->second : nullptr;
}

Class objc_lookUpClass(const char* name) {
  if (!name) return nullptr;
  auto it = registry().find(name);
  return it != registry().end() && it->second->registered ? it->second : objc_getClass(name);
}

Class objc_allocateClassPair(Class superclass, const char* name, size_t) {
  if (!name || registry().count(name)) return nullptr;
  Class c = new objc_class;
  c->name = name;
  c->superclass = superclass;
  registry()[name] = c;
  return c;
}

void objc_registerClassPair(Class cls) {
  if (cls) cls->registered = true;
}

void objc_disposeClassPair(Class cls) {
  if (!cls || cls->builtIn) return;
  // The key is read from the record, so the entry has to go before the delete. Afterwards the name
  // can be allocated again.
  registry().erase(cls->name);
  delete cls;
}

// The text belongs to the class record and dies with it.
const char* class_getName(Class cls) { return cls ? cls->name.c_str() : "nil"; }
