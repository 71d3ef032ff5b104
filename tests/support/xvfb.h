#pragma once
// Running a program in real windows on a virtual X server, for the checks
// that save pictures for a person to look at.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// The program's path from PATH, or "" when it is not installed.
inline std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// The script beside this file that runs xvfb-run on a display number of
// its own (xvfb-run -a lets runs started together share one).
inline std::string XvfbRunFree() {
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/') + 1) + "xvfb_run_free.sh";
}

// Runs a command under xvfb-run with the window system's own platform (not
// the headless one of the tests); its exit status, -1 when it did not end.
// The script finds xvfb-run on PATH: `xvfb` only told the caller that it is
// installed. `serverOptions` go to the X server after the screen's.
inline int RunUnderXvfb(const std::string& /*xvfb*/, const std::vector<std::string>& command,
                        const std::string& serverOptions = "") {
    const std::string shell = "/bin/sh";
    std::string server = "-screen 0 1024x768x24";
    if (!serverOptions.empty()) server += " " + serverOptions;
    std::vector<std::string> args = {shell, XvfbRunFree(), "-s", server};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The command started once a window manager (openbox) says it runs (it
// runs its start-up command then, which makes the file `ready`), so that
// it manages the command's windows.
inline std::vector<std::string> UnderWindowManager(const std::string& ready, const std::vector<std::string>& command) {
    std::vector<std::string> wrapped = {"/bin/sh", "-c",
                                        "openbox --startup \"touch $1\" >/dev/null 2>&1 & i=0; "
                                        "while [ ! -e \"$1\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
                                        "shift; exec \"$0\" \"$@\""};
    wrapped.push_back(command.at(0));
    wrapped.push_back(ready);
    wrapped.insert(wrapped.end(), command.begin() + 1, command.end());
    return wrapped;
}

}  // namespace testsupport
