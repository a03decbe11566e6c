// Stand-in for the Apple Help calls of the framework's online help. The Help Viewer is the
// program QXM_HELP_VIEWER names: AHGotoPage starts it with the book's name and the page
// path (empty for the book's first page) as its two arguments. Without it the calls fail as
// they would with no viewer.
#pragma once
#include "CoreFoundation/CoreFoundation.h"
#include "CoreServices/Files.h"

extern "C" {
OSStatus AHRegisterHelpBook(const FSRef* appBundleRef);
OSStatus AHGotoPage(CFStringRef bookName, CFStringRef path, CFStringRef anchor);
}
