// The grey scheme: a scheme whose default colours are a fixed grey palette instead of the
// platform's settings (on the Mac: the built-in colours of the plain scheme, with a grey
// list selection instead of the highlight colour). User-interface thread only.
#pragma once
#include "UScheme.h"
#include <new>

class UGrayScheme : public UScheme {
public:
  UGrayScheme() = default;
  UGrayScheme(const UGrayScheme& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UGrayScheme(*this); }

  bool initDefaultColors() override;
};
