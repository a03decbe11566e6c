/*
 * Moves modifier settings between the global pool, the working copy an open page edits, a snapshot
 * of the defaults and the settings file. Storing and loading use the working copy whenever there
 * is one, so edits reach the global pool only through apply(). Values pass between existing pools
 * as FAttributes, which keeps each pool object, and the pointers to it, in place. The snapshot has
 * to be taken before stored values first overwrite the global pool.
 */
#include "GEditModifierPreference.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FTerminator.h"
#include "FXmlFile.h"
#include "GEditModifierPool.h"
#include "GPreferenceManager.h"
#include "URect.h"
#include "UTranslator.h"
#include "UView.h"
#include <new>

namespace {
CmObject* newPreference() { return new (std::nothrow) GEditModifierPreference; }

GEditModifierPool* gDefaults = nullptr;

// The registered sets and values, taken once, before the first stored values are read.
void fixDefaults() {
  // Later calls keep the first snapshot, since by then the global pool may hold loaded values.
  if (!gDefaults) gDefaults = new (std::nothrow) GEditModifierPool(GEditModifierPool::get());
}

bool releaseDefaults() {
  if (gDefaults) gDefaults->dropReference();
  gDefaults = nullptr;
  return true;
}

FTerminator gDefaultsTerminator(releaseDefaults, "GEditModifierPreference");

const char* translated(const char* english) {
  // A missing or empty translation falls back to the English text.
  const char* t = UTranslator::global().translate(english);
  return t && *t ? t : english;
}

void addPreferencePage() {
  GPreferenceManager* manager = GPreferenceManager::global();
  if (!manager) return;
  auto* preference = new (std::nothrow) GEditModifierPreference;
  if (!preference) return;
  const char* path[] = {translated("Editing"), nullptr};
  manager->addPreference(preference, path, nullptr);
}
} // namespace

CM_DEFINE_CLASS(GEditModifierPreference, GPreference, newPreference, 0)

GEditModifierPreference::GEditModifierPreference() : GPreference(translated("Tool Modifiers")) {}

GEditModifierPreference::~GEditModifierPreference() {
  if (working_) working_->dropReference();
}

const GEditModifierPool* GEditModifierPreference::getDefaultsPool() { return gDefaults; }

bool GEditModifierPreference::storeAttributes(FAttributes& attributes) const {
  const GEditModifierPool& pool = working_ ? *working_ : GEditModifierPool::get();
  return pool.storeAttributes(attributes);
}

bool GEditModifierPreference::loadAttributes(FAttributes& attributes) {
  fixDefaults();
  GEditModifierPool& pool = working_ ? *working_ : GEditModifierPool::get();
  const bool loaded = pool.loadAttributes(attributes);
  if (view_) view_->redrawVisible();
  return loaded;
}

// Does nothing until a load has taken the snapshot. The global pool keeps its values until
// apply().
void GEditModifierPreference::restoreDefault() {
  if (!gDefaults || !working_) return;
  FAttributes defaults;
  if (!gDefaults->storeAttributes(defaults)) return;
  if (!working_->loadAttributes(defaults)) return;
  if (view_) view_->update(working_, 1);
}

// The working copy stays, so the page can go on editing and apply again.
void GEditModifierPreference::apply() {
  if (!working_) return;
  FAttributes edited;
  if (working_->storeAttributes(edited)) GEditModifierPool::get().loadAttributes(edited);
}

UView* GEditModifierPreference::createEditView(const URect* rect) {
  // A repeated call keeps the existing copy with its unapplied edits.
  if (!working_) working_ = new (std::nothrow) GEditModifierPool(GEditModifierPool::get());
  if (!working_) return nullptr;
  URect r = rect ? *rect : URect();
  // For example, left 10 and right 200 give a width of 190, so right becomes 360.
  if (r.getWidth() < 350) r.right = r.left + 350;
  view_ = makeEditView(r, working_);
  // Without a view the copy must go, or later loads and stores would still be diverted to it.
  if (!view_) closeEditView();
  return view_;
}

// Drops unapplied edits. The view is only forgotten here, not destroyed.
void GEditModifierPreference::closeEditView() {
  if (working_) working_->dropReference();
  working_ = nullptr;
  view_ = nullptr;
}

namespace {
GEditModifierPreference::EditViewMaker gEditViewMaker = nullptr;
} // namespace

void GEditModifierPreference::setEditViewMaker(EditViewMaker maker) { gEditViewMaker = maker; }

UView* GEditModifierPreference::makeEditView(const URect& rect, GEditModifierPool* pool) {
  return gEditViewMaker ? gEditViewMaker(rect, pool) : nullptr;
}

void GEditModifierPreference::saveToDefaults() {
  // A failed write keeps the previous file whole; there is no one to tell here.
  (void)SaveObjectToXmlFile(kSettingsName, kSettingsRoot, this, false);
}

void GEditModifierPreference::loadFromDefaults() {
  // Needed here as well as in loadAttributes(), which a missing file would never reach;
  // restoreDefault() then still has its snapshot.
  fixDefaults();
  (void)LoadObjectFromXmlFile(kSettingsName, kSettingsRoot, this);
}

void enableEditModifierPreference() { GEditModifierPool::setFirstSetHook(addPreferencePage); }
