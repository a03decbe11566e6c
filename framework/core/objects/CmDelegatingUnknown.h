// An object that stands for an interface object (the inner object, one reference held)
// and passes every interface query to it, the root ids included. An optional owner is
// told when the object is made and when it ends.
// Its stored forms ask the inner object for its persistent interface (the class id, then its
// attribute set: "GUID" and "ObjData" in the attribute form); reading makes the new inner
// object through the component registry by that class id.
#pragma once
#include "CmObject.h"

class CmDelegatingUnknown;

class CmDelegatingOwner {
public:
  virtual void delegateMade(CmDelegatingUnknown* object) = 0;
  virtual void delegateEnded(CmDelegatingUnknown* object) = 0;

protected:
  ~CmDelegatingOwner() = default;
};

class CmDelegatingUnknown : public CmObject {
public:
  CmDelegatingUnknown() = default;
  // Takes over one reference of the inner object.
  CmDelegatingUnknown(FUnknown* inner, CmDelegatingOwner* owner);
  CmDelegatingUnknown(const CmDelegatingUnknown& other);
  ~CmDelegatingUnknown() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  tresult queryInterface(const TUID iid, void** obj) override;
  bool isEqual(const CmObject* other) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  FUnknown* getInner() const { return inner_; }

private:
  FUnknown* inner_ = nullptr;
  CmDelegatingOwner* owner_ = nullptr;
};
