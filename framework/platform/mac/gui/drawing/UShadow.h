// A drop-shadow description that only the Mac build has: offset, colour, alpha and blur,
// with the Quartz colour made from colour and alpha (owned). The draw device keeps its own
// copy and applies it in its select operations. Main thread only.
#pragma once
#include "CoreGraphics/CoreGraphics.h"
#include "QuickDraw/QuickDraw.h"
#include "UColor.h"
#include "URect.h"
#include <new>

class UShadow : public CmObject {
public:
  UShadow();
  explicit UShadow(const UPoint& offset);
  UShadow(const UPoint& offset, const UColor& color, float blurFactor, float alpha);
  UShadow(const UShadow& other);
  UShadow& operator=(const UShadow& other);
  ~UShadow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UShadow(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  void createColor(const UColor& color);
  bool operator==(const UShadow& o) const;

  UPoint offset{1, 1};
  UColor color{UColor::Standard{0}};
  float alpha = 0.333f;
  float blurFactor = 0.0f;
  CGColorRef quartzColor = nullptr;
};
