/*
 * The second half of the QXM plug-in interface: dispatcher opcodes 25 to 79, host
 * opcodes 6 to 49, the key and speaker records, the plug-in categories and the
 * capability texts. Compiles as C as well as C++.
 */
#ifndef QXM_PLUGINTERFACES_QXMEFFECTX_H
#define QXM_PLUGINTERFACES_QXMEFFECTX_H

#include "qxmeffect.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Dispatcher opcodes 25 to 79. */
enum QxmDispatcherOpcodesX {
  qxmOpProcessEvents = 25,
  qxmOpCanBeAutomated,
  qxmOpString2Parameter,
  qxmOpGetNumCategories,
  qxmOpGetProgramNameIndexed,
  qxmOpCopyProgram,
  qxmOpConnectInput,
  qxmOpConnectOutput,
  qxmOpGetInputProperties,
  qxmOpGetOutputProperties,
  qxmOpGetPlugCategory,
  qxmOpGetCurrentPosition,
  qxmOpGetDestinationBuffer,
  qxmOpOfflineNotify,
  qxmOpOfflinePrepare,
  qxmOpOfflineRun,
  qxmOpProcessVariableIo,
  qxmOpSetSpeakerArrangement,
  qxmOpSetBlockSizeAndSampleRate,
  qxmOpSetBypass,
  qxmOpGetEffectName,
  qxmOpGetErrorText,
  qxmOpGetVendorString,
  qxmOpGetProductString,
  qxmOpGetVendorVersion,
  qxmOpVendorSpecific,
  qxmOpCanDo,
  qxmOpGetTailSize,
  qxmOpIdle,
  qxmOpGetIcon,
  qxmOpSetViewPosition,
  qxmOpGetParameterProperties,
  qxmOpKeysRequired,
  qxmOpGetQxmVersion,
  qxmOpEditKeyDown,
  qxmOpEditKeyUp,
  qxmOpSetEditKnobMode,
  qxmOpGetMidiProgramName,
  qxmOpGetCurrentMidiProgram,
  qxmOpGetMidiProgramCategory,
  qxmOpHasMidiProgramsChanged,
  qxmOpGetMidiKeyName,
  qxmOpBeginSetProgram,
  qxmOpEndSetProgram,
  qxmOpGetSpeakerArrangement,
  qxmOpShellGetNextPlugin,
  qxmOpStartProcess,
  qxmOpStopProcess,
  qxmOpSetTotalSampleToProcess,
  qxmOpSetPanLaw,
  qxmOpBeginLoadBank,
  qxmOpBeginLoadProgram,
  qxmOpSetProcessPrecision,
  qxmOpGetNumMidiInputChannels,
  qxmOpGetNumMidiOutputChannels /* 79 */
};

/* Host opcodes 6 to 49 (5, 9, 36 and 47 are never sent). */
enum QxmHostOpcodesX {
  qxmHostWantEvents = 6,
  qxmHostGetTime = 7,
  qxmHostProcessEvents = 8,
  qxmHostTempoAt = 10,
  qxmHostGetNumAutomatableParameters = 11,
  qxmHostGetParameterQuantization = 12,
  qxmHostIoChanged = 13,
  qxmHostNeedIdle = 14,
  qxmHostSizeWindow = 15,
  qxmHostGetSampleRate = 16,
  qxmHostGetBlockSize = 17,
  qxmHostGetInputLatency = 18,
  qxmHostGetOutputLatency = 19,
  qxmHostGetPreviousPlug = 20,
  qxmHostGetNextPlug = 21,
  qxmHostWillReplaceOrAccumulate = 22,
  qxmHostGetCurrentProcessLevel = 23,
  qxmHostGetAutomationState = 24,
  qxmHostOfflineStart = 25,
  qxmHostOfflineRead = 26,
  qxmHostOfflineWrite = 27,
  qxmHostOfflineGetCurrentPass = 28,
  qxmHostOfflineGetCurrentMetaPass = 29,
  qxmHostSetOutputSampleRate = 30,
  qxmHostGetOutputSpeakerArrangement = 31,
  qxmHostGetVendorString = 32,
  qxmHostGetProductString = 33,
  qxmHostGetVendorVersion = 34,
  qxmHostVendorSpecific = 35,
  qxmHostCanDo = 37,
  qxmHostGetLanguage = 38,
  qxmHostOpenWindow = 39,
  qxmHostCloseWindow = 40,
  qxmHostGetDirectory = 41,
  qxmHostUpdateDisplay = 42,
  qxmHostBeginEdit = 43,
  qxmHostEndEdit = 44,
  qxmHostOpenFileSelector = 45,
  qxmHostCloseFileSelector = 46,
  qxmHostGetChunkFile = 48,
  qxmHostGetInputSpeakerArrangement = 49
};

/* Plug-in categories (answer of qxmOpGetPlugCategory). */
typedef enum QxmPlugCategory {
  kPlugCategUnknown = 0,
  kPlugCategEffect,
  kPlugCategSynth,
  kPlugCategAnalysis,
  kPlugCategMastering,
  kPlugCategSpacializer,
  kPlugCategRoomFx,
  kPlugSurroundFx,
  kPlugCategRestoration,
  kPlugCategOfflineProcess,
  kPlugCategShell,
  kPlugCategGenerator
} QxmPlugCategory;

/* The key record built from opcodes 59 and 60 (8 bytes). */
typedef struct QxmKeyCode {
  int32_t character;
  uint8_t virtualKey;
  uint8_t modifiers;
  uint8_t reserved[2];
} QxmKeyCode;

/* One speaker (112 bytes). The four floats are only copied. */
typedef struct QxmSpeakerProperties {
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[64];
  int32_t type;
  char future[28];
} QxmSpeakerProperties;

/* A speaker arrangement: 8 + 112 x numChannels bytes, allocated as one block. */
typedef struct QxmSpeakerArrangement {
  int32_t type;
  int32_t numChannels;
  QxmSpeakerProperties speakers[1]; /* numChannels entries follow from offset 8 */
} QxmSpeakerArrangement;

#define QXM_SPEAKER_ARRANGEMENT_SIZE(n) (8 + 112 * (n))

/* Records the system's code only hands on; their layouts are the host's concern. */
typedef struct QxmEvents QxmEvents;
typedef struct QxmTimeInfo QxmTimeInfo;
typedef struct QxmPinProperties QxmPinProperties;
typedef struct QxmParameterProperties QxmParameterProperties;
typedef struct QxmVariableIo QxmVariableIo;
typedef struct QxmOfflineTask QxmOfflineTask;
typedef struct QxmAudioFile QxmAudioFile;
typedef struct QxmPatchChunkInfo QxmPatchChunkInfo;
typedef struct QxmWindow QxmWindow;
typedef struct MidiProgramName MidiProgramName;
typedef struct MidiProgramCategory MidiProgramCategory;
typedef struct MidiKeyName MidiKeyName;

/* One file type of a file-selection request (408 bytes): six zero-terminated texts. */
typedef struct QxmSelectorFileType {
  char name[128];   /* display name */
  char macType[8];  /* type code */
  char dosType[8];  /* extension the Windows dialog filters on */
  char unixType[8]; /* second extension */
  char mimeType1[128];
  char mimeType2[128];
} QxmSelectorFileType;

/* A file-selection request (host opcodes 45 and 46, and the editors' file selector). */
typedef struct QxmFileSelect {
  int32_t command; /* 0 load a file, 1 save a file, 2 load several files, 3 choose a folder */
  int32_t type;
  int32_t macCreator;
  int32_t nbFileTypes;
  QxmSelectorFileType* fileTypes;
  char title[1024];
  char* initialPath; /* may be null */
  char* returnPath;  /* caller's buffer, or null */
  int32_t sizeReturnPath;
  char** returnMultiplePaths;
  int32_t nbReturnPath;
  intptr reserved; /* 1 when the selector allocated returnPath */
} QxmFileSelect;

/* Host capabilities (asked with canHostDo), in list order. */
#define canDoSendQxmEvents "sendQxmEvents"
#define canDoSendQxmMidiEvent "sendQxmMidiEvent"
#define canDoSendQxmTimeInfo "sendQxmTimeInfo"
#define canDoReceiveQxmEvents "receiveQxmEvents"
#define canDoReceiveQxmMidiEvent "receiveQxmMidiEvent"
#define canDoReportConnectionChanges "reportConnectionChanges"
#define canDoAcceptIOChanges "acceptIOChanges"
#define canDoSizeWindow "sizeWindow"
#define canDoOffline "offline"
#define canDoOpenFileSelector "openFileSelector"
#define canDoCloseFileSelector "closeFileSelector"
#define canDoStartStopProcess "startStopProcess"
#define canDoShellCategory "shellCategory"
#define canDoSendQxmMidiEventFlagIsRealtime "sendQxmMidiEventFlagIsRealtime"

/* Plug-in capabilities (asked with canDo). Those also in the host list share its constant. */
#define canDoReceiveQxmTimeInfo "receiveQxmTimeInfo"
#define canDoMidiProgramNames "midiProgramNames"
#define canDoBypass "bypass"

#define QXM_HOST_CAN_DOS                                                                    \
  {                                                                                         \
    canDoSendQxmEvents, canDoSendQxmMidiEvent, canDoSendQxmTimeInfo, canDoReceiveQxmEvents, \
        canDoReceiveQxmMidiEvent, canDoReportConnectionChanges, canDoAcceptIOChanges,       \
        canDoSizeWindow, canDoOffline, canDoOpenFileSelector, canDoCloseFileSelector,       \
        canDoStartStopProcess, canDoShellCategory, canDoSendQxmMidiEventFlagIsRealtime      \
  }
#define QXM_PLUG_CAN_DOS                                                                        \
  {                                                                                             \
    canDoSendQxmEvents, canDoSendQxmMidiEvent, canDoReceiveQxmEvents, canDoReceiveQxmMidiEvent, \
        canDoReceiveQxmTimeInfo, canDoOffline, canDoMidiProgramNames, canDoBypass               \
  }

/* Category names, indexed by QxmPlugCategory. */
#define QXM_PLUG_CATEGORY_NAMES                                                                   \
  {                                                                                               \
    "PlugCategUnknown", "PlugCategEffect", "PlugCategSynth", "PlugCategAnalysis",                 \
        "PlugCategMastering", "PlugCategSpacializer", "PlugCategRoomFx", "PlugSurroundFx",        \
        "PlugCategRestoration", "PlugCategOfflineProcess", "PlugCategShell", "PlugCategGenerator" \
  }

#ifdef __cplusplus
}
#endif

#endif
