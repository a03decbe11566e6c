// Stand-in for the Carbon Drag Manager over the X drag-and-drop protocol (XDND, version 5,
// with the selection "XdndSelection"). A drag started here (TrackDrag) grabs the pointer and
// talks XDND to the window under it, whichever client owns that window; windows with a
// tracking handler are XDND-aware and receive drags of any client, this program included,
// through their tracking and receive handlers. Flavours travel as X targets: 'furl' (one file
// URL per item) as "text/uri-list", 'utf8' as "text/plain;charset=utf-8" and UTF8_STRING,
// any other flavour as "application/x-qxm-flavor-XXXX". An item of a drag from another
// client has the flavours that its targets give: one item per URL of a list, else one item
// with every other known target. Data are taken at the size the owner reports, never cut.
// Main thread only.
#pragma once
#include "Carbon/MacMemory.h"
#include "HIToolbox/HIToolbox.h"

typedef int16_t SInt16;
typedef struct OpaqueDragRef* DragRef;
typedef UInt32 DragItemRef;
typedef OSType FlavorType;
typedef UInt32 FlavorFlags;
typedef UInt32 DragActions;
typedef SInt16 DragTrackingMessage;
typedef SInt16 DragRegionMessage;

typedef struct OpaqueRgnHandle* RgnHandle;

constexpr FlavorFlags flavorSenderOnly = 1;
constexpr DragRegionMessage kDragRegionBegin = 1, kDragRegionDraw = 2, kDragRegionHide = 3,
                            kDragRegionIdle = 4, kDragRegionEnd = 5;
constexpr DragActions kDragActionNothing = 0, kDragActionCopy = 1, kDragActionMove = 0x10,
                      kDragActionAll = 0xFFFFFFFF;
constexpr DragTrackingMessage kDragTrackingEnterHandler = 1, kDragTrackingEnterWindow = 2,
                              kDragTrackingInWindow = 3, kDragTrackingLeaveWindow = 4,
                              kDragTrackingLeaveHandler = 5;
constexpr FlavorType kDragFlavorTypeFileURL = qxmFourCC("furl");
constexpr FlavorType kDragFlavorTypeUTF8 = qxmFourCC("utf8");

constexpr OSErr badDragRefErr = -1850, badDragItemErr = -1851, badDragFlavorErr = -1852,
                duplicateFlavorErr = -1853, cantGetFlavorErr = -1854, duplicateHandlerErr = -1855,
                handlerNotFoundErr = -1856, dragNotAcceptedErr = -1857, userCanceledErr = -128;

typedef OSErr (*DragSendDataUPP)(FlavorType type, void* refCon, DragItemRef item, DragRef drag);
typedef OSErr (*DragTrackingHandlerUPP)(DragTrackingMessage message, WindowRef window, void* refCon,
                                        DragRef drag);
typedef OSErr (*DragReceiveHandlerUPP)(WindowRef window, void* refCon, DragRef drag);

// The drag's own drawing (an outline that follows the mouse): begin once, draw at every
// move (hide the old place, show the new one; global points, regions not used by the
// stand-in), idle while the mouse rests, hide at the end, then end.
typedef OSErr (*DragDrawingUPP)(DragRegionMessage message, RgnHandle showRegion, Point showOrigin,
                                RgnHandle hideRegion, Point hideOrigin, void* refCon, DragRef drag);
inline DragDrawingUPP NewDragDrawingUPP(DragDrawingUPP p) { return p; }
inline void DisposeDragDrawingUPP(DragDrawingUPP) {}
inline DragSendDataUPP NewDragSendDataUPP(DragSendDataUPP p) { return p; }
inline void DisposeDragSendDataUPP(DragSendDataUPP) {}
inline DragTrackingHandlerUPP NewDragTrackingHandlerUPP(DragTrackingHandlerUPP p) { return p; }
inline void DisposeDragTrackingHandlerUPP(DragTrackingHandlerUPP) {}
inline DragReceiveHandlerUPP NewDragReceiveHandlerUPP(DragReceiveHandlerUPP p) { return p; }
inline void DisposeDragReceiveHandlerUPP(DragReceiveHandlerUPP) {}

OSErr NewDrag(DragRef* drag);
// A drag as one that another program started, whose targets answered with these bytes
// (count flavours: types[i] with sizes[i] bytes at data[i]), made into items as such a
// drag's are: one item per URL of a file URL list, one with the other flavours. For the
// tests and fuzzing of what a drop reads; disposed of with DisposeDrag.
OSErr QxmNewForeignDrag(DragRef* drag, UInt16 count, const FlavorType* types,
                        const void* const* data, const Size* sizes);
OSErr DisposeDrag(DragRef drag);
OSErr SetDragSendProc(DragRef drag, DragSendDataUPP proc, void* refCon);
OSErr SetDragDrawingProc(DragRef drag, DragDrawingUPP proc, void* refCon);
// The image shown under the mouse while the drag runs (a copy is kept), its top-left corner
// at the mouse plus the offset (none: at the mouse). The stand-in draws it over every window,
// blended with what lies under it: standard translucency at 65% opacity, dark at 50%,
// darker at 25%, opaque whole.
typedef UInt32 DragImageFlags;
constexpr DragImageFlags kDragStandardTranslucency = 0, kDragDarkTranslucency = 1,
                         kDragDarkerTranslucency = 2, kDragOpaqueTranslucency = 3;
OSStatus SetDragImageWithCGImage(DragRef drag, CGImageRef image, const HIPoint* offset,
                                 DragImageFlags flags);
// The stand-in's own drawing on the screen: frames a global rectangle with an inverting
// dotted pen of the width (1 or more), over every window; drawn again at the same place it
// is erased.
OSErr QxmInvertScreenFrame(const Rect* global, int16_t penWidth);
// Adds a flavour to an item (a new item number makes a new item); without data the
// flavour is promised and the send procedure is asked for it when a receiver wants it.
OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data,
                        Size size, FlavorFlags flags);
OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data,
                            Size size, UInt32 offset);
OSErr CountDragItems(DragRef drag, UInt16* count);
// The item of an index from 1.
OSErr GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* item);
OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, UInt16* count);
// The flavour of an index from 1.
OSErr GetFlavorType(DragRef drag, DragItemRef item, UInt16 index, FlavorType* type);
OSErr GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags);
OSErr GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* size);
// Copies the data from the offset: *size is the room on entry and the bytes copied after.
OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* data, Size* size,
                    UInt32 offset);
// The actions the source allows (copy and move unless set) and the one of the drop: set by
// the receiver while it tracks, read by the source after TrackDrag.
OSErr SetDragAllowableActions(DragRef drag, DragActions actions, Boolean isLocal);
OSErr GetDragAllowableActions(DragRef drag, DragActions* actions);
OSErr SetDragDropAction(DragRef drag, DragActions action);
OSErr GetDragDropAction(DragRef drag, DragActions* action);
// The global mouse position of the drag and the modifier keys (Carbon event modifiers).
OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse);
OSErr GetDragModifiers(DragRef drag, SInt16* modifiers, SInt16* mouseDownModifiers,
                       SInt16* mouseUpModifiers);
// Runs the drag from the pressed button until its release (the drop) or Escape (the
// cancel, userCanceledErr); the event and region are not used by the stand-in.
OSErr TrackDrag(DragRef drag, const void* theEvent, void* theRegion);

OSErr InstallTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window, void* refCon);
OSErr InstallReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window, void* refCon);
OSErr RemoveTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window);
OSErr RemoveReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window);

// Drag tracking by views. A pane of a window's content view or root control (Controls.h)
// with drag tracking enabled makes its window XDND-aware; while a drag moves over it, the
// pane's target gets ('cntl', 18) drag enter (which answers in 'cldg' whether the pane wants
// the drag), ('cntl', 19) drag within at each move, ('cntl', 20) drag leave, and on the drop
// ('cntl', 21) drag receive (noErr: taken), each with the drag in 'drag'; the window's own
// tracking and receive handlers, when it has them, are told as well.
constexpr UInt32 kEventControlDragEnter = 18;
constexpr UInt32 kEventControlDragWithin = 19;
constexpr UInt32 kEventControlDragLeave = 20;
constexpr UInt32 kEventControlDragReceive = 21;
constexpr EventParamName kEventParamDragRef = qxmFourCC("drag");
constexpr EventParamType typeDragRef = qxmFourCC("drag");
constexpr EventParamName kEventParamControlWouldAcceptDrop = qxmFourCC("cldg");
constexpr EventParamType typeBoolean = qxmFourCC("bool");
OSStatus SetControlDragTrackingEnabled(struct OpaqueControlRef* control, Boolean tracks);
