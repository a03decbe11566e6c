// The list values an attribute set holds as owned objects: lists of objects, of nested
// sets, of integers, of floats and of texts. Each has a read cursor: a set fills a list by
// appending and empties it by reading in order; a read past the end sets the cursor back
// to 0 and fails, so the next read starts again with the first item. Not in the class
// registry. One thread at a time.
#pragma once
#include "CmArray.h"
#include "CmObject.h"
#include "CmTArray.h"

class FAttributes;

// Class-name operations of the unregistered list classes (their records are lookup keys).
#define FATTR_DEFINE_CLASS(Name, Parent)                                                    \
  FClass Name::classRecord(#Name);                                                          \
  FClass* Name::getClass() const { return &Name::classRecord; }                             \
  bool Name::isA(const char* className) const { return CmSameClassName(className, #Name); } \
  const char* Name::getClassName() const { return #Name; }                                  \
  bool Name::isTypeOf(const char* className) const {                                        \
    return CmSameClassName(className, #Name) || Parent::isTypeOf(className);                \
  }

class FAttrList : public CmObject {
  CM_DECLARE_CLASS
public:
  FAttrList() = default;
  FAttrList(const FAttrList& other) : CmObject(other), cursor_(other.cursor_) {}
  ~FAttrList() override = default;

  virtual int32 count() const = 0;

  int32 getCursor() const { return cursor_; }
  void rewind() { cursor_ = 0; }

protected:
  // The index of the next item, advancing the cursor; -1 (cursor back to 0) at the end.
  int32 nextIndex();

  int32 cursor_ = 0;
};

// Objects in an array: an owning list takes over the reference of each added object and
// its copy clones them; a sharing list adds a reference and its copy shares them. Null
// objects are not added.
class FObjectList : public FAttrList {
  CM_DECLARE_CLASS
public:
  explicit FObjectList(bool owned = true);
  FObjectList(const FObjectList& other);
  ~FObjectList() override = default;
  CmObject* clone() const override;

  int32 count() const override { return array_.count(); }
  bool isOwning() const { return array_.getOwnership() == CmContainer::kOwning; }
  // False (and an owned object's reference not taken) for null or without memory.
  bool add(CmObject* object);
  CmObject* at(int32 index) const { return array_.at(index); }
  // The next object (no reference added), null at the end.
  CmObject* next();
  const CmArray& getArray() const { return array_; }

private:
  CmArray array_{0, 10};
};

// Nested attribute sets, owned: add takes over the caller's reference.
class FSubList : public FAttrList {
  CM_DECLARE_CLASS
public:
  FSubList();
  FSubList(const FSubList& other);
  ~FSubList() override = default;
  CmObject* clone() const override;

  int32 count() const override { return array_.count(); }
  bool add(FAttributes* set);
  FAttributes* at(int32 index) const;
  // The next set with a reference added for the caller, null at the end.
  FAttributes* next();

private:
  CmArray array_{0, 10};
};

class FIntList : public FAttrList {
  CM_DECLARE_CLASS
public:
  FIntList() = default;
  FIntList(const FIntList& other) : FAttrList(other), values_(other.values_) {}
  ~FIntList() override = default;
  CmObject* clone() const override;

  int32 count() const override { return values_.count(); }
  bool add(int64 value) { return values_.add(value); }
  int64 at(int32 index) const { return values_.at(index); }
  bool next(int64& value);

private:
  CmTArray<int64> values_{0, 10};
};

class FFloatList : public FAttrList {
  CM_DECLARE_CLASS
public:
  FFloatList() = default;
  FFloatList(const FFloatList& other) : FAttrList(other), values_(other.values_) {}
  ~FFloatList() override = default;
  CmObject* clone() const override;

  int32 count() const override { return values_.count(); }
  bool add(double value) { return values_.add(value); }
  double at(int32 index) const { return values_.at(index); }
  bool next(double& value);

private:
  CmTArray<double> values_{0, 10};
};

// Texts: an owning list keeps heap copies (made when added, freed when it ends); a
// non-owning one keeps the callers' pointers, which must outlive it.
class FStringList : public FAttrList {
  CM_DECLARE_CLASS
public:
  explicit FStringList(bool ownsTexts = true) : ownsTexts_(ownsTexts) {}
  FStringList(const FStringList& other);
  FStringList& operator=(const FStringList&) = delete;
  ~FStringList() override;
  CmObject* clone() const override;

  int32 count() const override { return texts_.count(); }
  bool ownsTexts() const { return ownsTexts_; }
  // False for a null text or without memory.
  bool add(const char* text);
  const char* at(int32 index) const { return texts_.at(index); }
  // The next text, null at the end.
  const char* next();
  // Replaces every pointer by a heap copy and starts owning them.
  bool makeOwning();

private:
  CmTArray<char*> texts_{0, 10};
  bool ownsTexts_ = true;
};
