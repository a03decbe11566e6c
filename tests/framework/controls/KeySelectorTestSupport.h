// Shared pieces of the type-ahead tests: a list of texts with a current entry that a key
// selector searches (every context it makes is counted until freed), and a selector on the
// test's clock, so that the one-second limit does not depend on how fast keys arrive.
#pragma once
#include "IKeySelector.h"
#include "UKeySelector.h"
#include <string>
#include <utility>
#include <vector>

namespace controltest {
class EntryList : public IKeySelector {
public:
  EntryList(std::vector<std::string> entries, int32 start)
      : current(start), entries_(std::move(entries)) {}
  virtual ~EntryList() = default;
  const char* startSearch(int32& index, void*& context) override {
    if (entries_.empty()) return nullptr;
    ++openContexts;
    context = new int32(current);
    index = current;
    return entries_[static_cast<size_t>(current)].c_str();
  }
  const char* nextEntry(int32& index, void* context) override {
    int32& at = *static_cast<int32*>(context);
    at = (at + 1) % static_cast<int32>(entries_.size());
    index = at;
    return entries_[static_cast<size_t>(at)].c_str();
  }
  void endSearch(int32 index, void* context) override {
    if (index >= 0) {
      current = *static_cast<int32*>(context);
      currentChanged();
    }
    delete static_cast<int32*>(context);
    --openContexts;
  }
  std::string currentText() const {
    return entries_.empty() ? "" : entries_[static_cast<size_t>(current)];
  }
  int32 count() const { return static_cast<int32>(entries_.size()); }

  int32 current;
  int32 openContexts = 0;

protected:
  // A search chose an entry.
  virtual void currentChanged() {}

private:
  std::vector<std::string> entries_;
};

class ClockedSelector : public UKeySelector {
public:
  explicit ClockedSelector(IKeySelector* target, uint32 start = 5000)
      : UKeySelector(target), clock(start) {}
  uint32 clock;

protected:
  uint32 now() const override { return clock; }
};
} // namespace controltest
