// The plug-in library's own translation unit: the effect and its entry come from the
// vicinor_plugin library and the shared entry objects.
#include "plugin.h"

// Keeps createEffectInstance in the link (it lives in a static library).
AudioEffect* (*const vicinorCreate)(HostCallback) = &createEffectInstance;
