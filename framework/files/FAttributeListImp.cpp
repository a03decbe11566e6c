/*
 * Puts a name-keyed attribute list behind the IAttributeList and IAttributeList2 interfaces,
 * turning calls into lookups and stores on the FAttributeList in list_ and its bool answers into
 * result codes. The factory is registered under both interface ids, so a host can ask for a new
 * list by either. Binary values are kept as CmBuffer objects and interfaces that are not CmObjects
 * as wrapper objects, so both share the object entries of the list. The methods use list_
 * unchecked, which is why the factory gives up an object whose list could not be made.
 */
#include "FAttributeListImp.h"
#include "CmArray.h"
#include "CmBuffer.h"
#include "CmDelegatingUnknown.h"
#include "FAttributeList.h"
#include "FHostClassEntry.h"
#include "FStringIDAttribute.h"
#include <cstdlib>
#include <new>

const FUID IID_IAttributeList(0xEDBE024B, 0x94EB4191, 0x9A0CE1E3, 0x9E98018F);
const FUID IID_IAttributeList2(0x7EB175D7, 0x6C6D43B4, 0xAD946475, 0x746484DC);

namespace {
void registerAttributeListHostClasses() {
  FHostClasses::registerHostClass(IID_IAttributeList, &FAttributeListImp::createInstance);
  FHostClasses::registerHostClass(IID_IAttributeList2, &FAttributeListImp::createInstance);
}
FHostClassInit gAttributeListHostClasses(&registerAttributeListHostClasses);

tresult answer(bool value) { return value ? kResultOk : kResultFalse; }

// The cast relies on the class name passed to getObject: a value stored under the name as another
// kind of object must come back as null.
CmBuffer* bufferOf(FAttributeList* list, const char* name) {
  return static_cast<CmBuffer*>(list->getObject(name, "CmBuffer"));
}
} // namespace

FUnknown* FAttributeListImp::createInstance() {
  auto* imp = new (std::nothrow) FAttributeListImp;
  if (!imp) return nullptr;
  // A constructor cannot return a failure, so a null list_ is the sign that the inner list could
  // not be allocated.
  if (!imp->list_) {
    imp->dropReference();
    return nullptr;
  }
  // Both CmObject and IAttributeList2 lead to FUnknown, so the cast names the side to go through;
  // queryInterface hands out the same one.
  return static_cast<IAttributeList2*>(imp);
}

FAttributeListImp::FAttributeListImp(FAttributeList* list) : list_(list) {
  if (!list_) {
    list_ = new (std::nothrow) FAttributeList;
    ownsList_ = list_ != nullptr;
  }
}

FAttributeListImp::~FAttributeListImp() {
  if (ownsList_) delete list_; // the list drops its entry array as it ends
}

bool FAttributeListImp::isA(const char* className) const {
  return CmSameClassName(className, "FAttributeListImp");
}

bool FAttributeListImp::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FAttributeListImp") || CmObject::isTypeOf(className);
}

tresult FAttributeListImp::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_IAttributeList.equals(iid) || IID_IAttributeList2.equals(iid)) {
    addReference();
    *obj = static_cast<IAttributeList2*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult FAttributeListImp::setInt(const char* name, int64 value) {
  return answer(list_->setInt(name, value));
}

// A null value pointer turns the call into a test of whether the name can be read as an integer.
// On failure the caller's variable keeps its old content.
tresult FAttributeListImp::getInt(const char* name, int64* value) {
  int64 v = 0;
  if (!list_->getInt(name, v)) return kResultFalse;
  if (value) *value = v;
  return kResultOk;
}

// Checks the kind itself: integer and text entries are read through the entry's getInt, while
// floats, objects and missing names give 0. A stored 0 looks the same; getInt or contains tells
// them apart.
int64 FAttributeListImp::getIntValue(const char* name) {
  FStringIDAttribute* entry = list_->find(name);
  if (!entry) return 0;
  if (entry->getKind() == FAttributeValue::kInteger || entry->getKind() == FAttributeValue::kText)
    return entry->getInt();
  return 0;
}

tresult FAttributeListImp::setFloat(const char* name, double value) {
  return answer(list_->setFloat(name, value));
}

tresult FAttributeListImp::getFloat(const char* name, double* value) {
  double v = 0;
  if (!list_->getFloat(name, v)) return kResultFalse;
  if (value) *value = v;
  return kResultOk;
}

double FAttributeListImp::getFloatValue(const char* name) { return list_->getFloatValue(name); }

tresult FAttributeListImp::setString(const char* name, const char* text) {
  return answer(list_->setString(name, text, 0));
}

const char* FAttributeListImp::getString(const char* name) {
  FStringIDAttribute* entry = list_->find(name);
  return entry ? entry->getString() : nullptr;
}

tresult FAttributeListImp::contains(const char* name) {
  return answer(list_->find(name) != nullptr);
}

tresult FAttributeListImp::remove(const char* name) { return answer(list_->remove(name)); }

tresult FAttributeListImp::isEmpty() { return answer(list_->count() == 0); }

// Passes on integers, floats and texts; object entries, and with them binary values, are left out
// and not counted. A list of two integers, one text and one buffer returns 3.
int32 FAttributeListImp::copyTo(IAttributeList2* target) {
  if (!target) return 0;
  int32 copied = 0;
  const int32 n = list_->count();
  for (int32 i = 0; i < n; ++i) {
    FStringIDAttribute* entry = list_->at(i);
    if (!entry) continue;
    switch (entry->getKind()) {
      case FAttributeValue::kInteger:
        target->setInt(entry->getNameText(), entry->getInt());
        ++copied;
        break;
      case FAttributeValue::kFloat:
        target->setFloat(entry->getNameText(), entry->getFloat());
        ++copied;
        break;
      case FAttributeValue::kText:
        target->setString(entry->getNameText(), entry->getString());
        ++copied;
        break;
      default: break;
    }
  }
  return copied;
}

tresult FAttributeListImp::setBinary(const char* name, const void* data, int32 size) {
  if (!name || !data || size <= 0) return kResultFalse;
  CmBuffer* buffer = new (std::nothrow) CmBuffer(data, size);
  if (!buffer) return kResultFalse;
  // The buffer's constructor cannot report a failed allocation either; a size other than the one
  // asked for shows it.
  if (buffer->getSize() != static_cast<uint32>(size)) {
    buffer->dropReference();
    return kResultFalse;
  }
  // Both binary getters measure by the fill size, so it has to cover all the bytes just copied.
  buffer->setFillSize(static_cast<uint32>(size));
  return answer(list_->setObject(name, buffer, FAttributeList::kOwned));
}

const void* FAttributeListImp::getBinaryPointer(const char* name, int32 minimum) {
  CmBuffer* buffer = bufferOf(list_, name);
  if (!buffer) return nullptr;
  // A minimum of 0 or less skips the check. With 16 bytes stored, a minimum of 16 gives the
  // pointer and 20 gives null.
  if (minimum > 0 && buffer->getFillSize() < static_cast<uint32>(minimum)) return nullptr;
  return buffer->data();
}

tresult FAttributeListImp::getBinary(const char* name, const void** data, int32* length) {
  if (!name || !data || !length) return kResultFalse;
  CmBuffer* buffer = bufferOf(list_, name);
  if (!buffer) return kResultFalse;
  *data = buffer->data();
  *length = static_cast<int32>(buffer->getFillSize());
  return kResultOk;
}

tresult FAttributeListImp::setObject(const char* name, FUnknown* unknown) {
  if (CmObject* object = CmObjectFromUnknown(unknown, "CmObject")) {
    // kPlain takes over no reference, so the caller has to keep the object alive while the entry
    // stands.
    list_->setObject(name, object, FAttributeList::kPlain);
    return kResultOk;
  }
  if (unknown) unknown->addRef(); // the wrapper takes over one reference of its own
  CmDelegatingUnknown* wrapper = new (std::nothrow) CmDelegatingUnknown(unknown, nullptr);
  if (!wrapper) {
    // Without a wrapper nobody would give back the reference added above.
    if (unknown) unknown->release();
    return kResultFalse;
  }
  list_->setObject(name, wrapper, FAttributeList::kOwned);
  return kResultOk;
}

FUnknown* FAttributeListImp::getObject(const char* name) {
  // An interface that was stored in a wrapper comes back as that wrapper, not as the pointer given
  // to setObject.
  return list_->getObject(name, "CmObject");
}
