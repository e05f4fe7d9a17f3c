#pragma once

#include <string>
#include <string_view>

namespace fps {

/// Where a program finds the game's content (scenes.json and the rest) when no --content is
/// given: the installed folder beside the program (`<bin>/../share/fpsgame` as installed), then,
/// for a program that lies in the build folder it was built in, the source tree's content.
/// A copied or installed program never reads the source tree it was built from.
struct ContentLocation {
    std::string installedRelative;  ///< from the program's folder, e.g. "../share/fpsgame"
    std::string buildDir;           ///< the build folder the program was built in
    std::string sourceContentDir;   ///< the source tree's content folder

    /// The location compiled into this build.
    static const ContentLocation& Built();

    /// The content folder for a program at `executable`; empty, with the folders looked at in
    /// `looked`, when none holds a scenes.json.
    std::string For(std::string_view executable, std::string& looked) const;
};

/// `given` when not empty, else the built location for the running program; empty with an
/// error naming the folders looked at when there is none.
std::string FindContentDir(const std::string& given, std::string& error);

/// The folder of the made sounds for a content folder: its audio/sounds as installed, else the
/// sound bank of the build folder this program was built in.
std::string SoundBankDir(const std::string& contentDir);

}  // namespace fps
