#include "PParamProbe.h"

const char* PParamProbe::programFileName() { return "PlexcartProbe"; }

// The Mac form's probe takes the libraries of its own word size only.
const char* PParamProbe::otherProgramFileName() { return nullptr; }

uint32 PParamProbe::otherMachine() { return 0; }
