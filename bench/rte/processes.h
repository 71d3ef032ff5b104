#pragma once
// The engine's calls that start outside programs and follow them.

#include <string>
#include <vector>

#include "bench/rte/process_backend.h"

namespace rte {

// Splits a command line into words: blanks (spaces, tabs) separate them,
// double quotes group blanks into a word and are removed. A backslash is
// an ordinary character (it separates folders in the bench's names).
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Number of handles currently held (for tests and leak checks).
int OpenExecutableHandleCount();

}  // namespace rte

// Starts the program named by the first word of `fileName` (a bench file
// name, see NativePath) with the other words as its arguments; never
// through a shell. `windowState` is a WindowState. 0 and a handle in
// *handle, or a negative ProcessResult and *handle = -1.
int LaunchExecutableEx(const char* fileName, int windowState, int* handle);
// Non-zero once the program has ended; an unknown handle counts as ended.
int ExecutableHasTerminated(int handle);
// Asks the program to end (it may take a moment); 0 or negative.
int TerminateExecutable(int handle);
// Forgets the handle; the program, if still running, runs on. 0 or negative.
int RetireExecutableHandle(int handle);
