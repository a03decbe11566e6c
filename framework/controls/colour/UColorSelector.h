// Asks the user for a colour: with the Windows colour dialog (native) or the framework's own
// colour selector dialog. The selector keeps the current colour and tells its dependents
// (changed with message 1) when it is set. The native dialog opens where it was last
// closed, kept in the defaults group "UColorSelector" under "Window Location" (300, 300 at
// first). User-interface thread only.
#pragma once
#include "CmObject.h"
#include "UColor.h"
#include "URect.h"
#include <new>

class UColorSelector : public CmObject {
public:
  static constexpr int32 kChanged = 1;
  static constexpr const char* kDefaultsGroup = "UColorSelector";
  static constexpr const char* kLocationKey = "Window Location";
  static constexpr int32 kDefaultLocation = 300;

  explicit UColorSelector(bool native = false);
  UColorSelector(const UColor& color, bool native);
  UColorSelector(const UColorSelector& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorSelector(*this); }

  const UColor& getColor() const { return color_; }
  // Copies the colour and tells the dependents.
  void setColor(const UColor& color);
  bool isNative() const { return native_ != 0; }
  // Asks the user; true when a colour was chosen (it is then the selector's colour).
  bool run();

  // Where the native dialog opens: the stored point, or (300, 300).
  static UPoint getWindowLocation();
  static void setWindowLocation(const UPoint& where);
  // Gives the defaults group its location when the group is still empty.
  static void addDefaultLocation();

private:
  // The platform's colour dialog; false when cancelled or when the platform has none.
  bool runNative();
  // The framework's own dialog, run modally; true.
  bool runDialog();

  UColor color_;
  int32 native_ = 0;
};
