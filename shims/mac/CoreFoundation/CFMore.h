// More of the CoreFoundation stand-in, for the editor toolkit's Mac layer: file URLs,
// bundles made on a bundle folder with their resource lookup, small dictionaries of
// string keys, numbers, booleans and attributed strings (a string with one attribute
// dictionary for its whole length).
#pragma once
#include "CoreFoundation/CoreFoundation.h"

extern "C" {

typedef const struct QxmCFURL* CFURLRef;
typedef const struct QxmCFDictionary* CFDictionaryRef;
typedef struct QxmCFDictionary* CFMutableDictionaryRef;
typedef const struct QxmCFNumber* CFNumberRef;
typedef const struct QxmCFBoolean* CFBooleanRef;
typedef const struct QxmCFAttributedString* CFAttributedStringRef;

// URLs (file URLs only).
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef alloc, const UInt8* buffer,
                                                 CFIndex length, Boolean isDirectory);
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen);
typedef CFIndex CFURLPathStyle;
enum { kCFURLPOSIXPathStyle = 0 };
// A URL of any scheme from its text; null when the text is no valid URL (no scheme, or a
// character a URL may not hold: blanks, controls, quotes, angle brackets and the like).
CFURLRef CFURLCreateWithString(CFAllocatorRef alloc, CFStringRef URLString, CFURLRef baseURL);
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);
// The path of a file URL, in the POSIX style; null for a URL of another scheme.
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle);
// The stand-in's own reading of a URL: its text ("" for file URLs), or its path ("" for
// others). The text is valid while the URL lives.
const char* QxmCFURLText(CFURLRef url);
const char* QxmCFURLPath(CFURLRef url);

// Bundles on a folder: resources are the files of <folder>/Contents/Resources; the main
// bundle's are those of the folder "Resources" beside the program. One bundle per folder:
// creating it again answers the same bundle, retained.
CFBundleRef CFBundleCreate(CFAllocatorRef alloc, CFURLRef bundleURL);
// The executable: Contents/MacOS/ and the name Contents/Info.plist gives as
// "CFBundleExecutable", else the folder's name without extension; a shared library that
// loading opens with dlopen (its functions are its exported symbols).
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
Boolean CFBundleLoadExecutable(CFBundleRef bundle);
Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);
void CFBundleUnloadExecutable(CFBundleRef bundle);
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
// The bundle's folder (the main bundle's: the program's folder).
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
// The URL of <name>.<type> (or <name> without a type) in the resources, or null.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName);

// Dictionaries of retained values under string keys (keys compared by their text).
CFTypeID CFDictionaryGetTypeID(void);
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                                 const void* keyCallBacks,
                                                 const void* valueCallBacks);
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef alloc, const void** keys, const void** values,
                                   CFIndex count, const void* keyCallBacks,
                                   const void* valueCallBacks);
void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value);
const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key);
CFIndex CFDictionaryGetCount(CFDictionaryRef dict);
extern const int kCFTypeDictionaryKeyCallBacks;
extern const int kCFTypeDictionaryValueCallBacks;

// Numbers (held as double) and booleans.
typedef CFIndex CFNumberType;
enum { kCFNumberSInt32Type = 3, kCFNumberFloat64Type = 6, kCFNumberDoubleType = 13 };
CFTypeID CFNumberGetTypeID(void);
CFNumberRef CFNumberCreate(CFAllocatorRef alloc, CFNumberType type, const void* value);
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;

// Attributed strings: the string and one attribute dictionary (both retained).
CFAttributedStringRef CFAttributedStringCreate(CFAllocatorRef alloc, CFStringRef string,
                                               CFDictionaryRef attributes);
CFStringRef CFAttributedStringGetString(CFAttributedStringRef string);
CFDictionaryRef CFAttributedStringGetAttributes(CFAttributedStringRef string);

// Formatted strings: the format's C conversions (vsnprintf) over its UTF-8 text; the
// object conversion %@ is not taken. The options are ignored.
CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions,
                                     CFStringRef format, ...);

// User notices. The stand-in writes the header and the message as lines to the standard
// error and, when the environment's QXM_SHIM_NOTICE_LOG names a file, appends them there;
// it answers 0 at once, as the system does while the notice stays on screen.
typedef double CFTimeInterval;
enum {
  kCFUserNotificationStopAlertLevel = 0,
  kCFUserNotificationNoteAlertLevel = 1,
  kCFUserNotificationCautionAlertLevel = 2,
  kCFUserNotificationPlainAlertLevel = 3
};
SInt32 CFUserNotificationDisplayNotice(CFTimeInterval timeout, CFOptionFlags flags,
                                       CFURLRef iconURL, CFURLRef soundURL,
                                       CFURLRef localizationURL, CFStringRef alertHeader,
                                       CFStringRef alertMessage, CFStringRef defaultButtonTitle);
}
