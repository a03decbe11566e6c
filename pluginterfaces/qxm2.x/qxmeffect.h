/*
 * The QXM plug-in binary interface: the effect record a host holds, the function types
 * it carries, the dispatcher and host opcodes, the capability bits and the fixed numbers.
 *
 * This is an application binary interface: widths, offsets and numbers are fixed because
 * hosts and plug-ins are built apart. Both targets are little-endian; pointers and
 * `intptr` are 4 bytes in the 32-bit build and 8 bytes in the 64-bit builds.
 * The header compiles as C as well as C++.
 */
#ifndef QXM_PLUGINTERFACES_QXMEFFECT_H
#define QXM_PLUGINTERFACES_QXMEFFECT_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define QXMCALLBACK __cdecl
#else
#define QXMCALLBACK
#endif

/* Four-character constant: the first character in the most significant byte. */
#define QXM_FOURCC(a, b, c, d) \
  ((int32_t)(((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d)))

typedef intptr_t intptr; /* pointer-sized signed integer */

#ifdef __cplusplus
extern "C" {
#endif

struct AEffect;

typedef intptr(QXMCALLBACK* HostCallback)(struct AEffect* effect, int32_t opcode, int32_t index,
                                          intptr value, void* ptr, float opt);
typedef intptr(QXMCALLBACK* AEffectDispatcherProc)(struct AEffect* effect, int32_t opcode,
                                                   int32_t index, intptr value, void* ptr,
                                                   float opt);
typedef void(QXMCALLBACK* AEffectProcessProc)(struct AEffect* effect, float** inputs,
                                              float** outputs, int32_t sampleFrames);
typedef void(QXMCALLBACK* AEffectProcessDoubleProc)(struct AEffect* effect, double** inputs,
                                                    double** outputs, int32_t sampleFrames);
typedef void(QXMCALLBACK* AEffectSetParameterProc)(struct AEffect* effect, int32_t index,
                                                   float value);
typedef float(QXMCALLBACK* AEffectGetParameterProc)(struct AEffect* effect, int32_t index);

/* The effect record. Cleared to zero before any field is set. */
typedef struct AEffect {
  int32_t magic; /* kQxmEffectMagic */
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;
  intptr reserved1;
  intptr reserved2;
  int32_t initialDelay;
  int32_t realtimeQualities;
  int32_t offlineQualities;
  float ioRatio;
  void* object;
  void* user;
  int32_t uniqueID;
  int32_t version;
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  char future[56];
} AEffect;

/* Fixed numbers. */
enum {
  kQxmEffectMagic = QXM_FOURCC('Q', 'x', 'm', 'P'),
  kQxmIdentify = QXM_FOURCC('N', 'v', 'E', 'f'),
  kQxmDefaultUniqueId = QXM_FOURCC('N', 'o', 'E', 'f'),
  kQxmVersion = 2400
};
#define kQxmVuScale 32767.0

/* Capability bits of AEffect::flags. */
enum QxmEffectFlags {
  qxmFlagHasEditor = 1 << 0,
  qxmFlagHasClip = 1 << 1,
  qxmFlagHasVu = 1 << 2,
  qxmFlagCanMono = 1 << 3,
  qxmFlagCanReplacing = 1 << 4,
  qxmFlagProgramChunks = 1 << 5,
  qxmFlagIsSynth = 1 << 8,
  qxmFlagNoTail = 1 << 9,
  qxmFlagAsync = 1 << 10,
  qxmFlagExternalBuffer = 1 << 11,
  qxmFlagCanDoubleReplacing = 1 << 12
};

/* Dispatcher opcodes 0 to 24 (host to plug-in), answered by the effect base. */
enum QxmDispatcherOpcodes {
  qxmOpOpen = 0,
  qxmOpClose,
  qxmOpSetProgram,
  qxmOpGetProgram,
  qxmOpSetProgramName,
  qxmOpGetProgramName,
  qxmOpGetParamLabel,
  qxmOpGetParamDisplay,
  qxmOpGetParamName,
  qxmOpGetVu,
  qxmOpSetSampleRate,
  qxmOpSetBlockSize,
  qxmOpMainsChanged,
  qxmOpEditGetRect,
  qxmOpEditOpen,
  qxmOpEditClose,
  qxmOpEditDraw,
  qxmOpEditMouse,
  qxmOpEditKey,
  qxmOpEditIdle,
  qxmOpEditTop,
  qxmOpEditSleep,
  qxmOpIdentify,
  qxmOpGetChunk,
  qxmOpSetChunk
};

/* Host opcodes 0 to 4 (plug-in to host). */
enum QxmHostOpcodes {
  qxmHostAutomate = 0,
  qxmHostVersion,
  qxmHostCurrentId,
  qxmHostIdle,
  qxmHostPinConnected
};

/* The editor rectangle. */
typedef struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
} ERect;

#ifdef __cplusplus
}
#endif

#endif
