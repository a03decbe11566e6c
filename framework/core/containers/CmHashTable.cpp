/*
 * Implements a container as an array of buckets, each a singly linked chain with first, last and
 * an entry count. bucketOf turns an object's hash into a bucket index, and add, remove, find and
 * rehash go through it. In this class count_ is the number of buckets, while elementCount_ is the
 * number of elements. The iterator visits the buckets in index order and each chain from first to
 * last, so the walk order depends on the hashes and the bucket count.
 */
#include "CmHashTable.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newHashTable() { return new (std::nothrow) CmHashTable; }
} // namespace

CM_DEFINE_CLASS(CmHashTable, CmContainer, newHashTable, 0)

CmHashTable::CmHashTable(int32 bucketCount) { allocateBuckets(bucketCount); }

// Takes the source's bucket count, not its element count, so both tables spread their elements
// alike.
CmHashTable::CmHashTable(const CmHashTable& other) : CmContainer(other) {
  allocateBuckets(other.count_);
  copyFrom(other);
}

// Here count() of the source sets the size: a list of five elements gives five buckets.
CmHashTable::CmHashTable(const CmContainer& other) {
  allocateBuckets(other.count());
  copyFrom(other);
}

CmHashTable& CmHashTable::operator=(const CmHashTable& other) {
  if (&other == this) return *this;
  // The chains must be released while the bucket array still exists; only then can the array be
  // replaced by one of the source's size.
  removeAll();
  delete[] buckets_;
  buckets_ = nullptr;
  count_ = 0;
  allocateBuckets(other.count_);
  copyFrom(other);
  return *this;
}

CmHashTable::~CmHashTable() {
  removeAll();
  delete[] buckets_;
}

CmObject* CmHashTable::clone() const { return new (std::nothrow) CmHashTable(*this); }

// Sets the array and its size together and changes neither on failure. It does not free an earlier
// array, so the caller has to do that first.
bool CmHashTable::allocateBuckets(int32 n) {
  if (n <= 0) return false;
  Bucket* block = new (std::nothrow) Bucket[static_cast<size_t>(n)];
  if (!block) return false;
  buckets_ = block;
  count_ = n;
  return true;
}

// A hash outside the table (a class's own hash may answer anything) is folded into it.
int32 CmHashTable::bucketOf(const CmObject* object) const {
  if (!buckets_ || count_ <= 0 || !object) return -1;
  // The remainder keeps the sign of the hash, so a negative one is shifted up: with 10 buckets, -7
  // gives -7 and then 3, while 23 gives 3 directly.
  int32 h = object->hash(count_) % count_;
  return h < 0 ? h + count_ : h;
}

// Appends to the end of the bucket's chain, so elements of one bucket keep their insertion order.
// Equal objects are not rejected.
bool CmHashTable::add(CmObject* element) {
  int32 b = bucketOf(element);
  if (b < 0) return false;
  Node* node = new (std::nothrow) Node;
  if (!node) return false;
  node->element = element;
  Bucket& bucket = buckets_[b];
  if (bucket.last)
    bucket.last->next = node;
  else
    bucket.first = node;
  bucket.last = node;
  ++bucket.entries;
  ++elementCount_;
  retainInserted(element);
  return true;
}

bool CmHashTable::unlinkObject(const CmObject* object) {
  // The object's own bucket first; then every bucket, in case its hash changed since.
  int32 own = bucketOf(object);
  if (own < 0) return false;
  // Pass -1 tries the object's own bucket and the later passes try the rest, skipping that one.
  // With own = 2 of 4 buckets the order is 2, 0, 1, 3.
  for (int32 pass = -1; pass < count_; ++pass) {
    int32 b = pass < 0 ? own : pass;
    if (pass == own) continue;
    Bucket& bucket = buckets_[b];
    Node* prev = nullptr;
    for (Node* n = bucket.first; n; prev = n, n = n->next) {
      if (n->element != object) continue;
      if (prev)
        prev->next = n->next;
      else
        bucket.first = n->next;
      // When the tail goes, its predecessor becomes the tail, or null if the chain is now empty;
      // otherwise add would link onto a freed node.
      if (bucket.last == n) bucket.last = prev;
      --bucket.entries;
      --elementCount_;
      delete n;
      return true;
    }
  }
  return false;
}

bool CmHashTable::removeAtIterator(CmIterator& iterator) {
  CmObject* element = iterator.current();
  if (!element || !unlinkObject(element)) return false;
  releaseRemoved(element);
  return true;
}

// Removes the first equal element, not necessarily the probe itself, and looks in one bucket only.
// Objects that are equal must therefore also hash alike.
bool CmHashTable::remove(CmObject* probe) {
  int32 b = bucketOf(probe);
  if (b < 0) return false;
  Bucket& bucket = buckets_[b];
  Node* prev = nullptr;
  for (Node* n = bucket.first; n; prev = n, n = n->next) {
    if (!n->element->isEqual(probe)) continue;
    if (prev)
      prev->next = n->next;
    else
      bucket.first = n->next;
    if (bucket.last == n) bucket.last = prev;
    --bucket.entries;
    --elementCount_;
    // Saved before the node is deleted, and released last, when chain and counts are already
    // correct.
    CmObject* element = n->element;
    delete n;
    releaseRemoved(element);
    return true;
  }
  return false;
}

bool CmHashTable::removeAt(int32 index) {
  CmObject* element = at(index);
  if (!element || !unlinkObject(element)) return false;
  releaseRemoved(element);
  return true;
}

void CmHashTable::removeAll() {
  // Detach every chain before releasing, so an element destroyed here finds the table
  // empty.
  Node* chain = nullptr;
  for (int32 b = 0; buckets_ && b < count_; ++b) {
    Bucket& bucket = buckets_[b];
    // Joins the chains without allocating: each bucket's tail is linked to what was gathered so
    // far, so the highest bucket ends up in front. The bucket array stays and the table can be
    // filled again.
    if (bucket.last) {
      bucket.last->next = chain;
      chain = bucket.first;
    }
    bucket = Bucket{};
  }
  elementCount_ = 0;
  while (chain) {
    Node* following = chain->next;
    CmObject* element = chain->element;
    delete chain;
    releaseRemoved(element);
    chain = following;
  }
}

CmObject* CmHashTable::find(const CmObject* probe) const {
  int32 b = bucketOf(probe);
  if (b < 0) return nullptr;
  for (Node* n = buckets_[b].first; n; n = n->next)
    if (n->element->isEqual(probe)) return n->element;
  return nullptr;
}

// Searches by address, but only in the bucket the hash names now. An element's hash should
// therefore stay fixed while it is in the table, or a rehash should follow the change.
bool CmHashTable::containsObject(const CmObject* object) const {
  int32 b = bucketOf(object);
  if (b < 0) return false;
  for (Node* n = buckets_[b].first; n; n = n->next)
    if (n->element == object) return true;
  return false;
}

// Unlike find, this visits all buckets, so equal elements are counted even where their hashes
// differ.
int32 CmHashTable::countEqual(const CmObject* probe) const {
  if (!probe || !buckets_) return 0;
  int32 c = 0;
  for (int32 b = 0; b < count_; ++b)
    for (Node* n = buckets_[b].first; n; n = n->next)
      if (n->element->isEqual(probe)) ++c;
  return c;
}

bool CmHashTable::rehash(int32 bucketCount) {
  // A request below 1 becomes 1, which keeps bucketOf from answering -1 in the loop below.
  int32 n = bucketCount < 1 ? 1 : bucketCount;
  Bucket* fresh = new (std::nothrow) Bucket[static_cast<size_t>(n)];
  if (!fresh) return false;
  Bucket* old = buckets_;
  int32 oldCount = count_;
  // The new array and size must be in place before the loop, because bucketOf computes with them.
  buckets_ = fresh;
  count_ = n;
  int32 moved = 0;
  // The nodes move over as they are, so nothing is allocated and nothing can fail here.
  for (int32 b = 0; old && b < oldCount; ++b) {
    Node* node = old[b].first;
    while (node) {
      Node* following = node->next;
      // Cleared because the node becomes the tail of its new chain; the old link would otherwise
      // lead into nodes not yet moved.
      node->next = nullptr;
      Bucket& bucket = buckets_[bucketOf(node->element)];
      if (bucket.last)
        bucket.last->next = node;
      else
        bucket.first = node;
      bucket.last = node;
      ++bucket.entries;
      ++moved;
      node = following;
    }
  }
  elementCount_ = moved;
  delete[] old;
  return true;
}

CmIterator* CmHashTable::newIterator() const {
  return new (std::nothrow) CmHashTableIterator(*this);
}

// Skips empty buckets. When none is left the node stays null, which marks the end of the walk.
void CmHashTableIterator::toFirstFrom(int32 bucket) {
  const CmHashTable::Bucket* buckets = table_.getBuckets();
  node_ = nullptr;
  for (int32 b = bucket; buckets && b < table_.bucketCount(); ++b) {
    if (buckets[b].entries != 0) {
      bucket_ = b;
      node_ = buckets[b].first;
      return;
    }
  }
}

void CmHashTableIterator::toLastFrom(int32 bucket) {
  const CmHashTable::Bucket* buckets = table_.getBuckets();
  node_ = nullptr;
  for (int32 b = bucket; buckets && b >= 0; --b) {
    if (buckets[b].entries != 0) {
      bucket_ = b;
      node_ = buckets[b].last;
      return;
    }
  }
}

void CmHashTableIterator::first() { toFirstFrom(0); }
void CmHashTableIterator::last() { toLastFrom(table_.bucketCount() - 1); }

// Leaves a chain at its end for the next bucket that has entries, and has already moved on when it
// returns the element.
CmObject* CmHashTableIterator::advance() {
  if (!node_) return nullptr;
  CmObject* element = node_->element;
  if (node_->next)
    node_ = node_->next;
  else
    toFirstFrom(bucket_ + 1);
  return element;
}

CmObject* CmHashTableIterator::previous() {
  if (!node_) return nullptr;
  CmObject* element = node_->element;
  CmHashTable::Node* before = nullptr;
  // The chain has no backward links, so the predecessor is found by walking the bucket from its
  // start. None means the node was first, and the walk goes on at the tail of an earlier bucket.
  for (CmHashTable::Node* n = table_.getBuckets()[bucket_].first; n && n != node_; n = n->next)
    before = n;
  if (before)
    node_ = before;
  else
    toLastFrom(bucket_ - 1);
  return element;
}
