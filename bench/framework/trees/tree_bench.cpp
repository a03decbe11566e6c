// The trees with 100,000 entries (10 groups of 100 groups of 100 leaves, 101,110 entries
// under the root): building and expanding all, the same shown in a tree view (which measures
// every row's name for its extent), selecting every row, and repainting the visible page of
// a tree view scrolled to another place each time.
#include "GTreeInformer.h"
#include "GTreeSelection.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "FDependencies.h"
#include "UBitmap.h"
#include "UController.h"
#include "UOffscreen.h"
#include "UScrollValue.h"
#include "UWindow.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
constexpr int32 kTop = 10;
constexpr int32 kMiddle = 100;
constexpr int32 kLeaves = 100;
constexpr int32 kEntries = kTop + kTop * kMiddle + kTop * kMiddle * kLeaves;

// The names are made once: the benchmark measures the tree, not the formatting.
const std::vector<std::string>& names() {
  static std::vector<std::string> all = [] {
    std::vector<std::string> v;
    for (int32 i = 0; i < kLeaves; ++i) v.push_back("entry " + std::to_string(i));
    return v;
  }();
  return all;
}

// Every leaf's own name ("entry 3.41.7"), for the tree whose names never repeat.
const std::vector<std::string>& uniqueNames() {
  static std::vector<std::string> all = [] {
    std::vector<std::string> v;
    for (int32 a = 0; a < kTop; ++a)
      for (int32 b = 0; b < kMiddle; ++b)
        for (int32 c = 0; c < kLeaves; ++c)
          v.push_back("entry " + std::to_string(a) + "." + std::to_string(b) + "." +
                      std::to_string(c));
    return v;
  }();
  return all;
}

GTree* buildTree(bool uniqueLeaves = false) {
  auto* tree = new GTree("Root", nullptr, 0);
  GTreeEntry* root = tree->getRoot();
  size_t leaf = 0;
  for (int32 a = 0; a < kTop; ++a) {
    GTreeEntry* top = tree->addNamedEntry(root, names()[a].c_str(), -1);
    for (int32 b = 0; b < kMiddle; ++b) {
      GTreeEntry* middle = tree->addNamedEntry(top, names()[b].c_str(), -1);
      for (int32 c = 0; c < kLeaves; ++c, ++leaf)
        tree->addNamedEntry(middle, uniqueLeaves ? uniqueNames()[leaf].c_str() : names()[c].c_str(),
                            -1)
            ->setFlag(GTreeEntry::kMayHaveChildren, false);
    }
  }
  return tree;
}

void BM_BuildAndExpandAll(benchmark::State& state) {
  for (auto _ : state) {
    GTree* tree = buildTree();
    tree->expandAll(true);
    benchmark::DoNotOptimize(tree->getRoot());
    state.PauseTiming();
    tree->dropReference();
    state.ResumeTiming();
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(BM_BuildAndExpandAll)->Unit(benchmark::kMillisecond);

// A window on an offscreen with a tree view of the tree, everything expanded.
struct Shown {
  explicit Shown(GTree* t, uint32 informerFlags = 0)
      : tree(t), bitmap(new UBitmap(400, 600, 32)), device(new UOffscreen(bitmap)) {
    informer = new GTreeInformer(tree, informerFlags);
    window = new UWindow(URect(0, 0, 400, 600), "bench");
    window->setDrawDevice(device);
    window->show();
    view = new GTreeView(URect(0, 0, 400, 600), informer, GTreeViewerBase::kMultiSelect,
                         UScrollView::kVerticalBar, 16);
    window->addView(view);
  }
  ~Shown() {
    window->setDrawDevice(nullptr);
    window->dropReference();
    informer->dropReference();
    tree->dropReference();
    device->dropReference();
    bitmap->dropReference();
  }
  GTreeViewer* viewer() const { return view->getViewer(); }
  GTree* tree;
  UBitmap* bitmap;
  UOffscreen* device;
  GTreeInformer* informer;
  UWindow* window;
  GTreeView* view;
};

// Builds, expands all and shows the tree in a tree view, which measures its names.
void buildExpandAllAndShow(benchmark::State& state, bool uniqueLeaves) {
  if (uniqueLeaves) uniqueNames();
  for (auto _ : state) {
    GTree* tree = buildTree(uniqueLeaves);
    tree->expandAll(true);
    auto* shown = new Shown(tree);
    shown->viewer()->updateExtent(true, true);
    benchmark::DoNotOptimize(shown->viewer()->getHeight());
    state.PauseTiming();
    delete shown;
    state.ResumeTiming();
  }
}

void BM_BuildExpandAllAndShow(benchmark::State& state) { buildExpandAllAndShow(state, false); }
BENCHMARK(BM_BuildExpandAllAndShow)->Unit(benchmark::kMillisecond);

// The same with a name of its own on every leaf: each is measured once.
void BM_BuildExpandAllAndShowUniqueNames(benchmark::State& state) {
  buildExpandAllAndShow(state, true);
}
BENCHMARK(BM_BuildExpandAllAndShowUniqueNames)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state) {
  GTree* tree = buildTree();
  tree->expandAll(true);
  Shown shown(tree, GTreeInformer::kMixedParents);
  GTreeViewer* viewer = shown.viewer();
  for (auto _ : state) {
    viewer->selectAll(true);
    benchmark::DoNotOptimize(viewer->getSelection()->count());
  }
  state.counters["selected"] = viewer->getSelection()->count();
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_RepaintPageWhileScrolling(benchmark::State& state) {
  GTree* tree = buildTree();
  tree->expandAll(true);
  Shown shown(tree);
  GTreeViewer* viewer = shown.viewer();
  UScrollValue* scroll = shown.view->getVScrollValue();
  const int32 rows = viewer->countRows();
  const int32 range = rows * GTreeViewerBase::kRowHeight - 600;
  int32 position = 0;
  for (auto _ : state) {
    // Another place each time, spread over the whole tree.
    position = (position + 7919 * 16 + 5) % range;
    scroll->setValueNotifying(position);
    if (gDependencies) gDependencies->flushDeferred(nullptr);
    URect visible;
    viewer->getVisibleRect(visible);
    viewer->invalidateRect(visible);
    shown.window->paint();
    benchmark::DoNotOptimize(shown.bitmap->getPixels());
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_RepaintPageWhileScrolling)->Unit(benchmark::kMicrosecond);
} // namespace
