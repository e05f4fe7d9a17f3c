#pragma once

#include <string>

#include "synth.h"

namespace fps::soundbank {

/// Who speaks a line: enemies over a radio, friends plainly, each in a voice of their own.
enum class Speaker { Enemy, Friend, Joker };

/// The line spoken by espeak-ng; false with the reason when it cannot be run.
bool Speak(const std::string& text, Speaker speaker, const std::string& scratchFile, Signal& out,
           std::string& error);
/// A murmur in the rhythm of speech, for a machine without espeak-ng.
Signal Murmur(double seconds, std::uint32_t seed);

}  // namespace fps::soundbank
