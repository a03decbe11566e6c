// A container view that orders the keyboard focus among its views itself answers this
// interface (queryInterface); the controller asks it before its own search.
#pragma once
#include "FUnknown.h"

class UView;

extern const FUID IID_IFocusNavigator;

class IFocusNavigator : public FUnknown {
public:
  // The view to focus after (forward) or before the current one, or null.
  virtual UView* getNextFocus(UView* current, bool forward) = 0;
};
