#pragma once
// The channel through which one player hands another a script statement.
// Each player listens on a local socket named after its player name, in a
// folder only its user can enter: $XDG_RUNTIME_DIR/lv6player, else
// lv6player-<uid> in the system's temporary folder; the folder is made with
// mode 0700 and refused unless it is a real folder (no link) owned by us
// with no rights for others. The socket has mode 0600, and a peer whose
// user (SO_PEERCRED) is not ours is closed unread.
//
// A request is one kind byte, a 32-bit length (little-endian) and that many
// statement bytes (at most 1999; more is refused unread). A run request is
// answered only after the statement ran, with the one byte 1 (0 when it was
// refused); an identify request is answered with the 32-bit identification
// value. Requests are served on the caller's thread, from Service().

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "player/toolbox/forced_end.h"

namespace tbx {

inline constexpr std::uint8_t kChannelRun = 1;
inline constexpr std::uint8_t kChannelIdentify = 2;
inline constexpr std::size_t kChannelMaxStatement = 1999;
// What an identify request answers: how a caller recognises a player.
inline constexpr std::uint32_t kPlayerIdentification = 0x4C563650u;  // "LV6P"

// The folder of the channels, made and checked; nullopt (with errno set)
// when it cannot be made safe. The override serves tests ("" removes it).
std::optional<std::string> ChannelFolder();
void SetChannelFolderOverride(const std::string& hostPath);
// The socket path of a player name (the name is Windows-1252; letters are
// taken in upper case, since a player is found by its name whatever its
// case; characters other than letters, digits, "-", "_" and "." are written
// as %XX). Nullopt when the path would not fit a socket address.
std::optional<std::string> ChannelPath(std::string_view playerName);

enum class ChannelOpenResult {
    Listening,
    NameTaken,  // a live player serves that name: this one goes without
    Failed,     // the folder or the socket could not be made
};

class ChannelServer {
public:
    ChannelServer() = default;
    ~ChannelServer();
    ChannelServer(const ChannelServer&) = delete;
    ChannelServer& operator=(const ChannelServer&) = delete;

    // Listens under the name; a socket left by a dead player is replaced.
    ChannelOpenResult Open(std::string_view playerName);
    void Close();
    bool listening() const { return listenFd_ >= 0; }
    // Readable when a peer is waiting (-1 when not listening).
    int fd() const { return listenFd_; }
    // Serves every waiting peer without blocking on new ones: a peer that
    // connected has a short while to send its request.
    void Service();

    // Runs a statement (already cut to what the receiver keeps).
    std::function<void(const std::string&)> onStatement;
    // The longest statement handed to onStatement; the rest is dropped.
    std::size_t keepCharacters = 255;
    // How long a peer that connected has to send its whole request.
    int requestWaitMilliseconds = 2000;

    const std::string& path() const { return path_; }
    // The thread that opened the channel serves it, and runs the statements
    // this thread sends to its own name without going through the socket.
    std::thread::id owner() const { return owner_; }

private:
    int listenFd_ = -1;
    std::string path_;
    std::uint64_t socketDevice_ = 0;
    std::uint64_t socketInode_ = 0;
    std::thread::id owner_;
    // Its file goes with the process, however the process ends.
    RemovedOnForcedEnd socketKept_;
};

// Sends a statement (cut to kChannelMaxStatement bytes) to the player of
// that name and waits for it to have run (at most timeoutMilliseconds).
// Nothing is written unless the name's socket file is a socket of ours and
// the process listening on it runs as our user. False at once when no
// player serves the name, and as soon as the receiver closes without
// answering; false also when the player refused the statement. While it
// waits, the channels this thread opened go on serving, so that the
// receiver may send back to this player before it answers; a statement to
// this thread's own channel runs at once.
bool SendChannelStatement(std::string_view playerName, std::string_view statement, int timeoutMilliseconds = 10000);
// The identification value of the player serving that name.
std::optional<std::uint32_t> IdentifyChannelPlayer(std::string_view playerName, int timeoutMilliseconds = 10000);

}  // namespace tbx
