// The usage profile: how often the user performed each command, counted while usage
// profiling is on and kept between runs in the XML settings file "Usage Profile".
// UsageProfile is one record (kind text, name, count); UsageProfiler reads and writes a
// list of them as attributes; UsageProfileList is the application's list with its lock.
#pragma once
#include "CmTArray.h"
#include "FLock.h"
#include "FString.h"
#include "UValue.h"
#include <atomic>

class UsageProfile : public CmObject {
public:
  UsageProfile() = default;
  UsageProfile(const char* kind, const char* name, int32 count);
  UsageProfile(const UsageProfile& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UsageProfile(*this); }

  const FString& getKind() const { return kind_; }
  const FString& getName() const { return name_; }
  int32 getCount() const { return count_; }
  void setCount(int32 count) { count_ = count; }

private:
  FString name_;
  FString kind_;
  int32 count_ = 0;
};

// Records in list order; each holds one reference.
using UsageProfiles = CmTArray<UsageProfile*>;

class UsageProfiler : public CmObject {
public:
  static constexpr const char* kSeparatorA = "-//A//-";
  static constexpr const char* kSeparatorB = "-//B//-";

  explicit UsageProfiler(UsageProfiles* list = nullptr, const char* appName = nullptr,
                         const char* appVersion = nullptr);
  UsageProfiler(const UsageProfiler& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UsageProfiler(*this); }

  // "Application Name", "Application Version", one "Profiles" text per record
  // (kind "-//A//-" name "-//B//-" count) and "Total Actions".
  bool storeAttributes(FAttributes& a) const override;
  // Appends every readable "Profiles" text (the older "///" separator is understood too).
  bool loadAttributes(FAttributes& a) override;
  // One stored text; false when a separator is missing or opens the text.
  [[nodiscard]] static bool parseRecord(const char* text, FString& kind, FString& name,
                                        int32& count);

private:
  UsageProfiles* list_ = nullptr; // not owned
  FString appName_;
  FString appVersion_;
};

class UsageProfileList {
public:
  UsageProfileList() = default;
  UsageProfileList(const UsageProfileList&) = delete;
  UsageProfileList& operator=(const UsageProfileList&) = delete;
  ~UsageProfileList();

  // Any thread. Only while profiling is on, with both texts and a positive count; a sum
  // that would overflow keeps the old count.
  void countUsage(const char* kind, const char* name, int32 count);
  void setUsageProfiling(bool on) { profiling_ = on; }
  bool isUsageProfiling() const { return profiling_; }
  // Only while profiling is on. The file is replaced whole or not at all.
  bool saveUsageProfile(const char* nativePath, const char* appName, const char* appVersion);
  bool loadUsageProfile(const char* nativePath);
  void removeAll();
  int32 count() const;
  int64 totalCount() const;
  // A copy of the record at the index; false outside the list.
  bool recordAt(int32 index, FString& kind, FString& name, int32& count) const;

private:
  mutable FLock lock_{"FLock"};
  UsageProfiles records_;
  std::atomic<bool> profiling_{false};
};

// An integer whose maximum means unlimited: shown as "oo" there; a text that does not
// start with a digit sets the maximum.
class GMaxUndoValue : public UIntValue {
public:
  GMaxUndoValue() : UIntValue(1, 100000) {}
  GMaxUndoValue(int32 minimum, int32 maximum) : UIntValue(minimum, maximum) {}
  GMaxUndoValue(const GMaxUndoValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GMaxUndoValue(*this); }

  void toString(FString& text) const override;
  void setTextNotifying(const char* text) override;
};
