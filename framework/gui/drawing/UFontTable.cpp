/*
 * Keeps the process-wide list of installed fonts and the list of fonts in use. Entries are created
 * by the platform's build step, sorted, and then looked up by face. The used list shares entries
 * with the installed list, and useFont turns a font into a position in that used list, not in the
 * installed one. The table is made on the first call of get and released by the terminator through
 * destroy.
 */
#include "UFontTable.h"
#include "FStandIn.h"
#include "FClass.h"
#include "FTerminator.h"
#include <cstring>

namespace {
UFontTable* gFontTable = nullptr;

bool terminateFontTable() {
  UFontTable::destroy();
  return true;
}
// The font-description cache's terminator has no name.
FTerminator gFontTableTerminator(terminateFontTable, "");
} // namespace

CM_DEFINE_CLASS(UFontTable, CmObject, nullptr, 0)

UFontTable::UFontTable() {
  // Ownership is set before build adds the first entry.
  fonts_.setOwnership(CmContainer::kOwning);
  used_.setOwnership(CmContainer::kSharing);
  build();
  fonts_.sort();
}

// A copy shares the entries of the original (references) and its default entry.
UFontTable::UFontTable(const UFontTable& other) : CmObject(), defaultFont_(other.defaultFont_) {
  fonts_.setOwnership(CmContainer::kSharing);
  used_.setOwnership(CmContainer::kSharing);
  for (int32 i = 0; i < other.fonts_.count(); ++i) fonts_.add(other.fonts_.at(i));
  for (int32 i = 0; i < other.used_.count(); ++i) used_.add(other.used_.at(i));
}

UFontTable::~UFontTable() {
  // A copy made by clone is not the registered table, so its end leaves the pointer alone.
  if (gFontTable == this) gFontTable = nullptr;
}

UFontTable& UFontTable::get() {
  // The pointer is still null while the constructor runs, so nothing reached from build may call
  // get: it would start a second table.
  if (!gFontTable) gFontTable = new (std::nothrow) UFontTable;
  // Without memory for it a table in static storage stands in.
  if (!gFontTable) gFontTable = StaticStandIn<UFontTable>();
  return *gFontTable;
}

void UFontTable::destroy() {
  if (gFontTable) gFontTable->dropReference();
  gFontTable = nullptr;
}

UFontDesc* UFontTable::getAt(int32 index) const {
  return static_cast<UFontDesc*>(fonts_.at(index));
}

UFontDesc* UFontTable::getUsedAt(int32 index) const {
  return index >= 0 && index < used_.count() ? static_cast<UFontDesc*>(used_.at(index)) : nullptr;
}

UFontDesc* UFontTable::findFont(const char* name) const {
  if (!name) return nullptr;
  const FString wanted(name);
  // A full pass for equal names comes first, so a partial match cannot win over an exact one.
  // Without an "Arial Black" entry, that name can still find "Arial" in the second pass.
  for (int32 i = 0; i < fonts_.count(); ++i)
    if (wanted.compare(getAt(i)->getFaceName(), 2) == 0) return getAt(i);
  for (int32 i = 0; i < fonts_.count(); ++i) {
    const char* face = getAt(i)->getFaceName();
    if (*face && wanted.find(face, -1, 2) >= 0) return getAt(i);
  }
  return nullptr;
}

int32 UFontTable::useFont(const UFont& font) {
  const UFontDesc probe(font.getFamily(), font.getFaceName());
  UFontDesc* entry = static_cast<UFontDesc*>(fonts_.find(&probe));
  return entry ? addUsed(entry) : useUnlisted(font);
}

int32 UFontTable::addUsed(UFontDesc* entry) {
  const int32 existing = used_.indexOfEqual(entry);
  // Using a font again neither moves it in the list nor notifies anyone.
  if (existing >= 0) return existing;
  used_.add(entry);
  // Sent after the entry is added, so dependents already find it in the list.
  changed(1);
  return used_.count() - 1;
}

int32 UFontTable::useFont(const char* name) {
  UFontDesc probe(0, name);
  return useFont(probe);
}

bool UFontTable::clearUsed() {
  used_.removeAll();
  return true;
}

UFontDesc* UFontTable::fontForSetting(const char* name, const char* value) const {
  if (!name || !value || std::strcmp(name, "Text Font") != 0) return nullptr;
  const int32 i = indexOf(value);
  return i >= 0 ? getAt(i) : nullptr;
}

bool UFontTable::nameEquals(int32 index, const char* name) const {
  UFontDesc* entry = index >= 0 && index < fonts_.count() ? getAt(index) : nullptr;
  return entry && name && std::strcmp(entry->getFaceName(), name) == 0;
}

int32 UFontTable::indexOf(const char* name) const {
  // Unlike findFont, this matches case exactly and accepts no partial names.
  if (!name || !*name) return -1;
  for (int32 i = 0; i < fonts_.count(); ++i)
    if (std::strcmp(getAt(i)->getFaceName(), name) == 0) return i;
  return -1;
}
