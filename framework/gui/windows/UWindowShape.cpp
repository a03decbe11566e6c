/*
 * Describes window outlines as regions and applies them to native windows. A region is a list of
 * bands from top to bottom, each with the pixel runs its rows share; right and bottom edges are
 * exclusive. The plain shape keeps one region, made from a rectangle or a bitmap's pixels, and
 * applies it as it stands. The complex shape builds its region anew at the window's size on each
 * apply, cutting away what its areas' shapes leave out. Both shapes are reference counted and
 * delete themselves on the last release.
 */
#include "UWindowShape.h"
#include "FClass.h"
#include "FObjectCounter.h"
#include "QxmCheck.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UWindow.h"
#include <algorithm>

const FUID IID_IWindowShape(0x526C5A2B, 0x7B754B24, 0x9095C654, 0x7CA89757);

// Regions -------------------------------------------------------------------------------

namespace {
using Run = UShapeRegion::Run;
using Band = UShapeRegion::Band;

bool inMode(bool a, bool b, int32 mode) {
  switch (mode) {
    case UShapeRegion::kUnion: return a || b;
    case UShapeRegion::kIntersect: return a && b;
    case UShapeRegion::kXor: return a != b;
    default: return a && !b;
  }
}

// The runs of one row combined: a sweep over the runs' edges.
std::vector<Run> combineRuns(const std::vector<Run>& a, const std::vector<Run>& b, int32 mode) {
  // Membership in a or b changes only at an edge, so testing the left end of a span settles the
  // whole span. Runs 0 to 10 and 5 to 15 give spans starting at 0, 5 and 10: xor keeps 0 to 5 and
  // 10 to 15, while union joins all three into 0 to 15.
  std::vector<int32> edges;
  edges.reserve((a.size() + b.size()) * 2);
  for (const Run& r : a) edges.insert(edges.end(), {r.left, r.right});
  for (const Run& r : b) edges.insert(edges.end(), {r.left, r.right});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Run> out;
  // Both indexes only move forward, so the runs of a and of b must be sorted from left to right
  // without overlap.
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int32 x = edges[i];
    while (ia < a.size() && a[ia].right <= x) ++ia;
    while (ib < b.size() && b[ib].right <= x) ++ib;
    const bool inA = ia < a.size() && a[ia].left <= x;
    const bool inB = ib < b.size() && b[ib].left <= x;
    if (!inMode(inA, inB, mode)) continue;
    // Touching spans are joined so that equal rows get equal runs, which appendBand and operator==
    // rely on.
    if (!out.empty() && out.back().right == x)
      out.back().right = edges[i + 1];
    else
      out.push_back(Run{x, edges[i + 1]});
  }
  return out;
}

// Finds the runs of the band covering row y, or null in a gap. The caller keeps the index between
// calls, so y must not decrease while it is reused.
const std::vector<Run>* runsAt(const std::vector<Band>& bands, size_t& index, int32 y) {
  while (index < bands.size() && bands[index].bottom <= y) ++index;
  if (index < bands.size() && bands[index].top <= y) return &bands[index].runs;
  return nullptr;
}

// Keeps the region in one normal form: no empty bands, and a band that continues the one above
// with the same runs just extends it. Bands must arrive from top to bottom.
void appendBand(std::vector<Band>& bands, int32 top, int32 bottom, std::vector<Run>&& runs) {
  if (runs.empty() || top >= bottom) return;
  if (!bands.empty() && bands.back().bottom == top && bands.back().runs == runs) {
    bands.back().bottom = bottom;
    return;
  }
  bands.push_back(Band{top, bottom, std::move(runs)});
}
} // namespace

UShapeRegion::UShapeRegion(const URect& r) {
  if (!r.isEmpty()) bands_.push_back(Band{r.top, r.bottom, {Run{r.left, r.right}}});
}

bool UShapeRegion::containsPoint(const UPoint& p) const {
  for (const Band& b : bands_) {
    if (p.v < b.top) return false;
    if (p.v >= b.bottom) continue;
    for (const Run& r : b.runs)
      if (p.h >= r.left && p.h < r.right) return true;
    return false;
  }
  return false;
}

URect UShapeRegion::getBounds() const {
  // Past this test front and back exist, since no band is stored without runs. Runs are sorted, so
  // the outer two of each band give its width.
  if (bands_.empty()) return URect();
  URect out(bands_.front().runs.front().left, bands_.front().top, bands_.front().runs.back().right,
            bands_.back().bottom);
  for (const Band& b : bands_) {
    out.left = std::min(out.left, b.runs.front().left);
    out.right = std::max(out.right, b.runs.back().right);
  }
  return out;
}

void UShapeRegion::offset(int32 dx, int32 dy) {
  for (Band& b : bands_) {
    b.top += dy;
    b.bottom += dy;
    for (Run& r : b.runs) {
      r.left += dx;
      r.right += dx;
    }
  }
}

bool UShapeRegion::combine(const UShapeRegion& other, int32 mode) {
  if (mode < kUnion || mode > kDifference) return false;
  std::vector<int32> edges;
  for (const Band& b : bands_) edges.insert(edges.end(), {b.top, b.bottom});
  for (const Band& b : other.bands_) edges.insert(edges.end(), {b.top, b.bottom});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  static const std::vector<Run> kNone;
  std::vector<Band> out;
  size_t ia = 0, ib = 0;
  // Between neighbouring edges neither region changes, so one row stands for the whole slab. Rows
  // 0 to 10 combined with rows 4 to 6 give slabs 0 to 4, 4 to 6 and 6 to 10.
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int32 y = edges[i];
    const std::vector<Run>* a = runsAt(bands_, ia, y);
    const std::vector<Run>* b = runsAt(other.bands_, ib, y);
    if (!a && !b) continue;
    appendBand(out, y, edges[i + 1], combineRuns(a ? *a : kNone, b ? *b : kNone, mode));
  }
  // The result is built aside because a and b point into the old bands, and other may be this very
  // region.
  bands_.swap(out);
  return true;
}

std::vector<URect> UShapeRegion::getRects() const {
  std::vector<URect> out;
  for (const Band& b : bands_)
    for (const Run& r : b.runs) out.emplace_back(r.left, b.top, r.right, b.bottom);
  return out;
}

// Rows must come in rising order; a row without runs adds nothing and leaves a gap.
void UShapeRegion::appendRow(int32 y, const std::vector<Run>& runs) {
  appendBand(bands_, y, y + 1, std::vector<Run>(runs));
}

bool UShapeRegion::operator==(const UShapeRegion& o) const {
  if (bands_.size() != o.bands_.size()) return false;
  for (size_t i = 0; i < bands_.size(); ++i)
    if (bands_[i].top != o.bands_[i].top || bands_[i].bottom != o.bands_[i].bottom ||
        !(bands_[i].runs == o.bands_[i].runs))
      return false;
  return true;
}

// Plain shapes --------------------------------------------------------------------------

namespace {
// Rows of runs of the pixels whose colour is (or is not) the colour.
UShapeRegion regionOfPixels(const UBitmap& bitmap, const UColor& color, bool ofColor) {
  UShapeRegion region;
  const uint8* pixels = bitmap.getPixels();
  const int32 w = bitmap.getWidth(), h = bitmap.getHeight();
  if (!pixels || w <= 0 || h <= 0) return region;
  const int32 rgb = color.getRGB();
  const uint8 red = static_cast<uint8>(rgb >> 16), green = static_cast<uint8>(rgb >> 8),
              blue = static_cast<uint8>(rgb);
  std::vector<Run> runs;
  for (int32 y = 0; y < h; ++y) {
    runs.clear();
    // Bytes of a pixel: blue, green, red, alpha.
    const uint8* p = pixels + static_cast<size_t>(y) * bitmap.getRowBytes();
    int32 start = -1;
    // x goes one past the last pixel, where in stays false, to close a run that reaches the right
    // edge. If only pixel 0 in a row of 4 has the colour, leaving it out gives the run 1 to 4.
    for (int32 x = 0; x <= w; ++x) {
      bool in = false;
      if (x < w) {
        const uint8* px = p + x * 4;
        const bool same = px[0] == blue && px[1] == green && px[2] == red;
        in = same == ofColor;
      }
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        runs.push_back(Run{start, x});
        start = -1;
      }
    }
    region.appendRow(y, runs);
  }
  return region;
}
} // namespace

UWindowShape::UWindowShape() { FObjectCounter::increment(); }

UWindowShape::UWindowShape(const URect& r) : hasRegion_(true), region_(r) {
  FObjectCounter::increment();
}

UWindowShape::UWindowShape(const UBitmap& bitmap, const UColor& color)
    : hasRegion_(true), region_(regionWithoutColor(bitmap, color)) {
  FObjectCounter::increment();
}

UWindowShape::~UWindowShape() { FObjectCounter::decrement(); }

tresult UWindowShape::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_FUnknown.equals(iid) || IID_IWindowShape.equals(iid)) {
    addRef();
    *obj = static_cast<IWindowShape*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

int32 UWindowShape::release() {
  const int32 left = --references_;
  if (left == 0) delete this;
  return left;
}

UShapeRegion* UWindowShape::getRegion(bool copy) {
  // Without copy the pointer refers to the shape's own region and lasts only as long as the shape.
  // A copy belongs to the caller and is null when memory runs out.
  if (!copy) return &region_;
  return new (std::nothrow) UShapeRegion(region_);
}

void UWindowShape::combine(const UWindowShape& other, int32 mode) {
  // The flag is set even when the combined region is empty, so apply then passes an empty region
  // and not null.
  if (region_.combine(other.region_, mode)) hasRegion_ = true;
}

UShapeRegion UWindowShape::regionWithoutColor(const UBitmap& bitmap, const UColor& color) {
  return regionOfPixels(bitmap, color, false);
}

UShapeRegion UWindowShape::regionOfColor(const UBitmap& bitmap, const UColor& color) {
  return regionOfPixels(bitmap, color, true);
}

void UWindowShape::apply(UWindow* window) {
  if (!window || !window->getNativeHandle()) return;
  applyRegion(window, hasRegion_ ? &region_ : nullptr);
}

// Complex shapes ------------------------------------------------------------------------

CM_DEFINE_CLASS(UShapeArea, UView, nullptr, 0)

UShapeArea::UShapeArea(UWindowShape* shape) : shape_(shape) {
  // No reference is added here though the destructor releases one: the area takes over the
  // caller's reference.
  if (shape_) {
    URect r;
    shape_->getBounds(r);
    frame_ = r;
    bounds_ = URect(r.getWidth(), r.getHeight());
  }
}

UShapeArea::~UShapeArea() {
  if (shape_) shape_->release();
}

// Without memory for the container the shape takes no areas and is its whole rectangle.
UComplexWindowShape::UComplexWindowShape()
    : container_(new (std::nothrow) UView(URect(0, 0, 100, 100), "")) {
  FObjectCounter::increment();
}

UComplexWindowShape::~UComplexWindowShape() {
  if (container_) container_->dropReference();
  FObjectCounter::decrement();
}

tresult UComplexWindowShape::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_FUnknown.equals(iid) || IID_IWindowShape.equals(iid)) {
    addRef();
    *obj = static_cast<IWindowShape*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

int32 UComplexWindowShape::release() {
  const int32 left = --references_;
  if (left == 0) delete this;
  return left;
}

void UComplexWindowShape::addArea(UWindowShape* shape, uint16 attachment, const UPoint* offset) {
  if (!shape || !container_) return;
  auto* area = new (std::nothrow) UShapeArea(shape);
  if (!area || !container_->addView(area)) {
    if (area) area->dropReference();
    return;
  }
  URect r = area->getFrame();
  const URect& c = container_->getFrame();
  // Right and bottom attachment push the area against the container's far edges before the offset
  // is added. In a container 100 wide, an area from 0 to 20 moves to 80 to 100, and an offset of
  // -5 then gives 75 to 95.
  if (attachment & kAttachRight) r.offset(c.getWidth() - r.right, 0);
  if (attachment & kAttachBottom) r.offset(0, c.getHeight() - r.bottom);
  if (offset) r.offset(offset->h, offset->v);
  area->setFrame(r, false);
  area->setAttachment(attachment);
}

UShapeRegion UComplexWindowShape::buildRegion(int32 width, int32 height) {
  const URect s(0, 0, width, height);
  UShapeRegion region(s);
  if (!container_) return region;
  // Must precede the loop, which reads the area frames for this size. The container keeps the
  // size, so areas added later are placed against it.
  container_->setFrame(s, false);
  for (int32 i = 0; i < container_->countSubviews(); ++i) {
    // The cast relies on addArea putting only UShapeArea views into the container.
    auto* area = static_cast<UShapeArea*>(container_->getSubview(i));
    const URect& f = area->getFrame();
    // The parts of the area's rectangle outside its shape, at the area's place.
    UShapeRegion outside(URect(0, 0, f.getWidth(), f.getHeight()));
    if (area->getShape()) {
      URect b;
      area->getShape()->getBounds(b);
      UShapeRegion own = area->getShape()->getRegion();
      // Moves the shape to 0, 0, where outside starts. With the shape inside that rectangle, xor
      // leaves just the pixels it omits: a 20 by 20 area whose shape lacks a 2 by 2 corner yields
      // that corner, which is then cut from the window's region.
      own.offset(-b.left, -b.top);
      const bool combined = outside.combine(own, UShapeRegion::kXor);
      QXM_CHECK(combined, "a known mode combines");
    }
    outside.offset(f.left, f.top);
    const bool combined = region.combine(outside, UShapeRegion::kDifference);
    QXM_CHECK(combined, "a known mode combines");
  }
  return region;
}

void UComplexWindowShape::apply(UWindow* window) {
  if (!window) return;
  const URect& f = window->getFrame();
  UShapeRegion region = buildRegion(f.getWidth(), f.getHeight());
  if (window->getNativeHandle()) UWindowShape::applyRegion(window, &region);
}
