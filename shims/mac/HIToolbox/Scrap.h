// Stand-in for the Carbon Scrap Manager over the X selection CLIPBOARD. The current scrap
// is the clipboard of the X display: flavours the program puts are offered to other X
// clients ('utxt', UTF-16 in machine order, as UTF8_STRING, "text/plain;charset=utf-8",
// STRING and TEXT, listed under TARGETS); the flavours of another client's clipboard are
// read from it on demand ('utxt' from UTF8_STRING, else "text/plain;charset=utf-16" as it
// stands, else STRING as Latin-1; 'PICT' stands for any image/* target). Data are always
// taken by the size the owner reports, in one piece or incrementally (INCR); nothing is
// cut to a fixed length. Main thread only.
#pragma once
#include "Carbon/MacMemory.h"
#include "HIToolbox/HIToolbox.h"

typedef struct OpaqueScrapRef* ScrapRef;
typedef OSType ScrapFlavorType;
typedef UInt32 ScrapFlavorFlags;

constexpr ScrapFlavorFlags kScrapFlavorMaskNone = 0;
constexpr ScrapFlavorType kScrapFlavorTypeUnicode = qxmFourCC("utxt");
constexpr ScrapFlavorType kScrapFlavorTypePicture = qxmFourCC("PICT");

constexpr OSStatus noTypeErr = -102;
constexpr OSStatus scrapFlavorNotFoundErr = -102;
constexpr OSStatus internalScrapErr = -4988;
constexpr OSStatus duplicateScrapFlavorErr = -4960;
constexpr OSStatus scrapFlavorSizeMismatchErr = -4965;

// The current scrap; internalScrapErr without an X display.
OSStatus GetCurrentScrap(ScrapRef* scrap);
// Empties the clipboard: the program owns it with no flavours.
OSStatus ClearCurrentScrap();
// The same for a scrap reference, which is renewed.
OSStatus ClearScrap(ScrapRef* scrap);
// Adds a flavour to the program's clipboard (taking the clipboard when another client held
// it); duplicateScrapFlavorErr when the flavour is there already.
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags flags, Size size,
                        const void* data);
// The byte count of a flavour; scrapFlavorNotFoundErr when the clipboard has none.
OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, Size* size);
// Copies a flavour: *size is the room on entry and the bytes copied on return;
// scrapFlavorSizeMismatchErr, with nothing copied, when the data do not fit the room.
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, Size* size, void* destination);
