// The attributes of a message: FIntIDAttribute entries in an ordered array (capacity 0,
// growth 10, owning its entries) sorted by id and made on the first store. Null while
// the list holds nothing. Used by one thread at a time.
#pragma once
#include "CmTypes.h"

class CmObject;
class CmOrderedArray;
class FIntIDAttribute;

class FIntAttributeList {
public:
  // Reference kinds of setObject.
  static constexpr int32 kPlain = 0;
  static constexpr int32 kTakeOver = 1;
  static constexpr int32 kAddReference = 2;

  FIntAttributeList() = default;
  FIntAttributeList(const FIntAttributeList&) = delete;
  FIntAttributeList& operator=(const FIntAttributeList&) = delete;
  ~FIntAttributeList();

  // The array, made when missing (null only when no memory could be had).
  CmOrderedArray* getArray();
  CmOrderedArray* peekArray() const { return array_; }
  int32 count() const;
  FIntIDAttribute* at(int32 index) const;

  FIntIDAttribute* find(uint32 id) const;
  int32 indexOf(uint32 id) const;

  // Each setter makes the entry when it is missing, with the persistence bits given (bit 0
  // gives the flag 0x40, bit 1 the flag 0x80). False only when no memory could be had.
  bool setInt(uint32 id, int64 value, int32 persistence = 0);
  bool setFloat(uint32 id, double value, int32 persistence = 0);
  // Without borrow the entry keeps its own copy of the text.
  bool setString(uint32 id, const char* text, bool borrow, int32 persistence = 0);
  bool setPointer(uint32 id, void* pointer, int32 persistence = 0);
  // mode kTakeOver takes over the caller's reference, kAddReference adds one, kPlain keeps
  // a plain pointer. A null object removes the entry.
  bool setObject(uint32 id, CmObject* object, int32 mode, int32 persistence = 0);
  bool remove(uint32 id);

  // Replaces the own entries by clones of the other's entries whose flag 0x80 is clear.
  void assign(const FIntAttributeList& other);

private:
  FIntIDAttribute* lookup(uint32 id, int32 persistence);

  CmOrderedArray* array_ = nullptr;
};
