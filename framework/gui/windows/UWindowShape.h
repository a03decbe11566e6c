// Window shapes: a non-rectangular outline for a top-level window. A plain shape holds one
// region; a complex shape is made of areas (each a shape of its own) that keep their place
// relative to the window's edges when the window is resized: the parts of an area's
// rectangle outside its shape are cut out of the window's rectangle.
//
// Regions are kept as bands of rows, each band a list of horizontal runs, so that a region
// built from a bitmap costs one run per row segment, not one operation per pixel; the
// window system gets the list of rectangles in one call (SetWindowRgn of a region made with
// ExtCreateRegion on Windows; the window's outline on the Mac).
// User-interface thread only.
#pragma once
#include "FUID.h"
#include "FUnknown.h"
#include "URect.h"
#include "UView.h"
#include <vector>

class UBitmap;
class UColor;
class UWindow;

// A set of pixels as rows of runs: bands (top, bottom) of identical runs, sorted, apart.
class UShapeRegion {
public:
  struct Run {
    int32 left, right;
    bool operator==(const Run& o) const { return left == o.left && right == o.right; }
  };
  struct Band {
    int32 top, bottom;
    std::vector<Run> runs;
  };
  // Modes of combine.
  static constexpr int32 kUnion = 0;
  static constexpr int32 kIntersect = 1;
  static constexpr int32 kXor = 2;
  static constexpr int32 kDifference = 3;

  UShapeRegion() = default;
  explicit UShapeRegion(const URect& r);
  bool isEmpty() const { return bands_.empty(); }
  bool containsPoint(const UPoint& p) const;
  URect getBounds() const;
  void offset(int32 dx, int32 dy);
  // this := this (mode) other; unknown modes change nothing (false).
  [[nodiscard]] bool combine(const UShapeRegion& other, int32 mode);
  // The region as rectangles, bands top to bottom, runs left to right.
  std::vector<URect> getRects() const;
  const std::vector<Band>& getBands() const { return bands_; }
  // Appends one row's runs below the region (rows in order from the top); a row equal to the
  // last band directly above joins that band.
  void appendRow(int32 y, const std::vector<Run>& runs);
  bool operator==(const UShapeRegion& o) const;

private:
  std::vector<Band> bands_;
};

class IWindowShape : public FUnknown {
public:
  virtual void apply(UWindow* window) = 0;
  virtual void onWindowResized(UWindow* window) = 0;

protected:
  ~IWindowShape() = default;
};
extern const FUID IID_IWindowShape;

class UWindowShape final : public IWindowShape {
public:
  // No region: the window's rectangular outline.
  UWindowShape();
  explicit UWindowShape(const URect& r);
  // The bitmap's pixels that are not of the colour.
  UWindowShape(const UBitmap& bitmap, const UColor& color);
  UWindowShape(const UWindowShape&) = delete;
  UWindowShape& operator=(const UWindowShape&) = delete;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return ++references_; }
  int32 release() override;
  void apply(UWindow* window) override;
  void onWindowResized(UWindow*) override {}

  bool hasRegion() const { return hasRegion_; }
  // The region itself; with copy a new region equal to it (the caller's).
  const UShapeRegion& getRegion() const { return region_; }
  UShapeRegion* getRegion(bool copy);
  // Other modes than 0..3 leave the region as it is.
  void combine(const UWindowShape& other, int32 mode);
  void offset(int32 dx, int32 dy) { region_.offset(dx, dy); }
  bool containsPoint(const UPoint& p) const { return region_.containsPoint(p); }
  void getBounds(URect& out) const { out = region_.getBounds(); }

  // Regions of a bitmap's pixels: all pixels whose colour is not / is the colour (red,
  // green and blue compared; alpha ignored). Built from row runs.
  static UShapeRegion regionWithoutColor(const UBitmap& bitmap, const UColor& color);
  static UShapeRegion regionOfColor(const UBitmap& bitmap, const UColor& color);

  // Hands the outline to the window system (null: the rectangular outline).
  static void applyRegion(UWindow* window, const UShapeRegion* region);

private:
  ~UWindowShape();
  int32 references_ = 1;
  bool hasRegion_ = false;
  UShapeRegion region_;
};

// An area of a complex shape: a view whose frame is its shape's bounding box.
class UShapeArea : public UView {
public:
  // Takes over the caller's reference on the shape.
  explicit UShapeArea(UWindowShape* shape);
  ~UShapeArea() override;
  CM_DECLARE_CLASS
  UWindowShape* getShape() const { return shape_; }

private:
  UWindowShape* shape_;
};

class UComplexWindowShape final : public IWindowShape {
public:
  static constexpr uint16 kAttachRight = 0x400;
  static constexpr uint16 kAttachBottom = 0x800;

  UComplexWindowShape();
  UComplexWindowShape(const UComplexWindowShape&) = delete;
  UComplexWindowShape& operator=(const UComplexWindowShape&) = delete;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return ++references_; }
  int32 release() override;
  void apply(UWindow* window) override;
  void onWindowResized(UWindow* window) override { apply(window); }

  // A new area for the shape (the caller's reference is taken over): its frame starts as
  // the shape's bounding box, moved to the container's right / bottom edge by the
  // attachment and then by the offset (or none).
  void addArea(UWindowShape* shape, uint16 attachment, const UPoint* offset);
  // The outline for a window frame of this size (the container follows it).
  UShapeRegion buildRegion(int32 width, int32 height);
  UView* getContainer() const { return container_; }

private:
  ~UComplexWindowShape();
  int32 references_ = 1;
  UView* container_;
};
