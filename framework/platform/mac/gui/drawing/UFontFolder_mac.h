// The fonts of a folder made usable by this process only: the font table does it for the
// application's "fonts" folder before it lists the fonts. False when the folder cannot be
// named or its fonts cannot be taken (a missing folder among them).
#pragma once
#include "FNPath.h"

bool ActivateFontFolder(const FNPath& folder);
