// A table of value buckets chosen by a hash function the owner sets (a function of the
// value and the bucket count). Without a function, insertions fail and lookups find
// nothing. Each bucket keeps its values in insertion order.
#pragma once
#include "CmTContainer.h"

// Spreads values over a fixed array of buckets, each a singly linked chain. add, remove, find and
// contains ask bucketOf for the one bucket a value belongs to, while removeAt and the iterator go
// through the buckets in index order. The inherited count_ holds the number of buckets, so size()
// reports that, and elementCount_ holds the number of values. The bucket count is set at
// construction and the chains simply lengthen as values are added; equal values are kept side by
// side in the table.
template <typename T>
class CmTHashTable : public CmTContainer<T> {
public:
  using HashFunction = int32 (*)(const T& value, int32 bucketCount);
  struct Node {
    Node* next = nullptr;
    T value{};
  };
  struct Bucket {
    int32 entries = 0;
    Node* first = nullptr;
    Node* last = nullptr;
  };

  explicit CmTHashTable(int32 bucketCount = 10, HashFunction hash = nullptr) : hash_(hash) {
    if (bucketCount > 0) {
      // When this allocation fails, count_ stays 0 and bucketOf gives null for every value, as it
      // does for a bucket count of zero or less.
      buckets_ = new (std::nothrow) Bucket[static_cast<size_t>(bucketCount)];
      if (buckets_) this->count_ = bucketCount;
    }
  }
  // The bucket count and hash are taken over first, since addAll places each value through them.
  CmTHashTable(const CmTHashTable& other) : CmTHashTable(other.count_, other.hash_) {
    this->addAll(other);
  }
  ~CmTHashTable() override {
    // The nodes must go before the array, because a bucket holds plain pointers and frees nothing
    // itself.
    removeAll();
    delete[] buckets_;
  }
  CmTContainer<T>* create() const override {
    return new (std::nothrow) CmTHashTable(this->count_, hash_);
  }

  void setHashFunction(HashFunction hash) {
    if (elementCount_ == 0) hash_ = hash; // values already placed would be lost otherwise
  }
  int32 count() const override { return elementCount_; }
  bool add(const T& value) override {
    Bucket* b = bucketOf(value);
    if (!b) return false;
    Node* node = new (std::nothrow) Node;
    if (!node) return false;
    node->value = value;
    if (b->last)
      b->last->next = node;
    else
      b->first = node;
    b->last = node;
    ++b->entries;
    ++elementCount_;
    return true;
  }
  bool remove(const T& value) override {
    Bucket* b = bucketOf(value);
    return b && unlinkFirst(*b, [&](const T& v) { return v == value; });
  }
  bool removeAt(int32 index) override {
    if (index < 0 || index >= elementCount_) return false;
    for (int32 i = 0; i < this->count_; ++i) {
      if (index < buckets_[i].entries) {
        // By now index is relative to this bucket, and k counts the nodes tested. With 2, 0 and 3
        // entries, index 3 becomes 1 after the first bucket, stays 1 after the empty one, and
        // removes the second value of the third.
        int32 k = 0;
        return unlinkFirst(buckets_[i], [&](const T&) { return k++ == index; });
      }
      index -= buckets_[i].entries;
    }
    return false;
  }
  void removeAll() override {
    for (int32 i = 0; buckets_ && i < this->count_; ++i) {
      Node* n = buckets_[i].first;
      while (n) {
        Node* following = n->next;
        delete n;
        n = following;
      }
      buckets_[i] = Bucket{};
    }
    elementCount_ = 0;
  }
  // Equal values must hash alike, as one bucket is searched. A value changed through the returned
  // reference must keep its hash, or later lookups will search a different bucket.
  T& find(const T& value) const override {
    Bucket* b = bucketOf(value);
    for (Node* n = b ? b->first : nullptr; n; n = n->next)
      if (n->value == value) return n->value;
    return this->defaultValue();
  }
  // Gives the answer find cannot, since a default value from find may also be a stored one.
  bool contains(const T& value) const override {
    Bucket* b = bucketOf(value);
    for (Node* n = b ? b->first : nullptr; n; n = n->next)
      if (n->value == value) return true;
    return false;
  }
  CmTIterator<T>* newIterator() const override;

  int32 bucketCount() const { return this->count_; }
  const Bucket* getBuckets() const { return buckets_; }

private:
  Bucket* bucketOf(const T& value) const {
    if (!hash_ || !buckets_ || this->count_ <= 0) return nullptr;
    // The remainder takes the sign of the hash, so a negative one is moved into range: a hash of
    // -3 with 10 buckets gives -3, then bucket 7.
    int32 h = hash_(value, this->count_) % this->count_;
    return &buckets_[h < 0 ? h + this->count_ : h];
  }
  template <typename Test>
  bool unlinkFirst(Bucket& b, Test test) {
    Node* before = nullptr;
    for (Node* n = b.first; n; before = n, n = n->next) {
      if (!test(n->value)) continue;
      if (before)
        before->next = n->next;
      else
        b.first = n->next;
      // When the last node goes, its predecessor becomes the end, or null if the bucket is now
      // empty; add relies on this to link the next node.
      if (b.last == n) b.last = before;
      --b.entries;
      --elementCount_;
      delete n;
      return true;
    }
    return false;
  }

  int32 elementCount_ = 0;
  Bucket* buckets_ = nullptr;
  HashFunction hash_ = nullptr;
};

template <typename T>
class CmTHashTableIterator : public CmTIterator<T> {
public:
  explicit CmTHashTableIterator(const CmTHashTable<T>& table) : table_(table) { first(); }
  bool done() const override { return node_ == nullptr; }
  T& next() override {
    if (!node_) return table_.defaultValue();
    T& v = node_->value;
    if (node_->next)
      node_ = node_->next;
    else
      toFirstFrom(bucket_ + 1);
    return v;
  }
  T& previous() override {
    if (!node_) return table_.defaultValue();
    T& v = node_->value;
    typename CmTHashTable<T>::Node* before = nullptr;
    // Nodes have no back link, so the predecessor is found by walking the bucket from its start.
    for (auto* n = table_.getBuckets()[bucket_].first; n && n != node_; n = n->next) before = n;
    if (before)
      node_ = before;
    else
      toLastFrom(bucket_ - 1);
    return v;
  }
  T& current() const override { return node_ ? node_->value : table_.defaultValue(); }
  void first() override { toFirstFrom(0); }
  void last() override { toLastFrom(table_.bucketCount() - 1); }

private:
  void toFirstFrom(int32 b) {
    node_ = nullptr;
    for (; table_.getBuckets() && b < table_.bucketCount(); ++b)
      if (table_.getBuckets()[b].entries) {
        bucket_ = b;
        node_ = table_.getBuckets()[b].first;
        return;
      }
  }
  // A start of -1 skips the loop and leaves the cursor done, which is how previous() ends after
  // the first value in bucket 0.
  void toLastFrom(int32 b) {
    node_ = nullptr;
    for (; table_.getBuckets() && b >= 0; --b)
      if (table_.getBuckets()[b].entries) {
        bucket_ = b;
        node_ = table_.getBuckets()[b].last;
        return;
      }
  }

  const CmTHashTable<T>& table_;
  int32 bucket_ = 0;
  typename CmTHashTable<T>::Node* node_ = nullptr;
};

template <typename T>
CmTIterator<T>* CmTHashTable<T>::newIterator() const {
  return new (std::nothrow) CmTHashTableIterator<T>(*this);
}
