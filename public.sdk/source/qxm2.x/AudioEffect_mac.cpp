// The Mac builds' effect base handles every opcode.
#include "AudioEffect.h"

bool AudioEffect::opcodeOmitted(int32 /*opcode*/) { return false; }
