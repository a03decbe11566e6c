/*
 * Counts how often named actions are used and carries the counts to and from an XML file.
 * countUsage raises or adds records under the list's lock. Saving turns them into attribute texts
 * through UsageProfiler, archives those in memory and hands the bytes to FSafeFile; loading parses
 * the texts and appends records. UsageProfiler borrows the record array, so the list holds its
 * lock while a profiler works on it. GMaxUndoValue stands apart: an integer whose maximum is shown
 * and read as text.
 */
#include "UsageProfile.h"
#include "FSafeFile.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMemoryStream.h"
#include "FXmlArchive.h"
#include <cstdio>
#include <cstring>
#include <string>

namespace {
CmObject* newUsageProfile() { return new (std::nothrow) UsageProfile; }
CmObject* newUsageProfiler() { return new (std::nothrow) UsageProfiler; }
CmObject* newMaxUndoValue() { return new (std::nothrow) GMaxUndoValue(1, 100000); }

// Finds the first of the two separators; its length in length.
const char* findSeparator(const char* text, const char* separator, int32& length) {
  // The given separator wins wherever it stands; "///" is tried only when it does not occur. The
  // length tells the caller how far to skip.
  if (const char* at = std::strstr(text, separator)) {
    length = static_cast<int32>(std::strlen(separator));
    return at;
  }
  length = 3;
  return std::strstr(text, "///");
}

} // namespace

CM_DEFINE_CLASS(UsageProfile, CmObject, newUsageProfile, 0)
CM_DEFINE_CLASS(UsageProfiler, CmObject, newUsageProfiler, 0)
CM_DEFINE_CLASS(GMaxUndoValue, UIntValue, newMaxUndoValue, 0)

UsageProfile::UsageProfile(const char* kind, const char* name, int32 count)
    : name_(name ? name : ""), kind_(kind ? kind : ""), count_(count) {}

UsageProfile::UsageProfile(const UsageProfile& other)
    : CmObject(other), name_(other.name_), kind_(other.kind_), count_(other.count_) {}

UsageProfiler::UsageProfiler(UsageProfiles* list, const char* appName, const char* appVersion)
    : list_(list), appName_(appName ? appName : ""), appVersion_(appVersion ? appVersion : "") {}

// The copy points to the same list as the original, and neither releases it.
UsageProfiler::UsageProfiler(const UsageProfiler& other)
    : CmObject(other),
      list_(other.list_),
      appName_(other.appName_),
      appVersion_(other.appVersion_) {}

bool UsageProfiler::storeAttributes(FAttributes& a) const {
  a.setFString("Application Name", appName_);
  a.setFString("Application Version", appVersion_);
  // Summed in 64 bits, so many large 32-bit counts do not overflow the total. Without a list the
  // total is stored as 0.
  int64 total = 0;
  if (list_) {
    for (int32 i = 0; i < list_->count(); ++i) {
      const UsageProfile* p = list_->at(i);
      FString text(p->getKind());
      text += kSeparatorA;
      text += p->getName();
      text += kSeparatorB;
      FString number;
      number.printf("%d", static_cast<int>(p->getCount()));
      text += number;
      a.setStringList("Profiles", text.text(), true);
      total += p->getCount();
    }
  }
  a.setInt("Total Actions", total);
  return true;
}

// Splits "menu-//A//-Copy-//B//-12" into kind "menu", name "Copy" and count 12; "menu///Copy///12"
// gives the same. The outputs stay untouched when false is returned.
bool UsageProfiler::parseRecord(const char* text, FString& kind, FString& name, int32& count) {
  if (!text) return false;
  int32 lengthA = 0;
  const char* a = findSeparator(text, kSeparatorA, lengthA);
  if (!a || a == text) return false;
  const char* rest = a + lengthA;
  int32 lengthB = 0;
  const char* b = findSeparator(rest, kSeparatorB, lengthB);
  if (!b || b == rest) return false;
  kind = FString(text, static_cast<int32>(a - text));
  name = FString(rest, static_cast<int32>(b - rest));
  int c = 0;
  // A record whose number cannot be read is still accepted, with count 0.
  if (std::sscanf(b + lengthB, "%d", &c) != 1) c = 0;
  count = c;
  return true;
}

bool UsageProfiler::loadAttributes(FAttributes& a) {
  if (!list_) return true;
  FString text;
  while (a.getStringList("Profiles", text)) {
    FString kind, name;
    int32 count = 0;
    // One unreadable text is skipped and the rest are still loaded.
    if (!parseRecord(text.text(), kind, name, count)) continue;
    UsageProfile* p = new (std::nothrow) UsageProfile(kind.text(), name.text(), count);
    // The list takes over the new record's reference; when it cannot add the record, the reference
    // is dropped here.
    if (p && !list_->add(p)) p->dropReference();
  }
  return true;
}

UsageProfileList::~UsageProfileList() { removeAll(); }

void UsageProfileList::removeAll() {
  FLockGuard guard(lock_);
  // The array holds bare pointers, so each record's reference must be dropped before the array is
  // emptied.
  for (int32 i = 0; i < records_.count(); ++i) records_.at(i)->dropReference();
  records_.removeAll();
}

int32 UsageProfileList::count() const {
  FLockGuard guard(lock_);
  return records_.count();
}

int64 UsageProfileList::totalCount() const {
  FLockGuard guard(lock_);
  int64 total = 0;
  for (int32 i = 0; i < records_.count(); ++i) total += records_.at(i)->getCount();
  return total;
}

bool UsageProfileList::recordAt(int32 index, FString& kind, FString& name, int32& count) const {
  FLockGuard guard(lock_);
  if (index < 0 || index >= records_.count()) return false;
  const UsageProfile* p = records_.at(index);
  // The texts are copied under the lock, because another thread may release the record as soon as
  // the lock is free.
  kind = p->getKind();
  name = p->getName();
  count = p->getCount();
  return true;
}

void UsageProfileList::countUsage(const char* kind, const char* name, int32 count) {
  // The atomic switch is tested before the lock is taken, so counting costs no lock while
  // profiling is off.
  if (!profiling_ || !kind || !name || count <= 0) return;
  FLockGuard guard(lock_);
  for (int32 i = 0; i < records_.count(); ++i) {
    UsageProfile* p = records_.at(i);
    if (std::strcmp(p->getName().text(), name) == 0 &&
        std::strcmp(p->getKind().text(), kind) == 0) {
      // The limit is compared by subtraction, since the sum itself could overflow: for a count of
      // 5 the old count may be at most 2147483642.
      if (p->getCount() <= 2147483647 - count) p->setCount(p->getCount() + count);
      return;
    }
  }
  UsageProfile* p = new (std::nothrow) UsageProfile(kind, name, count);
  if (p && !records_.add(p)) p->dropReference();
}

bool UsageProfileList::saveUsageProfile(const char* nativePath, const char* appName,
                                        const char* appVersion) {
  if (!profiling_ || !nativePath || !*nativePath) return false;
  FAttributes set;
  {
    // The lock covers only the collection of the records; archiving and writing run without it, so
    // threads that count do not wait for the disk.
    FLockGuard guard(lock_);
    UsageProfiler profiler(&records_, appName, appVersion);
    profiler.storeAttributes(set);
  }
  FMemoryStream stream;
  {
    FXmlArchive archive(&stream, true);
    // The archive goes to memory, so a failure here returns before the file at the path is
    // touched.
    if (!archive.writeAttributes("UsageProfile", set)) return false;
  }
  return FSafeFile::write(nativePath, stream.getData(), static_cast<size_t>(stream.getSize()));
}

bool UsageProfileList::loadUsageProfile(const char* nativePath) {
  if (!profiling_ || !nativePath) return false;
  FAttributes set;
  // The file is read before the lock is taken. The records found are then added behind those
  // already in the list.
  if (!FXmlArchive::readAttributesFile(nativePath, "UsageProfile", set)) return false;
  FLockGuard guard(lock_);
  UsageProfiler profiler(&records_);
  return profiler.loadAttributes(set);
}

void GMaxUndoValue::toString(FString& text) const {
  if (getValue() == getMax())
    text = "oo";
  else
    UIntValue::toString(text);
}

void GMaxUndoValue::setTextNotifying(const char* text) {
  // Anything else selects the maximum: "oo" as written by toString, but also null, an empty text,
  // "-5" or a number after a leading space.
  if (text && text[0] >= '0' && text[0] <= '9')
    UIntValue::setTextNotifying(text);
  else
    setValueNotifying(getMax());
}
