// The colour-set popup: an option popup that shows the colour its value selects (-1: its
// own colour, else the set's entry of that index) and, when clicked, opens the set's strip
// of colour cells to the right of itself; the chosen cell sets the value (the command is
// told). Holds one reference on the set. User-interface thread only.
#pragma once
#include "UColor.h"
#include "UOptionPopup.h"

class UColorSet;

class UColorSetPopup : public UOptionPopup {
public:
  // Style bits read here (beside the option menu's own).
  static constexpr int32 kHideOwnColor = 0x40000; // the value -1 draws nothing
  static constexpr int32 kHideDisabled = 0x80000; // nothing drawn while disabled
  static constexpr int32 kNoPopup = 0x100000;     // a click opens nothing
  static constexpr int32 kArrow = 0x200000;       // a small arrow in the middle
  // Always added to the given style: no drop-down arrow box, transparent.
  static constexpr int32 kForcedStyle = 0xA00;
  // The strip's cells.
  static constexpr int32 kCellWidth = 22;
  // Colours darker than this get a white arrow, the others a black one.
  static constexpr int32 kDarkLightness = 110;

  UColorSetPopup(UColorSet* set, const URect& frame, int32 style, UValue* value);
  UColorSetPopup(const UColorSetPopup& other);
  UColorSetPopup& operator=(const UColorSetPopup&) = delete;
  ~UColorSetPopup() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorSetPopup(*this); }

  bool drawSubviews(const URect& update) override;
  bool openPopup() override;

  // The shown index (-1: the own colour); resets the own colour to standard colour 7.
  void setSelectedIndex(int32 index);
  int32 getSelectedIndex() const { return index_; }
  // The own colour, shown for index -1.
  void setColor(const UColor& color);
  // The own colour for index -1, else the set's colour of the index.
  UColor getColor() const;
  UColorSet* getSet() const { return set_; }

private:
  UColorSet* set_;
  int32 index_ = -1;
  UColor color_ = UColor::standard(7);
};
