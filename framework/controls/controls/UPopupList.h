// The list of texts that the option menu and the combo box drop down. The trees, above the
// controls, show it as their string list through the table pop-up selector and say so at
// start-up (setShower); without them this list stands in: one row per text, the selected row
// drawn inverted, shown through a pop-up selector (UPopupListSelector).
// User-interface thread only.
#pragma once
#include "FString.h"
#include "UPopupSelector.h"
#include "UView.h"
#include <vector>

class UPopupList : public UView {
public:
  static constexpr int32 kRowHeight = 16;

  UPopupList(int32 width, int32 height, std::vector<FString> rows, int32 selected);
  bool draw(const URect& update) override;

  int32 count() const { return static_cast<int32>(rows_.size()); }
  // The row under the point, or -1.
  int32 rowAt(const UPoint& p) const;
  void select(int32 row);
  int32 selected() const { return selected_; }

  // Shows the rows at the screen point until the user chooses or cancels; the chosen row
  // or -1. The list is released afterwards.
  static int32 run(UPopupList* list, const UPoint& where);

  // The string list's style of the option menu's list and of the combo box's.
  static constexpr uint32 kMenuListStyle = 0x1000012;
  static constexpr uint32 kComboListStyle = 0x1070012;
  // Shows a list of the texts, width by height, with the selected row (-1 none), at the
  // screen point: the chosen row, or -1 when cancelled or when the list cannot be made.
  // The string list takes the style; with reveal the selected row is scrolled into view.
  using Shower = int32 (*)(int32 width, int32 height, const std::vector<FString>& rows,
                           int32 selected, const UPoint& where, uint32 listStyle, bool reveal);
  static int32 show(int32 width, int32 height, std::vector<FString> rows, int32 selected,
                    const UPoint& where, uint32 listStyle = kMenuListStyle, bool reveal = false);
  // The list that show uses in place of this one; null restores this one.
  static void setShower(Shower shower);
  static Shower getShower();

private:
  std::vector<FString> rows_;
  int32 selected_;
};

class UPopupListSelector : public UPopupSelector {
public:
  explicit UPopupListSelector(UPopupList* list) : UPopupSelector(list), list_(list) {}
  bool findItemAt(const UPoint& p, int32& row, int32& column) override;
  void setHighlight(int32 row, int32 column, bool on) override;
  bool getSelected(int32& row, int32& column) override;

private:
  UPopupList* list_;
};
