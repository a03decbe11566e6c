/*
 * Keeps colours and names in parallel arrays, with a second such pair for the defaults; equal
 * positions belong together, so entries are added and removed in both arrays of a pair. Changes to
 * the current entries go through noteChange, which notifies at once or, while the set is
 * suspended, leaves a bit for setSuspended(false) to act on. removeAllEntries and revertToDefault
 * use this to send a single message. Both stored forms are read into temporary entries first and
 * then copied over the arrays.
 */
#include "UColorSet.h"
#include "FClass.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FStream.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
CmObject* newColorSet() { return new (std::nothrow) UColorSet; }

constexpr const char* kOutOfRange = "Index out of range!";

bool readString(FStream& s, FString& out) {
  char* text = s.readCountedString();
  if (!text) return false;
  out = text;
  // The stream hands over a buffer that the caller must release with free; out has its own copy by
  // now.
  std::free(text);
  return true;
}

// One entry read from a stream or an attribute set before it joins the set.
struct Entry {
  FString name;
  int32 rgb = 0;
};

bool readEntries(FStream& s, std::vector<Entry>& out) {
  int32 n = 0;
  if (!s.readInt32(n)) return false;
  // An unsigned count: a negative one is larger than anything the stream can hold.
  if (n < 0) return false;
  // Entries are appended one by one as they are read, with no room reserved for n, so a count
  // larger than the stream's content ends in a failed read and not in a huge allocation.
  for (int32 i = 0; i < n; ++i) {
    Entry e;
    if (!readString(s, e.name) || !s.readInt32(e.rgb)) return false;
    e.rgb &= 0xFFFFFF;
    out.push_back(e);
  }
  return true;
}

bool loadEntries(FAttributes& a, const char* key, std::vector<Entry>& out) {
  // nextSubAttributes moves a position within the list, so the walk has to start with a rewind to
  // see the first entry.
  a.rewindList(key);
  while (FAttributes* sub = a.nextSubAttributes(key)) {
    Entry e;
    sub->getString("Name", e.name);
    int64 rgb = 0;
    sub->getInt64("Color", rgb);
    e.rgb = static_cast<int32>(rgb & 0xFFFFFF);
    sub->dropReference();
    out.push_back(e);
  }
  return true;
}

bool storeEntries(FAttributes& a, const char* key, const CmTArray<FString>& names,
                  const CmTArray<int32>& colors) {
  // Counts by the colours and reads the names at the same index, so the two lists must be equally
  // long.
  for (int32 i = 0; i < colors.count(); ++i) {
    FAttributes* sub = new (std::nothrow) FAttributes;
    if (!sub) return false;
    sub->setFString("Name", names.at(i));
    sub->setInt("Color", colors.at(i));
    if (!a.appendSubAttributes(key, sub)) return false;
  }
  return true;
}

void copyInto(CmTArray<int32>& colors, CmTArray<FString>& names, const std::vector<Entry>& from) {
  colors.removeAll();
  names.removeAll();
  for (const Entry& e : from) {
    colors.add(e.rgb);
    names.add(e.name);
  }
}
} // namespace

CM_DEFINE_CLASS(UColorSet, CmObject, newColorSet, 0)

UColorSet::UColorSet(const char* name) : name_(name ? name : "") {}

UColorSet::UColorSet(const UColorSet& other) : CmObject(other), name_(other.name_) {
  colors_.addAll(other.colors_);
  defaultColors_.addAll(other.defaultColors_);
  names_.addAll(other.names_);
  defaultNames_.addAll(other.defaultNames_);
  // The flags come along whole: a copy of a suspended set is suspended too and needs its own
  // setSuspended(false).
  flags_ = other.flags_;
}

// The bit may be several bits joined. While suspended only the bit is kept: flags 0x10 become 0x12
// after setColor, and setSuspended(false) takes them to 0x02, finds a pending bit, clears it and
// notifies once. The bits are cleared before changed runs, so a dependent that reads the flags
// then finds none of them set.
void UColorSet::noteChange(uint16 bit) {
  flags_ = static_cast<uint16>(flags_ | bit);
  if (flags_ & kSuspended) return;
  flags_ = static_cast<uint16>(flags_ & ~kPending);
  changed(kChanged);
}

// Suspension is a single bit, not a counter: the first call with false ends it, however many calls
// with true came before. Methods that suspend for themselves therefore remember the earlier state
// and resume only if the set was not suspended already.
void UColorSet::setSuspended(bool suspended) {
  if (suspended) {
    flags_ = static_cast<uint16>(flags_ | kSuspended);
    return;
  }
  flags_ = static_cast<uint16>(flags_ & ~kSuspended);
  if (flags_ & kPending) {
    flags_ = static_cast<uint16>(flags_ & ~kPending);
    changed(kChanged);
  }
}

void UColorSet::setFixedSize(bool on) {
  flags_ = static_cast<uint16>(on ? (flags_ | kFixedSize) : (flags_ & ~kFixedSize));
}

bool UColorSet::findEntry(const char* name, int32* index) const {
  int32 found = -1;
  if (name)
    for (int32 i = 0; i < names_.count(); ++i)
      if (names_.at(i).compare(name, 0) == 0) found = i;
  if (index) *index = found;
  return found >= 0;
}

const UColor& UColorSet::getColor(int32 index) const {
  // Each call overwrites this object, so two references taken from getColor show the same colour,
  // that of the later call. Copy the result to keep it.
  static UColor shared;
  if (index < 0 || index >= colors_.count())
    shared = UColor::standard(1);
  else
    shared = UColor(colors_.at(index));
  return shared;
}

const UColor& UColorSet::getColorByName(const char* name) const {
  int32 index = -1;
  findEntry(name, &index);
  // An unknown name leaves index at -1, which getColor answers with white.
  return getColor(index);
}

const char* UColorSet::getEntryName(int32 index) const {
  if (index < 0 || index >= names_.count()) return kOutOfRange;
  return names_.at(index).text();
}

const char* UColorSet::getDefaultName(int32 index) const {
  if (index < 0 || index >= defaultNames_.count()) return kOutOfRange;
  return defaultNames_.at(index).text();
}

int32 UColorSet::indexOfColor(const UColor& color) const {
  // Stored colours have only their low 24 bits, so the one looked for must be cut down the same
  // way to match.
  const int32 rgb = color.getRGB() & 0xFFFFFF;
  for (int32 i = 0; i < colors_.count(); ++i)
    if (colors_.at(i) == rgb) return i;
  return -1;
}

void UColorSet::setName(const char* name) {
  name_ = name ? name : "";
  noteChange(kNameChanged);
}

void UColorSet::setColor(int32 index, const UColor& color) {
  if (index < 0 || index >= colors_.count()) return;
  colors_.at(index) = color.getRGB() & 0xFFFFFF;
  noteChange(kColorsChanged);
}

void UColorSet::setColorByName(const char* name, const UColor& color) {
  int32 index = -1;
  if (findEntry(name, &index)) setColor(index, color);
}

void UColorSet::setEntryName(int32 index, const char* name) {
  if (index < 0 || index >= names_.count()) return;
  names_.at(index) = name ? name : "";
  noteChange(kColorsChanged);
}

bool UColorSet::insertEntry(const char* name, const UColor& color, int32 index) {
  if (index < 0 || index > colors_.count()) index = colors_.count();
  if (!colors_.insertAt(index, color.getRGB() & 0xFFFFFF)) return false;
  if (!names_.insertAt(index, FString(name ? name : ""))) {
    // Takes the colour out again, so that the two arrays stay equally long when the name finds no
    // room.
    colors_.removeAt(index);
    return false;
  }
  noteChange(kEntriesChanged);
  return true;
}

void UColorSet::removeEntry(int32 index) {
  if (index < 0 || index >= colors_.count()) return;
  colors_.removeAt(index);
  names_.removeAt(index);
  noteChange(kEntriesChanged);
}

void UColorSet::removeAllEntries() {
  const bool wasSuspended = isSuspended();
  // Each removeEntry only leaves its bit while suspended, and the resume below sends one message
  // for all. An empty set leaves no bit and adds no message, and a set the caller had suspended
  // stays so.
  setSuspended(true);
  while (count() > 0) removeEntry(0);
  if (!wasSuspended) setSuspended(false);
}

void UColorSet::makeDefault() {
  defaultColors_.removeAll();
  defaultNames_.removeAll();
  defaultColors_.addAll(colors_);
  defaultNames_.addAll(names_);
}

void UColorSet::revertToDefault() {
  const bool wasSuspended = isSuspended();
  setSuspended(true);
  // With equal counts the entries are overwritten in place and the change counts as one of
  // colours, not of entries. Otherwise, say 3 entries against 5 defaults, the list is emptied and
  // built anew by appending.
  if (count() == defaultCount()) {
    for (int32 i = 0; i < count(); ++i) {
      setColor(i, UColor(defaultColors_.at(i)));
      setEntryName(i, defaultNames_.at(i).text());
    }
    flags_ = static_cast<uint16>(flags_ & ~kEntriesChanged);
  } else {
    removeAllEntries();
    for (int32 i = 0; i < defaultCount(); ++i)
      insertEntry(defaultNames_.at(i).text(), UColor(defaultColors_.at(i)), -1);
    flags_ = static_cast<uint16>(flags_ | kEntriesChanged);
  }
  if (!wasSuspended) setSuspended(false);
}

void UColorSet::adjustHLS(int32 amount, bool lightness) {
  for (int32 i = 0; i < count(); ++i) {
    UColor c(colors_.at(i));
    int32 h = 0, l = 0, s = 0;
    c.getHLS(h, l, s);
    int32& channel = lightness ? l : s;
    // Clamping loses the excess: 230 raised by 40 gives 255, and lowering that by 40 gives 215,
    // not 230. Since setColor notifies, an unsuspended set sends one message for each entry;
    // suspend it around the call to get one.
    channel = std::clamp(channel + amount, 0, 255);
    c.setHLS(h, l, s);
    setColor(i, c);
  }
}

// ---- stored forms -------------------------------------------------------------------------

bool UColorSet::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (!s) return false;
  // The order is name, current count and entries, default count and entries, then the fixed-size
  // mark as 16 bits; readFrom depends on exactly this order. After the first failed write nothing
  // more is written.
  bool ok = s->writeCountedString(name_.text()) && s->writeInt32(colors_.count());
  for (int32 i = 0; ok && i < colors_.count(); ++i)
    ok = s->writeCountedString(names_.at(i).text()) && s->writeInt32(colors_.at(i));
  ok = ok && s->writeInt32(defaultColors_.count());
  for (int32 i = 0; ok && i < defaultColors_.count(); ++i)
    ok = s->writeCountedString(defaultNames_.at(i).text()) && s->writeInt32(defaultColors_.at(i));
  ok = ok && s->writeInt16(isFixedSize() ? 1 : 0);
  return ok && archive.getStatus() == FArchive::kNoError;
}

bool UColorSet::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  if (!s) return false;
  // Everything is read first, so that a short or broken record leaves the set as it was.
  FString name;
  std::vector<Entry> entries, defaults;
  int16 fixed = 0;
  if (!readString(*s, name) || !readEntries(*s, entries) || !readEntries(*s, defaults) ||
      !s->readInt16(fixed))
    return false;
  name_ = name;
  copyInto(colors_, names_, entries);
  copyInto(defaultColors_, defaultNames_, defaults);
  setFixedSize(fixed != 0);
  noteChange(kEntriesChanged | kNameChanged);
  return archive.getStatus() == FArchive::kNoError;
}

bool UColorSet::storeAttributes(FAttributes& a) const {
  bool ok = a.setFString("SetName", name_);
  // The call stands before ok, so each part is still stored after an earlier one failed; the
  // result is true only if all succeeded.
  ok = storeEntries(a, "Set", names_, colors_) && ok;
  ok = storeEntries(a, "DefSet", defaultNames_, defaultColors_) && ok;
  if (isFixedSize()) ok = a.setInt("FixedSize", 1) && ok;
  return ok;
}

bool UColorSet::loadAttributes(FAttributes& a) {
  FString name;
  a.getString("SetName", name);
  std::vector<Entry> entries, defaults;
  loadEntries(a, "Set", entries);
  loadEntries(a, "DefSet", defaults);
  int64 fixed = 0;
  a.getInt64("FixedSize", fixed);
  name_ = name;
  copyInto(colors_, names_, entries);
  copyInto(defaultColors_, defaultNames_, defaults);
  setFixedSize(fixed > 0);
  noteChange(kEntriesChanged | kNameChanged);
  return true;
}
