// The memory of description nodes: nodes cut from a store's blocks are owned and deleted
// like any other, in any order, after the store has closed, on another thread, and while a
// nested store serves. (The address checker of the native build sees every misuse.)
#include "FTagNode.h"
#include "FTagNodeStore.h"
#include "UIViewNodes.h"
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
// A root with count children of alternating classes, each with a name and one grandchild.
FTagNode* buildTree(int32 count) {
  auto* root = new (std::nothrow) FTagNode("root");
  if (!root) return nullptr;
  for (int32 i = 0; i < count; ++i) {
    FTagNode* child = i % 2 ? createNodeOfType(FSwitchNode::kType) : createNodeOfType(0);
    FTagNode* grandchild = createNodeOfType(FTextDisplayNode::kType);
    if (!child || !grandchild || !child->addChild(grandchild)) {
      delete child;
      delete grandchild;
      delete root;
      return nullptr;
    }
    child->setName(("node" + std::to_string(i)).c_str());
    if (!root->addChild(child)) {
      delete child;
      delete root;
      return nullptr;
    }
  }
  return root;
}

TEST(FTagNodeStore, NodesOutliveTheStoreAndAreDeletedInAnyOrder) {
  FTagNode* root = nullptr;
  {
    const FTagNodeStore store;
    // Enough nodes for many blocks.
    root = buildTree(3000);
    ASSERT_NE(root, nullptr);
    // Every other child deleted while the store still cuts from the blocks.
    for (int32 i = root->countChildren() - 1; i >= 0; i -= 2) {
      FTagNode* child = root->childAt(i);
      ASSERT_TRUE(root->removeChild(child));
      delete child;
    }
    ASSERT_EQ(root->countChildren(), 1500);
  }
  EXPECT_STREQ(root->childAt(1)->getName().text(), "node2");
  EXPECT_EQ(root->childAt(1)->childAt(0)->getType(), FTextDisplayNode::kType);
  delete root;
}

TEST(FTagNodeStore, ATreeBuiltOnOneThreadIsDeletedOnAnother) {
  FTagNode* built = nullptr;
  std::thread maker([&] {
    const FTagNodeStore store;
    built = buildTree(500);
  });
  maker.join();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->countChildren(), 500);
  // The main thread moves half of the nodes into a tree of its own store, then another
  // thread deletes the first tree while the main thread deletes the second.
  FTagNode* second = nullptr;
  {
    const FTagNodeStore store;
    second = buildTree(10);
    ASSERT_NE(second, nullptr);
    while (built->countChildren() > 250) {
      FTagNode* child = built->childAt(0);
      ASSERT_TRUE(built->removeChild(child));
      ASSERT_TRUE(second->addChild(child));
    }
  }
  std::thread deleter([&] { delete built; });
  delete second;
  deleter.join();
}

TEST(FTagNodeStore, NestedStoresServeInTurnAndNodesWithoutAStoreUseTheHeap) {
  std::vector<FTagNode*> nodes;
  {
    const FTagNodeStore outer;
    nodes.push_back(buildTree(100));
    {
      const FTagNodeStore inner;
      nodes.push_back(buildTree(100));
    }
    nodes.push_back(buildTree(100));
  }
  nodes.push_back(buildTree(100));
  for (FTagNode* n : nodes) ASSERT_NE(n, nullptr);
  // Deleted in another order than made: the inner store's tree last.
  delete nodes[0];
  delete nodes[3];
  delete nodes[2];
  delete nodes[1];
}
} // namespace
