// The native one-line prompt the folder browser asks a new folder's name with: a system
// dialog built from a template in memory, with a label, an edit field, OK and Cancel.
#pragma once
#include <windows.h>

// Runs the prompt modally over the owner. `text` (at least 256 characters) gives the
// proposal and receives the field's text when the prompt ends, however it ends. True when it
// ended with OK.
bool showNativePrompt(HWND owner, const char* title, const char* label, char* text);
