// Type-ahead selection for list-like views: typing the first letters of an entry's text
// selects the next entry that starts with them. The letters gather while they keep matching
// and are forgotten one second after the last matching key (the selector watches the time
// from the controller's idle list while a search runs). The view owns the selector, offers
// it every key it did not use itself and outlives it; the target is not counted. Typed
// letters are kept whole (the buffer grows). User-interface thread only.
#pragma once
#include "CmBuffer.h"
#include "CmObject.h"
#include "IKeySelector.h"
#include "UKeyCode.h"
#include <new>

class UKeySelector : public CmObject {
public:
  // How long typed letters are remembered after the last matching key.
  static constexpr uint32 kSearchTimeoutMs = 1000;
  static constexpr int32 kBufferGrowth = 128;

  explicit UKeySelector(IKeySelector* target = nullptr);
  UKeySelector(const UKeySelector& other);
  UKeySelector& operator=(const UKeySelector&) = delete;
  ~UKeySelector() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UKeySelector(*this); }
  int32 handleMessage(FMessage& message) override;

  // True when the key selected an entry (the view then ignores it).
  bool onKey(const UKeyCode& key);

  IKeySelector* getTarget() const { return target_; }
  bool isSearching() const { return lastKeyTime_ != kNoSearch; }
  // The letters typed so far (lower case).
  FString getTyped() const;

protected:
  // The millisecond clock the one-second limit is measured on.
  virtual uint32 now() const;

private:
  static constexpr uint32 kNoSearch = 0xFFFFFFFFu;
  void endRunningSearch();

  IKeySelector* target_;
  CmBuffer typed_;
  uint32 lastKeyTime_ = kNoSearch;
};
