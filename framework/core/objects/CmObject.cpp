/*
 * Supplies the default behaviour of framework objects: identity by address, counted lifetime, and
 * class tests by name. Dependency calls pass to the global manager when one is set. The stream and
 * attribute operations here store nothing, leaving derived classes to override them.
 */
#include "CmObject.h"
#include "FAtomic.h"
#include "FClass.h"
#include "FUID.h"
#include <cstring>
#include <new>

CmDependencyManager* gCmDependencyManager = nullptr;

static CmObject* newCmObject() { return new (std::nothrow) CmObject; }

FClass CmObject::classRecord("CmObject", nullptr, newCmObject, sizeof(CmObject), 0);

bool CmSameClassName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

tresult CmObject::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_CmObject.equals(iid)) {
    *obj = this; // asked by the framework itself: no reference
    return kResultOk;
  }
  if (IID_FUnknown.equals(iid)) {
    addRef();
    *obj = static_cast<FUnknown*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

FClass* CmObject::getClass() const { return &classRecord; }
bool CmObject::isA(const char* className) const { return CmSameClassName(className, "CmObject"); }
const char* CmObject::getClassName() const { return "CmObject"; }
bool CmObject::isTypeOf(const char* className) const {
  return CmSameClassName(className, "CmObject");
}
CmObject* CmObject::clone() const { return new (std::nothrow) CmObject(*this); }
bool CmObject::isEqual(const CmObject* other) const { return other == this; }

// Orders by address, so the order holds only within one run; a null argument sorts first.
int32 CmObject::compare(const CmObject* other) const {
  if (other == this) return 0;
  return reinterpret_cast<uintptr_t>(this) > reinterpret_cast<uintptr_t>(other) ? 1 : -1;
}

int32 CmObject::hash(int32 tableSize) const {
  if (tableSize <= 0) return 0;
  // The shift drops the low four address bits, which differ little between heap objects. Address
  // 0x1230 with a table of 10 gives 0x123 = 291, so slot 1.
  return static_cast<int32>((reinterpret_cast<uintptr_t>(this) >> 4) %
                            static_cast<uintptr_t>(tableSize));
}

// AtomicIncrement answers the count before the change, hence the added 1.
int32 CmObject::addReference() { return AtomicIncrement(&refCount_) + 1; }

int32 CmObject::dropReference() {
  int32 before = AtomicDecrement(&refCount_);
  // A previous count of 1 means this was the last reference. After the delete no member may be
  // touched, so 0 is returned as a constant.
  if (before == 1) {
    delete this;
    return 0;
  }
  return before - 1;
}

void CmObject::addDependent(CmObject* dependent) {
  if (gCmDependencyManager) gCmDependencyManager->addDependent(this, dependent);
}

void CmObject::removeDependent(CmObject* dependent) {
  if (gCmDependencyManager) gCmDependencyManager->removeDependent(this, dependent);
}

void CmObject::changed(int32 message) {
  // The manager hears of the change before the object's own onChanged runs; without a manager only
  // onChanged runs.
  if (gCmDependencyManager) gCmDependencyManager->changed(this, message);
  onChanged();
}

void CmObject::deferChanged(int32 message) {
  if (gCmDependencyManager)
    gCmDependencyManager->deferChanged(this, message);
  else
    onChanged();
}

void CmObject::update(CmObject*, int32) {}
bool CmObject::readFrom(FArchive&) { return true; }
bool CmObject::writeTo(FArchive&) const { return true; }
// The attribute defaults answer false, unlike the stream defaults above, which succeed without
// reading or writing anything.
bool CmObject::storeAttributes(FAttributes&) const { return false; }
bool CmObject::loadAttributes(FAttributes&) { return false; }
int32 CmObject::handleMessage(FMessage&) { return 0; }

CmObject* CmObjectCast(const char* className, CmObject* object) {
  return object && object->isTypeOf(className) ? object : nullptr;
}

CmObject* CmObjectFromUnknown(FUnknown* unknown, const char* className) {
  if (!unknown) return nullptr;
  void* answer = nullptr;
  if (unknown->queryInterface(IID_CmObject.data(), &answer) != kResultOk || !answer) return nullptr;
  // The void pointer must hold exactly a CmObject pointer, as CmObject::queryInterface stores it,
  // because this cast adjusts nothing.
  CmObject* object = static_cast<CmObject*>(answer);
  return object->isTypeOf(className) ? object : nullptr;
}
