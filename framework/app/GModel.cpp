/*
 * Registers the named model class and keeps its name as an attribute; loading returns true even
 * without one.
 */
#include "GModel.h"
#include "FAttributes.h"
#include "FClass.h"

namespace {
CmObject* newModel() { return new (std::nothrow) GModel; }
} // namespace

CM_DEFINE_CLASS(GModel, CmObject, newModel, 0)

bool GModel::storeAttributes(FAttributes& a) const { return a.setFString("Name", name_); }

bool GModel::loadAttributes(FAttributes& a) {
  a.getString("Name", name_);
  return true;
}
