/*
 * Holds the place of stored objects until the real ones are needed. An instance starts with a
 * class name and an attribute set; its first getObject call creates the object through the class
 * registry, loads it from the set and then gives the set up. A reference passes its questions on
 * to its target instance and answers null or false without one. Both kinds compare and hash by id,
 * and both count references on what they hold.
 */
#include "FXmlObject.h"
#include "FAttributes.h"
#include "FClassRegistry.h"
#include <new>

bool FXmlObject::isA(const char* className) const {
  return CmSameClassName(className, "FXmlObject");
}
bool FXmlObject::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FXmlObject") || CmObject::isTypeOf(className);
}

// An instance and a reference with the same id are equal, since only the ids are compared.
bool FXmlObject::isEqual(const CmObject* other) const {
  return other && other->isTypeOf("FXmlObject") &&
         static_cast<const FXmlObject*>(other)->id_ == id_;
}

// The subtraction is unsigned because signed overflow would be undefined: ids 7 and 10 give
// 4294967293, which reads as -3.
int32 FXmlObject::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FXmlObject")) return CmObject::compare(other);
  return static_cast<int32>(static_cast<uint32>(id_) -
                            static_cast<uint32>(static_cast<const FXmlObject*>(other)->id_));
}

// The low four bits are dropped, so ids 96 to 111 share a bucket. The remainder takes the sign of
// the id, hence the negation: id -100 with size 10 gives -7, then 7.
int32 FXmlObject::hash(int32 size) const {
  if (size <= 0) return 0;
  int64 h = (id_ >> 4) % size;
  return static_cast<int32>(h < 0 ? -h : h);
}

FXmlInstance::FXmlInstance(int64 id, const char* className, FAttributes* attributes)
    : FXmlObject(id), attributes_(attributes), className_(className) {}

// The copy shares the object and the set. If no object exists yet, each copy later makes its own.
FXmlInstance::FXmlInstance(const FXmlInstance& other)
    : FXmlObject(other),
      object_(other.object_),
      attributes_(other.attributes_),
      className_(other.className_) {
  if (object_) object_->addReference();
  if (attributes_) attributes_->addReference();
}

FXmlInstance::~FXmlInstance() {
  if (attributes_) attributes_->dropReference();
  if (object_) object_->dropReference();
}

CmObject* FXmlInstance::clone() const { return new (std::nothrow) FXmlInstance(*this); }

bool FXmlInstance::isA(const char* className) const {
  return CmSameClassName(className, "FXmlInstance");
}
bool FXmlInstance::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FXmlInstance") || FXmlObject::isTypeOf(className);
}

// An unregistered class name answers false here, except for the root class, which is accepted
// before any lookup.
bool FXmlInstance::makesTypeOf(const char* className) const {
  if (!className || CmSameClassName(className, "CmObject")) return true;
  if (object_) return object_->isTypeOf(className);
  FClassRegistry* registry = FClassRegistry::instance();
  const FClass* record = registry ? registry->find(className_.text()) : nullptr;
  return record && record->isTypeOf(className);
}

CmObject* FXmlInstance::getObject() {
  // Asked again while its attributes load: the object would contain itself, directly or
  // through others, and a loop of references is never freed. It gives no object there.
  if (object_ || !attributes_ || loading_) return object_;
  loading_ = true;
  FClassRegistry* registry = FClassRegistry::instance();
  CmObject* made = registry ? registry->createObject(className_.text()) : nullptr;
  if (made && !made->loadAttributes(*attributes_)) {
    made->dropReference();
    made = nullptr;
  }
  loading_ = false;
  object_ = made;
  // The set goes even when loading failed, so later calls return null at once instead of trying
  // again.
  attributes_->dropReference();
  attributes_ = nullptr;
  return object_;
}

FXmlReference::FXmlReference(const FXmlReference& other)
    : FXmlObject(other), target_(other.target_) {
  if (target_) target_->addReference();
}

FXmlReference::~FXmlReference() {
  if (target_) target_->dropReference();
}

CmObject* FXmlReference::clone() const { return new (std::nothrow) FXmlReference(*this); }

bool FXmlReference::isA(const char* className) const {
  return CmSameClassName(className, "FXmlReference");
}
bool FXmlReference::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FXmlReference") || FXmlObject::isTypeOf(className);
}

bool FXmlReference::makesTypeOf(const char* className) const {
  return target_ && target_->makesTypeOf(className);
}

CmObject* FXmlReference::getObject() { return target_ ? target_->getObject() : nullptr; }
FAttributes* FXmlReference::getAttributes() const {
  return target_ ? target_->getAttributes() : nullptr;
}

void FXmlReference::setTarget(FXmlInstance* target) {
  // Adding before dropping keeps an instance alive when it is set as its own successor.
  if (target) target->addReference();
  if (target_) target_->dropReference();
  target_ = target;
}
