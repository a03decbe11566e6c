// The progress bar's base in the Windows build: a plain control (the bar is drawn).
#pragma once
#include "UControl.h"

using UProgressBarBase = UControl;
