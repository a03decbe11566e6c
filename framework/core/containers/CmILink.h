// An object that is its own node in a singly linked intrusive list.
#pragma once
#include "CmObject.h"

class CmILink : public CmObject {
  CM_DECLARE_CLASS
public:
  CmILink() = default;
  CmILink(const CmILink& other) : CmObject(other), next(other.next) {}
  ~CmILink() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  CmILink* next = nullptr;
};
