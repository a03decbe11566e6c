/*
 * Keeps the list of live dependents and one counted reference to the current skin description.
 * Constructors and the destructor maintain the list, and the three notify calls walk it through
 * one helper. Setting a description tells nobody; the caller notifies separately.
 */
#include "ISkinDependent.h"
#include "CmTArray.h"
#include "FTerminator.h"
#include "UIDescription.h"

namespace {
// Made on first use, so a dependent constructed during static initialisation elsewhere finds a
// ready list.
CmTArray<ISkinDependent*>& dependents() {
  static CmTArray<ISkinDependent*> list(0, 16);
  return list;
}
UIDescription* gSkin = nullptr;

bool releaseSkin() {
  ISkinDependent::setSkinDescription(nullptr);
  return true;
}
FTerminator gSkinTerminator(releaseSkin, "ISkinDependent");

// Calls f on every dependent; one that goes away during the call is not called again.
template <typename F>
void each(F f) {
  // Callbacks may create or destroy dependents, so the walk runs over a copy; one added meanwhile
  // is not called in this round.
  CmTArray<ISkinDependent*> snapshot(dependents());
  for (int32 i = 0; i < snapshot.count(); ++i) {
    ISkinDependent* d = snapshot.at(i);
    if (dependents().indexOf(d) >= 0) f(d);
  }
}
} // namespace

ISkinDependent::ISkinDependent() { dependents().add(this); }

// Copies (clones) do not follow the skin.
ISkinDependent::ISkinDependent(const ISkinDependent&) {}

ISkinDependent::~ISkinDependent() { dependents().remove(this); }

UIDescription* ISkinDependent::getSkinDescription() { return gSkin; }

void ISkinDependent::setSkinDescription(UIDescription* description) {
  if (description == gSkin) return;
  if (description) description->addReference();
  UIDescription* old = gSkin;
  // The new description is in place before the old one is dropped, so code run by that release
  // already sees the new one.
  gSkin = description;
  if (old) old->dropReference();
}

void ISkinDependent::notifySkinChanged() {
  each([](ISkinDependent* d) { d->skinChanged(); });
}

void ISkinDependent::notifySkinChanging() {
  each([](ISkinDependent* d) { d->skinChanging(); });
}

void ISkinDependent::notifySkinReset() {
  each([](ISkinDependent* d) { d->skinReset(); });
}

int32_t ISkinDependent::countDependents() { return dependents().count(); }
