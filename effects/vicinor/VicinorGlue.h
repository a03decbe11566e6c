#pragma once

#include <cstddef>

class AudioEffect;

// Functions through which the Vicinor editor reads and converts parameter values.
// effect is the Vicinor effect the editor belongs to; index 0..12. A null effect or an
// index outside the range gives the neutral answer (false, 0, text untouched).
void force_params_changed(AudioEffect* effect);
bool is_param_enabled(AudioEffect* effect, int index);
void get_string_value(AudioEffect* effect, int index, char* text, size_t size);
float get_param_increment(AudioEffect* effect, int index);
double get_param_value(AudioEffect* effect, int index);
float get_param_default(AudioEffect* effect, int index);
bool convert_string_value(AudioEffect* effect, int index, const char* text, float* value);
bool is_param_changed(AudioEffect* effect, int index);
