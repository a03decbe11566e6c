// The kinds of the probe's test plug-ins (PROBE_KIND selects one per library) and the
// texts of the texts kind.
#pragma once

#define KIND_TEXTS 1
#define KIND_ZERO 2
#define KIND_CRASH 3
#define KIND_HANG 4
#define KIND_SCRIBBLE 5
#define KIND_SCRIBBLE_FAR 6
#define KIND_NULL 7
#define KIND_MANY 8
#define KIND_PROVIDER 9
#define KIND_FOREIGN 10
#define KIND_NO_ENTRY 11
#define KIND_SECOND_ONLY 12
#define KIND_TOO_MANY 13

namespace probeplugins {
// Name and label of the texts kind, by index; null writes nothing.
struct Texts {
  const char* name;
  const char* label;
};
const Texts kTexts[] = {
    {"  Gain  ", "dB"},           // blanks around the name go, the label stays
    {"\tIn put\r\n", " \v\f "},   // inner blanks stay; a label of blanks is empty
    {"Say \"hi\" & <go>", "a>b"}, // XML's own characters
    {nullptr, nullptr},           // the plug-in writes nothing
    {"Tab\there", "Line\nend"},   // white space inside
    {"Ctl\x01\x1f", "x\x7f"},     // control bytes
    {"Caf\xe9", "\xc2\xb5s"},     // a Latin-1 byte; well-formed UTF-8
    {"\xe2\x82", "\xed\xa0\x80"}, // a cut UTF-8 character; an encoded surrogate
    {"", ""},                     // empty texts
};
constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];
} // namespace probeplugins
