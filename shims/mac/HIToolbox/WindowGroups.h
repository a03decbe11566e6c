// Window groups and activation scope of the HIToolbox stand-in. A group's level
// decides the band of its windows: groups at or above the floating level keep their windows
// in front of the document windows (the stand-in's topmost band).
#pragma once
#include "HIToolbox.h"

typedef struct OpaqueWindowGroupRef* WindowGroupRef;
typedef uint32_t WindowGroupAttributes;
typedef uint32_t WindowActivationScope;

constexpr WindowGroupAttributes kWindowGroupAttrSelectAsLayer = 0x1;
constexpr WindowGroupAttributes kWindowGroupAttrMoveTogether = 0x2;
constexpr WindowGroupAttributes kWindowGroupAttrLayerTogether = 0x4;
constexpr WindowGroupAttributes kWindowGroupAttrSharedActivation = 0x8;
// Accepted; the stand-in leaves hiding to the collapsing and expanded events' handlers.
constexpr WindowGroupAttributes kWindowGroupAttrHideOnCollapse = 0x10;

constexpr WindowActivationScope kWindowActivationScopeNone = 0;
constexpr WindowActivationScope kWindowActivationScopeIndependent = 1;
constexpr WindowActivationScope kWindowActivationScopeAll = 2;

constexpr WindowModality kWindowModalityNone = 0;

constexpr int32_t kDocumentWindowLevel = 0;
constexpr int32_t kFloatingWindowLevel = 3;
constexpr int32_t kModalWindowLevel = 8;

constexpr OSStatus errInvalidWindowGroup = -5618;

// A new group (one reference); attributes outside the five known bits are refused.
OSStatus CreateWindowGroup(WindowGroupAttributes attributes, WindowGroupRef* outGroup);
OSStatus RetainWindowGroup(WindowGroupRef group);
OSStatus ReleaseWindowGroup(WindowGroupRef group);
OSStatus SetWindowGroup(WindowRef window, WindowGroupRef group);
WindowGroupRef GetWindowGroup(WindowRef window);
OSStatus SetWindowGroupLevel(WindowGroupRef group, int32_t level);
OSStatus GetWindowGroupLevel(WindowGroupRef group, int32_t* outLevel);
OSStatus GetWindowGroupAttributes(WindowGroupRef group, WindowGroupAttributes* out);
OSStatus ChangeWindowGroupAttributes(WindowGroupRef group, WindowGroupAttributes setThese,
                                     WindowGroupAttributes clearThese);
// The group a group lies in (not counted: the caller keeps the parent alive); null for none.
// A group cannot be its own ancestor.
OSStatus SetWindowGroupParent(WindowGroupRef group, WindowGroupRef parent);
WindowGroupRef GetWindowGroupParent(WindowGroupRef group);
// The standard group of a window class (the floating windows' group for class 5), null for
// an unknown class. Standard groups are never released.
WindowGroupRef GetWindowGroupOfClass(WindowClass windowClass);
OSStatus SetWindowActivationScope(WindowRef window, WindowActivationScope scope);
OSStatus GetWindowActivationScope(WindowRef window, WindowActivationScope* out);
