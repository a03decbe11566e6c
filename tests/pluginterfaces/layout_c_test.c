/* The interface headers compile as C, and the record layout holds there too. */
#include "qxmeffectx.h"

#include <stddef.h>

#if INTPTR_MAX == INT64_MAX
/* These checks run in the compiler, so a changed layout stops the build. From future at 136 to the
   end there are 56 bytes, as in the 32-bit record. */
_Static_assert(sizeof(AEffect) == 192, "record size, 64-bit");
_Static_assert(offsetof(AEffect, dispatcher) == 8, "dispatcher after the gap");
_Static_assert(offsetof(AEffect, reserved1) == 64, "reserved1 after the gap");
_Static_assert(offsetof(AEffect, future) == 136, "future");
#else
_Static_assert(sizeof(AEffect) == 144, "record size, 32-bit");
_Static_assert(offsetof(AEffect, dispatcher) == 4, "dispatcher");
_Static_assert(offsetof(AEffect, reserved1) == 40, "reserved1");
_Static_assert(offsetof(AEffect, future) == 88, "future");
#endif
_Static_assert(sizeof(QxmKeyCode) == 8, "key record");
_Static_assert(sizeof(QxmSpeakerProperties) == 112, "speaker");
_Static_assert(offsetof(QxmSpeakerArrangement, speakers) == 8, "speakers start at 8");

/* The C++ layout test declares these two functions as extern "C" and calls them, so name and
   return type must agree there. */
size_t qxmRecordSizeFromC(void) { return sizeof(AEffect); }

int32_t qxmMagicFromC(void) { return kQxmEffectMagic; }
