// The standard controls the scheme makes for views that need one.
#include "UCheckBox.h"
#include "UHelpButton.h"
#include "UScheme.h"
#include "UScrollBar.h"
#include "USlider.h"
#include "UTextButton.h"
#include "UValue.h"

// Makes one of six standard controls by number and hands the new object to the caller. A null
// answer means either an unknown kind or a failed allocation, so callers must check it.
UView* UScheme::createControl(int32 kind, const URect& frame, int32 tagOrStyle, CmObject* value,
                              const char* title) {
  auto* v = static_cast<UValue*>(CmObjectCast("UValue", value));
  switch (kind) {
    case 0: return new (std::nothrow) UTextButton(frame, tagOrStyle, v, title);
    // The help button takes no value, so one passed with this kind goes unused.
    case 1: return new (std::nothrow) UHelpButton(frame, tagOrStyle, title, nullptr);
    case 2: return new (std::nothrow) UCheckBox(frame, v, title);
    case 3: return new (std::nothrow) URadioButton(frame, v, title);
    case 4: return new (std::nothrow) UScrollBar(frame, tagOrStyle, v);
    case 5: return new (std::nothrow) USlider(frame, tagOrStyle, v);
    default: return nullptr;
  }
}
