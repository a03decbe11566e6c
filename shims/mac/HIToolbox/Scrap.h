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

// The system services' events, sent to the focused window's target: a service asks which
// data types the program can give and take (the arrays of type strings, given as mutable
// CFArrays, are filled by the handler), has the selection copied into its scrap, or pastes
// its scrap into the selection.
constexpr UInt32 kEventClassService = qxmFourCC("serv");
constexpr UInt32 kEventServiceCopy = 1;
constexpr UInt32 kEventServicePaste = 2;
constexpr UInt32 kEventServiceGetTypes = 3;
constexpr EventParamName kEventParamScrapRef = qxmFourCC("scrp");
constexpr EventParamName kEventParamServiceCopyTypes = qxmFourCC("svsd");
constexpr EventParamName kEventParamServicePasteTypes = qxmFourCC("svpt");
constexpr EventParamType typeScrapRef = qxmFourCC("scrp");
constexpr EventParamType typeCFMutableArrayRef = qxmFourCC("cfma");

// The type string of a scrap flavour type (its four characters), for the services' type
// arrays; the caller releases it. Null for a type with a zero byte.
CFStringRef CreateTypeStringWithOSType(OSType type);

// Stand-in only: a scrap of the program's memory, not the clipboard, as the system hands a
// service's data over in the service events (tests make one to send those events). Its
// flavours are put and read with the calls above; it lives until it is disposed of.
OSStatus QxmCreateServiceScrap(ScrapRef* scrap);
void QxmDisposeServiceScrap(ScrapRef scrap);
