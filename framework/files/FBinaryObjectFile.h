// Objects kept in binary files of their own ("Key Commands.bin" and the like): the file
// holds exactly what the object's writeTo wrote through a binary object archive. Files live
// in the user's data folder of the application; reading falls back to the program's folder.
// The extension "bin" is appended to a name that lacks it. Main thread only.
#pragma once
#include "CmTypes.h"

class CmObject;

// Writes the object into a temporary file beside the target and puts it in place only when
// everything was written, so a failed save leaves an existing file whole. The object's
// result, false when the file could not be made or written.
bool SaveObjectToBinaryFile(const char* pathText, const CmObject* object);
// The object's readFrom result; false when the file is in neither folder.
bool LoadObjectFromBinaryFile(const char* pathText, CmObject* object);

namespace qxmbinaryfile {
// Platform bodies: replace `to` by `from` in one step, and remove a file.
bool replaceFile(const char* from, const char* to);
bool removeFile(const char* path);
} // namespace qxmbinaryfile
