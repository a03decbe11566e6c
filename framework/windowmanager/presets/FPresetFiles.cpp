/*
 * Writes attribute sets and object trees as XML documents, and converts free words to element
 * names and back. A document is first built completely in memory, so a failed serialization
 * touches no file. Its bytes then go through the write hook into a temporary file beside the
 * target, which replaces the target only after a complete write. The hook is one setting shared by
 * all writers here.
 */
#include "FPresetFiles.h"
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FSafeFile.h"
#include "FXmlArchive.h"
#include <cstdio>
#include <cstdlib>

namespace {
bool defaultWrite(const char* nativePath, const void* data, size_t size) {
  return FSafeFile::writeWhole(nativePath, data, size);
}

FPresetFiles::WriteHook gWriteHook = &defaultWrite;

// Bytes from 0x80 up count as name characters, so multi-byte text passes through unencoded.
bool isNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "_x" followed by four hex digits and "_": the form of an encoded character.
bool startsEscape(const char* p) {
  // The tests run left to right and stop at the first mismatch, so a terminating NUL ends them
  // before anything beyond it is read.
  if (p[0] != '_' || p[1] != 'x') return false;
  for (int i = 2; i < 6; ++i) {
    const char c = p[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return p[6] == '_';
}

void removeTemporary(const FString& native) {
  FNPath path(native.text(), FPath::kFile);
  if (FNFileSystem::global().exists(&path)) FNFileSystem::global().deleteFile(&path);
}

bool writeDocumentBytes(FNPath& path, const void* data, size_t size) {
  const FString target = path.getNativePath();
  if (target.isEmpty()) return false;
  FString temporary(target);
  temporary += FPresetFiles::kTemporarySuffix;
  // The hook gets the temporary path, not the target. After a failed write or replace the
  // temporary file is removed.
  if (!gWriteHook(temporary.text(), data, size)) {
    removeTemporary(temporary);
    return false;
  }
  if (FSafeFile::replace(temporary.text(), target.text())) return true;
  removeTemporary(temporary);
  return false;
}
} // namespace

bool FPresetFiles::isSafeName(const char* name) { return FNFileSystem::isSafeFileName(name); }

FString FPresetFiles::encodeElementName(const char* word) {
  FString out;
  if (!word) return out;
  for (const char* p = word; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    const bool first = p == word;
    // A digit, "-" or "." is encoded only in first place: "3 Bands" becomes "_x0033__x0020_Bands".
    // An underscore that begins something looking like an escape is encoded too, so "_x0041_"
    // becomes "_x005F_x0041_".
    if ((first ? isNameStart(c) : isNameChar(c)) && !startsEscape(p)) {
      const char one[2] = {static_cast<char>(c), 0};
      out += one;
      continue;
    }
    // Exactly seven characters and the NUL, as a byte needs no more than four hex digits.
    char code[8];
    std::snprintf(code, sizeof code, "_x%04X_", c);
    out += code;
  }
  return out;
}

FString FPresetFiles::decodeElementName(const char* name) {
  FString out;
  if (!name) return out;
  for (const char* p = name; *p;) {
    if (startsEscape(p)) {
      const unsigned long code = std::strtoul(FString(p + 2, 4).text(), nullptr, 16);
      // Only codes that fit one non-zero byte are decoded; "_x0000_" and "_x0100_" stay as literal
      // text.
      if (code > 0 && code <= 0xFF) {
        const char one[2] = {static_cast<char>(code), 0};
        out += one;
        p += 7;
        continue;
      }
    }
    const char one[2] = {*p++, 0};
    out += one;
  }
  return out;
}

// Null brings the default writer back, so the pointer can be called without a test.
void FPresetFiles::setWriteHook(WriteHook hook) { gWriteHook = hook ? hook : &defaultWrite; }

bool FPresetFiles::writeAttributes(FNPath& path, const char* element, const FAttributes& set) {
  FMemoryStream document;
  FXmlArchive archive(&document, true);
  if (!archive.writeAttributes(element, set)) return false;
  return writeDocumentBytes(path, document.getData(), static_cast<size_t>(document.getSize()));
}

bool FPresetFiles::writeRootDocument(FNPath& path, const char* element, const char* rootName,
                                     CmObject* root) {
  FMemoryStream document;
  FXmlArchive archive(&document, true);
  // The root has to be registered before writeDocument, which takes only the element name.
  archive.addInlineRoot(rootName, root);
  if (!archive.writeDocument(element)) return false;
  return writeDocumentBytes(path, document.getData(), static_cast<size_t>(document.getSize()));
}
