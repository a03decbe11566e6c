// The order of entries against Python's: names of data objects ordered by the informer
// (ignoring case) follow sorted(key=str.casefold); names of entries without data objects
// (the exact bytes, the string library's default) follow sorted(). Both when entries are
// inserted into a sorted family one by one and when a family is sorted at once (inserted
// one by one up to 40 children, a quick sort beyond), ascending and descending; equal names
// keep the order they came in, as Python's stable sort does. The cases are written by
// sort_cases.py at build time.
#include "TreeTestSupport.h"
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using treetest::ModelPool;
using treetest::TestInformer;

namespace {
struct OrderCase {
  std::vector<std::string> names;
  std::map<std::string, std::vector<int>> orders;
};

std::vector<OrderCase> readCases() {
  std::vector<OrderCase> cases;
  std::ifstream in(QXM_SORT_CASES, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("case ", 0) != 0) continue;
    OrderCase c;
    const int n = std::stoi(line.substr(5));
    for (int i = 0; i < n && std::getline(in, line); ++i) c.names.push_back(line);
    for (int k = 0; k < 4 && std::getline(in, line); ++k) {
      std::istringstream fields(line);
      std::string label;
      fields >> label;
      int index;
      while (fields >> index) c.orders[label].push_back(index);
    }
    cases.push_back(c);
  }
  return cases;
}

// The indexes of the names in the family's order (entries get ids 1, 2, ... in the order
// they were added).
std::vector<int> orderOf(GTreeEntry* parent) {
  std::vector<int> out;
  for (GTreeEntry* e = parent->firstChild(); e; e = e->nextSibling()) out.push_back(e->getId() - 1);
  return out;
}
} // namespace

TEST(GTreeOrder, FamiliesFollowPythonsSortedOrders) {
  const std::vector<OrderCase> cases = readCases();
  ASSERT_EQ(cases.size(), 7u) << "the cases file " << QXM_SORT_CASES;
  struct Mode {
    const char* label;
    bool objects;
    bool descending;
  };
  const Mode modes[] = {{"fold", true, false},
                        {"fold-desc", true, true},
                        {"plain", false, false},
                        {"plain-desc", false, true}};
  for (const OrderCase& c : cases) {
    for (const Mode& m : modes) {
      for (bool atOnce : {false, true}) {
        SCOPED_TRACE(std::string(m.label) + " of " + std::to_string(c.names.size()) +
                     (atOnce ? ", sorted at once" : ", inserted one by one"));
        ModelPool pool;
        GTree* tree = new GTree("Root", nullptr, atOnce ? 0 : GTree::kSortedEntries);
        TestInformer* informer = m.objects ? new TestInformer(tree, 0) : nullptr;
        GTreeEntry* root = tree->getRoot();
        root->setSortColumn(m.descending ? -1 : 1);
        for (const std::string& name : c.names) {
          if (m.objects)
            tree->addEntry(root, pool.make(name), nullptr, -1);
          else
            tree->addNamedEntry(root, name.c_str(), -1);
        }
        if (atOnce) {
          root->setSortedChildren(true);
          root->sortChildren(tree);
        }
        EXPECT_EQ(orderOf(root), c.orders.at(m.label));
        if (informer) informer->dropReference();
        tree->dropReference();
      }
    }
  }
}

// Re-sorting one child after its name changed puts it where a fresh sort would.
TEST(GTreeOrder, AResortedChildTakesItsSortedPlace) {
  ModelPool pool;
  GTree* tree = new GTree("Root", nullptr, GTree::kSortedEntries);
  GTreeEntry* root = tree->getRoot();
  root->setSortColumn(1);
  for (const char* name : {"b", "d", "f", "h"}) tree->addNamedEntry(root, name, -1);
  GTreeEntry* d = root->childAt(1);
  d->setTitle("z");
  ASSERT_TRUE(root->resortChild(tree, d));
  EXPECT_EQ(treetest::names(*tree, root), "b f h z");
  d->setTitle("a");
  ASSERT_TRUE(root->resortChild(tree, d));
  EXPECT_EQ(treetest::names(*tree, root), "a b f h");
  tree->dropReference();
}
