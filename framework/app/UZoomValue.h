// Zoom factors on a quadratic curve: a position n of 0..1 gives the factor
// smallest + (largest - smallest) * n * n, so that the lower part of a slider's travel
// gives fine control of small factors. UZoomValue carries such a factor beside its
// integer value 0..10000; UScale is a zoomable ruler of numbered units (columns) with a
// unit width, individual widths (tabs) and a factor driven by its own value.
#pragma once
#include "CmTArray.h"
#include "UValue.h"

class UZoomValue : public UIntValue {
public:
  UZoomValue() : UZoomValue(1.0, 10.0) {}
  UZoomValue(double smallest, double largest);
  UZoomValue(const UZoomValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UZoomValue(*this); }

  // Clamped; the zoom follows on the curve.
  void setValue(int32 v) override;
  // Clamped to the zoom range; the integer value follows.
  void setZoom(double x);
  double getZoom() const { return zoom_; }
  // Ignored unless smallest < largest; the zoom is clamped into the new range.
  void setZoomRange(double smallest, double largest);
  double getSmallestZoom() const { return smallest_; }
  double getLargestZoom() const { return largest_; }

private:
  void applyZoom(double x);

  double zoom_ = 1.0;
  double smallest_ = 1.0;
  double largest_ = 10.0;
};

struct UTab {
  int32 unit = 0;
  int32 width = 0;
  bool operator==(const UTab& other) const { return unit == other.unit && width == other.width; }
};

class UScale : public CmObject {
public:
  static constexpr uint16 kScaled = 0x2;
  static constexpr uint16 kScaleChanged = 0x4;

  UScale() : UScale(1.0, 0.0, 1.0) {}
  UScale(double factor, double smallest, double largest);
  UScale(const UScale& other);
  UScale& operator=(const UScale&) = delete;
  ~UScale() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UScale(*this); }

  bool isEqual(const CmObject* other) const override;
  void onChanged() override { flags_ &= static_cast<uint16>(~kScaleChanged); }
  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;

  virtual int32 getUserValue1() const { return user1_; }
  virtual void setUserValue1(int32 v) { user1_ = v; }
  virtual int32 getUserValue2() const { return user2_; }
  virtual void setUserValue2(int32 v) { user2_ = v; }
  // Clamped to the range; the value follows; announced at once when notifying.
  virtual void setScale(double x);
  virtual double getScale() const { return factor_; }
  // The scale's value, with the scale as its command: controls bound to it drive the scale.
  virtual UIntValue* getScaleValue();
  virtual void setScaleRange(double smallest, double largest);
  virtual double getMaxScale() const { return largest_; }
  virtual double getMinScale() const { return smallest_; }
  virtual int32 getTabCount() const { return tabs_.count(); }
  virtual void setUnitWidth(int32 width);
  virtual int32 getUnitWidth() const;
  // A new unit number opens a unit: later tabs move up one number.
  virtual void setTab(int32 unit, int32 width);
  // Later tabs move down one number, then the unit's tab goes (no announcement).
  virtual void removeTab(int32 unit);
  virtual void removeAllTabs();
  virtual int32 getTabWidth(int32 index) const;
  virtual bool positionOf(int32 unit, int32& position) const;
  virtual int32 positionOf(int32 unit) const;
  // True when the position lies inside a tab; count: the whole units before the position.
  virtual bool unitAt(int32 position, int32& count) const;
  virtual int32 toUnscaled(double x) const { return TruncateToInt32(x / factor_); }
  virtual int32 toUnscaled(int32 x) const { return TruncateToInt32(x / factor_); }
  virtual int32 toScaled(double x) const { return TruncateToInt32(x * factor_); }
  virtual int32 toScaled(int32 x) const { return TruncateToInt32(x * factor_); }

  void setNotifying(bool on) { notifying_ = on; }
  void setForwardTarget(CmObject* target) { forward_ = target; }
  bool sendsEdits() const { return value_ && value_->sendsEdits(); }
  void setSendsEdits(bool on) {
    if (value_) value_->setSendsEdits(on);
  }
  void setScaled(bool on) {
    flags_ = on ? static_cast<uint16>(flags_ | kScaled) : static_cast<uint16>(flags_ & ~kScaled);
  }
  uint16 getFlags() const { return flags_; }
  const UTab& tabAt(int32 index) const { return tabs_.at(index); }

private:
  // Index of the first tab of the unit number, or where it would go (found false).
  int32 findTab(int32 unit, bool& found) const;
  void announce();

  CmTArray<UTab> tabs_{10, 10};
  bool notifying_ = false;
  int32 user1_ = 0;
  int32 user2_ = 0;
  int32 unitWidth_ = 20;
  double factor_ = 1.0;
  double smallest_ = 0.0;
  double largest_ = 1.0;
  UIntValue* value_ = nullptr;
  CmObject* forward_ = nullptr;
  uint16 flags_ = 0;
};
