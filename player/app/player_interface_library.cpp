// The shared library of the player interface: the entry points come whole
// from the shell's archive, and the library's start-up is its last unit
// (player_library_start.cpp). This unit holds nothing of its own, so that
// no initialiser runs before those of the engine.
