// Stand-in for the multi-line text engine (its TXN object), the HITextView that shows it and
// the HIScrollView around it. A text view is a control of the window's content, placed in
// the frame of its scroll view when it is added to one; its TXN object is the view itself.
// The text is UTF-16; every offset is in UTF-16 units. The view draws itself plainly with
// cairo: a white (or the set background) area, the text in lines (broken at line breaks,
// and at the view's edge by words when wrapping) in the set font, size, style and colour,
// the selection, the caret while focused, and a vertical scroll bar at the right that shows
// which part of the text is in view; without wrapping a horizontal bar shows the same
// across. Tabs reach the next stop (every eight space widths). The view scrolls so that the
// caret stays visible. A bar's thumb can be dragged (the text follows it); a press in a
// bar's track beside the thumb moves one page.
//
// Keys reach the focused text view after the window's handlers (a handler that answered
// 0 keeps the key): characters, Return and Enter (a line break), Tab, Backspace and forward
// Delete (with Option a word), the four arrows (Left and Right with Option by words; Up and
// Down keep the column), Page Up and Page Down, Home and End (the start and the end of the
// text), with Command Left and Right (the paragraph's start and end) and Up and Down (the
// text's start and end); with Shift these move the selection's moving end and keep its
// anchor. With Command: A (select all), C, X, V (through the clipboard of the X display,
// the Scrap stand-in's 'utxt' flavour), Z (undo) and Shift Z (redo). A press places the
// caret, a Shift-press extends the selection to it, a double press selects a word and a
// triple press a paragraph, and a drag selects (by words or paragraphs after a double or
// triple press). Undo and redo go back and forth over the last 500 steps; a run of typing,
// or of deleting with Backspace or Delete, is one step; new data (TXNSetData) starts the
// history afresh. Finding compares whole code points, with case folded by Unicode's simple
// lower case when case is ignored; whole words are bounded by letters, digits and '_'.
// Nothing is cut: the text grows as long as memory allows (an edit that finds no memory
// changes nothing). Main thread only.
#pragma once
#include "Carbon/MacMemory.h"
#include "HIToolbox/Controls.h"
#include "QuickDraw/QuickDraw.h"

typedef ControlRef TXNObject;
typedef uint32_t TXNFrameID;
typedef uint32_t TXNFrameOptions;
typedef uint32_t TXNInitOptions;
typedef uint32_t TXNDataType;
typedef uint32_t TXNControlTag;
typedef uint32_t TXNTypeRunAttributes;
typedef uint32_t TXNCommandEventSupportOptions;
typedef uint32_t OptionBits;
typedef uint32_t TXNOffset;
typedef int32_t Fixed;

constexpr TXNDataType kTXNUnicodeTextData = qxmFourCC("utxt");
constexpr TXNOffset kTXNStartOffset = 0;
constexpr TXNOffset kTXNEndOffset = 0x7FFFFFFF;
constexpr TXNControlTag kTXNWordWrapStateTag = qxmFourCC("wwrs");
constexpr uint32_t kTXNAutoWrap = 0;
constexpr uint32_t kTXNNoAutoWrap = 1;
// Frame options of HITextViewCreate.
constexpr TXNFrameOptions kTXNWantHScrollBarMask = 0x4;
constexpr TXNFrameOptions kTXNWantVScrollBarMask = 0x8;
constexpr TXNFrameOptions kTXNAlwaysWrapAtViewEdgeMask = 0x800;
constexpr TXNFrameOptions kTXNMonostyledTextMask = 0x20000;
// Scroll view options.
constexpr OptionBits kHIScrollViewOptionsVertScroll = 0x1;
constexpr OptionBits kHIScrollViewOptionsHorizScroll = 0x2;
constexpr OptionBits kHIScrollViewOptionsAllowGrow = 0x4;
// Type attribute tags.
constexpr TXNTypeRunAttributes kTXNATSUIFontTag = 261;
constexpr TXNTypeRunAttributes kTXNQDFontSizeAttribute = qxmFourCC("size");
constexpr TXNTypeRunAttributes kTXNQDFontColorAttribute = qxmFourCC("klor");
constexpr TXNTypeRunAttributes kTXNQDFontStyleAttribute = qxmFourCC("face");
// Find options and results.
constexpr OptionBits kTXNIgnoreCaseMask = 0x1;
constexpr OptionBits kTXNEntireWordMask = 0x2;
constexpr OSStatus kTXNNoMatchErr = -22010;
constexpr OSStatus kTXNInvalidRunIndex = -22011;
constexpr TextEncoding kTextEncodingUnicodeDefault = 0x100;
// Command event support.
constexpr TXNCommandEventSupportOptions kTXNSupportEditCommandProcessing = 0x4;
constexpr TXNCommandEventSupportOptions kTXNSupportEditCommandUpdating = 0x8;

struct TXNMacOSPreferredFontDescription {
  uint32_t fontID;
  Fixed pointSize;
  TextEncoding encoding;
  uint16_t fontStyle;
};
struct TXNBackground {
  uint32_t bgType; // 1: an RGB colour
  RGBColor color;
};
constexpr uint32_t kTXNBackgroundTypeRGB = 1;
union TXNControlData {
  uint32_t uValue;
  int32_t sValue;
};
struct TXNTypeAttributes {
  TXNTypeRunAttributes tag;
  uint32_t size;
  const void* data; // the attribute's bytes (a 4-byte font id, a 16.16 size, an RGBColor, a
                    // style byte)
};
struct TXNMatchTextRecord {
  const void* iTextPtr;
  int32_t iTextToMatchLength; // UTF-16 units
  TextEncoding iTextEncoding;
};

typedef struct OpaqueRgnHandle* RgnHandle;
RgnHandle NewRgn();
void DisposeRgn(RgnHandle region);

// The engine's start: accepted once or more (nothing is kept).
OSStatus TXNInitTextension(const TXNMacOSPreferredFontDescription* defaults, ItemCount count,
                           TXNInitOptions options);

// A scroll view (no window yet; HIViewAddSubview places it in a window's content).
OSStatus HIScrollViewCreate(OptionBits options, HIViewRef* out);
OSStatus HIScrollViewSetScrollBarAutoHide(HIViewRef view, Boolean autoHide);
// The view's own bounds: (0, 0, width, height).
OSStatus HIViewGetBounds(HIViewRef view, HIRect* out);
// Moves the view's frame so that its top-left corner is at the point (window coordinates).
OSStatus HIViewSetBoundsOrigin(HIViewRef view, float x, float y);
// A text view with an empty text; frame options as above. Added to a scroll view it takes
// the scroll view's frame and goes with it.
OSStatus HITextViewCreate(const HIRect* frame, OptionBits options, TXNFrameOptions frameOptions,
                          HIViewRef* out);
// For tests: the next HITextViewCreate fails with memFullErr (once).
void QxmFailNextTextViewCreate();
TXNObject HITextViewGetTXNObject(HIViewRef textView);

OSStatus TXNSetBackground(TXNObject object, const TXNBackground* background);
OSStatus TXNGetTXNObjectControls(TXNObject object, ItemCount count, const TXNControlTag* tags,
                                 TXNControlData* data);
OSStatus TXNSetTXNObjectControls(TXNObject object, Boolean clearAll, ItemCount count,
                                 const TXNControlTag* tags, const TXNControlData* data);
// Font size (16.16) and colour over the range apply to the whole text (monostyled).
OSStatus TXNSetTypeAttributes(TXNObject object, ItemCount count,
                              const TXNTypeAttributes* attributes, TXNOffset start, TXNOffset end);
OSStatus TXNActivate(TXNObject object, TXNFrameID frame, Boolean scrollBarsActive);
OSStatus TXNSetCommandEventSupport(TXNObject object, TXNCommandEventSupportOptions options);

// 'utxt' data (UTF-16 in machine order) replaces the range; end kTXNEndOffset: to the end.
OSStatus TXNSetData(TXNObject object, TXNDataType type, const void* data, ByteCount bytes,
                    TXNOffset start, TXNOffset end);
// A new handle with the range's UTF-16 units (the caller disposes of it).
OSStatus TXNGetDataEncoded(TXNObject object, TXNOffset start, TXNOffset end, Handle* out,
                           TXNDataType type);
// The text's size in bytes (2 a UTF-16 unit).
ByteCount TXNDataSize(TXNObject object);
OSStatus TXNSetSelection(TXNObject object, TXNOffset start, TXNOffset end);
void TXNGetSelection(TXNObject object, TXNOffset* start, TXNOffset* end);
Boolean TXNIsSelectionEmpty(TXNObject object);
void TXNSelectAll(TXNObject object);
// Scrolls the selection's start into view (at the top with showStart).
void TXNShowSelection(TXNObject object, Boolean showStart);
void TXNUndo(TXNObject object);
void TXNRedo(TXNObject object);
// Cut and Copy put the selection on the engine's scrap; Paste inserts the engine's scrap;
// Clear deletes the selection.
OSStatus TXNCut(TXNObject object);
OSStatus TXNCopy(TXNObject object);
OSStatus TXNPaste(TXNObject object);
OSStatus TXNClear(TXNObject object);
// The engine's scrap and the public clipboard (the Scrap stand-in's 'utxt'): to the
// clipboard after a Cut or Copy; from it before a Paste.
OSStatus TXNConvertToPublicScrap();
OSStatus TXNConvertFromPublicScrap();
Boolean TXNIsScrapPastable();
// The first match at or after start (up to end): its offsets, or kTXNNoMatchErr.
OSStatus TXNFind(TXNObject object, const TXNMatchTextRecord* match, TXNDataType type,
                 OptionBits options, TXNOffset start, TXNOffset end, void* findProc, SRefCon refCon,
                 TXNOffset* foundStart, TXNOffset* foundEnd);
// Shows the I-beam while the global mouse is over the text (the view less its scroll bars),
// else the arrow; the region, when given, becomes the text's rectangle in the window.
OSStatus TXNAdjustCursor(TXNObject object, RgnHandle region);

// The stand-in's own, for tests: the first line in view (0 at the top of the text), the
// number of lines as laid out, and whether the text view has the window's keyboard focus.
int32_t QxmTextViewFirstVisibleLine(HIViewRef textView);
int32_t QxmTextViewLineCount(HIViewRef textView);
// How far the text is scrolled across, in pixels (0 when wrapping).
int32_t QxmTextViewScrolledAcross(HIViewRef textView);
