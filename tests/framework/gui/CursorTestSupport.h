// The cursor files of bmp_files.py and the pattern of their masks.
#pragma once
#include "CmTypes.h"
#include <vector>

std::vector<uint8> loadCursorFile(const char* name);
bool cursorXorBit(int32 x, int32 y);
bool cursorAndBit(int32 x, int32 y);
