// A strip of colour cells for a colour set, shown in a pop-up through the pop-up selector:
// cell 0 is the default colour, cell i + 1 entry i of the set. With text, a field under the
// cells names the selected cell ("Default Color", the entry's name, or "No Change"). The
// pop-up window takes the outline of the cells and the text field. The set is not counted:
// it must outlive the view. User-interface thread only.
#pragma once
#include "UColor.h"
#include "UPopupSelector.h"
#include "UView.h"

class UColorSet;
class UWindowShape;

class UColorSetView : public UView, public UPopupSelector {
public:
  // The window flags of the pop-up chooseFromSet shows.
  static constexpr uint32 kPopupFlags = 0x10000000;

  UColorSetView(int32 cellWidth, int32 height, UColorSet* set, const UColor& defaultColor,
                bool withText);
  UColorSetView(const UColorSetView&) = delete;
  UColorSetView& operator=(const UColorSetView&) = delete;
  ~UColorSetView() override;
  // Answers the class of a plain view.
  const char* getClassName() const override { return "UView"; }

  bool drawSubviews(const URect& update) override;

  // The selected cell (-1: none); repainted at once when attached.
  void setSelected(int32 cell);
  int32 getSelectedCell() const { return selected_; }
  // The set's entries plus the default cell.
  int32 cellCount() const;
  const URect& getCellsRect() const { return cells_; }
  const URect& getTextRect() const { return text_; }
  // The colour a cell shows.
  UColor cellColor(int32 cell) const;
  // The text the field shows for a cell.
  const char* cellText(int32 cell) const;

  bool findItemAt(const UPoint& point, int32& row, int32& column) override;
  void setHighlight(int32 row, int32 column, bool on) override;
  bool getSelected(int32& row, int32& column) override;
  UWindowShape* getShape() override;

  // Shows a strip with text for the set at the screen point with cell *index selected;
  // when a cell is chosen *index becomes the cell minus 1 (-1: the default colour) and the
  // answer is true.
  static bool chooseFromSet(UColorSet* set, int32* index, const UPoint& where,
                            const UColor& defaultColor, int32 cellWidth, int32 height);
  // The chosen cell minus 1, or the initial index when nothing was chosen.
  static int32 chooseFromSet(UColorSet* set, int32 index, const UPoint& where,
                             const UColor& defaultColor, int32 cellWidth, int32 height);

private:
  UColorSet* set_;
  UColor defaultColor_;
  int32 selected_ = -1;
  URect cells_;
  URect text_;
  UWindowShape* shape_ = nullptr;
};
