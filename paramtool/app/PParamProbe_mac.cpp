#include "PParamProbe.h"

const char* PParamProbe::programFileName() { return "PlexcartProbe"; }
