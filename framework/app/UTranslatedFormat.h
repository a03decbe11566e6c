// Translated texts for the user interface. A translated text used as a printf format is
// taken only when it has the same conversions, in the same order, as its English original
// (a translation with another conversion would read the wrong arguments); otherwise the
// English text is used.
#pragma once
#include <string>

// The translation of the text (the text itself without one).
const char* translateText(const char* english);
// The translation when its conversions match the English format's, else the English.
const char* translateFormat(const char* english);
// The conversions of a format ("%d", "%-5.2f" -> "d", "f"; "%%" is none), as one letter
// each with its length modifiers; false when a conversion is incomplete or uses '*', 'n'
// or a position ("%1$s").
bool formatConversions(const char* format, std::string& out);
