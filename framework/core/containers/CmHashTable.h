// A table of buckets chosen by the elements' hash of the bucket count; each bucket keeps
// its elements in insertion order. The table never grows by itself: the bucket count
// changes only by rehash and assignment. The container's size is the bucket count. A
// table without buckets refuses insertions and finds nothing.
#pragma once
#include "CmContainer.h"

class CmHashTable : public CmContainer {
  CM_DECLARE_CLASS
public:
  struct Node {
    Node* next = nullptr;
    CmObject* element = nullptr;
  };
  struct Bucket {
    int32 entries = 0;
    Node* first = nullptr;
    Node* last = nullptr;
  };

  CmHashTable() : CmHashTable(10) {}
  explicit CmHashTable(int32 bucketCount);
  CmHashTable(const CmHashTable& other);
  explicit CmHashTable(const CmContainer& other);
  CmHashTable& operator=(const CmHashTable& other);
  ~CmHashTable() override;
  CmObject* clone() const override;

  int32 count() const override { return elementCount_; }
  bool isEmpty() const override { return elementCount_ == 0; }
  bool add(CmObject* element) override;
  bool removeAtIterator(CmIterator& iterator) override;
  bool remove(CmObject* probe) override;
  bool removeAt(int32 index) override;
  void removeAll() override;
  CmObject* find(const CmObject* probe) const override;
  bool contains(const CmObject* probe) const override { return find(probe) != nullptr; }
  bool containsObject(const CmObject* object) const override;
  int32 countEqual(const CmObject* probe) const override;
  CmIterator* newIterator() const override;

  bool rehash(int32 bucketCount);
  int32 bucketCount() const { return count_; }
  const Bucket* getBuckets() const { return buckets_; }
  // The bucket an object belongs in; -1 without buckets.
  int32 bucketOf(const CmObject* object) const;

private:
  bool allocateBuckets(int32 n);
  bool unlinkObject(const CmObject* object);

  int32 elementCount_ = 0;
  Bucket* buckets_ = nullptr;
};

class CmHashTableIterator : public CmIterator {
public:
  explicit CmHashTableIterator(const CmHashTable& table) : table_(table) { first(); }
  bool isDone() const override { return node_ == nullptr; }
  CmObject* advance() override;
  CmObject* previous() override;
  CmObject* current() const override { return node_ ? node_->element : nullptr; }
  void first() override;
  void last() override;

private:
  void toFirstFrom(int32 bucket);
  void toLastFrom(int32 bucket);

  const CmHashTable& table_;
  int32 bucket_ = 0;
  CmHashTable::Node* node_ = nullptr;
};
