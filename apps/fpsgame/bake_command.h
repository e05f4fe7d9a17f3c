#pragma once

namespace fps {
struct GameOptions;
}

/// `fpsgame bake`: every scene of the build loaded in turn, and the navigation mesh of each of
/// its level areas baked and written into the content (content/navmesh/), so that a level
/// loads its mesh instead of baking it. Run it after changing level geometry; a test fails
/// while a file is stale. Returns the program's exit status.
int RunBake(const fps::GameOptions& options);
