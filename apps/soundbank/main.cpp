// soundbank: makes every clip of the clip library as a WAV file, the same on every run: the
// effects and the music synthesised, the spoken lines by espeak-ng. Written beside them,
// bank.json holds each file's length as measured, in the library's form, and which clips are
// spoken (their length depends on the machine's espeak-ng; the library's stays the content).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/audio_clip.h"
#include "speech.h"
#include "synth.h"

namespace {
using namespace fps::soundbank;

struct Line {
    const char* clip;
    Speaker speaker;
    const char* text;
};

// Looked up by the library's clip names, which have to match exactly. A line whose clip isn't in
// the library is never made, since main walks the library and not this table.
constexpr Line kLines[] = {
    {"NPCAlert1", Speaker::Enemy, "Contact! Over there!"},
    {"NPCAlert2", Speaker::Enemy, "Intruder! Open fire!"},
    {"NPCTaunt1", Speaker::Enemy, "You can't hide forever!"},
    {"NPCTaunt2", Speaker::Enemy, "Come out and fight!"},
    {"FriendStay1", Speaker::Friend, "Holding here."},
    {"FriendStay2", Speaker::Friend, "Okay, I'll stay put."},
    {"FriendFollow1", Speaker::Friend, "Right behind you."},
    {"FriendFollow2", Speaker::Friend, "Lead the way, I'm with you."},
    {"FriendMoveTo1", Speaker::Friend, "Moving to that position."},
    {"FriendMoveTo2", Speaker::Friend, "On my way!"},
    {"FriendJoke1", Speaker::Joker,
     "Why did the soldier bring a ladder? Because the mission was on the next level."},
    {"FriendJoke2", Speaker::Joker,
     "I asked the sergeant for cover. He handed me a blanket, and wished me luck."},
};

// The result points into the constant table and stays valid for the whole run; null means the clip
// isn't spoken.
const Line* LineOf(const std::string& clip) {
    for (const Line& line : kLines) {
        if (clip == line.clip) return &line;
    }
    return nullptr;
}

// The index is handed to MakeMusic as the piece number, so this order has to stay that of kPieces
// in music.cpp.
int MusicPiece(const std::string& clip) {
    const char* pieces[] = {"LevelMusic", "MenuMusic", "ShopMusic"};
    for (int i = 0; i < 3; ++i) {
        if (clip == pieces[i]) return i;
    }
    return -1;
}

// A few milliseconds in and out, so that no clip starts or ends on a click.
void Soften(Signal& signal) {
    // 22050 / 200 gives 110 samples, about 5 ms. Half the signal is the limit, so the two ramps
    // never overlap, and an empty or one-sample signal gives a ramp of 0 and skips the loop and
    // its division.
    const std::size_t ramp = std::min<std::size_t>(kRate / 200, signal.size() / 2);
    for (std::size_t i = 0; i < ramp; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(ramp);
        signal[i] *= gain;
        signal[signal.size() - 1 - i] *= gain;
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundbank CLIPS_JSON OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string library = argv[1];
    const std::filesystem::path folder = argv[2];
    std::string error;
    // Loaded before the folder is created, so a library that can't be read leaves nothing behind.
    if (!fps::AudioClipLibrary::Load(library, error)) {
        std::fprintf(stderr, "soundbank: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::create_directories(folder);
    // One scratch file serves all spoken lines in turn and is removed after the loop.
    const std::string scratch = (folder / "speech.tmp.wav").string();
    std::string lengths, spoken;
    bool warnedSpeech = false;
    for (const auto& [name, length] : fps::AudioClipLibrary::All()) {
        Signal signal;
        const Line* line = LineOf(name);
        if (line) {
            // A line that can't be spoken doesn't stop the run. Each line is tried anew, but only
            // the first failure is reported.
            if (!Speak(line->text, line->speaker, scratch, signal, error)) {
                if (!warnedSpeech)
                    std::fprintf(stderr, "soundbank: %s; the lines are murmured instead\n",
                                 error.c_str());
                warnedSpeech = true;
                // The murmur takes the library's length, while real speech keeps the length it
                // came out with. The seed is the length of the name, so it is the same on every
                // run.
                signal = Murmur(length, static_cast<std::uint32_t>(name.size()));
            }
            // A murmured line is listed as spoken too: the list follows the table of lines, not
            // the way the sound was made.
            spoken += std::string(spoken.empty() ? "" : ", ") + "\"" + name + "\"";
        } else if (int piece = MusicPiece(name); piece >= 0) {
            signal = MakeMusic(length, piece);
            // Music peaks lower than the effects, 0.7 against 0.9. Speech and murmur were already
            // scaled by their own functions.
            Normalise(signal, 0.7f);
        } else if (MakeEffect(name.c_str(), length, signal)) {
            Normalise(signal, 0.9f);
        } else {
            std::fprintf(stderr, "soundbank: no recipe for the clip '%s' of %s\n", name.c_str(),
                         library.c_str());
            // Stops before bank.json is written, so that file is only written when every clip in
            // the library has been made.
            return 1;
        }
        // Comes after scaling, as it can only lower samples and so can't push the peak back up.
        Soften(signal);
        const fps::PcmSound pcm = ToPcm(signal);
        if (!fps::WriteWavFile((folder / (name + ".wav")).string(), pcm, error)) {
            std::fprintf(stderr, "soundbank: %s\n", error.c_str());
            return 1;
        }
        char entry[128];
        // The length comes from the finished samples, not from the library. The comma goes before
        // each entry but the first, so none trails at the end.
        std::snprintf(entry, sizeof entry, "%s\n    \"%s\": %.3f", lengths.empty() ? "" : ",",
                      name.c_str(), pcm.seconds());
        lengths += entry;
    }
    std::filesystem::remove(scratch);
    std::ofstream bank(folder / "bank.json", std::ios::trunc);
    bank << "{\n  \"clips\": {" << lengths << "\n  },\n  \"spoken\": [" << spoken << "]\n}\n";
    if (!bank) {
        std::fprintf(stderr, "soundbank: cannot write %s\n", (folder / "bank.json").c_str());
        return 1;
    }
    return 0;
}
