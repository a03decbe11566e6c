// A container of objects handed from one place to another: the items of a drag and the
// contents of the clipboard. The package holds a reference on each item. Items are asked
// for by class; getItem never converts, getConverted and canGetItem ask the converter.
#pragma once
#include "CmArray.h"
#include "CmObject.h"

class UDataPackage : public CmObject {
  CM_DECLARE_CLASS
public:
  UDataPackage();
  UDataPackage(const UDataPackage& other);
  ~UDataPackage() override = default;
  CmObject* clone() const override;

  virtual void removeAll();
  // Appends the object (a null object is refused).
  virtual bool add(CmObject* object);
  virtual int32 count() const;
  // The item at the index without an added reference; null when the index is out of range
  // or, with a class name, when the item is not of the class.
  virtual CmObject* getItem(int32 index, const char* className = nullptr) const;

  // The item at the index as an object of the class, with a reference for the caller (the
  // item itself, or what the converter makes from it); null when there is none.
  CmObject* getConverted(int32 index, const char* className) const;
  bool canGetItem(int32 index, const char* className) const;
  // Replaces every path ("FPath") by the object the converter makes from it for "CmObject".
  void resolvePaths();

protected:
  CmArray items_;
};
