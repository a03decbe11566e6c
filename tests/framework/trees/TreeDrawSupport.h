// The drawing fixture of the tree view tests: a window on a test canvas (no native window)
// holding a tree view over a small named tree, painted once and read back.
#pragma once
#include "DrawTestSupport.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "TreeTestSupport.h"
#include "UController.h"
#include "UWindow.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace treetest {
// Root
//   Alpha (expanded): a1, a2
//   Beta (collapsed): b1
//   Gamma (a leaf)
struct SampleTree {
  explicit SampleTree(uint32 treeFlags = 0) : tree(new GTree("Root", nullptr, treeFlags)) {
    informer = new TestInformer(tree, 0);
    GTreeEntry* root = tree->getRoot();
    alpha = tree->addNamedEntry(root, "Alpha", -1);
    a1 = leaf(alpha, "a1");
    a2 = leaf(alpha, "a2");
    beta = tree->addNamedEntry(root, "Beta", -1);
    leaf(beta, "b1");
    gamma = leaf(root, "Gamma");
    tree->setExpanded(root, true);
    tree->setExpanded(alpha, true);
  }
  ~SampleTree() {
    informer->dropReference();
    tree->dropReference();
  }
  SampleTree(const SampleTree&) = delete;
  SampleTree& operator=(const SampleTree&) = delete;
  GTreeEntry* leaf(GTreeEntry* parent, const char* name) {
    GTreeEntry* e = tree->addNamedEntry(parent, name, -1);
    e->setFlag(GTreeEntry::kMayHaveChildren, false);
    return e;
  }
  GTree* tree;
  TestInformer* informer;
  GTreeEntry *alpha, *a1, *a2, *beta, *gamma;
};

// A tree view filling a window on a canvas. paint() draws the whole window and reads the
// canvas back (and saves it under QXM_SCREENSHOTS with the name).
class TreeCanvas {
public:
  TreeCanvas(GTreeInformer* informer, uint32 flags, int32 width, int32 height, const char* name)
      : canvas_(width, height, name) {
    window_ = new UWindow(URect(0, 0, width, height), "window");
    window_->setDrawDevice(&canvas_.device());
    window_->show();
    window_->clearUpdate();
    view_ = new GTreeView(URect(0, 0, width, height), informer, flags, 0, 16);
    window_->addView(view_);
  }
  ~TreeCanvas() { close(); }
  TreeCanvas(const TreeCanvas&) = delete;
  TreeCanvas& operator=(const TreeCanvas&) = delete;

  GTreeView* view() const { return view_; }
  GTreeViewer* viewer() const { return view_->getViewer(); }
  TestCanvas& canvas() { return canvas_; }
  // Paints the window and reads the canvas back; the window goes.
  void paint() {
    window_->invalidate();
    window_->paint();
    close();
    canvas_.finish();
  }
  uint32 pixel(int32 x, int32 y) const { return canvas_.pixel(x, y); }
  // The viewer's point (x, y) on the canvas.
  UPoint onCanvas(int32 x, int32 y) const { return UPoint(x + origin_.h, y + origin_.v); }

private:
  void close() {
    if (!window_) return;
    UPoint o;
    viewer()->localToWindow(o);
    origin_ = o;
    window_->setDrawDevice(nullptr);
    window_->dropReference();
    window_ = nullptr;
  }
  TestCanvas canvas_;
  UWindow* window_ = nullptr;
  GTreeView* view_ = nullptr;
  UPoint origin_;
};

class TreeDrawTest : public ::testing::Test {
protected:
  void SetUp() override { UController::get().reset(); }
  void TearDown() override { UController::get().reset(); }
};

// 0xRRGGBB of a colour.
inline uint32 rgbOf(const UColor& c) {
  const uint32 ref = c.getColorRef();
  return ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
}
} // namespace treetest
