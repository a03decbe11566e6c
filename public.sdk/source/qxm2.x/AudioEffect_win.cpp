// The Windows builds' effect base leaves out these operations and answers their
// opcodes with 0.
#include "AudioEffect.h"

bool AudioEffect::opcodeOmitted(int32 opcode) {
  switch (opcode) {
    case 9:
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
    case 28:
    case 30:
    case 31:
    case 32:
    case 36:
    case 37:
    case 43:
    case 46:
    case 53:
    case 54:
    case 55:
    case 57: return true;
    default: return false;
  }
}
