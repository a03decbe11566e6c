// A parameter's value type: a named list of labelled value ranges on the normalised scale
// 0 to 1. A range runs from "from" to "to" and includes "to" when closed. The value type
// owns its ranges.
#pragma once
#include "CmArray.h"
#include "CmObject.h"
#include "FString.h"

class QXMValueRange : public CmObject {
public:
  QXMValueRange() = default;
  QXMValueRange(const QXMValueRange& other)
      : CmObject(other), label(other.label), from(other.from), to(other.to), closed(other.closed) {}
  QXMValueRange& operator=(const QXMValueRange& other) {
    label = other.label;
    from = other.from;
    to = other.to;
    closed = other.closed;
    return *this;
  }
  const char* getClassName() const override { return "QXMValueRange"; }
  CmObject* clone() const override;

  FString label;
  float from = -1.0f;
  float to = -1.0f;
  bool closed = false;
};

class QXMValueType : public CmObject {
public:
  QXMValueType() { ranges_.setOwnership(CmContainer::kOwning); }
  explicit QXMValueType(const char* typeName) : QXMValueType() { name = typeName; }
  QXMValueType(const QXMValueType& other);
  QXMValueType& operator=(const QXMValueType&) = delete;
  const char* getClassName() const override { return "QXMValueType"; }
  CmObject* clone() const override;

  // Appends a copy of the range.
  void addRange(const QXMValueRange& range);
  int32 countRanges() const { return ranges_.count(); }
  QXMValueRange* rangeAt(int32 index) const;

  FString name;

private:
  // Owning, of QXMValueRange.
  CmArray ranges_{0, 10};
};
