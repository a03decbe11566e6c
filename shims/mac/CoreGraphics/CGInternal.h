// Object layouts shared by the Quartz stand-in's bodies.
#pragma once
#include "CoreFoundation/CFInternal.h"
#include "CoreGraphics.h"
#include <cairo.h>
#include <cstdint>
#include <vector>

struct CGColorSpace {
  int refs = 1;
};
namespace qxmcg {
// Colours are CoreFoundation objects (attributed strings hold them).
constexpr CFTypeID kColorTypeId = 269;
}  // namespace qxmcg

struct CGColor : qxmcf::Object {
  CGColor() : Object(qxmcg::kColorTypeId) {}
  double rgba[4] = {0, 0, 0, 1};
};

namespace qxmcg {
// State calls counted for the redundant-call tests.
extern uint64_t gStateCalls;

struct GState {
  double fill[4] = {0, 0, 0, 1};
  double stroke[4] = {0, 0, 0, 1};
  bool shadow = false;
  double shadowDx = 0, shadowDy = 0;  // device pixels, y down
  double shadowColor[4] = {0, 0, 0, 0};
  double alpha = 1;  // global alpha of fills, strokes and images
  CGAffineTransform textMatrix = {1, 0, 0, 1, 0, 0};
};

// How the caller's 32-bit pixels relate to cairo's native ARGB words.
enum class Layout { Native, ArgbBytes, RgbaBytes };
}  // namespace qxmcg

struct CGContext {
  int refs = 1;
  cairo_t* cr = nullptr;
  cairo_surface_t* surface = nullptr;
  uint8_t* callerPixels = nullptr;
  size_t width = 0, height = 0, rowBytes = 0;
  qxmcg::Layout layout = qxmcg::Layout::Native;
  bool opaque = false;
  bool pathEmpty = true;
  CGPoint textPosition = {0, 0};
  std::vector<qxmcg::GState> stack{qxmcg::GState()};
  qxmcg::GState& g() { return stack.back(); }
};

struct CGImage {
  cairo_surface_t* surface;
};
