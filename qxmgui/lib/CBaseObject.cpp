#include "CBaseObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qxmgui {

const char* const kMsgNewFocusView = "kMsgNewFocusView";
const char* const kMsgOldFocusView = "kMsgOldFocusView";
const char* const kMsgViewSizeChanged = "kMsgViewSizeChanged";
const char* const kMsgCheckIfViewContainer = "kMsgCheckIfViewContainer";
const char* const kMsgLooseFocus = "LooseFocus";

void CBaseObject::forget() {
  if (--nbReference_ == 0) {
    delete this;
  }
}

CMessageResult CBaseObject::notify(CBaseObject*, CMessage) { return kNotifyUnhandled; }

bool CBaseObject::isName(const char* className, const char* own) {
  return className && std::strcmp(className, own) == 0;
}

bool CBaseObject::isTypeOf(const char* className) const { return isName(className, "CBaseObject"); }

void IDependency::addDependency(CBaseObject* object) { dependents_.push_back(object); }

void IDependency::removeDependency(CBaseObject* object) { dependents_.remove(object); }

void IDependency::changed(CMessage message) {
  if (deferChangeCount_ != 0) {
    deferedChanges_.insert(message);
    return;
  }
  if (dependents_.empty()) {
    return;
  }
  CBaseObject* sender = dynamic_cast<CBaseObject*>(this);
  // A dependent may remove itself (or others) while it is told: walk a copy and skip
  // those no longer in the list.
  const std::vector<CBaseObject*> snapshot(dependents_.begin(), dependents_.end());
  for (CBaseObject* dependent : snapshot) {
    if (std::find(dependents_.begin(), dependents_.end(), dependent) != dependents_.end()) {
      dependent->notify(sender, message);
    }
  }
}

void IDependency::deferChanges(bool state) {
  if (state) {
    deferChangeCount_++;
    return;
  }
  // An unbalanced closing call must not leave the counter below zero: that would defer
  // every later change for good.
  if (deferChangeCount_ == 0) {
    return;
  }
  if (--deferChangeCount_ == 0) {
    std::set<CMessage> pending;
    pending.swap(deferedChanges_);
    for (CMessage message : pending) {
      changed(message);
    }
  }
}

} // namespace qxmgui
