// The archive and attribute forms of the core's object classes (class ids and delegating
// objects): the classes live in the core, their stored forms go through the archives,
// streams and attribute sets here.
#include "CmDelegatingUnknown.h"
#include "CmUID.h"
#include "FArchive.h"
#include "FComponentSource.h"
#include "FAttributes.h"
#include "FStream.h"
#include "IPersistentObject.h"
#include <new>

namespace {
// The persistent face of an object (one reference for the caller), or null.
IPersistentObject* persistentOf(FUnknown* object) {
  void* answer = nullptr;
  if (!object || object->queryInterface(IID_IPersistentObject.data(), &answer) != kResultOk)
    return nullptr;
  return static_cast<IPersistentObject*>(answer);
}

// The inner object of the id, made by the component registry; null without one.
FUnknown* makeInner(const FUID& classId) {
  FComponentSource* source = FComponentSource::get();
  return source ? source->createPluginComponent(classId) : nullptr;
}

// The new inner object loads from the set; true only when it answers 0.
bool loadInner(FUnknown* inner, FAttributes* data) {
  IPersistentObject* persistent = persistentOf(inner);
  if (!persistent) return false;
  const bool ok = data && persistent->loadAttributes(data) == kResultOk;
  persistent->release();
  return ok;
}
} // namespace

bool CmDelegatingUnknown::readFrom(FArchive& archive) {
  CmUID id;
  if (!id.readFrom(archive)) return false;
  if (inner_) inner_->release();
  inner_ = makeInner(id.getUID());
  // On the heap: the inner object may keep a reference to the set it loads from.
  FAttributes* data = new (std::nothrow) FAttributes;
  const bool ok = data && data->readFrom(archive) && loadInner(inner_, data);
  if (data) data->dropReference();
  return ok;
}

bool CmDelegatingUnknown::writeTo(FArchive& archive) const {
  IPersistentObject* persistent = persistentOf(inner_);
  if (!persistent) return false;
  FAttributes* data = new (std::nothrow) FAttributes;
  TUID classId = {};
  bool ok = data && persistent->storeAttributes(data) == kResultOk &&
            persistent->getClassID(classId) == kResultOk;
  persistent->release();
  if (ok) {
    const CmUID id(classId);
    ok = id.writeTo(archive) && data->writeTo(archive);
  }
  if (data) data->dropReference();
  return ok;
}

bool CmDelegatingUnknown::storeAttributes(FAttributes& attributes) const {
  if (!inner_) return false;
  void* answer = nullptr;
  if (inner_->queryInterface(IID_IPersistentObject.data(), &answer) != kResultOk || !answer)
    return false;
  auto* persistent = static_cast<IPersistentObject*>(answer);
  TUID classId = {};
  bool ok = persistent->getClassID(classId) == kResultOk;
  if (ok) {
    char text[40] = {};
    FUID(&classId).toString(text);
    attributes.setString("GUID", text, true);
    FAttributes* data = new (std::nothrow) FAttributes;
    ok = data && persistent->storeAttributes(data) == kResultOk;
    if (ok)
      attributes.setObject("ObjData", data, true);
    else if (data)
      data->dropReference();
  }
  persistent->release();
  return ok;
}

bool CmDelegatingUnknown::loadAttributes(FAttributes& attributes) {
  CmUID id;
  if (!id.loadAttributes(attributes)) return false;
  if (inner_) inner_->release();
  inner_ = makeInner(id.getUID());
  // The set comes with a reference for this call.
  auto* data = static_cast<FAttributes*>(attributes.getObject("ObjData", "FAttributes"));
  const bool ok = loadInner(inner_, data);
  if (data) data->dropReference();
  return ok;
}

bool CmUID::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  return stream && toHex().writeTo(*stream);
}

bool CmUID::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  FString text;
  if (!stream || !text.readFrom(*stream)) return false;
  return fromHex(text.text());
}

bool CmUID::storeAttributes(FAttributes& attributes) const {
  char text[40] = {};
  uid_.toString(text);
  return attributes.setString("GUID", text, true);
}

bool CmUID::loadAttributes(FAttributes& attributes) {
  const char* text = attributes.getCString("GUID");
  return text && uid_.fromString(text);
}
