// Carries a text out of an interface call: the caller makes one (count 1), the callee
// fills it with setText, the caller reads it and releases it. The count is a plain
// integer: one thread at a time. Each one lives in the count of live interface objects.
#pragma once
#include "FObjectCounter.h"
#include "FString.h"
#include "FUnknown.h"

class IStringResult : public FUnknown {
public:
  virtual tresult setText(const char* text) = 0;

protected:
  ~IStringResult() = default;
};

extern const FUID IID_IStringResult;

namespace FTypes {

class StringResult : public IStringResult {
public:
  StringResult() { FObjectCounter::increment(); }
  StringResult(const StringResult&) = delete;
  StringResult& operator=(const StringResult&) = delete;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return ++count_; }
  int32 release() override;
  tresult setText(const char* text) override;

  const FString& getText() const { return text_; }

private:
  virtual ~StringResult() { FObjectCounter::decrement(); }

  int32 count_ = 1;
  FString text_;
};

} // namespace FTypes
