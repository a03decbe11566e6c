// The Mac's font choice of a text field: a double-click field whose value is at its default
// shows its text in the scheme's "datafielddefault" colour; other fields, and a value away
// from its default or without one, keep the framework's colour.
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextDisplay.h"
#include "UValue.h"
#include <gtest/gtest.h>

namespace {
TEST(MacTextDisplay, AFieldAtItsDefaultShowsTheDefaultColour) {
  UScheme* scheme = UScheme::getCurrent();
  ASSERT_NE(scheme, nullptr);
  const UColor defaultColour(0x123456);
  scheme->setNamedColor("datafielddefault", defaultColour);
  struct Case {
    const char* name;
    int32 style;
    bool hasDefault;
    int32 current;
    bool shown;
  };
  const Case cases[] = {
      {"double-click at its default", UTextDisplay::kDoubleClick, true, 3, true},
      {"double-click away from its default", UTextDisplay::kDoubleClick, true, 4, false},
      {"a plain field at its default", 0, true, 3, false},
      {"double-click without a default", UTextDisplay::kDoubleClick, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UValue* value = nullptr;
    if (c.hasDefault) {
      auto* v = new UIntDefValue(0, 10, 3);
      v->setValue(c.current);
      value = v;
    } else {
      value = new UStringValue("text");
    }
    UTextDisplay display(URect(0, 0, 100, 20), c.style, value, nullptr, -1);
    value->dropReference();
    const UColor shown = display.getTextFont().getColor();
    if (c.shown)
      EXPECT_EQ(shown, defaultColour);
    else
      EXPECT_NE(shown, defaultColour);
  }
}
} // namespace
