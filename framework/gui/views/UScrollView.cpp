/*
 * Turns changes of two scroll values into movement of a content view. Wheel, panning, page and
 * line steps, drag scrolling and requests for a rectangle all set a value; the view depends on
 * both values, and update() compares the wanted position with the content's frame, shifts the
 * content and moves or repaints the client's pixels. In the other direction, new client or content
 * sizes go through updateScrollBars(), which recomputes the ranges of the values. Layout reads the
 * style bits each time, so they must be set before a rectangle is computed.
 */
#include "UScrollView.h"
#include "FClass.h"
#include "FDependencies.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UScrollValue.h"
#include "UWindow.h"
#include <algorithm>
#include <new>

namespace {
// The makers named in the class definitions below. They use nothrow new, so a lack of memory gives
// null and no exception.
CmObject* newScrollView() { return new (std::nothrow) UScrollView; }
CmObject* newScrollClient() { return new (std::nothrow) UScrollClient; }
CmObject* newScroller() { return new (std::nothrow) UScroller(20); }

// A client hands this message to its content only when the message names that client as its
// BaseView; the scroll view itself answers it with 0 and does not pass it on.
constexpr uint32 kForwardedMessage = 2005;

// Gives a position in pixels. With a step above zero the value counts units, so value 3 with step
// 16 gives 48; with a step of zero or less the value is already in pixels.
int32 pixelsOf(const UScrollValue* value, int32 step) {
  return step > 0 ? value->getValue() * step : value->getValue();
}

// Keeps a window's drawing suspended for a scope and puts the old state back.
class SuspendScope {
public:
  // The old state is kept and put back, not simply switched off, so a scope inside an already
  // suspended window leaves it suspended. With a null window both ends do nothing.
  explicit SuspendScope(UWindow* window) : window_(window) {
    if (window_) old_ = window_->setDrawingSuspended(true);
  }
  ~SuspendScope() {
    if (window_) window_->setDrawingSuspended(old_);
  }
  // A copy would put the old state back a second time.
  SuspendScope(const SuspendScope&) = delete;
  SuspendScope& operator=(const SuspendScope&) = delete;

private:
  UWindow* window_;
  bool old_ = false;
};
} // namespace

CM_DEFINE_CLASS(UScrollClient, UView, newScrollClient, 0)
CM_DEFINE_CLASS(UScrollView, UView, newScrollView, 0)
CM_DEFINE_CLASS(UScroller, CmObject, newScroller, 0)

// ---- UScrollClient ----

UScrollClient::UScrollClient(const URect& frame)
    : UView(frame, nullptr), brush_(UScheme::getCurrent()->getBrush(UScheme::kWorkArea)) {}

UScrollClient::UScrollClient(const UScrollClient& other) : UView(other), brush_(other.brush_) {}

// The cast is made only after the type check. A client without a parent, or inside some other
// view, gets null, and the callers then work as if no style bit were set.
UScrollView* UScrollClient::scrollView() const {
  return parent_ && parent_->isTypeOf("UScrollView") ? static_cast<UScrollView*>(parent_) : nullptr;
}

int32 UScrollClient::handleMessage(FMessage& message) {
  if (message.isMessage(kForwardedMessage) && message.getObject("BaseView") == this) {
    if (UView* content = getContent()) return content->handleMessage(message);
  }
  return 0;
}

// Paints the background first and the content over it. The inner block ends the port's life before
// the subviews draw.
bool UScrollClient::drawSubviews(const URect& update) {
  UScrollView* scroll = scrollView();
  uint32 style = scroll ? scroll->getStyle() : 0;
  UView* content = getContent();
  {
    UDrawPort port(this);
    port.setBrush(brush_);
    // Only the area around the content is filled, so the content's own area is not painted twice.
    // The left and right strips take the full height, the top and bottom ones only the content's
    // width: a 100 by 100 area with content at 10, 20, 80, 90 gives strips 0 to 10 and 80 to 100
    // at the sides, and 0 to 20 and 90 to 100 between them. Strips come out empty where the
    // content reaches past the edge.
    if ((style & UScrollView::kFillAround) && content) {
      URect f = getFrameSizeRect();
      URect c = content->getFrame();
      URect parts[4] = {
          URect(f.left, f.top, c.left, f.bottom), URect(c.left, f.top, c.right, c.top),
          URect(c.right, f.top, f.right, f.bottom), URect(c.left, c.bottom, c.right, f.bottom)};
      for (const URect& part : parts) {
        if (!part.isEmpty()) port.fillRect(part);
      }
    } else if (!(style & UScrollView::kOpaqueContent)) {
      port.fillRect(update);
    }
  }
  return UView::drawSubviews(update);
}

// With opaque content only what the content does not cover is erased, which avoids flicker under
// it. The base drawSubviews() is called by name, so the brush fill in this class's own version
// does not run here.
bool UScrollClient::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  if (isDrawingSuspended()) return invalidateRect(r);
  UScrollView* scroll = scrollView();
  if (scroll && (scroll->getStyle() & UScrollView::kOpaqueContent)) {
    URect rest = r;
    if (UView* content = getContent()) rest.subtract(content->getFrame());
    if (!rest.isEmpty()) {
      UDrawPort port(this);
      port.eraseRect(rest);
    }
  }
  return UView::drawSubviews(r);
}

// The content hears of the new size before the base class does its own resize work.
void UScrollClient::onResized(const URect& oldBounds) {
  if (UView* content = getContent()) {
    FMessage message("UpdateSize");
    content->handleMessage(message);
  }
  UView::onResized(oldBounds);
}

// The ranges depend on the content's frame, so they are recomputed only after the base class has
// set it.
bool UScrollClient::setSubviewFrame(UView* subview, const URect& frame, bool invalidate) {
  bool result = UView::setSubviewFrame(subview, frame, invalidate);
  if (UScrollView* scroll = scrollView()) scroll->updateScrollBars();
  return result;
}

// ---- UScrollView ----

UScrollView::UScrollView() = default;

// The order matters. The border must be taken off the bounds before getClientRect() measures them,
// and the values must exist before createBar() hands them to the bars. The ranges come last, when
// client, content and values are all in place.
UScrollView::UScrollView(const URect& frame, uint32 style, UView* content, int32 headerHeight)
    : UView(frame, nullptr), style_(style), headerHeight_(headerHeight) {
  // Called again here because a virtual call made while the base class is being built cannot reach
  // this override, and style_ was not set then.
  fitBoundsToFrame();
  // Without memory for them the view stays without a client or values, as a view made
  // empty by the class factory (every use checks them).
  client_ = new (std::nothrow) UScrollClient(getClientRect());
  if (client_) {
    client_->setAttachment(kAttachAll);
    if (content) client_->addView(content);
    addView(client_);
  }
  valueH_ = new (std::nothrow) UScrollValue;
  if (valueH_) valueH_->addDependent(this);
  valueV_ = new (std::nothrow) UScrollValue;
  if (valueV_) valueV_->addDependent(this);
  if (style_ & kHorizontalBar) createBar(true);
  if (style_ & kVerticalBar) createBar(false);
  updateScrollBars();
}

// A value may be shared and outlive the view, so the view stops depending on it before giving up
// its reference; otherwise the value would notify a destroyed view.
UScrollView::~UScrollView() {
  for (UScrollValue** slot : {&valueH_, &valueV_}) {
    if (*slot) {
      (*slot)->removeDependent(this);
      (*slot)->dropReference();
      *slot = nullptr;
    }
  }
  // The subviews (client, header, bars) go with the view tree.
  client_ = nullptr;
  header_ = barH_ = barV_ = nullptr;
}

int32 UScrollView::barThickness() const { return getScheme()->getMetric(UScheme::kScrollBarWidth); }

// Insets the bounds by the border: 2 for a thick one, 1 for a thin one, and thick wins if both
// bits are set. A 200 by 100 frame with a thick border gives bounds 2, 2, 198, 98.
void UScrollView::fitBoundsToFrame() {
  int32 m = (style_ & kThickBorder) ? 2 : (style_ & kThinBorder) ? 1 : 0;
  bounds_ = URect(m, m, frame_.getWidth() - m, frame_.getHeight() - m);
}

// The area left for the client after header and bars. It follows the style bits, not the bars that
// exist: with a size of 196 by 96, a header of 20, a bar thickness of 16 and both bars, the result
// is 0, 20, 180, 80.
URect UScrollView::getClientRect() const {
  int32 s = barThickness();
  URect r(0, (style_ & kHeader) ? headerHeight_ : 0, getWidth(), getHeight());
  if (style_ & kVerticalBar) r.right -= s;
  if (style_ & kHorizontalBar) r.bottom -= s;
  return r;
}

// Decides whether the window's size grip lies over this view's bottom right corner, which is so
// when that corner falls within one bar thickness of the window's own corner. The result is stored
// and later read by draw(), so it is as fresh as the last bar rectangle computed.
void UScrollView::computeGripCorner() {
  gripCorner_ = false;
  UWindow* window = getWindow();
  if (!window || !(window->getStyle() & UWindow::kSizeGrip)) return;
  int32 s = barThickness();
  UPoint corner(getWidth(), getHeight());
  localToWindow(corner);
  gripCorner_ = corner.h > window->getWidth() - s && corner.v > window->getHeight() - s;
}

// The bar stops one thickness short when the other bar or the size grip needs the corner. Insets
// of zero or less, including the initial -1, take nothing away.
URect UScrollView::getHBarRect() {
  computeGripCorner();
  int32 s = barThickness();
  URect r(0, getHeight() - s, getWidth(), getHeight());
  if ((style_ & kVerticalBar) || gripCorner_) r.right -= s;
  if (barInsets_.right > 0) r.right -= barInsets_.right;
  if (barInsets_.left > 0) r.left += barInsets_.left;
  return r;
}

// Starts at the client's top, so the bar runs beside the content and not beside the header.
URect UScrollView::getVBarRect() {
  computeGripCorner();
  int32 s = barThickness();
  URect r(getWidth() - s, getClientRect().top, getWidth(), getHeight());
  if ((style_ & kHorizontalBar) || gripCorner_) r.bottom -= s;
  if (barInsets_.bottom > 0) r.bottom -= barInsets_.bottom;
  if (barInsets_.top > 0) r.top += barInsets_.top;
  return r;
}

// The style bits for both bars should be set before this runs, since the rectangle leaves room for
// the other bar by them. If the scheme makes no control, the bar pointer stays null and the other
// methods skip that bar.
void UScrollView::createBar(bool horizontal) {
  UScrollValue* value = horizontal ? valueH_ : valueV_;
  if (value) value->setMax(10);
  UView* bar = getScheme()->createControl(4, horizontal ? getHBarRect() : getVBarRect(),
                                          horizontal ? 0 : 1, value, nullptr);
  if (!bar) return;
  bar->setAttachment(static_cast<uint16>(horizontal ? 0xD00 : 0xE00));
  addView(bar);
  (horizontal ? barH_ : barV_) = bar;
}

void UScrollView::placeBar(bool horizontal, bool invalidate) {
  UView* bar = horizontal ? barH_ : barV_;
  if (!bar) return;
  URect r = horizontal ? getHBarRect() : getVBarRect();
  // Views placed in the insets beside the bar are shown or hidden with the space there is. With a
  // width of 300, a vertical bar of 16 and insets of 30 and 20, the bar runs from 30 to 264, and
  // the zones are 0 to 30 and 264 to 284. A view belongs to a zone by its left or top edge alone.
  if (style_ & kInsetZones) {
    int32 length = horizontal ? r.getWidth() : r.getHeight();
    bool shortBar = length < kShortBar;
    int32 lead = horizontal ? barInsets_.left : barInsets_.top;
    int32 trail = horizontal ? barInsets_.right : barInsets_.bottom;
    // The zones at both ends of the bar.
    int32 zone1End = lead;
    int32 zone2Start = horizontal ? r.right : r.bottom;
    int32 zone2End = zone2Start + trail;
    for (int32 i = 0; i < countSubviews(); ++i) {
      UView* s = getSubview(i);
      if (s == client_ || s == barH_ || s == barV_) continue;
      int32 edge = horizontal ? s->getFrame().left : s->getFrame().top;
      bool inZone = (lead > 0 && edge >= 0 && edge < zone1End) ||
                    (trail > 0 && edge >= zone2Start && edge < zone2End);
      if (!inZone) continue;
      if (shortBar)
        s->hide();
      else
        s->show();
    }
    // With its neighbours hidden, the short bar takes over their zones; in the example above it
    // would run from 0 to 284.
    if (shortBar) {
      if (lead > 0) (horizontal ? r.left : r.top) = 0;
      if (trail > 0) (horizontal ? r.right : r.bottom) += trail;
    }
  }
  bar->setFrame(r, invalidate);
}

void UScrollView::addScrollBars(uint32 bits) {
  // A request for exactly this bit only lays the bars out again. The bit is not stored here;
  // setStyleFlag() does that.
  if (bits == kInsetZones) {
    placeBar(true, true);
    placeBar(false, true);
    return;
  }
  style_ |= bits;
  bool created = false;
  if ((bits & kHorizontalBar) && !barH_) {
    createBar(true);
    // The other bar must now give up the shared corner.
    placeBar(false, true);
    created = barH_ != nullptr;
  }
  if ((bits & kVerticalBar) && !barV_) {
    createBar(false);
    placeBar(true, true);
    created = created || barV_ != nullptr;
  }
  if (created && client_) {
    client_->setFrame(getClientRect(), true);
    updateScrollBars();
  }
}

// The pointer comes by value because removeView() clears the matching member, while the view is
// still needed afterwards to drop its reference.
void UScrollView::forgetBar(UView* bar) {
  if (!bar) return;
  if (removeView(bar)) bar->dropReference();
}

void UScrollView::removeScrollBars(uint32 bits) {
  // The bits go first, so that the rectangles computed below let the remaining bar and the client
  // grow into the free space.
  style_ &= ~bits;
  bool removed = false;
  if ((bits & kHorizontalBar) && barH_) {
    forgetBar(barH_);
    barH_ = nullptr;
    placeBar(false, true);
    removed = true;
  }
  if ((bits & kVerticalBar) && barV_) {
    forgetBar(barV_);
    barV_ = nullptr;
    placeBar(true, true);
    removed = true;
  }
  if (removed && client_) {
    client_->setFrame(getClientRect(), true);
    updateScrollBars();
  }
}

// The old content must leave before the new one is added, because the client takes its first
// subview as the content. The old view's reference is dropped only if the removal succeeded.
// Without a client nothing changes and the result is false.
bool UScrollView::setContentView(UView* content) {
  if (!client_) return false;
  if (UView* old = getContentView()) {
    if (client_->removeView(old)) old->dropReference();
  }
  if (content) client_->addView(content);
  posH_ = posV_ = 0;
  updateScrollBars();
  return true;
}

// Refused unless the style reserves a header strip. Null just removes the present header, and a
// new one is remembered only if it could be added. Its frame is not set here.
bool UScrollView::setHeaderView(UView* header) {
  if (!(style_ & kHeader)) return false;
  if (header_) {
    UView* old = header_;
    header_ = nullptr;
    if (removeView(old)) old->dropReference();
  }
  if (header && addView(header)) header_ = header;
  return true;
}

void UScrollView::setHeaderHeight(int32 height) {
  headerHeight_ = height;
  if (client_) client_->setFrame(getClientRect(), true);
  updateScrollBars();
  placeBar(false, true);
}

// Swaps a value and takes a reference to the new one, so the caller keeps its own. Setting the
// same value again must return early: dropping the reference first could destroy the object about
// to be stored. Null leaves the axis without a value.
void UScrollView::replaceValue(UScrollValue*& slot, UScrollValue* value, UView*) {
  if (slot == value) return;
  if (slot) {
    slot->removeDependent(this);
    slot->dropReference();
  }
  slot = value;
  if (slot) {
    slot->addReference();
    slot->addDependent(this);
  }
  // The bars are bound to their values when controls exist.
  updateScrollBars();
}

void UScrollView::setHorizontalValue(UScrollValue* value) { replaceValue(valueH_, value, barH_); }
void UScrollView::setVerticalValue(UScrollValue* value) { replaceValue(valueV_, value, barV_); }

void UScrollView::setHorizontalPosition(int32 v) {
  if (valueH_) valueH_->setValue(v);
}
int32 UScrollView::getHorizontalPosition() const { return valueH_ ? valueH_->getValue() : 0; }
void UScrollView::setVerticalPosition(int32 v) {
  if (valueV_) valueV_->setValue(v);
}
int32 UScrollView::getVerticalPosition() const { return valueV_ ? valueV_->getValue() : 0; }

bool UScrollView::setScrollSteps(int32 h, int32 v) {
  stepH_ = h;
  stepV_ = v;
  updateScrollBars();
  return true;
}

// An inset below -1 means leave this side as it is; -1 and 0 both mean no inset.
void UScrollView::setHBarInsets(int32 left, int32 right) {
  if (left >= -1) barInsets_.left = left;
  if (right >= -1) barInsets_.right = right;
  placeBar(true, true);
  updateScrollBars();
}

void UScrollView::setVBarInsets(int32 top, int32 bottom) {
  if (top >= -1) barInsets_.top = top;
  if (bottom >= -1) barInsets_.bottom = bottom;
  placeBar(false, true);
  updateScrollBars();
}

// Directions 1 and -1 step the horizontal value forwards and back, 2 and -2 the vertical one. Any
// other direction, or an axis without a value, gives false.
bool UScrollView::stepBy(int32 direction, bool page) {
  UScrollValue* value = nullptr;
  if (direction == 1 || direction == -1) value = valueH_;
  if (direction == 2 || direction == -2) value = valueV_;
  if (!value) return false;
  int32 step = page ? value->getPageStep() : value->getLineStep();
  value->setValueNotifying(value->getValue() + (direction > 0 ? step : -step));
  return true;
}

bool UScrollView::scrollVerticallyBy(int32 amount) {
  if (!valueV_) return false;
  valueV_->setValueNotifying(valueV_->getValue() + amount);
  return true;
}

bool UScrollView::scrollPage(int32 direction) { return stepBy(direction, true); }
bool UScrollView::scrollLine(int32 direction) { return stepBy(direction, false); }

// Derives range and steps from sizes in pixels. With step 16, visible 200 and total 1000, visible
// rounds down to 12 units and total up to 63, so the page step is 11 and the maximum 51. Position
// 51 starts at pixel 816 and shows the content's end. Without a step the same sizes give a line
// step of 40, a page step of 180 and a maximum of 800. Content smaller than the client gives a
// maximum of 0.
void UScrollView::updateAxis(UScrollValue* value, int32 step, int32 visible, int32 total) {
  if (!value) return;
  if (step > 0) {
    visible = visible / step;
    total = (total + step - 1) / step;
  }
  visible = std::max(visible, 1);
  total = std::max(total, 1);
  value->setLineStep(step > 0 ? 1 : visible / 5);
  value->setPageStep(visible - visible / 10);
  int32 shown = std::min(visible, total);
  value->setVisibleSize(shown);
  value->setMax(total - shown);
}

// With kFixedRanges the ranges belong to whoever set them and are left alone.
void UScrollView::updateScrollBars() {
  UView* content = getContentView();
  if (!content || !client_ || (style_ & kFixedRanges)) return;
  updateAxis(valueH_, stepH_, client_->getWidth(), content->getFrame().getWidth());
  updateAxis(valueV_, stepV_, client_->getHeight(), content->getFrame().getHeight());
}

// Brings the content to the position its values ask for. Both axes are read whichever value
// changed, so a diagonal move is done in one pass.
void UScrollView::update(CmObject* changedObject, int32) {
  UView* content = getContentView();
  if (!content || (changedObject != valueH_ && changedObject != valueV_)) return;
  int32 dx = 0, dy = 0;
  if (valueH_) {
    int32 pos = pixelsOf(valueH_, stepH_);
    if (pos != posH_) {
      posH_ = pos;
      // Measured from where the content really is, not from the last position: a left edge of -40
      // and a new position of 60 give 20, and the content ends at -60.
      dx = pos + content->getFrame().left;
    }
  }
  if (valueV_) {
    int32 pos = pixelsOf(valueV_, stepV_);
    if (pos != posV_) {
      posV_ = pos;
      dy = pos + content->getFrame().top;
    }
  }
  if (dx == 0 && dy == 0) return;
  UWindow* window = getWindow();
  bool live = window && isAttached() && !window->isDrawingSuspended();
  if (dx != 0 && header_ && (style_ & kHeaderFollows)) {
    if (live) window->paint();
    URect h = header_->getFrame();
    // Only the left edge moves, so the header's right edge stays where it was.
    h.left -= dx;
    header_->setFrame(h, false);
    if (live && !(style_ & kInvalidateOnScroll))
      header_->redrawVisible();
    else
      header_->invalidate();
  }
  IViewServices& controller = IViewServices::get();
  UView* capture = controller.getCaptureView();
  // A view inside this one that holds the mouse capture loses it before the content moves, unless
  // kKeepCapture is set.
  if (capture && capture->isDescendantOf(this) && !(style_ & kKeepCapture)) {
    controller.releaseCaptureView();
    if (live) window->paint();
  }
  URect f = content->getFrame();
  f.offset(-dx, -dy);
  // No invalidation here, because the pixels are moved or the client is invalidated below.
  content->setFrame(f, false);
  if (!window || !isAttached()) return;
  if (window->isDrawingSuspended()) {
    client_->invalidate();
    return;
  }
  if (style_ & kInvalidateOnScroll) {
    client_->invalidate();
    window->paint();
    return;
  }
  // The client's frame shifted by the move is laid over itself. If nothing overlaps, as with a
  // move of 200 in a client 180 wide, no pixel could be reused.
  URect c = client_->getFrame();
  URect movedClient = c;
  movedClient.offset(dx, dy);
  URect overlap;
  if (!movedClient.getIntersection(c, overlap) || overlap.isEmpty()) {
    // A jump past the visible area paints everything again.
    if (style_ & kOpaqueContent) {
      client_->invalidate();
      window->paint();
    } else {
      client_->redrawRect(client_->getSizeRect());
    }
    return;
  }
  URect visible;
  client_->getVisibleRect(visible);
  bool moved;
  {
    UDrawPort port(client_);
    // Pixels go the opposite way to the position: scrolling 20 to the right moves them 20 to the
    // left.
    moved = port.scrollRect(visible, UPoint(-dx, -dy));
  }
  if (!moved) {
    // The device cannot move pixels: everything is painted again.
    client_->invalidate();
    return;
  }
  // The strips the move uncovered.
  if (dx > 0)
    client_->invalidateRect(URect(visible.right - dx, visible.top, visible.right, visible.bottom));
  // Here the pixels went right, so the strip is at the left: with visible.left 0 and dx -20 it
  // runs from 0 to 20.
  if (dx < 0)
    client_->invalidateRect(URect(visible.left, visible.top, visible.left - dx, visible.bottom));
  if (dy > 0)
    client_->invalidateRect(
        URect(visible.left, visible.bottom - dy, visible.right, visible.bottom));
  if (dy < 0)
    client_->invalidateRect(URect(visible.left, visible.top, visible.right, visible.top - dy));
}

int32 UScrollView::handleMessage(FMessage& message) {
  if (message.isMessage("Wheel")) {
    int32 distance = static_cast<int32>(message.getInt("Distance"));
    int32 mods = IViewServices::get().getModifierFlags();
    // The wheel turns horizontal with Shift or Ctrl held, with kWheelHorizontal, or when there is
    // no vertical value to move.
    bool horizontal = (mods & (IViewServices::kShift | IViewServices::kCtrl)) != 0 ||
                      (style_ & kWheelHorizontal) != 0 || !valueV_;
    if (horizontal && !valueH_) return 0;
    int32 amount;
    UScrollValue* value;
    if (!horizontal) {
      value = valueV_;
      // A set wheel step is in pixels and is turned into units. Otherwise a fifth of the client is
      // used: a height of 300 with step 20 is 15 units, so 3 for each unit of distance.
      if (wheelStepV_ > 0)
        amount = stepV_ > 0 ? wheelStepV_ / stepV_ : wheelStepV_;
      else
        amount = (stepV_ > 0 ? getClientHeight() / stepV_ : getClientHeight()) / 5;
    } else {
      value = valueH_;
      if (wheelStepH_ > 0)
        amount = stepH_ > 0 ? wheelStepH_ / stepH_ : wheelStepH_;
      else
        amount = (stepH_ > 0 ? getClientWidth() / stepH_ : getClientWidth()) / -5;
    }
    value->setValueNotifying(value->getValue() - distance * amount);
    return 1;
  }
  if (message.isMessage(kForwardedMessage)) return 0;
  UView* content = getContentView();
  return content ? content->handleMessage(message) : 0;
}

// The frame is drawn over the full frame size, since the bounds already exclude the border.
bool UScrollView::draw(const URect&) {
  if (!(style_ & (kThickBorder | kThinBorder))) return true;
  UDrawPort port(this);
  port.open();
  URect r = getFrameSizeRect();
  if (style_ & kThickBorder)
    getScheme()->drawSunkenFrame(port, r,
                                 gripCorner_ || (style_ & (kHorizontalBar | kVerticalBar)) ==
                                                    (kHorizontalBar | kVerticalBar));
  else
    getScheme()->drawGroupFrame(port, r, nullptr);
  port.close();
  return true;
}

// Opaque content covers its own background, so the fill is left out for it.
bool UScrollView::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  if (isDrawingSuspended()) return invalidateRect(r);
  if (!(style_ & kOpaqueContent)) {
    UDrawPort port(this);
    port.setBrush(getClientBackgroundBrush());
    port.fillRect(r);
  }
  drawSubviews(r);
  return true;
}

bool UScrollView::onMouseDown(const UPoint& p) {
  IViewServices& controller = IViewServices::get();
  if (!(controller.getLastMouseButtons() & IViewServices::kRightButton))
    return UView::onMouseDown(p);
  UWindow* window = getWindow();
  if (!window) return false;
  FMessage will("WillScroll");
  window->handleMessage(will);
  UPoint start = getMouseLocation();
  int32 startH = getHorizontalPosition(), startV = getVerticalPosition();
  UPoint last = start;
  for (;;) {
    UPoint now = getMouseLocation();
    if (now != last) {
      last = now;
      // Each position is worked out from the start of the drag, not from the last step, so
      // movement past the end of the range does not add up. Starting at 100 and dragging the mouse
      // from 50 to 80 asks for 70.
      setVerticalPosition(startV + start.v - now.v);
      setHorizontalPosition(startH + start.h - now.h);
    }
    // The loop dispatches paints itself, so the scrolled content appears during the drag. It ends
    // when the buttons are up or dispatching reports false.
    if (controller.getMouseButtons() == 0 || !controller.dispatchPendingPaint()) break;
  }
  FMessage done("ScrollDone");
  window->handleMessage(done);
  return true;
}

void UScrollView::onResized(const URect& oldBounds) {
  UView::onResized(oldBounds);
  UWindow* window = getWindow();
  if (!window) {
    updateScrollBars();
    return;
  }
  {
    // Ranges and bars change together under one suspension. The block ends before the corner is
    // invalidated below.
    SuspendScope suspend(window);
    updateScrollBars();
    placeBar(true, true);
    placeBar(false, true);
  }
  if (barH_ && barV_) {
    int32 s = barThickness();
    URect corner(getWidth() - s, getHeight() - s, getWidth(), getHeight());
    if (style_ & kThickBorder) {
      corner.right += 2;
      corner.bottom += 2;
      int32 gw = getWidth() - oldBounds.getWidth(), gh = getHeight() - oldBounds.getHeight();
      // After growth the old corner needs repainting too. Growing from 200 to 220 with a thickness
      // of 16 moves the left edge from 204 back to 184, where the old corner began.
      if (gw > 0) corner.left -= gw;
      if (gh > 0) corner.top -= gh;
    }
    invalidateRect(corner);
  }
}

// The members hold no claim of their own on these subviews, so they must be cleared whoever
// removes the view. A failed removal changes nothing.
bool UScrollView::removeView(UView* view) {
  if (!UView::removeView(view)) return false;
  if (view == client_) client_ = nullptr;
  if (view == header_) header_ = nullptr;
  if (view == barH_) barH_ = nullptr;
  if (view == barV_) barV_ = nullptr;
  return true;
}

// The point is in this view's coordinates and must pass through the client's before it can be
// converted to the content's.
bool UScrollView::isPointInContent(const UPoint& p) const {
  UView* content = getContentView();
  if (!content || !client_) return false;
  UPoint q = p;
  client_->parentToLocal(q);
  content->parentToLocal(q);
  return content->hitTest(q);
}

// ---- Making a rectangle visible ----

bool UView::scrollRectVisible(const URect& r) {
  int32 levels = 0;
  UScrollView* scroll = nullptr;
  for (UView* a = parent_; a; a = a->parent_) {
    ++levels;
    if (a->isTypeOf("UScrollView")) {
      scroll = static_cast<UScrollView*>(a);
      break;
    }
  }
  if (!scroll) return false;
  // The client is one level below the scroll view and its content two. A deeper view converts the
  // rectangle to its parent's coordinates and asks the parent, until the content itself handles
  // it.
  if (levels > 2) {
    URect r2 = r;
    localToParent(r2);
    return parent_->scrollRectVisible(r2);
  }
  URect v;
  getVisibleRect(v);
  bool changedAny = false;
  struct Axis {
    int32 lead, trail, vLead, vTrail, step;
    UScrollValue* value;
  };
  Axis axes[2] = {
      {r.top, r.bottom, v.top, v.bottom, scroll->getStepV(), scroll->getVScrollValue()},
      {r.left, r.right, v.left, v.right, scroll->getStepH(), scroll->getHScrollValue()}};
  for (const Axis& a : axes) {
    // Scrolls only when both edges lie off in the same direction. A rectangle that is already
    // inside, or that covers the whole visible range, stays put.
    bool helps =
        (a.lead < a.vLead && a.trail < a.vTrail) || (a.lead > a.vLead && a.trail > a.vTrail);
    if (!helps || !a.value) continue;
    int32 pos = pixelsOf(a.value, a.step);
    bool taller = a.trail - a.lead > a.vTrail - a.vLead;
    // With 100 to 300 visible at position 100, a rectangle from 350 to 400 gives 200, just
    // bringing its end into view. One from 350 to 650 is too long to fit, so its start is aligned
    // and the result is 350.
    int32 next =
        (a.lead < a.vLead || taller) ? pos + (a.lead - a.vLead) : pos + (a.trail - a.vTrail);
    if (a.step > 0) next /= a.step;
    int32 old = a.value->getValue();
    a.value->setValueNotifying(next);
    // Read back, because the value may not have taken the number asked for.
    if (a.value->getValue() != old) changedAny = true;
  }
  if (changedAny && !isDrawingSuspended()) IViewServices::get().dispatchPendingPaint();
  return changedAny;
}

// ---- UScroller ----

void UScroller::reset() {
  scrollView_ = nullptr;
  deltaH_ = deltaV_ = 0;
  startH_ = startV_ = -1;
}

// Lays a square of the margin's size around the mouse and measures how far it sticks out of the
// visible part. With margin 20, a visible end at 200 and the mouse at 190, it sticks out by 10.
// The scroll view is kept without a reference, so it must live until applyAutoScroll().
bool UScroller::computeAutoScroll(UView* view) {
  deltaH_ = deltaV_ = 0;
  scrollView_ = nullptr;
  if (!view) return false;
  UScrollView* scroll = view->findScrollView();
  if (!scroll) return false;
  scrollView_ = scroll;
  URect v;
  view->getVisibleRect(v);
  UPoint m = view->getMouseLocation();
  URect z(m.h - margin_, m.v - margin_, m.h + margin_, m.v + margin_);
  struct Axis {
    int32 zLead, zTrail, vLead, vTrail, step;
    UScrollValue* value;
    int32* delta;
  };
  Axis axes[2] = {
      {z.top, z.bottom, v.top, v.bottom, scroll->getStepV(), scroll->getVScrollValue(), &deltaV_},
      {z.left, z.right, v.left, v.right, scroll->getStepH(), scroll->getHScrollValue(), &deltaH_}};
  for (const Axis& a : axes) {
    if (!a.value || (a.zLead >= a.vLead && a.zTrail <= a.vTrail)) continue;
    int32 pos = pixelsOf(a.value, a.step);
    int32 next = a.zLead < a.vLead ? pos - (a.vLead - a.zLead) : pos + (a.zTrail - a.vTrail);
    // Rounds to the nearest unit: pixel 42 with step 16 becomes (42 + 8) / 16 = 3. The delta is
    // then taken after clamping, so it is 0 at the end of the range.
    if (a.step > 0) next = (next + a.step / 2) / a.step;
    *a.delta = a.value->clamp(next) - a.value->getValue();
  }
  return deltaH_ != 0 || deltaV_ != 0;
}

// Uses up one computeAutoScroll(): the scroll view is cleared at the end, so a second call in a
// row does nothing. The deferred notices are flushed so that the dependents catch up at once.
void UScroller::applyAutoScroll() {
  if (!scrollView_) return;
  if (UScrollValue* h = scrollView_->getHScrollValue(); h && deltaH_ != 0) {
    if (startH_ < 0) startH_ = h->getValue();
    h->setValueNotifying(h->getValue() + deltaH_);
  }
  if (UScrollValue* v = scrollView_->getVScrollValue(); v && deltaV_ != 0) {
    if (startV_ < 0) startV_ = v->getValue();
    v->setValueNotifying(v->getValue() + deltaV_);
  }
  if (gDependencies) gDependencies->flushDeferred(nullptr);
  scrollView_ = nullptr;
}
