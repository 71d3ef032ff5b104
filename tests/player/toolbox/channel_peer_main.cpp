// The other player of the channel suite, in a process of its own.
//   channel_peer FOLDER identify NAME          prints "id <value>" or "none"
//   channel_peer FOLDER send NAME TEXT COUNT   sends TEXT repeated COUNT times;
//                                              prints "sent <0|1> <steady ns at return>"
//   channel_peer FOLDER serve NAME             prints "open listening|taken|failed", then
//                                              "ran <statement>" for each statement, until
//                                              its input ends; a statement "back NAME2 TEXT"
//                                              first sends TEXT to NAME2 and prints "back <0|1>"
//   channel_peer FOLDER cross NAME OTHER TEXT  serves NAME as above; at each input line
//                                              sends TEXT to OTHER, prints "sent <0|1>"
// Every line is flushed at once: the suite reads them as they come.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/toolbox/child_channel.h"

namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

long long SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int Serve(const std::string& name, const std::string& other = {}, const std::string& text = {}) {
    tbx::ChannelServer server;
    server.onStatement = [](const std::string& statement) {
        if (statement.rfind("back ", 0) == 0) {
            const std::string rest = statement.substr(5);
            const std::size_t blank = rest.find(' ');
            const bool sent = blank != std::string::npos &&
                              tbx::SendChannelStatement(rest.substr(0, blank), rest.substr(blank + 1), 20000);
            Say(std::string("back ") + (sent ? "1" : "0"));
        }
        Say("ran " + statement);
    };
    switch (server.Open(name)) {
        case tbx::ChannelOpenResult::Listening: Say("open listening"); break;
        case tbx::ChannelOpenResult::NameTaken: Say("open taken"); return 0;
        case tbx::ChannelOpenResult::Failed: Say("open failed"); return 1;
    }
    for (;;) {
        pollfd waits[2] = {{server.fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) continue;
        if (waits[0].revents) server.Service();
        if (waits[1].revents) {
            char c;
            if (::read(STDIN_FILENO, &c, 1) <= 0) break;
            if (c == '\n' && !other.empty())
                Say(std::string("sent ") + (tbx::SendChannelStatement(other, text, 20000) ? "1" : "0"));
        }
    }
    server.Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    tbx::SetChannelFolderOverride(argv[1]);
    const std::string mode = argv[2];
    const std::string name = argv[3];
    if (mode == "identify") {
        const auto id = tbx::IdentifyChannelPlayer(name, 20000);
        Say(id ? "id " + std::to_string(*id) : std::string("none"));
        return 0;
    }
    if (mode == "send" && argc == 6) {
        std::string statement;
        for (int i = std::atoi(argv[5]); i > 0; --i) statement += argv[4];
        const bool sent = tbx::SendChannelStatement(name, statement, 20000);
        const long long returned = SteadyNanoseconds();
        Say(std::string("sent ") + (sent ? "1 " : "0 ") + std::to_string(returned));
        return 0;
    }
    if (mode == "serve") return Serve(name);
    if (mode == "cross" && argc == 6) return Serve(name, argv[4], argv[5]);
    return 2;
}
