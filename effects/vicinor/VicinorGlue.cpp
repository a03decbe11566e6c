/*
 * Forwards the editor's parameter questions to the plug-in object behind the AudioEffect pointer.
 * Each function tests the pointer first and gives its neutral answer on null, so an editor without
 * an effect can still call them; the index is passed on as it came.
 */
#include "VicinorGlue.h"

#include "plugin.h"

namespace {
// The cast has no run-time check: effect must really point to a plugin object.
plugin* asVicinor(AudioEffect* effect) { return static_cast<plugin*>(effect); }
} // namespace

void force_params_changed(AudioEffect* effect) {
  if (effect) asVicinor(effect)->forceParamsChanged();
}

bool is_param_enabled(AudioEffect* effect, int index) {
  return effect && asVicinor(effect)->isParamEnabled(index);
}

void get_string_value(AudioEffect* effect, int index, char* text, size_t size) {
  if (effect) asVicinor(effect)->getStringValue(index, text, size);
}

float get_param_increment(AudioEffect* effect, int index) {
  return effect ? asVicinor(effect)->getParamIncrement(index) : 0.0f;
}

double get_param_value(AudioEffect* effect, int index) {
  return effect ? asVicinor(effect)->getParamValue(index) : 0.0;
}

float get_param_default(AudioEffect* effect, int index) {
  return effect ? asVicinor(effect)->getParamDefault(index) : 0.0f;
}

bool convert_string_value(AudioEffect* effect, int index, const char* text, float* value) {
  return effect && asVicinor(effect)->convertStringValue(index, text, value);
}

bool is_param_changed(AudioEffect* effect, int index) {
  return effect && asVicinor(effect)->isParamChanged(index);
}
