#include "PParamProbe.h"

const char* PParamProbe::programFileName() { return "PlexcartProbe.exe"; }

// A 32-bit Plexcart ships the 64-bit probe beside its own.
const char* PParamProbe::otherProgramFileName() {
  return sizeof(void*) == 4 ? "PlexcartProbe64.exe" : nullptr;
}

uint32 PParamProbe::otherMachine() { return sizeof(void*) == 4 ? 0x8664 : 0; }
