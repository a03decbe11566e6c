// A named model object: the base of preferences. The name is kept as the string
// attribute "Name".
#pragma once
#include "CmObject.h"
#include "FString.h"
#include <new>

class GModel : public CmObject {
public:
  GModel() = default;
  explicit GModel(const char* name) : name_(name ? name : "") {}
  GModel(const GModel& other) : CmObject(other), name_(other.name_) {}
  GModel& operator=(const GModel&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GModel(*this); }

  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;

  const FString& getName() const { return name_; }
  void setName(const char* name) { name_ = name ? name : ""; }

private:
  FString name_;
};
