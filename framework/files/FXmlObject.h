// Placeholders for objects read from an XML object archive. An FXmlInstance carries the
// class name and attribute set of one stored object and makes the real object through the
// class registry the first time it is asked for it (once; a failed load leaves null). An
// FXmlReference stands for a later occurrence of the same object and forwards to the
// instance of its id. Ids only identify objects within one document. One thread at a time.
#pragma once
#include "CmObject.h"
#include "FString.h"

class FAttributes;

class FXmlObject : public CmObject {
public:
  explicit FXmlObject(int64 id = 0) : id_(id) {}
  FXmlObject(const FXmlObject& other) : CmObject(other), id_(other.id_) {}
  ~FXmlObject() override = default;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "FXmlObject"; }
  bool isTypeOf(const char* className) const override;
  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  int32 hash(int32 size) const override;

  // The real object (no reference added), or null.
  virtual CmObject* getObject() = 0;
  // The attribute set still carried, or null.
  virtual FAttributes* getAttributes() const = 0;
  // Whether the real object is, or would be made as, a kind of the class; judged from the
  // class registry before anything is made, so that a stored class name of another kind
  // never builds an object.
  virtual bool makesTypeOf(const char* className) const = 0;

  int64 getID() const { return id_; }

private:
  int64 id_ = 0;
};

class FXmlInstance : public FXmlObject {
public:
  // Takes over the caller's reference of the set.
  FXmlInstance(int64 id, const char* className, FAttributes* attributes);
  FXmlInstance(const FXmlInstance& other);
  ~FXmlInstance() override;
  CmObject* clone() const override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "FXmlInstance"; }
  bool isTypeOf(const char* className) const override;

  CmObject* getObject() override;
  FAttributes* getAttributes() const override { return attributes_; }
  bool makesTypeOf(const char* className) const override;
  const FString& getInstanceClassName() const { return className_; }

private:
  CmObject* object_ = nullptr;
  FAttributes* attributes_ = nullptr;
  FString className_;
  bool loading_ = false;
};

class FXmlReference : public FXmlObject {
public:
  explicit FXmlReference(int64 id) : FXmlObject(id) {}
  FXmlReference(const FXmlReference& other);
  ~FXmlReference() override;
  CmObject* clone() const override;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "FXmlReference"; }
  bool isTypeOf(const char* className) const override;

  CmObject* getObject() override;
  FAttributes* getAttributes() const override;
  bool makesTypeOf(const char* className) const override;
  FXmlInstance* getTarget() const { return target_; }
  // Adds a reference to the instance.
  void setTarget(FXmlInstance* target);

private:
  FXmlInstance* target_ = nullptr;
};
