// A balanced search tree of objects ordered by compare. Every node but the root keeps
// between the minimum (order/2 rounded up, minus 1) and order-1 elements, all leaves lie
// at one depth, and equal elements may occur more than once (a new one goes after the
// equal ones present). Insertion never adds a reference, whatever the mode: in modes 1
// and 2 the caller's reference passes to the tree.
#pragma once
#include "CmContainer.h"

class CmBTree : public CmContainer {
  CM_DECLARE_CLASS
public:
  struct Node {
    int32 keyCount = 0;
    Node* parent = nullptr;
    CmObject** keys = nullptr; // order slots: one spare for the overflow before a split
    Node** children = nullptr; // order + 1 slots, all null in a leaf
    bool isLeaf() const { return children[0] == nullptr; }
  };

  CmBTree() : CmBTree(3) {}
  explicit CmBTree(int32 order);
  CmBTree(const CmBTree& other);
  explicit CmBTree(const CmContainer& other);
  CmBTree& operator=(const CmBTree& other);
  ~CmBTree() override;
  CmObject* clone() const override;

  bool add(CmObject* element) override;
  bool removeAtIterator(CmIterator& iterator) override;
  bool remove(CmObject* probe) override;
  bool removeAt(int32 index) override;
  void removeAll() override;
  CmObject* find(const CmObject* probe) const override;
  bool contains(const CmObject* probe) const override { return find(probe) != nullptr; }
  int32 countEqual(const CmObject* probe) const override;
  CmIterator* newIterator() const override;
  void copyFrom(const CmContainer& other) override;

  int32 depth() const;
  int32 getOrder() const { return order_; }
  int32 minimumKeys() const { return (order_ + 1) / 2 - 1; }
  Node* getRoot() const { return root_; }

private:
  Node* newNode() const;
  static void freeNode(Node* node);
  void freeSubtree(Node* node);
  // Index at which x goes among the node's elements: after every element not greater.
  static int32 position(const Node* node, const CmObject* x);
  static int32 childIndex(const Node* parent, const Node* child);
  bool findEqual(const CmObject* probe, Node*& node, int32& index) const;
  bool findObject(Node* from, const CmObject* object, Node*& node, int32& index) const;
  void removeEntry(Node* node, int32 index);

  int32 order_ = 3;
  Node* root_ = nullptr;
};

class CmBTreeIterator : public CmIterator {
public:
  explicit CmBTreeIterator(const CmBTree& tree) : tree_(tree) { first(); }
  bool isDone() const override { return node_ == nullptr; }
  CmObject* advance() override;
  CmObject* previous() override;
  CmObject* current() const override { return node_ ? node_->keys[index_] : nullptr; }
  void first() override;
  void last() override;

private:
  const CmBTree& tree_;
  CmBTree::Node* node_ = nullptr;
  int32 index_ = 0;
};
