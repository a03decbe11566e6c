#pragma once

#include <cmath>
#include <cstring>

// Small helpers the clipper plug-ins share.
namespace cliptext {

// Copies source into text, at most limit characters, and sets byte `limit` to 0.
inline bool copyLimited(char* text, const char* source, size_t limit)
{
    std::strncpy(text, source, limit);
    text[limit] = 0;
    return true;
}

// A host's normalised parameter value held to 0..1; NaN gives false (ignored).
inline bool sanitiseNormalised(float& value)
{
    if (std::isnan(value))
        return false;
    value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return true;
}

} // namespace cliptext
