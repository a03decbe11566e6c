// The small plus/minus box that shows and toggles an expand state through a value: minus
// while the value is above its minimum (expanded), plus at the minimum, or always the one
// its flags fix. Opaque boxes are filled with the background colour and framed with the pen
// colour; transparent ones leave the frame to the scheme. UI descriptions make it as the
// control class "ExpansionBox". User-interface thread only.
#pragma once
#include "UColor.h"
#include "USwitch.h"

class UExpansionBox : public USwitchBase {
public:
  // Box flags.
  static constexpr int32 kOpaque = 0x1;
  static constexpr int32 kTransparent = 0x4;
  static constexpr int32 kMinus = 0x8;
  static constexpr int32 kPlus = 0x10;
  // The box's side.
  static constexpr int32 kBoxSize = 9;

  UExpansionBox(const URect& frame, UValue* value, int32 style, int32 boxFlags);
  UExpansionBox(const UExpansionBox& other) = default;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UExpansionBox"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UExpansionBox(*this); }

  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;

  void setBackColor(const UColor& color) { back_ = color; }
  void setPenColor(const UColor& color) { pen_ = color; }
  const UColor& getBackColor() const { return back_; }
  const UColor& getPenColor() const { return pen_; }
  int32 getBoxFlags() const { return boxFlags_; }
  // Whether the box shows plus now.
  bool showsPlus() const;
  // The box within the size rectangle.
  URect boxRect() const;

private:
  int32 boxFlags_;
  UColor back_ = UColor::standard(1);
  UColor pen_ = UColor::standard(0);
};
