/*
 * Exercises the channel through which players in separate processes send statements to each other
 * by name, over Unix sockets in a private folder. The fixture points the channel code at a folder
 * in a temporary directory, and Peer runs a second program on that same folder, talking to the
 * test through pipes. A server does its work on the test's own thread, when Service is called or
 * while a send from this process waits for its answer, so a test waiting for a peer must keep its
 * server served meanwhile. Other tests use bare sockets and hand-built requests to reach states
 * the library would not produce.
 */
#include "player/toolbox/child_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/player/temp_dir.h"

// POSIX leaves this declaration to the program; passing it to posix_spawn gives the peer the same
// environment as the test.
extern char** environ;

namespace child_channel_test {
namespace {

using lv6test::TempDir;
using Clock = std::chrono::steady_clock;

// An upper bound for waits that normally end much sooner, not a delay. Some tests also rely on a
// refusal coming back well before it.
constexpr int kGenerousMilliseconds = 30000;

// The peer prints the same clock. On Linux the steady clock is shared by all processes, so its
// times can be compared with the ones taken here.
long long SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Rounds up, so that 0.4 ms left gives 1 and the result is 0 only once the deadline has come;
// callers take 0 as the end of the wait.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Serves the channel (when given) for up to the wait.
void ServeFor(tbx::ChannelServer* server, int milliseconds) {
    // With nothing to serve, the time still has to pass, or a caller's loop would spin.
    if (!server || !server->listening()) {
        ::poll(nullptr, 0, milliseconds);
        return;
    }
    // Wakes at the first connection and serves once, so it may return long before the wait is
    // over. Callers loop on their own deadline.
    pollfd p{server->fd(), POLLIN, 0};
    if (::poll(&p, 1, milliseconds) > 0) server->Service();
}

// The other player: the peer program in a process of its own, its lines
// read as they come while this test's channel goes on being served.
class Peer {
public:
    // Starts the peer with its standard input and output on two pipes. After a failure pid_ stays
    // -1, which started() reports.
    explicit Peer(const std::vector<std::string>& args) {
        int in[2], out[2];
        // Close-on-exec keeps the test's pipe ends out of the child. If it held a copy of its own
        // input's write end, it would never see that input end. The copies made by dup2 below lose
        // the flag and so survive the exec.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> all{LV6_CHANNEL_PEER};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers reach into the strings of `all`, which must therefore not change or go
        // away before the spawn. The program's path is argv[0], so the folder arrives as argv[1].
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns its error instead of setting errno, and pid_ has no dependable value
        // after a failure, hence the reset.
        if (::posix_spawn(&pid_, LV6_CHANNEL_PEER, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // Only these two ends stay open here. With the child's ends closed on this side, a read of
        // its output reports the end as soon as the child is gone.
        input_ = in[1];
        output_ = out[0];
    }
    // The input is closed first because a serving peer leaves its loop when its input ends; it
    // then has 5 seconds before it is killed. pid_ is tested before Wait because waitpid takes -1
    // to mean any child.
    ~Peer() {
        CloseInput();
        if (pid_ > 0 && Wait(nullptr, 5000) < 0) Kill();
        if (output_ >= 0) ::close(output_);
    }
    // The object owns a process and two descriptors; a copy would reap and close them a second
    // time.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool started() const { return pid_ > 0; }

    // The next line it prints ("" when it ended or took too long).
    std::string NextLine(tbx::ChannelServer* serving = nullptr, int timeoutMilliseconds = kGenerousMilliseconds) {
        // One deadline covers the whole call, however many rounds the loop takes.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        for (;;) {
            // The buffer is searched before anything is read, since one read may bring several
            // lines: "back 1\nran x\n" gives "back 1" now and "ran x" at the next call, without
            // touching the pipe.
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            // Reached only when the buffer holds no complete line, so a last piece without its
            // newline is not returned.
            if (output_ < 0 || MillisecondsUntil(deadline) == 0) return "";
            std::vector<pollfd> waits{{output_, POLLIN, 0}};
            // The peer may be waiting for an answer from this very server before it can print, so
            // both descriptors are watched together.
            if (serving && serving->listening()) waits.push_back({serving->fd(), POLLIN, 0});
            // Rounds last 100 ms at most. A timeout or an interrupted poll just starts the next
            // one, which checks the deadline and the server's state again.
            if (::poll(waits.data(), waits.size(), std::min(MillisecondsUntil(deadline), 100)) <= 0) continue;
            if (waits.size() > 1 && waits[1].revents) serving->Service();
            if (waits[0].revents) {
                char chunk[4096];
                const ssize_t n = ::read(output_, chunk, sizeof chunk);
                // Both the end and an error close the pipe. The loop then goes round once more, so
                // complete lines already in the buffer still come out before "".
                if (n <= 0) {
                    ::close(output_);
                    output_ = -1;
                } else {
                    buffer_.append(chunk, static_cast<std::size_t>(n));
                }
            }
        }
    }

    // Its exit status, or -1 when it is still running at the end of the wait.
    int Wait(tbx::ChannelServer* serving = nullptr, int timeoutMilliseconds = kGenerousMilliseconds) {
        // Polls with WNOHANG instead of blocking, because the peer may need this server's answer
        // before it can exit.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        for (;;) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // Once reaped, the number may be given to another process, so it is forgotten and
                // Kill can no longer signal it.
                pid_ = -1;
                // Death by a signal is told apart the way shells do it: SIGKILL, signal 9, gives
                // 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (MillisecondsUntil(deadline) == 0) return -1;
            // The end of a child does not wake poll, so the wait is cut into slices of 20 ms.
            ServeFor(serving, 20);
        }
    }

    // The newline matters: a peer in "cross" mode sends its statement for each one it reads. After
    // CloseInput the call does nothing.
    void WriteLine(const std::string& line) {
        const std::string bytes = line + "\n";
        if (input_ < 0) return;
        EXPECT_EQ(::write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // The end of input is the signal for a serving peer to close its channel and exit. The reset
    // to -1 lets the destructor call this again after a test did.
    void CloseInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }

    // Ends it at once: a player that crashed leaves its socket file behind.
    void Kill() {
        // This check must stay: kill with -1 would signal every process the user may signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // The child is reaped by now, so the destructor will neither wait for it nor signal it.
        pid_ = -1;
    }

private:
    // Above 0 only while there is a child still to be reaped.
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    // Bytes read but not yet handed out, possibly ending in the first part of a line.
    std::string buffer_;
};

// Each test gets a channel folder of its own, shared with the peers it starts through PeerArgs,
// and `ran` to collect the statements its servers received.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the path is chosen here; the folder itself does not exist yet. A test that puts
        // files into it by hand must call ChannelFolder first.
        folder = dir / "channels";
        tbx::SetChannelFolderOverride(folder);
    }
    // The override holds for the whole process, so it is undone for whichever test runs next.
    void TearDown() override { tbx::SetChannelFolderOverride(""); }

    // The peer expects the folder as its first argument. Without the same folder the two processes
    // would never find each other's sockets.
    std::vector<std::string> PeerArgs(std::vector<std::string> args) const {
        args.insert(args.begin(), folder);
        return args;
    }

    // A server that records what it ran.
    void Record(tbx::ChannelServer& server) {
        // The callback keeps a pointer to the fixture, which outlives the servers because they are
        // locals of the test body.
        server.onStatement = [this](const std::string& statement) { ran.push_back(statement); };
    }

    TempDir dir;
    std::string folder;
    // In the order of arrival; tests with several cases clear it before each.
    std::vector<std::string> ran;
};

// lstat describes a link itself and not its target. A missing path gives 0, so equal modes before
// and after also prove that nothing was created.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The umask would take bits away from the mode given to mkdir: 0750 under a umask of 077 becomes
// 0700, a folder the channel accepts. chmod sets the exact bits.
void MakeFolderWithMode(const std::string& path, mode_t mode) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Through lstat a dangling link counts as existing too.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A bare socket bound at a path; listening or not.
int BareSocketAt(const std::string& path, bool listening) {
    // The caller owns the descriptor returned, and -1 means failure. Closing it leaves the socket
    // file in place.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the field holds, into a zeroed structure, keeps the ending zero.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Without the listen call the socket has its name but refuses connections, which lets another
    // process call listen on it later.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || (listening && ::listen(fd, 8) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The kernel completes a connection as soon as it is in the listener's queue. One thread can
// therefore connect, write its request and only then call Service on the server.
int ConnectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One byte of kind, four bytes of length with the lowest first, then the body: 2000 is 0x7D0 and
// goes out as D0 07 00 00. The length is given apart from the body so that a test can announce
// more than it sends.
std::string Request(std::uint8_t kind, std::uint32_t length, const std::string& body) {
    std::string bytes(1, static_cast<char>(kind));
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((length >> (8 * i)) & 0xFF);
    return bytes + body;
}

// Everything the server wrote before closing ("" also when it said nothing).
std::string ReadToEnd(int fd) {
    std::string all;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The mark makes a connection left open differ from one closed in silence; both would
        // otherwise compare equal to "".
        if (::poll(&p, 1, kGenerousMilliseconds) <= 0) return all + "<no end>";
        char chunk[64];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // An error also counts as the end, since closing a socket with unread bytes in it can show
        // up as a reset on this side.
        if (n <= 0) return all;
        all.append(chunk, static_cast<std::size_t>(n));
    }
}

// --- The folder and the names ---

TEST_F(ChannelTest, FolderIsMadeForTheUserAlone) {
    const auto made = tbx::ChannelFolder();
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, folder);
    EXPECT_TRUE(S_ISDIR(ModeOf(folder)));
    // No bit at all for group or others, and full rights for the owner.
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
    // Made once, then found again.
    EXPECT_EQ(tbx::ChannelFolder(), folder);
}

// Each folder must be refused by every way into the channel, and its mode must be the same
// afterwards: the channel may not repair a folder it does not accept.
TEST_F(ChannelTest, FoldersOthersCouldReachAreRefusedAndLeftAsTheyAre) {
    // This folder would be accepted under its own path, so the link case can fail only for being a
    // link.
    const std::string good = dir.MakeFolder("good");
    ::chmod(good.c_str(), 0700);
    struct Case {
        const char* what;
        std::string path;
        std::function<void(const std::string&)> make;
    };
    // A single bit is enough to refuse: 0701 gives others nothing but passage. In the last case
    // the mode is 0 before and after, so no parent folder may be created either.
    const Case cases[] = {
        {"group rights", dir / "group", [](const std::string& p) { MakeFolderWithMode(p, 0750); }},
        {"other rights", dir / "other", [](const std::string& p) { MakeFolderWithMode(p, 0701); }},
        {"a link to a good folder", dir / "link", [&](const std::string& p) { ASSERT_EQ(::symlink(good.c_str(), p.c_str()), 0); }},
        {"a file", dir / "file", [&](const std::string&) { dir.Write("file", "not a folder"); }},
        {"no parent folder", dir / "missing/channels", [](const std::string&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(c.path);
        const mode_t before = ModeOf(c.path);
        tbx::SetChannelFolderOverride(c.path);
        EXPECT_FALSE(tbx::ChannelFolder().has_value());
        EXPECT_FALSE(tbx::ChannelPath("Player").has_value());
        tbx::ChannelServer server;
        EXPECT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Failed);
        EXPECT_FALSE(server.listening());
        EXPECT_FALSE(tbx::SendChannelStatement("Player", "x", 1000));
        EXPECT_EQ(ModeOf(c.path), before);
    }
    // Nothing was made through the link.
    EXPECT_FALSE(Exists(good + "/PLAYER.sock"));
}

TEST_F(ChannelTest, AnotherUsersFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The mode is still 0700, which leaves the owner as the only reason to refuse.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(tbx::ChannelFolder().has_value());
    tbx::ChannelServer server;
    EXPECT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Failed);
}

// Restores the two variables that choose the folder.
class EnvironmentGuard {
public:
    // A variable that was not set leaves its entry empty, so the destructor can tell "unset" from
    // "set to nothing" and restores exactly that.
    EnvironmentGuard() {
        for (int i = 0; i < 2; ++i)
            if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
    }
    ~EnvironmentGuard() {
        for (int i = 0; i < 2; ++i) {
            if (saved_[i]) ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else ::unsetenv(kNames[i]);
        }
    }
    // No value removes the variable, which is a different case from setting it to an empty one.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

private:
    // saved_ is indexed in the same order as these names. A third variable would need both arrays
    // and both loops extended.
    static constexpr const char* kNames[2] = {"XDG_RUNTIME_DIR", "TMPDIR"};
    std::optional<std::string> saved_[2];
};

TEST_F(ChannelTest, FolderIsInTheRuntimeFolderElseInTheTemporaryOne) {
    // Must come before the first change, as its constructor records the values to restore.
    EnvironmentGuard guard;
    // The fixture's override would otherwise decide the folder and the variables would have no
    // say.
    tbx::SetChannelFolderOverride("");
    const std::string runtime = dir.MakeFolder("run");
    const std::string tmp = dir.MakeFolder("tmp");
    // The temporary folder may be shared between users, so the expected name carries the effective
    // user's number.
    const std::string perUser = tmp + "/lv6player-" + std::to_string(::geteuid());
    struct Case {
        std::optional<std::string> runtime;
        std::string expected;
    };
    // The runtime folder counts only as an absolute path to a folder that exists; anything else
    // falls back to TMPDIR. A trailing slash must not be doubled in the result.
    const Case cases[] = {
        {runtime, runtime + "/lv6player"},
        {runtime + "/", runtime + "/lv6player"},
        {std::nullopt, perUser},
        {std::string(""), perUser},
        {std::string("relative/run"), perUser},
        {dir / "no-such-folder", perUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime.value_or("(unset)"));
        EnvironmentGuard::Set("XDG_RUNTIME_DIR", c.runtime);
        EnvironmentGuard::Set("TMPDIR", tmp);
        EXPECT_EQ(tbx::ChannelFolder(), c.expected);
        // The first case for each path creates the folder and later ones find it; the rights must
        // hold both times.
        EXPECT_EQ(ModeOf(c.expected) & 0777, 0700u);
    }
}

TEST_F(ChannelTest, NamesBecomeOneSafeFileNameWhateverTheirCase) {
    struct Case {
        std::string name;
        std::string file;
    };
    // Letters are raised to upper case, E9 to C9 included. Letters, digits, dots, hyphens and
    // underscores stay, and other bytes become % and two hex digits. With the slash escaped,
    // "../up/down" cannot leave the folder, and with % itself escaped, a typed "%20" cannot be
    // mistaken for a blank.
    const Case cases[] = {
        {"Player", "PLAYER.sock"},
        {"player", "PLAYER.sock"},
        {"Child 1", "CHILD%201.sock"},
        {"../up/down", "..%2FUP%2FDOWN.sock"},
        {"D\xE9zuravo_KORDAX", "D%C9ZURAVO_KORDAX.sock"},
        {"a-b.c%", "A-B.C%25.sock"},
        {"", ".sock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tbx::ChannelPath(c.name), folder + "/" + c.file);
    }
}

// On Linux sun_path holds 108 bytes. A folder path of 40 characters leaves 108 - 1 - 41 - 5 = 61
// for the name: 61 letters fit and 62 do not. Blanks take three each, so 61 / 3 + 1 = 21 of them
// need 63 and are refused.
TEST_F(ChannelTest, NamesTooLongForASocketAddressAreRefused) {
    // The path and its ending zero must fit sun_path.
    const std::size_t room = sizeof(sockaddr_un::sun_path) - 1 - (folder.size() + 1) - std::string(".sock").size();
    ASSERT_GT(room, 3u);
    EXPECT_TRUE(tbx::ChannelPath(std::string(room, 'a')).has_value());
    EXPECT_FALSE(tbx::ChannelPath(std::string(room + 1, 'a')).has_value());
    // Escapes count three characters each.
    EXPECT_FALSE(tbx::ChannelPath(std::string(room / 3 + 1, ' ')).has_value());
    tbx::ChannelServer server;
    EXPECT_EQ(server.Open(std::string(room + 1, 'a')), tbx::ChannelOpenResult::Failed);
    // The longest name is really opened, which shows that the limit on paths agrees with what bind
    // accepts.
    ASSERT_EQ(server.Open(std::string(room, 'a')), tbx::ChannelOpenResult::Listening);
    // Nobody calls Service here, yet the answer comes: a name served by this same process is
    // recognised without waiting.
    EXPECT_EQ(tbx::IdentifyChannelPlayer(std::string(room, 'A'), 1000), tbx::kPlayerIdentification);
}

// --- Opening and closing ---

TEST_F(ChannelTest, SocketIsForTheUserAloneWhateverTheUmask) {
    // With no umask, only the channel code itself can keep the rights down to 0600. The old value
    // is put back before any assertion can leave the test.
    const mode_t previous = ::umask(0);
    tbx::ChannelServer server;
    const auto result = server.Open("Player");
    ::umask(previous);
    ASSERT_EQ(result, tbx::ChannelOpenResult::Listening);
    const std::string path = *tbx::ChannelPath("Player");
    EXPECT_EQ(server.path(), path);
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
    EXPECT_EQ(ModeOf(path) & 0777, 0600u);
    // Otherwise every program the player starts would inherit the listening socket and could keep
    // it alive after the player is gone.
    EXPECT_EQ(::fcntl(server.fd(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    // Accepting from an empty queue must return at once and not block the player.
    EXPECT_EQ(::fcntl(server.fd(), F_GETFL) & O_NONBLOCK, O_NONBLOCK);
    // Nothing waiting: Service returns at once.
    server.Service();
    server.Close();
    EXPECT_FALSE(server.listening());
    EXPECT_EQ(server.fd(), -1);
    EXPECT_FALSE(Exists(path));
}

TEST_F(ChannelTest, ALiveNameIsLeftToItsPlayer) {
    Peer peer(PeerArgs({"serve", "Child"}));
    ASSERT_TRUE(peer.started());
    ASSERT_EQ(peer.NextLine(), "open listening");
    tbx::ChannelServer second;
    // "Child" and "CHILD" give the same file name, so they are the same channel.
    EXPECT_EQ(second.Open("CHILD"), tbx::ChannelOpenResult::NameTaken);
    EXPECT_FALSE(second.listening());
    // Still the peer's channel.
    EXPECT_EQ(tbx::IdentifyChannelPlayer("Child", kGenerousMilliseconds), tbx::kPlayerIdentification);
    EXPECT_TRUE(tbx::SendChannelStatement("Child", "still there", kGenerousMilliseconds));
    EXPECT_EQ(peer.NextLine(), "ran still there");

    // The same within one process.
    tbx::ChannelServer first;
    ASSERT_EQ(first.Open("Player"), tbx::ChannelOpenResult::Listening);
    tbx::ChannelServer again;
    EXPECT_EQ(again.Open("Player"), tbx::ChannelOpenResult::NameTaken);
    // The refused Open must not have removed the live server's socket file on its way.
    EXPECT_TRUE(Exists(first.path()));
    // The probe's connection is served as a peer that said nothing.
    first.Service();
    EXPECT_TRUE(first.listening());
}

TEST_F(ChannelTest, TheSocketOfAPlayerThatDiedIsReplaced) {
    {
        Peer peer(PeerArgs({"serve", "Child"}));
        ASSERT_EQ(peer.NextLine(), "open listening");
        // SIGKILL leaves the peer no chance to close its channel, so the socket file remains with
        // nobody listening.
        peer.Kill();
    }
    const std::string path = *tbx::ChannelPath("Child");
    // Without the leftover file the rest of the test would prove nothing.
    ASSERT_TRUE(S_ISSOCK(ModeOf(path)));
    // The leftover refuses connections, which reads as no player. Asking does not remove it; only
    // an Open of that name replaces it.
    EXPECT_FALSE(tbx::IdentifyChannelPlayer("Child", 1000).has_value());

    tbx::ChannelServer server;
    Record(server);
    ASSERT_EQ(server.Open("Child"), tbx::ChannelOpenResult::Listening);
    Peer sender(PeerArgs({"send", "Child", "after", "1"}));
    // rfind from position 0 tests the beginning of the line only, since a time that cannot be
    // known follows it.
    EXPECT_EQ(sender.NextLine(&server).rfind("sent 1 ", 0), 0u);
    EXPECT_EQ(ran, std::vector<std::string>{"after"});
}

TEST_F(ChannelTest, OnlyASocketOfOursIsEverRemoved) {
    // Creates the folder, so that the file below can be written inside it.
    ASSERT_TRUE(tbx::ChannelFolder().has_value());
    const std::string path = *tbx::ChannelPath("Player");
    dir.Write("channels/PLAYER.sock", "someone's file");
    tbx::ChannelServer server;
    // A plain file cannot be a dead player's socket, so Open gives up and leaves its content
    // untouched.
    EXPECT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Failed);
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "someone's file");

    // A socket file that took the place of ours stays when we close.
    ::unlink(path.c_str());
    ASSERT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Listening);
    ::unlink(path.c_str());
    // Same path, different file: Close has to recognise the socket it made by more than its name.
    const int other = BareSocketAt(path, true);
    ASSERT_GE(other, 0);
    server.Close();
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
    ::close(other);
}

// --- Requests between two processes ---

TEST_F(ChannelTest, APlayerIsRecognisedFromAnotherProcess) {
    tbx::ChannelServer server;
    ASSERT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Listening);
    Peer asking(PeerArgs({"identify", "player"}));
    // The peer is blocked until it is answered, so the server is passed along to be served while
    // its line is awaited.
    EXPECT_EQ(asking.NextLine(&server), "id " + std::to_string(tbx::kPlayerIdentification));
    Peer nobody(PeerArgs({"identify", "Nobody"}));
    EXPECT_EQ(nobody.NextLine(&server), "none");

    Peer serving(PeerArgs({"serve", "Child"}));
    ASSERT_EQ(serving.NextLine(), "open listening");
    // This time the peer answers from its own loop, so nothing has to be served here.
    EXPECT_EQ(tbx::IdentifyChannelPlayer("Child", kGenerousMilliseconds), tbx::kPlayerIdentification);
    EXPECT_FALSE(tbx::IdentifyChannelPlayer("Nobody", kGenerousMilliseconds).has_value());
}

TEST_F(ChannelTest, TheSenderReturnsOnlyOnceTheStatementRan) {
    tbx::ChannelServer server;
    long long ranUntil = 0;
    // The 200 ms stretch the run, so that a sender returning before its end would show a time
    // earlier than ranUntil.
    server.onStatement = [&](const std::string& statement) {
        ran.push_back(statement);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ranUntil = SteadyNanoseconds();
    };
    ASSERT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Listening);
    Peer sender(PeerArgs({"send", "Player", "Score = 1", "1"}));
    const std::string line = sender.NextLine(&server);
    ASSERT_EQ(line.rfind("sent 1 ", 0), 0u) << line;
    // Skips the 7 characters of "sent 1 " to reach the time.
    const long long returnedAt = std::stoll(line.substr(7));
    EXPECT_EQ(ran, std::vector<std::string>{"Score = 1"});
    ASSERT_NE(ranUntil, 0);
    // Both times come from the system's steady clock, one taken in each process.
    EXPECT_GE(returnedAt, ranUntil);
}

TEST_F(ChannelTest, StatementsAreCutToWhatTheReceiverKeeps) {
    tbx::ChannelServer server;
    Record(server);
    ASSERT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Listening);
    struct Case {
        std::string count;
        bool accepted;
        std::size_t kept;
    };
    // The receiver keeps 255 characters and still reports success for longer statements. A request
    // announcing 2000 is refused when written by hand, so the last case passes only because the
    // sender shortens it first. The counts are strings because they go on the peer's command line.
    const Case cases[] = {
        {"1", true, 1},
        {"255", true, 255},
        {"256", true, 255},
        {"1999", true, 255},
        // The sender cuts it to what a request may carry.
        {"2000", true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ran.clear();
        Peer sender(PeerArgs({"send", "Player", "x", c.count}));
        const std::string line = sender.NextLine(&server);
        EXPECT_EQ(line.rfind(c.accepted ? "sent 1 " : "sent 0 ", 0), 0u) << line;
        if (c.accepted) EXPECT_EQ(ran, std::vector<std::string>{std::string(c.kept, 'x')});
        else EXPECT_TRUE(ran.empty());
    }
    // The receiver's own limit.
    ran.clear();
    // Changed while the server is open, and in force for the next request.
    server.keepCharacters = 3;
    Peer sender(PeerArgs({"send", "Player", "abcdef", "1"}));
    EXPECT_EQ(sender.NextLine(&server).rfind("sent 1 ", 0), 0u);
    EXPECT_EQ(ran, std::vector<std::string>{"abc"});
}

TEST_F(ChannelTest, TheReceiverMaySendBackBeforeItAnswers) {
    tbx::ChannelServer parent;
    Record(parent);
    ASSERT_EQ(parent.Open("Parent"), tbx::ChannelOpenResult::Listening);
    Peer child(PeerArgs({"serve", "Child"}));
    ASSERT_EQ(child.NextLine(), "open listening");
    // The peer drops "back ", splits the rest at its first blank and sends "Score = 2" to "Parent"
    // before it answers. This call must therefore serve `parent` while it waits; otherwise each
    // side would wait for the other until its time ran out.
    EXPECT_TRUE(tbx::SendChannelStatement("Child", "back Parent Score = 2", kGenerousMilliseconds));
    EXPECT_EQ(ran, std::vector<std::string>{"Score = 2"});
    // The reply to "back" is printed first because the peer sends back before it reports the
    // statement itself.
    EXPECT_EQ(child.NextLine(), "back 1");
    EXPECT_EQ(child.NextLine(), "ran back Parent Score = 2");
}

TEST_F(ChannelTest, AStatementToOurOwnNameRunsAtOnce) {
    tbx::ChannelServer server;
    Record(server);
    // Not through the socket, which nobody serves meanwhile: a statement
    // sent there would wait for its answer in vain and fail.
    ASSERT_EQ(server.Open("Self"), tbx::ChannelOpenResult::Listening);
    // The direct way applies the same rules as the socket: the case of the name is ignored and 300
    // characters are cut to 255.
    EXPECT_TRUE(tbx::SendChannelStatement("self", std::string(300, 'y'), kGenerousMilliseconds));
    EXPECT_EQ(ran, std::vector<std::string>{std::string(255, 'y')});
    EXPECT_TRUE(tbx::SendChannelStatement("Self", std::string(2000, 'z'), kGenerousMilliseconds));
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1], std::string(255, 'z'));
    EXPECT_EQ(tbx::IdentifyChannelPlayer("Self", kGenerousMilliseconds), tbx::kPlayerIdentification);
}

// --- What the server reads, from a client written by hand ---

TEST_F(ChannelTest, RequestsAreReadWithinTheirLimits) {
    tbx::ChannelServer server;
    Record(server);
    ASSERT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Listening);
    struct Case {
        const char* what;
        std::string request;
        std::string reply;
        std::vector<std::string> ran;
    };
    // The answer to a statement is one byte, 1 for run and 0 for refused; identify gets four
    // bytes. An unknown kind or an incomplete header gets nothing but the close. A length over the
    // limit is refused from the header alone, so no body has to follow.
    const Case cases[] = {
        {"a statement", Request(tbx::kChannelRun, 5, "a = 1"), std::string(1, '\1'), {"a = 1"}},
        {"cut at a zero byte", Request(tbx::kChannelRun, 5, std::string("ab\0cd", 5)), std::string(1, '\1'), {"ab"}},
        {"an empty statement", Request(tbx::kChannelRun, 0, ""), std::string(1, '\1'), {""}},
        {"too long, body never read", Request(tbx::kChannelRun, 2000, ""), std::string(1, '\0'), {}},
        {"a huge length", Request(tbx::kChannelRun, 0xFFFFFFFFu, "x"), std::string(1, '\0'), {}},
        {"identify", Request(tbx::kChannelIdentify, 0, ""), std::string("P6VL"), {}},
        {"an unknown kind", Request(9, 1, "x"), "", {}},
        {"a short header", std::string("\1\5", 2), "", {}},
    };
    // The short header never becomes complete and its connection stays open, so that case lasts
    // the server's full wait. This keeps it brief.
    server.requestWaitMilliseconds = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ran.clear();
        const int fd = ConnectTo(server.path());
        ASSERT_GE(fd, 0);
        // Written before the server runs: these few bytes fit in the socket's buffer, so the write
        // does not block.
        ASSERT_EQ(::write(fd, c.request.data(), c.request.size()), static_cast<ssize_t>(c.request.size()));
        server.Service();
        EXPECT_EQ(ReadToEnd(fd), c.reply);
        EXPECT_EQ(ran, c.ran);
        ::close(fd);
    }
}

TEST_F(ChannelTest, PeersThatGoAwayOrStallDoNotStopTheServer) {
    tbx::ChannelServer server;
    Record(server);
    server.requestWaitMilliseconds = 300;
    ASSERT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Listening);

    // Gone in the middle of its statement: nothing runs.
    int fd = ConnectTo(server.path());
    // The header announces 100 bytes but only 10 follow.
    const std::string partial = Request(tbx::kChannelRun, 100, "only ten..");
    ASSERT_EQ(::write(fd, partial.data(), partial.size()), static_cast<ssize_t>(partial.size()));
    ::close(fd);
    server.Service();
    EXPECT_TRUE(ran.empty());

    // Gone before its answer: the statement was whole and runs; writing the
    // answer to nobody must not end this process.
    fd = ConnectTo(server.path());
    const std::string whole = Request(tbx::kChannelRun, 4, "b=22");
    ASSERT_EQ(::write(fd, whole.data(), whole.size()), static_cast<ssize_t>(whole.size()));
    ::close(fd);
    server.Service();
    EXPECT_EQ(ran, std::vector<std::string>{"b=22"});

    // Connected, silent: served until its while is over, then dropped (its
    // end read, never an answer).
    const int silent = ConnectTo(server.path());
    const int silentToo = ConnectTo(server.path());
    // A single call has to get rid of both silent connections, as neither is served again before
    // its end is read.
    server.Service();
    EXPECT_EQ(ReadToEnd(silent), "");
    EXPECT_EQ(ReadToEnd(silentToo), "");
    ::close(silent);
    ::close(silentToo);

    // And the next player is served as usual.
    ran.clear();
    Peer sender(PeerArgs({"send", "Player", "c", "3"}));
    EXPECT_EQ(sender.NextLine(&server).rfind("sent 1 ", 0), 0u);
    EXPECT_EQ(ran, std::vector<std::string>{"ccc"});
}

TEST_F(ChannelTest, ASenderGivesUpWhenNoAnswerComes) {
    ASSERT_TRUE(tbx::ChannelFolder().has_value());
    // Listening, never served.
    const int deaf = BareSocketAt(*tbx::ChannelPath("Deaf"), true);
    ASSERT_GE(deaf, 0);
    const auto start = Clock::now();
    EXPECT_FALSE(tbx::SendChannelStatement("Deaf", "x", 300));
    EXPECT_FALSE(tbx::IdentifyChannelPlayer("Deaf", 300).has_value());
    // Each waited its while for the answer first.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(600));
    ::close(deaf);
    // No player at all.
    EXPECT_FALSE(tbx::SendChannelStatement("Nobody", "x", kGenerousMilliseconds));
}

// --- What the sender checks ---

TEST_F(ChannelTest, OnlyASocketOfOursInTheFolderIsAChannel) {
    tbx::ChannelServer server;
    Record(server);
    ASSERT_EQ(server.Open("Real"), tbx::ChannelOpenResult::Listening);
    // Names are file names, never paths: "../x" is encoded in the folder.
    EXPECT_FALSE(tbx::SendChannelStatement("../channels/REAL", "x", 1000));
    // This is the very path that the name "Plain" leads to, so the file is found and must be
    // refused for its type.
    dir.Write("channels/PLAIN.sock", "not a socket");
    EXPECT_FALSE(tbx::SendChannelStatement("Plain", "x", 1000));
    // A link to a live channel is not that channel.
    ASSERT_EQ(::symlink(server.path().c_str(), (folder + "/LINKED.sock").c_str()), 0);
    // Refused before it is sent: sent, each would wait its whole while for
    // an answer.
    const auto start = Clock::now();
    EXPECT_FALSE(tbx::SendChannelStatement("Linked", "x", kGenerousMilliseconds));
    EXPECT_FALSE(tbx::IdentifyChannelPlayer("Linked", kGenerousMilliseconds).has_value());
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kGenerousMilliseconds));
    // Had either call connected through the link, its request would still be queued and would run
    // now.
    server.Service();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(tbx::SendChannelStatement("real", "y", kGenerousMilliseconds));
    EXPECT_EQ(ran, std::vector<std::string>{"y"});
}

TEST_F(ChannelTest, TheSenderStopsWaitingWhenTheReceiverCloses) {
    ASSERT_TRUE(tbx::ChannelFolder().has_value());
    const int listening = BareSocketAt(*tbx::ChannelPath("Quitter"), true);
    ASSERT_GE(listening, 0);
    // Written by the thread and read here only after join, so it needs no lock.
    std::string received;
    // Takes the whole request, then goes away without answering.
    std::thread quitter([&] {
        pollfd p{listening, POLLIN, 0};
        // Both waits in the thread are bounded, so join returns even if the sender never connects.
        if (::poll(&p, 1, kGenerousMilliseconds) <= 0) return;
        const int fd = ::accept(listening, nullptr, nullptr);
        if (fd < 0) return;
        char chunk[64];
        // Five bytes of header and four of "a=1;". Closing earlier could make the sender fail
        // while writing instead of while waiting.
        while (received.size() < 5 + 4) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, kGenerousMilliseconds) <= 0) break;
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) break;
            received.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(fd);
    });
    // Ended by the close, before its own while is over.
    const auto start = Clock::now();
    EXPECT_FALSE(tbx::SendChannelStatement("Quitter", "a=1;", kGenerousMilliseconds));
    // An upper bound only: the sender must notice the close and not sit out its full wait.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kGenerousMilliseconds));
    quitter.join();
    EXPECT_EQ(received, Request(tbx::kChannelRun, 4, "a=1;"));
    ::close(listening);
}

TEST_F(ChannelTest, TwoPlayersSendingToEachOtherBothGetThrough) {
    tbx::ChannelServer parent;
    Record(parent);
    ASSERT_EQ(parent.Open("Parent"), tbx::ChannelOpenResult::Listening);
    // In this mode the peer serves "Child" and also sends "from child" to "Parent" at each line of
    // input.
    Peer child(PeerArgs({"cross", "Child", "Parent", "from child"}));
    ASSERT_EQ(child.NextLine(), "open listening");
    // The child starts its send, and ours goes out while it waits for us.
    child.WriteLine("go");
    // Each side may now be waiting for the other's answer. Both get through only because each
    // serves its own channel during the wait.
    EXPECT_TRUE(tbx::SendChannelStatement("Child", "from parent", kGenerousMilliseconds));
    // Its statement may have been served while ours waited, or only now.
    std::vector<std::string> lines;
    // The child's statement may still be unanswered at this point, so `parent` goes on being
    // served while the lines are read.
    for (int i = 0; i < 2; ++i) lines.push_back(child.NextLine(&parent));
    // Which of the two lines comes first depends on timing, so the order is not part of the check.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"ran from parent", "sent 1"}));
    EXPECT_EQ(ran, std::vector<std::string>{"from child"});
}

TEST_F(ChannelTest, NothingIsWrittenToAPlayerOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
    ASSERT_TRUE(tbx::ChannelFolder().has_value());
    // Bound by this user, so the file itself passes the check of its owner, but left for the child
    // to listen on.
    const int bound = BareSocketAt(*tbx::ChannelPath("Stranger"), false);
    ASSERT_GE(bound, 0);
    // Carries one byte from the child once it listens; a connection tried earlier would be refused
    // and the test would miss its point.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit in every branch, so it never runs the test's destructors or
    // the rest of the suite. The group is given up before the user, as the right to change it goes
    // with the user. Each exit code names the step that failed.
    if (child == 0) {
        // The listening side's user is the one that called listen().
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(bound, 8) != 0) ::_exit(10);
        if (::write(ready[1], "r", 1) != 1) ::_exit(11);
        pollfd p{bound, POLLIN, 0};
        if (::poll(&p, 1, kGenerousMilliseconds) <= 0) ::_exit(12);
        const int fd = ::accept(bound, nullptr, nullptr);
        if (fd < 0) ::_exit(13);
        pollfd q{fd, POLLIN, 0};
        if (::poll(&q, 1, kGenerousMilliseconds) <= 0) ::_exit(14);
        char c;
        ::_exit(::read(fd, &c, 1) == 0 ? 0 : 15);  // closed before a byte came
    }
    ::close(bound);
    ::close(ready[1]);
    char c = 0;
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, kGenerousMilliseconds), 0);
    // If the child failed before listening, its end of the pipe closes and this reads 0 bytes
    // instead of 1.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    EXPECT_FALSE(tbx::SendChannelStatement("Stranger", "x=1", kGenerousMilliseconds));
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kGenerousMilliseconds);
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline) ::poll(nullptr, 0, 20);
    if (ended != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    // 0 here means the deadline passed; the child has then been killed and reaped above, so a
    // failure leaves no process behind.
    ASSERT_EQ(ended, child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ChannelTest, APeerOfAnotherUserIsClosedUnread) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
    tbx::ChannelServer server;
    Record(server);
    ASSERT_EQ(server.Open("Player"), tbx::ChannelOpenResult::Listening);
    // Let the other user reach the socket; the channel itself still checks.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    // Passage without listing is all the other user needs to connect. The rights are loosened only
    // after Open, which would refuse such a folder.
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(server.path().c_str(), 0666), 0);
    const std::string path = server.path();
    const std::string request = Request(tbx::kChannelRun, 3, "x=1");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        const int fd = ConnectTo(path);
        if (fd < 0) ::_exit(11);
        // The server may close before the request is even written.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            ::_exit(errno == EPIPE || errno == ECONNRESET ? 0 : 12);
        // The parent is serving at the same time, so the connection ends without the child having
        // to close it.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kGenerousMilliseconds) <= 0) ::_exit(13);
        char reply;
        ::_exit(::read(fd, &reply, 1) <= 0 ? 0 : 14);  // closed without an answer
    }
    int status = 0;
    // The child cannot finish until the server drops its connection, so the wait for it also
    // serves the channel, 20 ms at a time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kGenerousMilliseconds);
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline) ServeFor(&server, 20);
    if (ended != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_EQ(ended, child) << std::strerror(errno);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The request was well formed, so only the sender's user can have kept it from running.
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace child_channel_test
