// Mac rubber bands: the Mac cannot invert pixels, so a band is drawn translucently on a
// transparent overlay window laid over its view's window, and erased by letting the
// overlay redraw (clear) the area. All bands of one window share one overlay, found through
// a list of window-overlay connections; the last band of a window takes its connection
// away.
#include "URubberBand.h"
#include "CoreGraphics/CoreGraphics.h"
#include "CmArray.h"
#include "FClass.h"
#include "UDrawPort.h"
#include "UOverlayDrawing.h"
#include "UPhysicalDrawDevice.h"
#include "UScheme.h"
#include "UScrollValue.h"
#include "UScrollView.h"
#include <new>

namespace {
// A window and the overlay made for it; both counted.
class TransWindowConnection : public CmObject {
  CM_DECLARE_CLASS
public:
  TransWindowConnection() = default;
  TransWindowConnection(UWindow* window, UTransparentWindow* overlay)
      : window_(window), overlay_(overlay) {
    if (window_) window_->addReference();
    if (overlay_) overlay_->addReference();
  }
  TransWindowConnection(const TransWindowConnection& other)
      : TransWindowConnection(other.window_, other.overlay_) {}
  TransWindowConnection& operator=(const TransWindowConnection&) = delete;
  ~TransWindowConnection() override {
    if (overlay_) overlay_->dropReference();
    if (window_) window_->dropReference();
  }
  CmObject* clone() const override { return new (std::nothrow) TransWindowConnection(*this); }

  UWindow* window() const { return window_; }
  UTransparentWindow* overlay() const { return overlay_; }
  // The bands that draw on the overlay.
  int32 users = 0;

private:
  UWindow* window_ = nullptr;
  UTransparentWindow* overlay_ = nullptr;
};

CmObject* newConnection() { return new (std::nothrow) TransWindowConnection; }

// The connections of the windows that have an overlay; the list owns them.
CmArray& connections() {
  static CmArray list;
  static const bool owning = (list.setOwnership(CmContainer::kOwning), true);
  (void)owning;
  return list;
}

TransWindowConnection* connectionAt(int32 index) {
  return static_cast<TransWindowConnection*>(connections().at(index));
}

int32 findConnection(UWindow* window, UTransparentWindow* overlay) {
  for (int32 i = 0; i < connections().count(); ++i) {
    TransWindowConnection* c = connectionAt(i);
    if ((window && c->window() == window) || (overlay && c->overlay() == overlay)) return i;
  }
  return -1;
}

// The view's enclosing scroll view, when it lies in one.
UScrollView* enclosingScrollView(UView* view) {
  for (UView* v = view ? view->getParent() : nullptr; v; v = v->getParent())
    if (v->isTypeOf("UScrollView")) return static_cast<UScrollView*>(v);
  return nullptr;
}

CGRect quartzRect(const URect& r) {
  return CGRectMake(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
} // namespace

CM_DEFINE_CLASS(TransWindowConnection, CmObject, newConnection, 0)

void URubberBand::attachPlatform() {
  overlayDirty_ = true;
  overlay_ = nullptr;
  UWindow* window = view_ ? view_->getWindow() : nullptr;
  if (!window) return;
  const int32 found = findConnection(window, nullptr);
  if (found >= 0) {
    overlay_ = connectionAt(found)->overlay();
    overlay_->addReference();
    ++connectionAt(found)->users;
  } else {
    auto* overlay = new (std::nothrow) UTransparentWindow(window, 0);
    if (!overlay) return;
    if (!overlay->getNativeHandle()) {
      overlay->dropReference();
      return;
    }
    overlay->show();
    auto* connection = new (std::nothrow) TransWindowConnection(window, overlay);
    if (!connection || !connections().add(connection)) {
      if (connection) connection->dropReference();
      overlay->dropReference();
      return;
    }
    connection->users = 1;
    overlay_ = overlay;
  }
  if ((scrollView_ = enclosingScrollView(view_)) != nullptr) {
    auto* scroll = static_cast<UScrollView*>(scrollView_);
    if (UScrollValue* h = scroll->getHScrollValue()) h->addDependent(this);
    if (UScrollValue* v = scroll->getVScrollValue()) v->addDependent(this);
  }
}

void URubberBand::detachPlatform() {
  if (overlay_) {
    const int32 found = findConnection(nullptr, overlay_);
    // The last band of the window takes the connection away (the list owns it).
    if (found >= 0 && --connectionAt(found)->users == 0) connections().removeAt(found);
    overlay_->dropReference();
    overlay_ = nullptr;
  }
  if (scrollView_) {
    auto* scroll = static_cast<UScrollView*>(scrollView_);
    if (UScrollValue* h = scroll->getHScrollValue()) h->removeDependent(this);
    if (UScrollValue* v = scroll->getVScrollValue()) v->removeDependent(this);
    scrollView_ = nullptr;
  }
}

void URubberBand::update(CmObject*, int32 message) {
  if (message == 1) overlayDirty_ = true;
}

void URubberBand::draw() {
  const bool wasShown = drawn_;
  drawn_ = true;
  if (!view_ || !overlay_) return;
  UDrawPort port(view_);
  URect r = rect_;
  port.getTransform().transformRect(r);
  UDrawPort overlayPort(overlay_);
  URect grown(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
  const URect area = grown;
  overlayPort.getTransform().transformRect(grown);
  overlayPort.open();
  // Redrawing the overlay clears a band drawn before (through this port: the window's
  // device takes one port at a time).
  if (overlayDirty_) {
    overlay_->drawContent(overlayPort, overlay_->getSizeRect());
    overlay_->drawOverlay(overlayPort, overlay_->getSizeRect());
    overlayDirty_ = false;
  } else {
    overlay_->drawContent(overlayPort, area);
    overlay_->drawOverlay(overlayPort, area);
  }
  if (wasShown) return;
  UPhysicalDrawDevice* device = overlayPort.getDevice();
  auto* context = device ? static_cast<CGContextRef>(device->getContext()) : nullptr;
  if (!context) return;
  URect visible;
  view_->getVisibleRect(visible);
  port.getTransform().transformRect(visible);
  CGContextSaveGState(context);
  CGContextClipToRect(context, quartzRect(visible));
  CGContextClipToRect(context, quartzRect(grown));
  const CGRect q = quartzRect(r);
  if (!(mode_ & kLine)) {
    UColor fill;
    if (UScheme* scheme = view_->getScheme()) fill = scheme->getBrush(30).getColor();
    CGContextSetLineWidth(context, 1.0);
    CGContextSetShouldAntialias(context, true);
    CGContextSetRGBFillColor(context, fill.red / 65536.0, fill.green / 65536.0, fill.blue / 65536.0,
                             0.15);
    CGContextFillRect(context, q);
    CGContextSetRGBStrokeColor(context, 0, 0, 0, 0.8);
    CGContextStrokeRect(context, q);
    CGContextSetRGBStrokeColor(context, 1, 1, 1, 0.8);
    CGContextStrokeRect(context, CGRectInset(q, 1.5, 1.5));
  } else {
    const struct { CGFloat width, grey, alpha; } strokes[] = {{3.0, 1, 1}, {1.0, 0, 0.8}};
    CGContextSetShouldAntialias(context, true);
    for (const auto& s : strokes) {
      CGContextSetLineWidth(context, s.width);
      CGContextBeginPath(context);
      CGContextSetRGBStrokeColor(context, s.grey, s.grey, s.grey, s.alpha);
      CGContextMoveToPoint(context, r.left, r.top);
      CGContextAddLineToPoint(context, r.right, r.bottom);
      CGContextClosePath(context);
      CGContextStrokePath(context);
    }
  }
  CGContextRestoreGState(context);
  CGContextSynchronize(context);
}
