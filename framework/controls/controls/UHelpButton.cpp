#include "UHelpButton.h"
#include "FClass.h"
#include "UTranslatedFormat.h"

namespace {
CmObject* newHelpButton() { return new (std::nothrow) UHelpButton; }
} // namespace

CM_DEFINE_CLASS(UHelpButton, UTextButton, newHelpButton, 0)

UHelpButton::UHelpButton(const URect& frame, int32 tag, const char* title, const char* locator)
    : UTextButton(frame, tag, nullptr, title ? title : translateText("Help")),
      locator_(locator ? locator : "") {}
