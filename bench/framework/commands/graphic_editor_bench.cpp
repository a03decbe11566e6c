// Dragging a selection of 1,000 objects in a graphic viewer: each mouse step of the drag
// redraws the area of the old and the new frame of the dragged block (the objects under it
// through the viewer's drawing, into a buffer) and draws the new dotted frame. The window
// draws into an offscreen on a bitmap, so no display is needed.
#include "CmArray.h"
#include "GDragFeedback.h"
#include "GSelection.h"
#include "GView.h"
#include "UBitmap.h"
#include "UDragPack.h"
#include "UDrawPort.h"
#include "UOffscreen.h"
#include "UPen.h"
#include "UWindow.h"
#include <benchmark/benchmark.h>

namespace {
constexpr int32 kWidth = 1000, kHeight = 800, kObjects = 1000, kColumns = 40;

class Box : public CmObject {
public:
  explicit Box(const URect& r) : rect(r) {}
  URect rect;
};

// A viewer of boxes, every one of them selected.
class BoxViewer : public GViewer {
public:
  BoxViewer() : GViewer(URect(0, 0, kWidth, kHeight), nullptr) {
    setViewerFlags(kDragBothAxes);
    boxes_.setOwnership(CmContainer::kOwning);
    GSelection* selection = getSelection();
    for (int32 i = 0; i < kObjects; ++i) {
      const int32 x = 10 + (i % kColumns) * 24, y = 10 + (i / kColumns) * 24;
      auto* box = new Box(URect(x, y, x + 20, y + 20));
      boxes_.add(box);
      selection->add(box);
    }
  }
  ~BoxViewer() override { boxes_.removeAll(); }
  bool drawSubviews(const URect& update) override {
    UDrawPort port(this);
    port.setBrushColor(1);
    port.fillRect(update);
    UPen pen(0);
    port.setPen(pen);
    for (int32 i = 0; i < boxes_.count(); ++i) {
      const URect& r = static_cast<Box*>(boxes_.at(i))->rect;
      if (r.intersects(update)) port.frameRect(r);
    }
    return true;
  }
  bool getSelectionBounds(GSelection*, URect& out) override {
    out = static_cast<Box*>(boxes_.at(0))->rect;
    for (int32 i = 1; i < boxes_.count(); ++i) out.join(static_cast<Box*>(boxes_.at(i))->rect);
    return true;
  }

private:
  CmArray boxes_{0, 10};
};

void BM_DragStepOver1000SelectedObjects(benchmark::State& state) {
  auto* bitmap = new UBitmap(kWidth, kHeight, 32);
  auto* device = new UOffscreen(bitmap);
  auto* window = new UWindow(URect(0, 0, kWidth, kHeight), "bench");
  window->setDrawDevice(device);
  window->show();
  auto* viewer = new BoxViewer;
  window->addView(viewer);
  window->paint();
  auto* pack = new UDragPack(viewer->getSelection(), viewer, 11);
  GDragFeedback feedback(viewer, pack);
  feedback.show(pack, viewer);
  int32 step = 0;
  for (auto _ : state) {
    // The mouse moves two pixels a step, to and fro.
    step = (step + 1) % 40;
    const int32 d = step < 20 ? step : 40 - step;
    UPoint p(100 + 2 * d, 100 + d);
    viewer->localToScreen(p);
    feedback.move(pack, viewer, p);
    benchmark::DoNotOptimize(bitmap->getPixels());
  }
  feedback.hide(pack, viewer);
  state.counters["objects"] = kObjects;
  pack->dropReference();
  window->setDrawDevice(nullptr);
  window->dropReference();
  device->dropReference();
  bitmap->dropReference();
}
BENCHMARK(BM_DragStepOver1000SelectedObjects)->Unit(benchmark::kMillisecond);
} // namespace
