// Notifications that a window hands back to the native child control that sent them: the
// child's own procedure gets them with these numbers (the original's plus kReflectBase).
#pragma once
#include <windows.h>

constexpr UINT kReflectBase = WM_USER + 0x1C00;
constexpr UINT kReflectedHScroll = kReflectBase + WM_HSCROLL;
constexpr UINT kReflectedVScroll = kReflectBase + WM_VSCROLL;
constexpr UINT kReflectedCtlColorEdit = kReflectBase + WM_CTLCOLOREDIT;
