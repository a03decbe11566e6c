// A small document for the action tests: named integer values, changed only through
// executors that remember the old value (and unite with a later change of the same value),
// and a dump of its state through its stored attributes.
#pragma once
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FXmlArchive.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GExecutor.h"
#include <map>
#include <string>

namespace actiontest {

class TestDocument : public CmObject {
public:
  bool storeAttributes(FAttributes& a) const override {
    for (const auto& [name, value] : values) a.setInt(name.c_str(), value);
    return true;
  }
  // The state as the XML archive writes its attributes.
  std::string dump() const {
    FAttributes a;
    storeAttributes(a);
    FMemoryStream out;
    FXmlArchive archive(&out, true);
    if (!archive.writeAttributes("Document", a)) return "<unwritable>";
    return std::string(out.getData(), static_cast<size_t>(out.getSize()));
  }
  std::map<std::string, int64> values;
};

// Sets one value; the old one comes back on undo. A later change of the same value unites
// with it while the earlier one keeps the value from before both.
class SetValue : public GExecutor {
public:
  SetValue(TestDocument* doc, const char* name, int64 value) : doc_(doc), name_(name), to_(value) {}
  CmObject* clone() const override { return new SetValue(*this); }
  void execute() override {
    auto it = doc_->values.find(name_);
    had_ = it != doc_->values.end();
    from_ = had_ ? it->second : 0;
    doc_->values[name_] = to_;
  }
  void undo() override {
    if (had_)
      doc_->values[name_] = from_;
    else
      doc_->values.erase(name_);
  }
  void redo() override { doc_->values[name_] = to_; }
  bool unite(GExecutor* later) override {
    auto* other = static_cast<SetValue*>(later);
    if (!uniting || other->name_ != name_) return false;
    to_ = other->to_;
    return true;
  }
  bool getDescription(FString& text) override {
    text += name_.c_str();
    return true;
  }
  const std::string& name() const { return name_; }
  static bool uniting;

private:
  TestDocument* doc_;
  std::string name_;
  int64 to_;
  int64 from_ = 0;
  bool had_ = false;
};
inline bool SetValue::uniting = false;

// A new action "category"/"Set" whose target is a new SetValue (held by the action).
inline GAction* newSetAction(TestDocument* doc, const char* category, const char* name,
                             int64 value) {
  auto* action = new GAction(category, "Set");
  auto* executor = new SetValue(doc, name, value);
  executor->attach(action, name);
  executor->dropReference();
  return action;
}

// Accepts the actions of one category.
class CategoryFilter : public GActionFilter {
public:
  explicit CategoryFilter(const char* category) : category_(category) {}
  bool accepts(const GAction& a) const override { return a.getCategory() == category_.c_str(); }

private:
  std::string category_;
};

// The processors' clock, set by the tests.
struct TestClock {
  static uint32 now;
  static uint32 read() { return now; }
  TestClock() { GActionProcessor::setClock(&read); }
  ~TestClock() { GActionProcessor::setClock(nullptr); }
};
inline uint32 TestClock::now = 100000;

} // namespace actiontest
