#pragma once
// The engine's RS-232 library. Port n is the device named by the environment
// variable KORDAX_COM<n> (default /dev/ttyS<n-1>); tests plug their own
// devices in through a SerialProvider.

#include <cstdint>
#include <memory>
#include <string>

namespace rte {

// Error codes of the RS-232 functions (negative results and ReturnRS232Err).
enum ComError : int {
    kComNoError = 0,
    kComInvalidPort = -2,
    kComNotOpen = -3,
    kComOpenFailed = -4,
    kComWriteFailed = -5,
    kComReadFailed = -6,
    kComTimeout = -99,
};

struct SerialSettings {
    long baudRate = 19200;
    int parity = 0;    // 0 none, 1 odd, 2 even
    int dataBits = 8;
    int stopBits = 1;
    int inputQueueSize = 512;
    int outputQueueSize = 512;
};

class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Writes the bytes; answers how many were written, or -1.
    virtual int Write(const std::uint8_t* data, int count) = 0;
    // Reads at most `max` bytes, waiting at most `waitSeconds` for the first
    // one; answers the count read (0 when none came), or -1 on a fault.
    virtual int Read(std::uint8_t* data, int max, double waitSeconds) = 0;
    // 0 while the line is sound; a non-zero status word otherwise.
    virtual int Status() = 0;
    // Drops every byte received and not read yet; answers how many, or -1 on
    // a fault. By default reads without waiting until nothing is left.
    virtual int DiscardInput();
};

class SerialProvider {
public:
    virtual ~SerialProvider() = default;
    // Opens the device behind a port; nullptr when it cannot be opened, with
    // errno telling why when the system said.
    virtual std::unique_ptr<SerialDevice> Open(int port, const std::string& deviceName,
                                               const SerialSettings& settings) = 0;
};

// The device path of a port: KORDAX_COM<n>, else /dev/ttyS<n-1>.
std::string ComDeviceName(int port);

// Why the last opening of a port failed: the device tried and the system's
// error number (0 when it gave none). No device once the port opened, or
// before it was tried.
struct ComOpenFailure {
    std::string device;
    int error = 0;
};
ComOpenFailure LastComOpenFailure(int port);
// The system's reason for a port that does not open, in French
// (Windows-1252).
std::string ComOpenFailureReason(int error);

// Serial ports over termios (the default provider).
SerialProvider& TermiosSerialProvider();
// Replaces the provider used by later opens; nullptr restores termios.
void SetSerialProvider(SerialProvider* provider);
// Closes every open port (also done at exit).
void CloseAllComPorts();
// True while the port is open.
bool ComPortIsOpen(int port);

}  // namespace rte

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
int SetComTime(int port, double timeoutSeconds);
int SetXMode(int port, int mode);
int SetCTSMode(int port, int mode);
// 0 when the port shows no error; negative when the port is not open.
int GetComStat(int port);
// 1 when written; negative on failure.
int ComWrtByte(int port, int byte);
// Reads up to count bytes within the port's time-out; answers how many came.
int ComRd(int port, char* buffer, int count);
// Drops what the port received and was not read; 0, or a negative code.
int FlushInQ(int port);
// The byte read (0-255), or a negative code (kComTimeout on time-out).
int ComRdByte(int port);
// The error of the last RS-232 call (0 when it succeeded).
int ReturnRS232Err();
int DisableBreakOnLibraryErrors();
int EnableBreakOnLibraryErrors();
