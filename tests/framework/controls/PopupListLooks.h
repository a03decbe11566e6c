// What the list pop-ups of the option menu and the combo box show: the trees' string list,
// with rows of the scheme's list row height.
#pragma once
#include "UScheme.h"
#include "UView.h"

namespace controltest {
// The rows' height: the scheme's "listrowheight", 16 without one.
inline int32 popupListRowHeight() {
  const int32 h = UScheme::getCurrent()->getMetric(7);
  return h > 0 ? h : 16;
}

// Whether the view or a view inside it is the trees' string list.
inline bool showsAStringList(const UView* view) {
  if (!view) return false;
  if (view->isTypeOf("UStringList")) return true;
  for (int32 i = 0; i < view->countSubviews(); ++i)
    if (showsAStringList(view->getSubview(i))) return true;
  return false;
}
} // namespace controltest
