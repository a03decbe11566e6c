// A scheme that records the elements it is asked to draw, then draws them as the scheme it
// was copied from does.
#pragma once
#include "UScheme.h"
#include <vector>

class SchemeElementLog : public UScheme {
public:
  explicit SchemeElementLog(const UScheme& from) : UScheme(from) {}
  bool drawElement(UDrawDevice& device, const URect& r, int32 kind, const char* param) override {
    drawn.push_back({kind, r});
    return UScheme::drawElement(device, r, kind, param);
  }
  struct Drawn {
    int32 kind;
    URect r;
  };
  std::vector<Drawn> drawn;
};
