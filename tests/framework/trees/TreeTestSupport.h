// Helpers of the tree tests: named model objects that live for one test, a text form of a
// tree's shape, and an informer whose answers the tests set and whose calls they count.
#pragma once
#include "CmLinkedList.h"
#include "GModel.h"
#include "GTree.h"
#include "GTreeInformer.h"
#include <map>
#include <string>
#include <vector>

namespace treetest {
// Named objects, released when the pool ends.
class ModelPool {
public:
  ModelPool() = default;
  ModelPool(const ModelPool&) = delete;
  ModelPool& operator=(const ModelPool&) = delete;
  ~ModelPool() {
    for (GModel* m : models_) m->dropReference();
  }
  GModel* make(const std::string& name) {
    auto* m = new GModel(name.c_str());
    models_.push_back(m);
    return m;
  }

private:
  std::vector<GModel*> models_;
};

// The display names of the entries below (and without) the given entry, as
// "a(b,c(d))" ; the root's own name first when asked.
inline std::string shape(GTree& tree, GTreeEntry* entry) {
  std::string out;
  for (GTreeEntry* c = entry->firstChild(); c; c = c->nextSibling()) {
    if (!out.empty()) out += ",";
    const char* name = tree.getEntryName(c);
    out += name ? name : "?";
    if (c->hasSubEntries()) out += "(" + shape(tree, c) + ")";
  }
  return out;
}
inline std::string shape(GTree& tree) { return shape(tree, tree.getRoot()); }

// The names of a list of entries in order.
inline std::string names(GTree& tree, GTreeEntry* parent) {
  std::string out;
  for (GTreeEntry* c = parent->firstChild(); c; c = c->nextSibling()) {
    if (!out.empty()) out += " ";
    const char* name = tree.getEntryName(c);
    out += name ? name : "?";
  }
  return out;
}

// An informer with children the test gives per object, switches for its consents and a
// log of the model calls.
class TestInformer : public GTreeInformer {
public:
  TestInformer(GTree* tree, uint32 flags) : GTreeInformer(tree, flags) {}

  bool mayHaveChildren(CmObject* object, GTreeEntry*) override {
    return children.count(object) > 0 || folders.count(object) > 0;
  }
  bool getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) override {
    ++childQueries;
    auto it = children.find(object);
    if (it == children.end()) return folders.count(object) > 0;
    for (CmObject* c : it->second) out.add(c);
    outFlags = childFlags;
    return true;
  }
  bool removeObjects(CmContainer& objects, CmObject*) override {
    log.push_back("remove " + std::to_string(objects.count()));
    return allowRemove;
  }
  bool moveObjects(CmContainer& objects, CmObject*, CmObject*) override {
    log.push_back("move " + std::to_string(objects.count()));
    return allowMove;
  }
  bool insertObjects(CmContainer& objects, GTreeEntry*) override {
    log.push_back("insert " + std::to_string(objects.count()));
    return allowInsert;
  }
  bool acceptsDrop(CmObject* what, CmObject* where) override {
    return refusedTarget == nullptr || (where != refusedTarget && what != refusedTarget);
  }

  std::map<CmObject*, std::vector<CmObject*>> children;
  // Objects that may have children but have none.
  std::map<CmObject*, bool> folders;
  int32 childFlags = 0;
  int32 childQueries = 0;
  bool allowRemove = true;
  bool allowMove = true;
  bool allowInsert = true;
  CmObject* refusedTarget = nullptr;
  std::vector<std::string> log;
};
} // namespace treetest
