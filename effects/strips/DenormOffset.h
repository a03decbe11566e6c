#pragma once

// Added to the input of most filter sections of the channel strips so that decaying
// states settle on a tiny constant instead of becoming denormal (slow arithmetic).
constexpr double g_denorm_dc_offset = 1e-30;
