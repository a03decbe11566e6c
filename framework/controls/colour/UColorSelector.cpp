/*
 * Runs one of two colour dialogs for a selector and keeps the point where the native one opens.
 * run chooses by the native flag; the framework dialog gets the selector itself and hands its
 * result back through setColor, which stores the colour before it tells the dependents. The
 * location lives in the defaults pool, not in the selector, so all selectors share it, and a load
 * hook seeds it.
 */
#include "UColorSelector.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "UColorSelectorDialog.h"

namespace {
CmObject* newColorSelector() { return new (std::nothrow) UColorSelector(false); }

void defaultLocationHook() { UColorSelector::addDefaultLocation(); }
bool registerDefaultLocation() {
  FDefaultPool::addLoadHook(defaultLocationHook);
  return true;
}
FInitializer gColorSelectorInitializer(registerDefaultLocation, "UColorSelector", nullptr);
} // namespace

CM_DEFINE_CLASS(UColorSelector, CmObject, newColorSelector, 0)

UColorSelector::UColorSelector(bool native) : native_(native ? 1 : 0) {}

UColorSelector::UColorSelector(const UColor& color, bool native)
    : color_(color), native_(native ? 1 : 0) {}

void UColorSelector::setColor(const UColor& color) {
  color_ = color;
  changed(kChanged);
}

bool UColorSelector::run() { return native_ ? runNative() : runDialog(); }

bool UColorSelector::runDialog() {
  UColorSelectorDialog* dialog = new (std::nothrow) UColorSelectorDialog(
      URect(0, 0, UColorSelectorDialog::kWidth, UColorSelectorDialog::kHeight), this);
  if (!dialog) return false;
  const bool shown = dialog->runModal();
  dialog->dropReference();
  return shown;
}

UPoint UColorSelector::getWindowLocation() {
  CmObject* stored = FDefaultPool::get().getObject(kDefaultsGroup, kLocationKey, "UPoint", 0);
  if (stored) return *static_cast<UPoint*>(stored);
  return UPoint(kDefaultLocation, kDefaultLocation);
}

void UColorSelector::setWindowLocation(const UPoint& where) {
  UPoint* point = new (std::nothrow) UPoint(where);
  if (!point) return;
  FDefaultPool::get().setObject(kDefaultsGroup, kLocationKey, point, 0);
}

void UColorSelector::addDefaultLocation() {
  FDefaults* group = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, true);
  // A group that already holds anything is left alone, so a stored location is not overwritten by
  // (300, 300).
  if (!group || !group->isEmpty()) return;
  setWindowLocation(UPoint(kDefaultLocation, kDefaultLocation));
}
