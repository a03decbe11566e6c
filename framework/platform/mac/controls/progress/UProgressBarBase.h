// The progress bar's base in the Mac build: the native progress bar.
#pragma once
#include "UNativeProgressBar.h"

using UProgressBarBase = UNativeProgressBar;
