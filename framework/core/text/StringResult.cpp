/*
 * Counts references and hands out the interface: a successful queryInterface adds a reference that
 * the caller must give back with release, and the release that reaches 0 deletes the object.
 */
#include "StringResult.h"
#include "FUID.h"

const FUID IID_IStringResult(0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A8);

namespace FTypes {

tresult StringResult::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_FUnknown.equals(iid) || IID_IStringResult.equals(iid)) {
    addRef();
    *obj = static_cast<IStringResult*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

int32 StringResult::release() {
  if (--count_ == 0) {
    delete this;
    return 0;
  }
  return count_;
}

tresult StringResult::setText(const char* text) {
  text_.assign(text, -1);
  return kResultOk;
}

} // namespace FTypes
