/*
 * Keeps object pointers in a B-tree whose nodes link to their parent. add descends to a leaf and
 * splits overfull nodes on the way back up. Removals locate an entry with findEqual (by compare)
 * or findObject (by pointer) and leave the repair to removeEntry, which borrows or merges upward.
 * The iterator walks the same nodes through child and parent links without a stack, so every
 * split, borrow and merge must keep the parent links right, and a change to the tree can leave a
 * live iterator on a freed node.
 */
#include "CmBTree.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newBTree() { return new (std::nothrow) CmBTree; }
} // namespace

CM_DEFINE_CLASS(CmBTree, CmContainer, newBTree, 0)

CmBTree::CmBTree(int32 order) : order_(order < 3 ? 3 : order) {}
CmBTree::CmBTree(const CmBTree& other) : CmContainer(other), order_(other.order_) {
  copyFrom(other);
}
CmBTree::CmBTree(const CmContainer& other) { copyFrom(other); }

CmBTree& CmBTree::operator=(const CmBTree& other) {
  if (&other == this) return *this;
  // The old nodes must go before order_ changes, because their arrays were sized by the old order.
  // copyFrom itself only adds to what is there.
  removeAll();
  order_ = other.order_;
  copyFrom(other);
  return *this;
}

CmBTree::~CmBTree() { removeAll(); }

CmObject* CmBTree::clone() const { return new (std::nothrow) CmBTree(*this); }

// Insertion adds no reference, so a shared copy adds the reference the sharing mode owes
// each element; without it the copy would drop references it never took.
void CmBTree::copyFrom(const CmContainer& other) {
  if (&other == this) return;
  ownership_ = other.getOwnership();
  CmIterator* it = other.newIterator();
  if (!it) return;
  while (!it->done()) {
    CmObject* element = it->next();
    if (!element) continue;
    if (ownership_ == kOwning) {
      CmObject* copy = element->clone();
      // A clone that could not be inserted has no other holder, so its reference is dropped here.
      if (copy && !add(copy)) copy->dropReference();
    } else if (add(element) && ownership_ == kSharing) {
      element->addReference();
    }
  }
  delete it;
}

CmBTree::Node* CmBTree::newNode() const {
  Node* node = new (std::nothrow) Node;
  if (!node) return nullptr;
  // The trailing parentheses zero both arrays; isLeaf relies on a null first child.
  node->keys = new (std::nothrow) CmObject*[static_cast<size_t>(order_)]();
  node->children = new (std::nothrow) Node*[static_cast<size_t>(order_) + 1]();
  if (!node->keys || !node->children) {
    freeNode(node);
    return nullptr;
  }
  return node;
}

void CmBTree::freeNode(Node* node) {
  if (!node) return;
  delete[] node->keys;
  delete[] node->children;
  delete node;
}

void CmBTree::freeSubtree(Node* node) {
  if (!node) return;
  // A leaf's children are all null, which ends the recursion. The subtrees go before the node's
  // own elements.
  for (int32 i = 0; i <= node->keyCount; ++i) freeSubtree(node->children[i]);
  for (int32 i = 0; i < node->keyCount; ++i) releaseRemoved(node->keys[i]);
  freeNode(node);
}

void CmBTree::removeAll() {
  // Detach the tree first, so an element destroyed here finds it empty.
  Node* root = root_;
  root_ = nullptr;
  count_ = 0;
  freeSubtree(root);
}

int32 CmBTree::position(const Node* node, const CmObject* x) {
  int32 low = 0;
  int32 high = node->keyCount;
  // Ties move low to the right. For keys 10, 20, 20 and x = 20, mid is 1 and then 2, and the
  // result is 3, behind both equal keys.
  while (low < high) {
    int32 mid = low + (high - low) / 2;
    if (x->compare(node->keys[mid]) < 0)
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

int32 CmBTree::childIndex(const Node* parent, const Node* child) {
  for (int32 i = 0; i <= parent->keyCount; ++i)
    if (parent->children[i] == child) return i;
  return -1;
}

bool CmBTree::add(CmObject* element) {
  if (!element) return false;
  if (!root_) {
    Node* root = newNode();
    if (!root) return false;
    root->keys[0] = element;
    root->keyCount = 1;
    root_ = root;
    ++count_;
    return true;
  }
  Node* leaf = root_;
  while (!leaf->isLeaf()) leaf = leaf->children[position(leaf, element)];

  // Every node that the insertion will split is made before the tree changes, so a
  // failed allocation leaves the tree as it was.
  int32 splits = 0;
  // Counts the full nodes from the leaf upward; the first one with room takes a separator without
  // splitting.
  for (Node* n = leaf; n && n->keyCount == order_ - 1; n = n->parent) ++splits;
  // When the topmost node to split is the root, one more node is needed for the new root. With
  // order 3, a full leaf under a full root gives two splits and three nodes.
  bool newRoot = splits > 0 && [&] {
    Node* n = leaf;
    for (int32 i = 1; i < splits; ++i) n = n->parent;
    return n == root_;
  }();
  int32 needed = splits + (newRoot ? 1 : 0);
  Node* spare[64] = {};
  // Each node but the root has at least one key, so a tree of n levels holds at least 2^n - 1
  // elements; a 32-bit count stays far below 64 levels.
  if (needed > 64) return false;
  for (int32 i = 0; i < needed; ++i) {
    spare[i] = newNode();
    if (!spare[i]) {
      for (int32 k = 0; k < i; ++k) freeNode(spare[k]);
      return false;
    }
  }
  int32 used = 0;

  int32 at = position(leaf, element);
  // A full leaf has order_ - 1 keys, so this shift may use the spare last slot; the loop below
  // then splits the leaf.
  for (int32 i = leaf->keyCount; i > at; --i) leaf->keys[i] = leaf->keys[i - 1];
  leaf->keys[at] = element;
  ++leaf->keyCount;

  Node* node = leaf;
  while (node->keyCount == order_) {
    // The middle key moves up and the keys behind it go to the new right node. With order 5, the
    // keys a b c d e become a b on the left, c as separator and d e on the right, so both halves
    // hold the minimum of 2.
    int32 mid = order_ / 2;
    CmObject* separator = node->keys[mid];
    Node* right = spare[used++];
    right->keyCount = order_ - 1 - mid;
    for (int32 i = 0; i < right->keyCount; ++i) {
      right->keys[i] = node->keys[mid + 1 + i];
      node->keys[mid + 1 + i] = nullptr;
    }
    for (int32 i = 0; i <= right->keyCount; ++i) {
      right->children[i] = node->children[mid + 1 + i];
      node->children[mid + 1 + i] = nullptr;
      // Moved children must point to their new parent, since later splits, repairs and the
      // iterator climb by that link. In a leaf there is nothing to move.
      if (right->children[i]) right->children[i]->parent = right;
    }
    node->keys[mid] = nullptr;
    node->keyCount = mid;
    Node* parent = node->parent;
    // The root itself was split. The tree gains its new level at the top, so all leaves stay at
    // one depth.
    if (!parent) {
      parent = spare[used++];
      parent->keys[0] = separator;
      parent->keyCount = 1;
      parent->children[0] = node;
      parent->children[1] = right;
      node->parent = parent;
      right->parent = parent;
      root_ = parent;
      break;
    }
    // The separator goes beside the split node's own slot: with equal elements a search by
    // value could place it beside a sibling.
    int32 slot = childIndex(parent, node);
    // Runs from the end so that nothing is overwritten before it is moved; key slot and child slot
    // + 1 become free. The parent may now be overfull itself, which the outer loop handles.
    for (int32 i = parent->keyCount; i > slot; --i) {
      parent->keys[i] = parent->keys[i - 1];
      parent->children[i + 1] = parent->children[i];
    }
    parent->keys[slot] = separator;
    parent->children[slot + 1] = right;
    right->parent = parent;
    ++parent->keyCount;
    node = parent;
  }
  for (int32 i = used; i < needed; ++i) freeNode(spare[i]);
  ++count_;
  return true;
}

// One binary search per node: the first key not less than the probe is the node's first
// equal key when there is one; otherwise no key equals it and the search goes on in the
// child at that same place.
bool CmBTree::findEqual(const CmObject* probe, Node*& node, int32& index) const {
  if (!probe) return false;
  for (Node* n = root_; n;) {
    int32 low = 0;
    int32 high = n->keyCount;
    while (low < high) {
      int32 mid = low + (high - low) / 2;
      if (probe->compare(n->keys[mid]) > 0)
        low = mid + 1;
      else
        high = mid;
    }
    // The descent stops at the first node with a match. Equal elements may also lie in the child
    // to the left, so with duplicates the result need not be the first in iteration order.
    if (low < n->keyCount && probe->compare(n->keys[low]) == 0) {
      node = n;
      index = low;
      return true;
    }
    n = n->children[low];
  }
  return false;
}

// Equal elements can lie in any child between the first and the last key equal to the
// object, so every such child is searched.
bool CmBTree::findObject(Node* from, const CmObject* object, Node*& node, int32& index) const {
  if (!from) return false;
  int32 low = 0;
  while (low < from->keyCount && from->keys[low]->compare(object) < 0) ++low;
  // Keys low to high - 1 compare equal to the object, and only these are checked by address. For
  // keys 10, 20, 20, 30 and an object equal to 20, low is 1 and high is 3, so keys 1 and 2 and
  // children 1 to 3 are searched.
  int32 high = position(from, object);
  for (int32 i = low; i < high; ++i) {
    if (from->keys[i] == object) {
      node = from;
      index = i;
      return true;
    }
  }
  if (from->isLeaf()) return false;
  for (int32 c = low; c <= high; ++c)
    if (findObject(from->children[c], object, node, index)) return true;
  return false;
}

void CmBTree::removeEntry(Node* node, int32 index) {
  releaseRemoved(node->keys[index]);
  --count_;
  // An entry in an inner node is replaced by its successor in order, the first key of the leftmost
  // leaf to its right. The slot to close is then always in a leaf, and just that leaf can become
  // too small.
  if (!node->isLeaf()) {
    Node* leaf = node->children[index + 1];
    while (!leaf->isLeaf()) leaf = leaf->children[0];
    node->keys[index] = leaf->keys[0];
    node = leaf;
    index = 0;
  }
  for (int32 i = index; i < node->keyCount - 1; ++i) node->keys[i] = node->keys[i + 1];
  node->keys[--node->keyCount] = nullptr;

  const int32 minimum = minimumKeys();
  // The root may hold fewer keys than the minimum, so the climb ends there.
  while (node != root_ && node->keyCount < minimum) {
    Node* parent = node->parent;
    int32 p = childIndex(parent, node);
    // The right sibling is used where there is one; only a parent's last child turns to the left
    // one.
    if (p < parent->keyCount) {
      Node* sibling = parent->children[p + 1];
      // The sibling can spare a key. The parent's separator comes down to the end of this node and
      // the sibling's first key replaces it, which keeps the order; the sibling's first child
      // moves along. The parent's key count is unchanged, so the repair ends here.
      if (sibling->keyCount > minimum) {
        node->keys[node->keyCount] = parent->keys[p];
        node->children[node->keyCount + 1] = sibling->children[0];
        if (sibling->children[0]) sibling->children[0]->parent = node;
        ++node->keyCount;
        parent->keys[p] = sibling->keys[0];
        for (int32 i = 0; i < sibling->keyCount - 1; ++i) sibling->keys[i] = sibling->keys[i + 1];
        for (int32 i = 0; i < sibling->keyCount; ++i)
          sibling->children[i] = sibling->children[i + 1];
        --sibling->keyCount;
        sibling->keys[sibling->keyCount] = nullptr;
        sibling->children[sibling->keyCount + 1] = nullptr;
        return;
      }
      // Neither node has a key to spare, so separator and sibling are merged into this node. That
      // makes twice the minimum in keys, at most order_ - 1: with order 5, 1 + 1 + 2 = 4.
      node->keys[node->keyCount++] = parent->keys[p];
      for (int32 i = 0; i < sibling->keyCount; ++i)
        node->keys[node->keyCount + i] = sibling->keys[i];
      for (int32 i = 0; i <= sibling->keyCount; ++i) {
        // keyCount already includes the separator, so this index is the first one behind the
        // node's own children.
        node->children[node->keyCount + i] = sibling->children[i];
        if (sibling->children[i]) sibling->children[i]->parent = node;
      }
      node->keyCount += sibling->keyCount;
      freeNode(sibling);
      // Closes the gap left by separator p and the merged child p + 1.
      for (int32 i = p; i < parent->keyCount - 1; ++i) {
        parent->keys[i] = parent->keys[i + 1];
        parent->children[i + 1] = parent->children[i + 2];
      }
      --parent->keyCount;
      parent->keys[parent->keyCount] = nullptr;
      parent->children[parent->keyCount + 1] = nullptr;
    } else {
      Node* sibling = parent->children[p - 1];
      // The mirror case: the left sibling's last key goes up, the separator comes down to the
      // front, and the sibling's last child becomes this node's first.
      if (sibling->keyCount > minimum) {
        for (int32 i = node->keyCount; i > 0; --i) node->keys[i] = node->keys[i - 1];
        for (int32 i = node->keyCount + 1; i > 0; --i) node->children[i] = node->children[i - 1];
        node->keys[0] = parent->keys[p - 1];
        node->children[0] = sibling->children[sibling->keyCount];
        if (node->children[0]) node->children[0]->parent = node;
        ++node->keyCount;
        parent->keys[p - 1] = sibling->keys[sibling->keyCount - 1];
        sibling->keys[sibling->keyCount - 1] = nullptr;
        sibling->children[sibling->keyCount] = nullptr;
        --sibling->keyCount;
        return;
      }
      // Here the left sibling survives and this node is freed, so the climb must go on from
      // parent, not from node.
      sibling->keys[sibling->keyCount++] = parent->keys[p - 1];
      for (int32 i = 0; i < node->keyCount; ++i)
        sibling->keys[sibling->keyCount + i] = node->keys[i];
      for (int32 i = 0; i <= node->keyCount; ++i) {
        sibling->children[sibling->keyCount + i] = node->children[i];
        if (node->children[i]) node->children[i]->parent = sibling;
      }
      sibling->keyCount += node->keyCount;
      freeNode(node);
      for (int32 i = p - 1; i < parent->keyCount - 1; ++i) {
        parent->keys[i] = parent->keys[i + 1];
        parent->children[i + 1] = parent->children[i + 2];
      }
      --parent->keyCount;
      parent->keys[parent->keyCount] = nullptr;
      parent->children[parent->keyCount + 1] = nullptr;
    }
    // The merge took a key from the parent, which may now be below the minimum in turn.
    node = parent;
  }
  // After a merge of its last two children the empty root gives way to the one that remains, and
  // the tree loses a level. If the last element was removed, children[0] is null and the tree
  // becomes empty.
  if (root_ && root_->keyCount == 0) {
    Node* old = root_;
    root_ = old->children[0];
    if (root_) root_->parent = nullptr;
    freeNode(old);
  }
}

bool CmBTree::remove(CmObject* probe) {
  Node* node = nullptr;
  int32 index = 0;
  if (!findEqual(probe, node, index)) return false;
  removeEntry(node, index);
  return true;
}

bool CmBTree::removeAtIterator(CmIterator& iterator) {
  CmObject* element = iterator.current();
  Node* node = nullptr;
  int32 index = 0;
  // Looks for this very object, not an equal one. The iterator is not updated, and a merge may
  // free the node it stands on, so call first or last on it before further use.
  if (!element || !findObject(root_, element, node, index)) return false;
  removeEntry(node, index);
  return true;
}

bool CmBTree::removeAt(int32 index) {
  CmObject* element = at(index);
  Node* node = nullptr;
  int32 slot = 0;
  if (!element || !findObject(root_, element, node, slot)) return false;
  removeEntry(node, slot);
  return true;
}

CmObject* CmBTree::find(const CmObject* probe) const {
  Node* node = nullptr;
  int32 index = 0;
  return findEqual(probe, node, index) ? node->keys[index] : nullptr;
}

int32 CmBTree::countEqual(const CmObject* probe) const {
  if (!probe) return 0;
  int32 n = 0;
  // Equal elements can be spread over several nodes, so the whole tree is walked.
  CmBTreeIterator it(*this);
  while (!it.done())
    if (probe->compare(it.next()) == 0) ++n;
  return n;
}

int32 CmBTree::depth() const {
  int32 d = 0;
  // All leaves lie at one depth, so following the first children is enough; an empty tree gives 0.
  for (Node* n = root_; n; n = n->children[0]) ++d;
  return d;
}

CmIterator* CmBTree::newIterator() const { return new (std::nothrow) CmBTreeIterator(*this); }

void CmBTreeIterator::first() {
  node_ = tree_.getRoot();
  index_ = 0;
  if (!node_) return;
  while (!node_->isLeaf()) node_ = node_->children[0];
}

void CmBTreeIterator::last() {
  node_ = tree_.getRoot();
  // A null node_ marks the end, whatever index_ holds.
  if (!node_) return;
  while (!node_->isLeaf()) node_ = node_->children[node_->keyCount];
  index_ = node_->keyCount - 1;
}

CmObject* CmBTreeIterator::advance() {
  if (!node_) return nullptr;
  CmObject* element = node_->keys[index_];
  // In an inner node the successor is the leftmost key of the subtree to the right. A leaf has no
  // children and goes on to its next key or climbs.
  if (CmBTree::Node* right = node_->children[index_ + 1]) {
    while (!right->isLeaf()) right = right->children[0];
    node_ = right;
    index_ = 0;
  } else if (index_ + 1 < node_->keyCount) {
    ++index_;
  } else {
    CmBTree::Node* n = node_;
    node_ = nullptr;
    while (n->parent) {
      CmBTree::Node* parent = n->parent;
      int32 p = 0;
      while (p <= parent->keyCount && parent->children[p] != n) ++p;
      // Child p is followed by key p, and a last child has no key behind it, so the climb
      // continues. With root 20 over leaves 10 and 30, 10 leads to 20 (p = 0), while 30 (p = 1)
      // reaches the root and ends the walk.
      if (p < parent->keyCount) {
        node_ = parent;
        index_ = p;
        break;
      }
      n = parent;
    }
  }
  return element;
}

CmObject* CmBTreeIterator::previous() {
  if (!node_) return nullptr;
  CmObject* element = node_->keys[index_];
  if (CmBTree::Node* left = node_->children[index_]) {
    while (!left->isLeaf()) left = left->children[left->keyCount];
    node_ = left;
    index_ = left->keyCount - 1;
  } else if (index_ > 0) {
    --index_;
  } else {
    CmBTree::Node* n = node_;
    node_ = nullptr;
    while (n->parent) {
      CmBTree::Node* parent = n->parent;
      int32 p = 0;
      while (p <= parent->keyCount && parent->children[p] != n) ++p;
      // Child p is preceded by key p - 1; from a first child the climb goes on, and beyond the
      // root the walk is done.
      if (p >= 1) {
        node_ = parent;
        index_ = p - 1;
        break;
      }
      n = parent;
    }
  }
  return element;
}
