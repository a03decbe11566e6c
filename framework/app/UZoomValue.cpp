/*
 * Converts between a linear position and a factor on a quadratic curve, and measures a row of
 * units with that factor. UZoomValue squares the position in setValue and takes the root in
 * applyZoom, which setZoom and setZoomRange share. UScale holds the factor itself and mirrors it
 * into a UIntValue of its own; a change of that value comes back through update. Its tabs are a
 * sparse list sorted by unit number, and units without a tab have the common unit width.
 */
#include "UZoomValue.h"
#include "FClass.h"
#include "FMessage.h"
#include <cmath>
#include <new>

namespace {
CmObject* newZoomValue() { return new (std::nothrow) UZoomValue(1.0, 10.0); }
CmObject* newScale() { return new (std::nothrow) UScale(1.0, 0.0, 1.0); }
} // namespace

CM_DEFINE_CLASS(UZoomValue, UIntValue, newZoomValue, 0)
CM_DEFINE_CLASS(UScale, CmObject, newScale, 0)

UZoomValue::UZoomValue(double smallest, double largest)
    : UIntValue(0, 10000), smallest_(smallest), largest_(largest) {}

void UZoomValue::setValue(int32 v) {
  v = clamp(v);
  // An unchanged integer leaves the zoom alone, which may be finer than the integer can express.
  // In the range 1..10 a zoom of 3.0 stores 4714; setting 4714 again keeps 3.0 instead of about
  // 2.99996.
  if (v == getValue()) return;
  double span = static_cast<double>(getMax()) - getMin();
  double n = span == 0 ? 0 : (v - getMin()) / span;
  // With the range 1..10, value 5000 gives n = 0.5 and a zoom of 1 + 9 * 0.25 = 3.25. The zoom is
  // set before changed is called, so dependents see both numbers in step.
  zoom_ = smallest_ + (largest_ - smallest_) * n * n;
  storeValue(v);
  changed(kChanged);
}

// The caller must have clamped x, or the root could be taken of a negative number. The zoom keeps
// x exactly while the integer is truncated.
void UZoomValue::applyZoom(double x) {
  zoom_ = x;
  double range = largest_ - smallest_;
  double n = range == 0 ? 0 : std::sqrt((x - smallest_) / range);
  double span = static_cast<double>(getMax()) - getMin();
  storeValue(TruncateToInt32(getMin() + std::trunc(n * span)));
  changed(kChanged);
}

void UZoomValue::setZoom(double x) {
  // NaN fails every comparison, so it would slip through both clamps below.
  if (std::isnan(x)) return;
  if (x < smallest_) x = smallest_;
  if (x > largest_) x = largest_;
  if (x == zoom_) return;
  applyZoom(x);
}

void UZoomValue::setZoomRange(double smallest, double largest) {
  if (!(smallest < largest)) return;
  smallest_ = smallest;
  largest_ = largest;
  double x = zoom_;
  if (x < smallest_) x = smallest_;
  if (x > largest_) x = largest_;
  // Runs even when the zoom itself stays the same, because its position moves with the range: zoom
  // 3.25 lies at 5000 in 1..10 but at 2500 in 1..37.
  applyZoom(x);
}

UScale::UScale(double factor, double smallest, double largest)
    : factor_(factor),
      smallest_(smallest),
      largest_(largest),
      value_(new (std::nothrow) UIntValue(0, 10000)) {
  // Notifying is still off here, so the first setScale clamps the factor and positions the value
  // without announcing anything.
  setScale(factor);
  notifying_ = true;
}

UScale::UScale(const UScale& other)
    : CmObject(other),
      tabs_(other.tabs_),
      notifying_(other.notifying_),
      user1_(other.user1_),
      user2_(other.user2_),
      unitWidth_(other.unitWidth_),
      factor_(other.factor_),
      smallest_(other.smallest_),
      largest_(other.largest_),
      value_(other.value_),
      forward_(other.forward_),
      flags_(other.flags_) {
  // The copy shares the value and holds its own reference on it.
  if (value_) value_->addReference();
}

UScale::~UScale() {
  if (value_) {
    // A copy shares this value and may have become its command in the meantime; only a link to
    // this very scale is cut.
    if (value_->getCommand() == this) value_->setCommand(nullptr, 0, false);
    value_->dropReference();
  }
}

// Compares range, factor, unit width and tabs. User values, flags, the forward target and the
// notifying state do not count.
bool UScale::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("UScale")) return false;
  auto* o = static_cast<const UScale*>(other);
  if (o->smallest_ != smallest_ || o->largest_ != largest_ || o->factor_ != factor_ ||
      o->unitWidth_ != unitWidth_ || o->tabs_.count() != tabs_.count())
    return false;
  for (int32 i = 0; i < tabs_.count(); ++i)
    if (!(tabs_.at(i) == o->tabs_.at(i))) return false;
  return true;
}

void UScale::announce() {
  if (!notifying_) return;
  CmObject::changed(UValue::kChanged);
}

void UScale::setScale(double x) {
  if (std::isnan(x)) return;
  if (x < smallest_) x = smallest_;
  if (x > largest_) x = largest_;
  factor_ = x;
  double range = largest_ - smallest_;
  double n = range == 0 ? 0 : std::sqrt((factor_ - smallest_) / range);
  if (value_) value_->setNormalized(static_cast<float>(n));
  if (notifying_) {
    // The flag goes up before the announcement, and onChanged takes it down again.
    flags_ |= kScaleChanged;
    CmObject::changed(UValue::kChanged);
    // Without a dependency manager nobody calls onChanged.
    if (!gCmDependencyManager) onChanged();
  }
}

// Asking for the value also makes this scale its command, so among copies that share it the last
// one asked is the command. The result is null when the constructor could not allocate the value.
UIntValue* UScale::getScaleValue() {
  if (value_) value_->setCommand(this, 0, false);
  return value_;
}

void UScale::setScaleRange(double smallest, double largest) {
  if (!(smallest < largest) || (smallest == smallest_ && largest == largest_)) return;
  smallest_ = smallest;
  largest_ = largest;
  // The old factor is sent through setScale again, which clamps it and works out its position in
  // the new range.
  setScale(factor_);
}

void UScale::update(CmObject* changedObject, int32) {
  if (!value_ || changedObject != value_) return;
  double n = value_->getNormalized();
  double f = smallest_ + (largest_ - smallest_) * n * n;
  // The comparison ends the exchange when the value already matches the factor. In the range 0..1
  // a normalized 0.5 stands for the factor 0.25.
  if (f != factor_) setScale(f);
}

int32 UScale::handleMessage(FMessage& message) {
  if (!(message.isMessage("BeginEdit") || message.isMessage("EndEdit"))) return 0;
  if (!forward_ || message.getObject("Value") != value_) return 0;
  // The message gains this scale as "Scale", so the target can tell whose edit begins or ends.
  // Edits of other values are not forwarded.
  message.setObject("Scale", this, false);
  forward_->handleMessage(message);
  return 1;
}

void UScale::setUnitWidth(int32 width) {
  unitWidth_ = width;
  announce();
}

int32 UScale::getUnitWidth() const {
  return (flags_ & kScaled) ? TruncateToInt32(unitWidth_ * factor_) : unitWidth_;
}

// A binary search that relies on the tabs being sorted by unit. For units 2, 5 and 9, unit 5 gives
// index 1 and found; unit 6 gives index 2, its place for insertion.
int32 UScale::findTab(int32 unit, bool& found) const {
  int32 lo = 0, hi = tabs_.count();
  while (lo < hi) {
    int32 mid = lo + (hi - lo) / 2;
    if (tabs_.at(mid).unit < unit)
      lo = mid + 1;
    else
      hi = mid;
  }
  found = lo < tabs_.count() && tabs_.at(lo).unit == unit;
  return lo;
}

void UScale::setTab(int32 unit, int32 width) {
  bool found = false;
  int32 at = findTab(unit, found);
  if (found) {
    if (tabs_.at(at).width == width) return;
    tabs_.at(at).width = width;
    announce();
    return;
  }
  UTab tab;
  tab.unit = unit;
  tab.width = width;
  if (!tabs_.insertAt(at, tab)) return;
  // With tabs at 2 and 5, a new tab 3 goes to index 1 and the old 5 becomes 6. The count starts
  // behind the new tab, and a failed insertion has returned before anything is renumbered.
  for (int32 i = at + 1; i < tabs_.count(); ++i) tabs_.at(i).unit++;
  announce();
}

void UScale::removeTab(int32 unit) {
  // The tab is found before the later ones move down, so that a missing unit never takes
  // the next tab (renumbered onto it) with it.
  bool found = false;
  int32 at = findTab(unit, found);
  for (int32 i = 0; i < tabs_.count(); ++i)
    if (tabs_.at(i).unit > unit) tabs_.at(i).unit--;
  // Removal goes by index, because two tabs may now bear the same number: removing 5 from 2, 5, 6
  // first gives 2, 5, 5 and then 2, 5.
  if (found) tabs_.removeAt(at);
}

void UScale::removeAllTabs() {
  tabs_.removeAll();
  announce();
}

// The index counts tabs, not units; outside the list the width is 0.
int32 UScale::getTabWidth(int32 index) const {
  if (index < 0 || index >= tabs_.count()) return 0;
  int32 w = tabs_.at(index).width;
  return (flags_ & kScaled) ? TruncateToInt32(w * factor_) : w;
}

// Gives the far edge of the unit, with units counted from 1. With unit width 20 and a tab of width
// 50 at unit 3, unit 2 ends at 40, unit 3 at 90 and unit 4 at 110.
bool UScale::positionOf(int32 unit, int32& position) const {
  double p = 0;
  int32 previous = 0;
  for (int32 i = 0; i < tabs_.count(); ++i) {
    const UTab& t = tabs_.at(i);
    if (t.unit > unit) break;
    if (t.unit - previous > 1) p += static_cast<double>(t.unit - previous - 1) * unitWidth_;
    p += t.width;
    previous = t.unit;
  }
  if (previous < unit) p += static_cast<double>(unit - previous) * unitWidth_;
  // The factor is applied once to the whole sum. Ten units of 20 at 0.375 end at 75, whereas ten
  // truncated widths of 7 would make 70.
  if (flags_ & kScaled) p *= factor_;
  position = TruncateToInt32(p);
  return true;
}

int32 UScale::positionOf(int32 unit) const {
  int32 p = 0;
  positionOf(unit, p);
  return p;
}

bool UScale::unitAt(int32 position, int32& count) const {
  double pos = position;
  // The position is brought back to unscaled measure first, since the widths below are unscaled.
  if (flags_ & kScaled) pos = std::trunc(pos / factor_);
  count = 0;
  double x = 0;
  int32 previous = 0;
  for (int32 i = 0; i < tabs_.count(); ++i) {
    const UTab& t = tabs_.at(i);
    // The number of plain units between the previous tab and this one. With unit width 20 and a
    // tab of width 50 at unit 3, position 45 passes the two plain units and ends in the tab with
    // count 2; position 90 is already behind it, with count 3.
    int32 gap = t.unit - previous - 1;
    if (gap > 0) {
      double span = static_cast<double>(gap) * unitWidth_;
      if (pos < x + span) {
        count += unitWidth_ > 0 ? TruncateToInt32((pos - x) / unitWidth_) : 0;
        return true;
      }
      count += gap;
      x += span;
    }
    if (pos < x + t.width) return true;
    x += t.width;
    count++;
    previous = t.unit;
  }
  if (unitWidth_ > 0 && pos > x) count += TruncateToInt32((pos - x) / unitWidth_);
  return false;
}
