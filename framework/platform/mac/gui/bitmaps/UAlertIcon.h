// Mac: the icons an alert shows at its left, in its icon square (64 pixels): the system's
// caution or stop icon, and over the square's lower-right quarter the application's own
// icon as a badge. The alert adds an image view for each. Main thread only.
#pragma once
#include "URect.h"
#include <CoreFoundation/CoreFoundation.h>

class UBitmap;

struct UAlertIcons {
  UBitmap* icon = nullptr; // one reference for the caller
  URect iconRect;
  UBitmap* badge = nullptr; // one reference for the caller; null without a badge
  URect badgeRect;
};

// The alert icon of the kind ('caut' with caution, else 'stop') and, when the application
// bundle is given and its folder can be found, the bundle's Finder icon as the badge. False
// when the system icon cannot be made (then nothing is handed out).
bool MakeAlertIcons(bool caution, const URect& square, CFBundleRef applicationBundle,
                    UAlertIcons& out);
