// An object that is its own node in a doubly linked intrusive list. Outside a list both
// pointers are null.
#pragma once
#include "CmObject.h"

class CmIDLink : public CmObject {
  CM_DECLARE_CLASS
public:
  CmIDLink() = default;
  CmIDLink(const CmIDLink& other) : CmObject(other), next(other.next), previous(other.previous) {}
  ~CmIDLink() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  CmIDLink* next = nullptr;
  CmIDLink* previous = nullptr;
};
