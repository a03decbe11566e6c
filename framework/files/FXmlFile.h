// Objects and attribute sets kept in XML files of their own (the attribute-set form of the
// XML object archive under one document element). A path text names a file in the user's
// data folder of the application (made when missing); "xml" is appended to a name that
// lacks it. Reading falls back to the same name beside the program.
//
// Saving writes the whole document into memory first, then into a temporary file beside the
// target, and only then puts it in place: while it does, the previous file is kept under the
// name plus "_old" and is deleted once the new file is complete. Every failure (the object
// cannot store itself, the disk is full, the folder is read-only) leaves the previous file
// whole under its own name. Loading hands the object nothing unless the whole document was
// read. Main thread only.
#pragma once
#include "CmTypes.h"
#include <cstddef>

class CmObject;
class FAttributes;

// Asked before an existing file is replaced (when the caller asks for it): the question and
// the texts of the two buttons, translated; the answer is the number of the button pressed
// (1 the first, 0 none). Without a hook nothing is replaced. The dialogs connect it to the
// framework's alert at start-up.
using FXmlFileQuestionHook = int32 (*)(const char* text, const char* replaceButton,
                                       const char* cancelButton);
void SetXmlFileQuestionHook(FXmlFileQuestionHook hook);
FXmlFileQuestionHook GetXmlFileQuestionHook();

// Writes bytes as a whole new file (the temporary file of a save); false when the file could
// not be written completely. The default is the safe-write helper's whole-file write; tests
// replace it to make a write fail part way.
using FXmlFileWriteHook = bool (*)(const char* nativePath, const void* data, size_t size);
void SetXmlFileWriteHook(FXmlFileWriteHook hook);

// The object stores itself into a new set, which is written under the document element
// name. With ask, an existing file is replaced only when the question hook answers
// "Replace". True when the new file is in place.
[[nodiscard]] bool SaveObjectToXmlFile(const char* pathText, const char* name,
                                       const CmObject* object, bool ask);
[[nodiscard]] bool SaveAttributesToXmlFile(const char* pathText, const char* name,
                                           const FAttributes& set, bool ask);
// The object's loadAttributes result; false (the object untouched) when no file is found or
// the file does not hold a readable document of that element name.
[[nodiscard]] bool LoadObjectFromXmlFile(const char* pathText, const char* name, CmObject* object);
// Reads into the caller's set; on failure the set is left as it was.
[[nodiscard]] bool LoadAttributesFromXmlFile(const char* pathText, const char* name,
                                             FAttributes& set);
// Deletes the file in the user's data folder; the file system's result.
bool DeleteXmlFile(const char* pathText);
