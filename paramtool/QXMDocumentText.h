// The text of a parameter-structure document as the framework's strings hold it. A document
// is XML: its bytes are UTF-8 unless a byte order mark or the XML declaration's encoding
// says otherwise (UTF-16 in either byte order, US-ASCII, ISO-8859-1, windows-1252). The
// decoded characters are written in the framework's 8-bit text encoding of the build (the
// system's code page on Windows, MacRoman on the Mac); a character that encoding cannot hold
// becomes "?". The markup is ASCII, so the result reads with the framework's byte-wise XML
// reader.
#pragma once
#include "FString.h"
#include <cstdint>
#include <string>

namespace documenttext {

// Converts the document's bytes into out. False, with error set to a sentence for the user
// and line to the (1-based) line of the fault, for an encoding that is not supported or
// bytes that are not text in the document's encoding.
bool Decode(const uint8_t* bytes, size_t size, std::string& out, FString& error, int32_t& line);

// The length of the well-formed UTF-8 sequence at text (at most `left` bytes, left > 0) and
// its character: shortest forms only, no surrogates, nothing above U+10FFFF. 0 when the
// bytes there are not one.
size_t Utf8Character(const uint8_t* text, size_t left, char32_t& code);

// The platform step: the characters (Unicode code points) in the framework's text encoding,
// "?" for each one it cannot hold.
void AppendNarrow(const std::u32string& characters, std::string& out);

} // namespace documenttext
