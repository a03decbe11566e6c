// Stand-in for the HITheme calls that draw the standard Appearance elements: frames of text
// fields and list boxes, group boxes, tab panes, tabs and separators (the buttons, bevel
// buttons, check boxes and radio buttons among them, are drawn by HIThemeDrawButton of
// Controls.h). The stand-in draws
// plainly with Quartz on the pixel grid of the rectangle it is given (context
// coordinates): one-pixel frames in fixed greys, fills in fixed light greys, and the front
// tab in a fixed blue. Every call records what it drew for the tests (QxmLastThemeElement).
#pragma once
#include "HIToolbox/Controls.h"

typedef uint32_t ThemeFrameKind;
constexpr ThemeFrameKind kHIThemeFrameTextFieldSquare = 0;
constexpr ThemeFrameKind kHIThemeFrameListBox = 1;
struct HIThemeFrameDrawInfo {
  uint32_t version;
  ThemeFrameKind kind;
  ThemeDrawState state;
  bool isFocused;
};

typedef uint32_t HIThemeGroupBoxKind;
constexpr HIThemeGroupBoxKind kHIThemeGroupBoxKindPrimary = 0;
struct HIThemeGroupBoxDrawInfo {
  uint32_t version;
  ThemeDrawState state;
  HIThemeGroupBoxKind kind;
};

typedef uint16_t ThemeTabDirection;
typedef uint16_t HIThemeTabSize;
constexpr ThemeTabDirection kThemeTabNorth = 0;
constexpr ThemeTabDirection kThemeTabSouth = 1;
struct HIThemeTabPaneDrawInfo {
  uint32_t version;
  ThemeDrawState state;
  ThemeTabDirection direction;
  HIThemeTabSize size;
  uint32_t kind;
  uint32_t adornment;
};

typedef uint16_t ThemeTabStyle;
constexpr ThemeTabStyle kThemeTabNonFront = 0;
constexpr ThemeTabStyle kThemeTabNonFrontInactive = 2;
constexpr ThemeTabStyle kThemeTabFront = 3;
constexpr ThemeTabStyle kThemeTabFrontInactive = 4;
typedef uint32_t HIThemeTabAdornment;
constexpr HIThemeTabAdornment kHIThemeTabAdornmentLeadingSeparator = 0x08;
constexpr HIThemeTabAdornment kHIThemeTabAdornmentTrailingSeparator = 0x10;
typedef uint32_t HIThemeTabPosition;
constexpr HIThemeTabPosition kHIThemeTabPositionFirst = 0;
constexpr HIThemeTabPosition kHIThemeTabPositionMiddle = 1;
constexpr HIThemeTabPosition kHIThemeTabPositionLast = 2;
constexpr HIThemeTabPosition kHIThemeTabPositionOnly = 3;
struct HIThemeTabDrawInfo {
  uint32_t version;
  ThemeTabStyle style;
  ThemeTabDirection direction;
  HIThemeTabSize size;
  HIThemeTabAdornment adornment;
  uint32_t kind;
  HIThemeTabPosition position;
};

struct HIThemeSeparatorDrawInfo {
  uint32_t version;
  ThemeDrawState state;
};

// The small bevel button kind of HIThemeDrawButton: a face 0xF0F0F0 (off) or 0xB4B4B4 (on)
// framed 0x707070 on the rectangle's edges; inactive 0xF8F8F8 framed 0xA0A0A0.
constexpr ThemeButtonKind kThemeSmallBevelButton = 8;

// The check box and radio button kinds of HIThemeDrawButton: a box filling the rectangle,
// white framed 0x404040 when active, 0xC8C8C8 framed 0x404040 when pressed, 0xF4F4F4 framed
// 0xA0A0A0 when inactive; when on, a square mark 0x202020 (0x909090 inactive) inset by 3
// (check box) or 4 (radio button); the focus adornment a frame 0x3060C0 one pixel outside.
constexpr ThemeButtonKind kThemeCheckBox = 1;
constexpr ThemeButtonKind kThemeRadioButton = 2;

// The disclosure triangle kind of HIThemeDrawButton: a solid triangle 0x404040 (0xA0A0A0
// inactive) in the rectangle inset by 2, pointing right for the value 0 and down for 1.
constexpr ThemeButtonKind kThemeDisclosureButton = 6;
constexpr ThemeButtonValue kThemeDisclosureRight = 0;
constexpr ThemeButtonValue kThemeDisclosureDown = 1;

// The outline of a button of the kind in the rectangle: the stand-in's shapes are the
// rectangles themselves. The shape is released with CFRelease.
OSStatus HIThemeGetButtonShape(const HIRect* bounds, const HIThemeButtonDrawInfo* info,
                               HIShapeRef* outShape);
// Replaces the context's current path by the shape's outline (a closed rectangle on the
// pixel edges).
OSStatus HIShapeReplacePathInCGContext(HIShapeRef shape, CGContextRef context);
// The shape's bounds; false for none.
bool QxmShapeBounds(HIShapeRef shape, HIRect* out);

// A frame one pixel outside the rectangle: 0x6E6E6E for a text field, 0x8C8C8C for a list
// box, 0xBEBEBE for either when inactive. Nothing inside is drawn.
OSStatus HIThemeDrawFrame(const HIRect* rect, const HIThemeFrameDrawInfo* info,
                          CGContextRef context, HIThemeOrientation orientation);
// A fill 0xE6E6E6 framed 0xA8A8A8 on the rectangle's edges.
OSStatus HIThemeDrawGroupBox(const HIRect* rect, const HIThemeGroupBoxDrawInfo* info,
                             CGContextRef context, HIThemeOrientation orientation);
// A fill 0xE4E4E4 framed 0x9A9A9A on the rectangle's edges.
OSStatus HIThemeDrawTabPane(const HIRect* rect, const HIThemeTabPaneDrawInfo* info,
                            CGContextRef context, HIThemeOrientation orientation);
// A tab filling the rectangle framed 0x404040: front 0x5A9AE0, non-front 0xF0F0F0, front
// inactive 0xD8D8D8, non-front inactive 0xF4F4F4 (inactive ones framed 0xA0A0A0); the
// leading separator a column 0x606060 just left of the rectangle, the trailing one its
// last column in 0x505050. The label rectangle, when asked for, is the rectangle inset by 2.
OSStatus HIThemeDrawTab(const HIRect* rect, const HIThemeTabDrawInfo* info, CGContextRef context,
                        HIThemeOrientation orientation, HIRect* outLabelRect);
// A line 0xA0A0A0 (0xD0D0D0 inactive) along the top row of a rectangle at least as wide as
// high, else along its left column.
OSStatus HIThemeDrawSeparator(const HIRect* rect, const HIThemeSeparatorDrawInfo* info,
                              CGContextRef context, HIThemeOrientation orientation);

// The brush's colour becomes the context's fill colour; paramErr for a brush without one.
constexpr HIThemeOrientation kHIThemeOrientationNormal = 0;
OSStatus HIThemeSetFill(ThemeBrush brush, void* info, CGContextRef context,
                        HIThemeOrientation orientation);
// The window's theme background brush (kept; the stand-in's windows are erased by the
// framework's drawing).
OSStatus SetThemeWindowBackground(WindowRef window, ThemeBrush brush, Boolean update);

// The last element drawn (for tests): which call, its rectangle, its kind (a tab's or
// pane's direction), state (a tab's style), value (a tab's position) and adornment; false
// when none was drawn.
enum QxmThemeCall : uint32_t {
  kCallFrame = 1,
  kCallGroupBox,
  kCallTabPane,
  kCallTab,
  kCallSeparator,
  kCallBevelButton,
  kCallMarkButton,
  kCallDisclosure
};
struct QxmThemeElement {
  uint32_t call;
  HIRect rect;
  uint32_t kind;
  uint32_t state;
  uint32_t value;
  uint32_t adornment;
};
bool QxmLastThemeElement(QxmThemeElement* out);
// Draws a small bevel button (HIThemeDrawButton hands these to it).
OSStatus QxmDrawThemeBevelButton(const HIRect* rect, const HIThemeButtonDrawInfo* info,
                                 CGContextRef context);
// Draws a check box or radio button (HIThemeDrawButton hands these to it).
OSStatus QxmDrawThemeMarkButton(const HIRect* rect, const HIThemeButtonDrawInfo* info,
                                CGContextRef context);
// Draws a disclosure triangle (HIThemeDrawButton hands these to it).
OSStatus QxmDrawThemeDisclosure(const HIRect* rect, const HIThemeButtonDrawInfo* info,
                                CGContextRef context);
