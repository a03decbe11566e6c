// The parameter-structure document a plug-in library may carry inside itself: a resource of
// type "QXMXML", id 1, language neutral, whose data are the document's bytes exactly. Windows
// builds read it out of a library (loaded as data only: none of the library's code runs),
// write it into a library file and remove it; an update works on a copy of the file that
// replaces the library only once it is complete, so a failed update leaves it whole. The
// Mac form embeds nothing: embedding and removing fail and no library holds a document.
// Every function reports failure by false. One thread (the user-interface thread).
#pragma once
#include "CmBuffer.h"
#include "FString.h"

class FPath;

// The resource of type "QXMXML" and the id (-1 means 1) of a loaded module, appended to
// buffer. False when it is missing or empty.
bool ReadEmbeddedStructure(CmBuffer& buffer, void* module, int32 id);
// The document of the library at path (its native form), appended to buffer.
bool LoadEmbeddedStructure(CmBuffer& buffer, FPath* path);
bool HasEmbeddedStructure(FPath* path);
// Writes the buffer's filled bytes into the library file as the document, replacing one
// embedded before.
bool EmbedParamStructure(FPath* path, const CmBuffer& buffer);
// Deletes the document from the library file.
bool RemoveParamStructure(FPath* path);
// Why a document cannot be written into the library file (a library that is not a whole
// image is refused and left as it is), or an empty text when no reason is known.
FString EmbedFailureReason(FPath* path);
// Reads a whole file into buffer (an empty file gives true with nothing read). A file
// larger than a buffer can hold fails.
bool ReadFileToBuffer(CmBuffer& buffer, FPath* path);
