// The archive and attribute forms of the core's object classes (class ids and delegating
// objects): the classes live in the core, their stored forms go through the archives,
// streams and attribute sets here.
#include "CmDelegatingUnknown.h"
#include "CmUID.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FStream.h"
#include "IPersistentObject.h"
#include <new>

bool CmDelegatingUnknown::readFrom(FArchive&) { return false; }

bool CmDelegatingUnknown::writeTo(FArchive&) const { return false; }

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

bool CmDelegatingUnknown::loadAttributes(FAttributes&) { return false; }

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
