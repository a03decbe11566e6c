/*
 * Supplies the colour dialog for UCrossHairPreference's colour cells: chooseColor runs a
 * UColorSelector on the current colour and writes the result back when one was chosen.
 */
#include "UCrossHairColorChooser.h"
#include "UColorSelector.h"
#include "UCrossHairPreference.h"
#include <new>

namespace {
bool chooseColor(UColor& color, const UPoint&) {
  auto* selector = new (std::nothrow) UColorSelector(color, false);
  if (!selector) return false;
  const bool chosen = selector->run();
  if (chosen) color = selector->getColor();
  selector->dropReference();
  return chosen;
}
} // namespace

void installCrossHairColorChooser() { UCrossHairPreference::setColorChooser(&chooseColor); }
