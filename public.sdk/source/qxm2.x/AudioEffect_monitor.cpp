// The monitor plug-in's effect base handles opcode 9 and 25 to 79 like the Mac builds and
// leaves out the editor draw, mouse, key, top and sleep opcodes.
#include "AudioEffect.h"

bool AudioEffect::opcodeOmitted(int32 opcode) {
  switch (opcode) {
    case 16:
    case 17:
    case 18:
    case 20:
    case 21: return true;
    default: return false;
  }
}
