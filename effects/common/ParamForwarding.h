#pragma once

#include <cstddef>
#include <cstdint>

// Forwards a host's parameter requests to a plug-in's array of parameter objects, with
// the index checked against the array; values of indices outside the array are 0.
// The older generation (getName, getLabel, getDisplay into 9-byte buffers): texts of
// indices outside the array are left as they are or cleared, as the plug-in has always
// answered. The newer generation (getName, getLabel, getStrValue with the buffer's size):
// texts of indices outside the array, and null texts, are left alone.
namespace paramforwarding {

enum class OutOfRange { KeepText, ClearText };

template <typename Param, int Count>
float value(Param* const (&params)[Count], int32_t index) {
  return index >= 0 && index < Count ? params[index]->getValue() : 0.0f;
}

template <typename Param, int Count>
void name(Param* const (&params)[Count], int32_t index, char* text, OutOfRange outside) {
  if (index >= 0 && index < Count)
    params[index]->getName(text);
  else if (outside == OutOfRange::ClearText)
    text[0] = 0;
}

template <typename Param, int Count>
void label(Param* const (&params)[Count], int32_t index, char* text, OutOfRange outside) {
  if (index >= 0 && index < Count)
    params[index]->getLabel(text);
  else if (outside == OutOfRange::ClearText)
    text[0] = 0;
}

template <typename Param, int Count>
void display(Param* const (&params)[Count], int32_t index, char* text, OutOfRange outside) {
  if (index >= 0 && index < Count)
    params[index]->getDisplay(text);
  else if (outside == OutOfRange::ClearText)
    text[0] = 0;
}

template <typename Param, int Count>
void name(Param* const (&params)[Count], int32_t index, char* text, std::size_t textSize) {
  if (index >= 0 && index < Count && text) params[index]->getName(text, textSize);
}

template <typename Param, int Count>
void label(Param* const (&params)[Count], int32_t index, char* text, std::size_t textSize) {
  if (index >= 0 && index < Count && text) params[index]->getLabel(text, textSize);
}

template <typename Param, int Count>
void display(Param* const (&params)[Count], int32_t index, char* text, std::size_t textSize) {
  if (index >= 0 && index < Count && text) params[index]->getStrValue(text, textSize);
}

} // namespace paramforwarding
