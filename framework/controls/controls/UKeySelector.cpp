#include "UKeySelector.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UController.h"
#include <cctype>

namespace {
CmObject* newKeySelector() { return new (std::nothrow) UKeySelector; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The first n characters of the text equal the typed ones, ignoring case.
bool startsWith(const char* text, const char* typed, uint32 n) {
  for (uint32 i = 0; i < n; ++i)
    if (lower(text[i]) != typed[i]) return false;
  return true;
}

// Whether the text is longer than n characters (without measuring all of a long one).
bool longerThan(const char* text, uint32 n) {
  for (uint32 i = 0; i <= n; ++i)
    if (text[i] == '\0') return false;
  return true;
}
} // namespace

CM_DEFINE_CLASS(UKeySelector, CmObject, newKeySelector, 0)

UKeySelector::UKeySelector(IKeySelector* target) : target_(target) {
  typed_.setDelta(kBufferGrowth);
}

UKeySelector::UKeySelector(const UKeySelector& other)
    : CmObject(other),
      target_(other.target_),
      typed_(other.typed_),
      lastKeyTime_(other.lastKeyTime_) {
  typed_.setDelta(kBufferGrowth);
}

UKeySelector::~UKeySelector() {
  if (isSearching()) IViewServices::get().removeIdleHandler(this);
}

// The system's tick count (GetTickCount on Windows).
uint32 UKeySelector::now() const { return UController::tickCount(); }

FString UKeySelector::getTyped() const {
  return FString(typed_.data() ? typed_.data() : "", static_cast<int32>(typed_.getFillSize()));
}

void UKeySelector::endRunningSearch() {
  if (!isSearching()) return;
  lastKeyTime_ = kNoSearch;
  typed_.flush();
  IViewServices::get().removeIdleHandler(this);
}

bool UKeySelector::onKey(const UKeyCode& key) {
  const char c = static_cast<char>(key.character);
  if (key.modifiers != 0 || !target_ || !std::isprint(static_cast<unsigned char>(c))) {
    endRunningSearch();
    return false;
  }
  const char k = lower(c);
  int32 index = 0;
  void* context = nullptr;
  const char* text = target_->startSearch(index, context);
  if (!text) return false;
  const uint32 n = typed_.getFillSize();
  const int32 start = index;
  if (n == 0) {
    // A new search begins with the entry after the current one.
    text = target_->nextEntry(index, context);
    if (index == start) {
      target_->endSearch(-1, context);
      return false;
    }
  }
  while (text) {
    if (longerThan(text, n) && lower(text[n]) == k && startsWith(text, typed_.data(), n)) {
      // The letter joins the typed ones first: when it cannot be kept, nothing is selected.
      if (!typed_.appendByte(k)) break;
      if (!isSearching()) IViewServices::get().addIdleHandler(this);
      lastKeyTime_ = now();
      // The time value that means "no search" is skipped.
      if (lastKeyTime_ == kNoSearch) lastKeyTime_ = 0;
      target_->endSearch(index == start ? -1 : index, context);
      return true;
    }
    text = target_->nextEntry(index, context);
    if (index == start) break;
  }
  target_->endSearch(-1, context);
  return false;
}

int32 UKeySelector::handleMessage(FMessage& message) {
  if (!message.isMessage(static_cast<uint32>(IViewServices::kIdleMessage))) return 0;
  if (isSearching() && now() - lastKeyTime_ <= kSearchTimeoutMs) return 1;
  lastKeyTime_ = kNoSearch;
  typed_.flush();
  IViewServices::get().removeIdleHandler(this);
  return 1;
}
