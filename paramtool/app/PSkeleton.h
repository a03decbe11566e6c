// The skeleton parameter-structure document of a plug-in: the line "<QXMParametersStructure>",
// one "Param" element per parameter with its index, name and label, and the closing line;
// line ends are single line feeds, there is no declaration and no other element.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace skeleton {

constexpr const char* kOpening = "<QXMParametersStructure>\n";
constexpr const char* kClosing = "</QXMParametersStructure>\n";

// Appends the text as the value of a double-quoted attribute that any XML reader reads
// back: '&', '<', '>' and '"' become "&amp;", "&lt;", "&gt;" and "&quot;"; tab, line feed
// and carriage return become character references (a reader would turn them into blanks
// otherwise); a byte of 0x80 or above that is not part of a well-formed UTF-8 character
// becomes the reference of its value ("&#xE9;": the character of that code, which the
// model's reader takes back as that byte); the control bytes that XML cannot hold in any
// form become '?'.
void appendAttributeText(std::string& out, const char* text, size_t length);

// The text without the white space (space, tab, line feed, vertical tab, form feed,
// carriage return) at both ends.
std::string trimmed(const std::string& text);

// "\t<Param id=\"%d\" name=\"%s\" label=\"%s\"/>\n" with the name and the label trimmed
// and escaped.
std::string paramLine(int32_t index, const std::string& name, const std::string& label);

} // namespace skeleton
