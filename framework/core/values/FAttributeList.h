// A list of named attribute values, kept in one reference-counted array (ownership mode
// 1) of FStringIDAttribute entries that is made on the first store. Entries keep the order
// in which their names were first stored; a name occurs at most once and is compared
// exactly. The list holds one reference to its array and drops it when it ends, so two
// lists may share one array (shareArray). Used by one thread at a time.
#pragma once
#include "CmTypes.h"

class CmArray;
class CmObject;
class FUnknown;
class FStringIDAttribute;

class FAttributeList {
public:
  // Ownership arguments of setObject and setUnknown.
  static constexpr int32 kPlain = 0;
  static constexpr int32 kOwned = 1;
  static constexpr int32 kShared = 2;

  FAttributeList() = default;
  // A new array with a clone of every entry whose marker 0x0080 is clear.
  FAttributeList(const FAttributeList& other);
  FAttributeList& operator=(const FAttributeList& other);
  ~FAttributeList();

  // The array, made when missing (null only when no memory could be had).
  CmArray* getArray();
  CmArray* peekArray() const { return array_; }
  // Drops this list's array and takes a reference to the other's (made when missing).
  void shareArray(FAttributeList& other);
  // Drops the array and with it every entry this list alone held.
  void releaseArray();
  int32 count() const;
  FStringIDAttribute* at(int32 index) const;

  FStringIDAttribute* find(const char* name) const;
  int32 indexOf(const char* name) const;
  // Finds the entry of the name, or appends a new one with the markers; null only when no
  // memory could be had.
  FStringIDAttribute* lookup(const char* name, int32 markers);

  bool setInt(const char* name, int64 value, int32 markers = 0);
  bool setFloat(const char* name, double value, int32 markers = 0);
  bool setString(const char* name, const char* text, int32 borrow, int32 markers = 0);
  // ownership kOwned takes over the caller's reference, kShared adds one, else plain. A
  // null object removes the entry.
  bool setObject(const char* name, CmObject* object, int32 ownership, int32 markers = 0);
  bool setUnknown(const char* name, FUnknown* unknown, int32 ownership, int32 markers = 0);

  // The object of an object entry, or the object behind an interface entry; null when
  // missing or not of the class (null class: any). No reference is added.
  CmObject* getObject(const char* name, const char* className) const;
  bool getInt(const char* name, int64& value) const;
  bool getFloat(const char* name, double& value) const;
  double getFloatValue(const char* name) const;
  bool remove(const char* name);

private:
  CmArray* array_ = nullptr;
};
