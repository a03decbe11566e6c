// Windows rubber bands: a one-pixel frame or line in the inverting mode, in the view or on
// the screen.
#include "URubberBand.h"
#include "UDesktop.h"
#include "UDrawPort.h"
#include "UPen.h"

namespace {
// Draws the band's outline onto a device in the inverting mode.
void outline(UDrawDevice& device, const URect& r, bool line) {
  UPen pen(0);
  pen.mode = UPen::kModeNotXor;
  device.setPen(pen);
  device.setBrushColor(1);
  if (line) {
    device.moveTo(UPoint(r.left, r.top));
    device.lineTo(UPoint(r.right, r.bottom));
  } else {
    device.frameRect(r);
  }
}
} // namespace

void URubberBand::attachPlatform() {}

void URubberBand::detachPlatform() {}

void URubberBand::update(CmObject*, int32) {}

void URubberBand::draw() {
  if (view_) {
    UDrawPort port(view_);
    outline(port, rect_, (mode_ & kLine) != 0);
  } else if (UDrawDevice* screen = UDesktop::get().getDrawDevice()) {
    outline(*screen, rect_, (mode_ & kLine) != 0);
    screen->dropReference();
  }
  drawn_ = true;
}
