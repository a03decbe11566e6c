// What a list-like view offers its key selector: a walk over its entries' texts. A search
// context is made by startSearch and freed by endSearch; the view decides what it holds.
// User-interface thread only.
#pragma once
#include "CmTypes.h"

class IKeySelector {
public:
  // A context on the view's current entry (the focused one, or the first); index is that
  // entry's position from the first. The entry's text, or null for an empty view (then no
  // context is made).
  virtual const char* startSearch(int32& index, void*& context) = 0;
  // Moves to the next entry, from the last one back to the first (index 0 then); its text.
  virtual const char* nextEntry(int32& index, void* context) = 0;
  // An index of 0 or more selects and shows the context's entry; -1 selects nothing. The
  // context is freed in both cases.
  virtual void endSearch(int32 index, void* context) = 0;

protected:
  ~IKeySelector() = default;
};
