#pragma once
// The engine's port and physical-memory access, through which the program
// reaches the CAN card's controller. A RegisterProvider stands behind it: the
// simulated card in tests; KORDAX_CAN=isa the real ISA card; any other
// non-empty KORDAX_CAN a Unix-domain socket where a simulator serves the card,
// one request per access. Without a provider nothing is touched and every
// read gives 0xFF, as an empty ISA bus does.
//
// The socket's request is 6 bytes: the kind ('o' port write, 'i' port read,
// 'w' memory write, 'r' memory read), the address on 4 bytes low byte first,
// the value (0 for reads); the answer is one byte, the value read or written.

#include <cstdint>
#include <memory>
#include <string>

namespace rte {

class RegisterProvider {
public:
    virtual ~RegisterProvider() = default;
    virtual void OutPort(unsigned port, std::uint8_t value) = 0;
    virtual std::uint8_t InPort(unsigned port) = 0;
    virtual void WriteMemory(std::uint32_t address, std::uint8_t value) = 0;
    virtual std::uint8_t ReadMemory(std::uint32_t address) = 0;
};

// The ISA card through ioperm/inb/outb and /dev/mem. A port is read or
// written only after ioperm granted it; a refusal or a failed mapping prints
// the system's reason once on standard error, then reads give 0xFF.
RegisterProvider& IsaRegisterProvider();

// The card served on a Unix-domain socket; connects at the first access. A
// failure prints the system's reason once on standard error, then reads give
// 0xFF.
std::unique_ptr<RegisterProvider> SocketRegisterProvider(const std::string& path);

// Replaces the provider of later accesses; nullptr goes back to the one the
// environment names (KORDAX_CAN: unset or empty none, "isa" the ISA card,
// else a socket path).
void SetRegisterProvider(RegisterProvider* provider);
// The provider in use, or nullptr when there is none.
RegisterProvider* CurrentRegisterProvider();

}  // namespace rte

// One byte to an I/O port; answers the byte written.
int CVI_outp(int port, unsigned char value);
// One byte from an I/O port (0xFF with no card).
unsigned char CVI_inp(int port);
// Copies bytes to physical memory, one byte access each; 1 when done.
int WriteToPhysicalMemory(unsigned int physicalAddress, const void* source, unsigned int count);
// Copies bytes from physical memory, one byte access each; 1 when done.
int ReadFromPhysicalMemory(unsigned int physicalAddress, void* destination, unsigned int count);
