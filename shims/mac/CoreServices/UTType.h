// Stand-in for the uniform type identifier calls of Launch Services: a small table of the
// file types the editors offer (identifier, MIME types, Mac file type, file-name
// extensions). A file-name extension outside the table gets a dynamic identifier
// ("dyn.ext." and the extension in lower case) that maps back to the extension; a MIME
// type or Mac file type outside the table has no identifier (null).
#pragma once
#include "CoreFoundation/CoreFoundation.h"

#include <cstdint>

// The tag classes (made once, kept for the process).
CFStringRef QxmUTTagClass(int which);
#define kUTTagClassFilenameExtension (QxmUTTagClass(0))
#define kUTTagClassMIMEType (QxmUTTagClass(1))
#define kUTTagClassOSType (QxmUTTagClass(2))

// The identifier of a tag of the class (conformingTo is ignored); the caller releases it.
CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef tagClass, CFStringRef tag,
                                                  CFStringRef conformingTo);
// The first tag of the class for the identifier, or null; the caller releases it.
CFStringRef UTTypeCopyPreferredTagWithClass(CFStringRef identifier, CFStringRef tagClass);
// Every tag of the class for the identifier (an array of strings), or null.
CFArrayRef UTTypeCopyAllTagsWithClass(CFStringRef identifier, CFStringRef tagClass);
// The four characters of a Mac file type as a string; the caller releases it.
CFStringRef UTCreateStringForOSType(uint32_t type);
