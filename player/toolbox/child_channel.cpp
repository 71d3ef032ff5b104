#include "player/toolbox/child_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace {

using ChannelClock = std::chrono::steady_clock;

// More waiting peers than this are left for the next turn: one turn of the
// loop never stays in Service() for an unbounded stream of peers.
constexpr int kChannelPeersPerService = 32;
// How long Open() waits for another player of this user that is opening
// or replacing a channel at the same moment.
constexpr auto kChannelFolderLockWait = std::chrono::seconds(2);

class ChannelFd {
public:
    explicit ChannelFd(int fd = -1) : fd_(fd) {}
    ~ChannelFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    ChannelFd(const ChannelFd&) = delete;
    ChannelFd& operator=(const ChannelFd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

std::mutex& ChannelFolderOverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& ChannelFolderOverrideValue() {
    static std::string value;
    return value;
}

std::string WithoutTrailingSlashes(std::string path) {
    // "link/" would make lstat follow the link it must refuse.
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// An absolute folder that exists and that we may make entries in.
bool UsableBaseFolder(const char* path) {
    if (!path || path[0] != '/') return false;
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) && ::access(path, W_OK | X_OK) == 0;
}

std::optional<std::string> MakeSafeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return std::nullopt;
    if (S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        errno = EPERM;
        return std::nullopt;
    }
    return folder;
}

std::string ChannelFileName(std::string_view playerName) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : playerName) {
        const auto b = static_cast<unsigned char>(UpperCp1252(c));
        if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '_' || b == '.') {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out + ".sock";
}

std::optional<std::string> ChannelPathIn(const std::string& folder, std::string_view playerName) {
    std::string path = folder + "/" + ChannelFileName(playerName);
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return path;
}

socklen_t ChannelAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

int MillisecondsLeft(ChannelClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ChannelClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

ChannelClock::time_point DeadlineIn(int milliseconds) {
    return ChannelClock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
}

// True when the socket is ready (or in error, which the next call reports);
// false when the deadline passed first.
bool WaitForChannelSocket(int fd, short events, ChannelClock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Reads exactly count bytes before the deadline; `wait` is how to wait for
// more (false gives up).
template <typename Wait>
bool ReceiveExactlyWaiting(int fd, char* bytes, std::size_t count, Wait wait) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t r = ::recv(fd, bytes + got, count - got, MSG_DONTWAIT);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0) return false;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        if (!wait()) return false;
    }
    return true;
}

bool ReceiveExactly(int fd, char* bytes, std::size_t count, ChannelClock::time_point deadline) {
    return ReceiveExactlyWaiting(fd, bytes, count, [&] { return WaitForChannelSocket(fd, POLLIN, deadline); });
}

// MSG_NOSIGNAL: a peer that went away must not end this process.
bool SendAll(int fd, const char* bytes, std::size_t count, ChannelClock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t r = ::send(fd, bytes + sent, count - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (r >= 0) {
            sent += static_cast<std::size_t>(r);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        if (!WaitForChannelSocket(fd, POLLOUT, deadline)) return false;
    }
    return true;
}

void PutLittleEndian32(char* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t LittleEndian32(const char* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

bool PeerIsOurUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
           credentials.uid == ::geteuid();
}

// The channels open in this process, for a sender that is itself the
// receiver (a synchronous message to one's own window runs at once) and
// for serving while a sender waits.
std::mutex& OpenChannelsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<ChannelServer*>& OpenChannels() {
    static std::vector<ChannelServer*> servers;
    return servers;
}

void AddOpenChannel(ChannelServer* server) {
    std::lock_guard lock(OpenChannelsMutex());
    OpenChannels().push_back(server);
}

void RemoveOpenChannel(ChannelServer* server) {
    std::lock_guard lock(OpenChannelsMutex());
    auto& servers = OpenChannels();
    servers.erase(std::remove(servers.begin(), servers.end(), server), servers.end());
}

ChannelServer* ThisThreadsChannelAt(const std::string& path) {
    std::lock_guard lock(OpenChannelsMutex());
    for (ChannelServer* server : OpenChannels())
        if (server->owner() == std::this_thread::get_id() && server->listening() && server->path() == path) return server;
    return nullptr;
}

ChannelServer* ThisThreadsChannelWithFd(int fd) {
    std::lock_guard lock(OpenChannelsMutex());
    for (ChannelServer* server : OpenChannels())
        if (server->owner() == std::this_thread::get_id() && server->fd() == fd) return server;
    return nullptr;
}

std::vector<int> ThisThreadsChannelFds() {
    std::lock_guard lock(OpenChannelsMutex());
    std::vector<int> fds;
    for (ChannelServer* server : OpenChannels())
        if (server->owner() == std::this_thread::get_id() && server->listening()) fds.push_back(server->fd());
    return fds;
}

void RunChannelStatement(ChannelServer& server, std::string_view body) {
    std::string statement(body.substr(0, body.find('\0')));
    if (statement.size() > server.keepCharacters) statement.resize(server.keepCharacters);
    // A copy: the statement may well replace the server's handler.
    const auto run = server.onStatement;
    if (run) run(statement);
}

void ServeChannelPeer(ChannelServer& server, int fd) {
    if (!PeerIsOurUser(fd)) return;
    const auto deadline = DeadlineIn(server.requestWaitMilliseconds);
    char header[5];
    if (!ReceiveExactly(fd, header, sizeof header, deadline)) return;
    const auto kind = static_cast<std::uint8_t>(header[0]);
    if (kind != kChannelRun && kind != kChannelIdentify) return;
    if (LittleEndian32(header + 1) > kChannelMaxStatement) {
        const char refused = 0;
        SendAll(fd, &refused, 1, deadline);
        return;
    }
    if (kind == kChannelIdentify) {
        char reply[4];
        PutLittleEndian32(reply, kPlayerIdentification);
        SendAll(fd, reply, sizeof reply, deadline);
        return;
    }
    std::string body(LittleEndian32(header + 1), '\0');
    if (!ReceiveExactly(fd, body.data(), body.size(), deadline)) return;
    RunChannelStatement(server, body);
    // The statement may have run for long: the answer gets its own while.
    const char done = 1;
    SendAll(fd, &done, 1, DeadlineIn(server.requestWaitMilliseconds));
}

// Like ReceiveExactly, but the channels this thread serves go on being
// served meanwhile (the receiver may be sending to us before it answers).
bool ReceiveReplyServing(int fd, char* bytes, std::size_t count, ChannelClock::time_point deadline) {
    return ReceiveExactlyWaiting(fd, bytes, count, [&] {
        for (;;) {
            std::vector<pollfd> waits{{fd, POLLIN, 0}};
            for (int own : ThisThreadsChannelFds()) waits.push_back({own, POLLIN, 0});
            const int ready = ::poll(waits.data(), waits.size(), MillisecondsLeft(deadline));
            if (ready == 0) return false;
            if (ready < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            for (std::size_t i = 1; i < waits.size(); ++i) {
                if (!waits[i].revents) continue;
                // Found again by its descriptor: a statement served just
                // before may have closed it.
                if (ChannelServer* server = ThisThreadsChannelWithFd(waits[i].fd)) server->Service();
            }
            return true;
        }
    });
}

std::optional<std::string> ChannelRequest(const std::string& path, std::uint8_t kind, std::string_view body,
                                          std::size_t replySize, int timeoutMilliseconds) {
    const auto deadline = DeadlineIn(timeoutMilliseconds);
    // Only a socket of ours is a player's channel; anything else in its
    // place is no player.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return std::nullopt;
    ChannelFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return std::nullopt;
    sockaddr_un address;
    const socklen_t size = ChannelAddress(path, address);
    for (;;) {
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), size) == 0) break;
        if (errno == EINTR) continue;
        // EAGAIN: the receiver's queue of peers is full; it is alive.
        if (errno != EAGAIN || MillisecondsLeft(deadline) == 0) return std::nullopt;
        ::poll(nullptr, 0, std::min(MillisecondsLeft(deadline), 5));
    }
    if (!PeerIsOurUser(fd.get())) return std::nullopt;
    std::string request(5, '\0');
    request[0] = static_cast<char>(kind);
    PutLittleEndian32(request.data() + 1, static_cast<std::uint32_t>(body.size()));
    request.append(body);
    if (!SendAll(fd.get(), request.data(), request.size(), deadline)) return std::nullopt;
    std::string reply(replySize, '\0');
    if (!ReceiveReplyServing(fd.get(), reply.data(), reply.size(), deadline)) return std::nullopt;
    return reply;
}

bool LockChannelFolder(int folderFd) {
    const auto deadline = ChannelClock::now() + kChannelFolderLockWait;
    for (;;) {
        if (::flock(folderFd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (ChannelClock::now() >= deadline) return false;
        ::poll(nullptr, 0, 10);
    }
}

}  // namespace

std::optional<std::string> ChannelFolder() {
    {
        std::lock_guard lock(ChannelFolderOverrideMutex());
        if (!ChannelFolderOverrideValue().empty()) return MakeSafeFolder(ChannelFolderOverrideValue());
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (UsableBaseFolder(runtime)) return MakeSafeFolder(WithoutTrailingSlashes(runtime) + "/lv6player");
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = UsableBaseFolder(tmp) ? WithoutTrailingSlashes(tmp) : std::string("/tmp");
    return MakeSafeFolder(base + "/lv6player-" + std::to_string(::geteuid()));
}

void SetChannelFolderOverride(const std::string& hostPath) {
    std::lock_guard lock(ChannelFolderOverrideMutex());
    ChannelFolderOverrideValue() = hostPath.empty() ? std::string() : WithoutTrailingSlashes(hostPath);
}

std::optional<std::string> ChannelPath(std::string_view playerName) {
    const auto folder = ChannelFolder();
    if (!folder) return std::nullopt;
    return ChannelPathIn(*folder, playerName);
}

ChannelServer::~ChannelServer() { Close(); }

ChannelOpenResult ChannelServer::Open(std::string_view playerName) {
    Close();
    const auto folder = ChannelFolder();
    if (!folder) return ChannelOpenResult::Failed;
    const auto path = ChannelPathIn(*folder, playerName);
    if (!path) return ChannelOpenResult::Failed;
    // Two players of this user opening the same name at once: without the
    // lock, one could take the other's fresh socket for a stale one.
    ChannelFd folderFd(::open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folderFd.get() < 0 || !LockChannelFolder(folderFd.get())) return ChannelOpenResult::Failed;

    sockaddr_un address;
    const socklen_t size = ChannelAddress(*path, address);
    for (int attempt = 0; attempt < 2; ++attempt) {
        ChannelFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (fd.get() < 0) return ChannelOpenResult::Failed;
        // The socket file is made with the socket's own mode (less the
        // umask), so it is never open to others, not even for a moment.
        if (::fchmod(fd.get(), 0600) != 0) return ChannelOpenResult::Failed;
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), size) == 0) {
            struct stat st {};
            const bool ours = ::chmod(path->c_str(), 0600) == 0 && ::lstat(path->c_str(), &st) == 0 &&
                              S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0600;
            if (!ours || ::listen(fd.get(), SOMAXCONN) != 0) {
                const int error = errno;
                ::unlink(path->c_str());
                errno = error;
                return ChannelOpenResult::Failed;
            }
            listenFd_ = fd.release();
            path_ = *path;
            socketDevice_ = st.st_dev;
            socketInode_ = st.st_ino;
            owner_ = std::this_thread::get_id();
            socketKept_.Note(path_);
            AddOpenChannel(this);
            return ChannelOpenResult::Listening;
        }
        if (errno != EADDRINUSE) return ChannelOpenResult::Failed;

        struct stat existing {};
        if (::lstat(path->c_str(), &existing) != 0) {
            if (errno == ENOENT) continue;
            return ChannelOpenResult::Failed;
        }
        // Nothing but a socket of ours is ever removed.
        if (!S_ISSOCK(existing.st_mode) || existing.st_uid != ::geteuid()) {
            errno = EEXIST;
            return ChannelOpenResult::Failed;
        }
        ChannelFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (probe.get() < 0) return ChannelOpenResult::Failed;
        if (::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), size) == 0 || errno == EAGAIN ||
            errno == EINPROGRESS)
            return ChannelOpenResult::NameTaken;
        if (errno != ECONNREFUSED) return ChannelOpenResult::Failed;
        // Left by a player that ended without closing its channel.
        struct stat again {};
        if (::lstat(path->c_str(), &again) == 0 && again.st_dev == existing.st_dev && again.st_ino == existing.st_ino)
            ::unlink(path->c_str());
    }
    return ChannelOpenResult::Failed;
}

void ChannelServer::Close() {
    if (listenFd_ < 0) return;
    RemoveOpenChannel(this);
    // Another player may have replaced a socket file removed behind our
    // back: only the file we made is removed.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == socketDevice_ &&
        st.st_ino == socketInode_)
        ::unlink(path_.c_str());
    socketKept_.Forget();
    ::close(listenFd_);
    listenFd_ = -1;
    path_.clear();
    socketDevice_ = socketInode_ = 0;
}

void ChannelServer::Service() {
    for (int served = 0; served < kChannelPeersPerService && listenFd_ >= 0; ++served) {
        ChannelFd peer(::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (peer.get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
            return;
        }
        ServeChannelPeer(*this, peer.get());
    }
}

bool SendChannelStatement(std::string_view playerName, std::string_view statement, int timeoutMilliseconds) {
    // A longer statement is cut: no receiver keeps more of it.
    statement = statement.substr(0, kChannelMaxStatement);
    const auto path = ChannelPath(playerName);
    if (!path) return false;
    if (ChannelServer* own = ThisThreadsChannelAt(*path)) {
        RunChannelStatement(*own, statement);
        return true;
    }
    const auto reply = ChannelRequest(*path, kChannelRun, statement, 1, timeoutMilliseconds);
    return reply && (*reply)[0] == 1;
}

std::optional<std::uint32_t> IdentifyChannelPlayer(std::string_view playerName, int timeoutMilliseconds) {
    const auto path = ChannelPath(playerName);
    if (!path) return std::nullopt;
    if (ThisThreadsChannelAt(*path)) return kPlayerIdentification;
    const auto reply = ChannelRequest(*path, kChannelIdentify, {}, 4, timeoutMilliseconds);
    if (!reply) return std::nullopt;
    return LittleEndian32(reply->data());
}

}  // namespace tbx
