/*
 * Tests the byte-wide port and physical memory calls, with and without a register provider behind
 * them. The provider in use is global and the KORDAX_CAN variable also has a say in the choice, so
 * the fixture clears the variable before each test and puts both back after it. A logging provider
 * then shows which accesses arrive, in what order and with what values.
 */
#include "bench/rte/registers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Logs every access and answers reads from a byte it was given.
class LoggingProvider final : public rte::RegisterProvider {
public:
    void OutPort(unsigned port, std::uint8_t value) override { log.push_back(Entry{'o', port, value}); }
    std::uint8_t InPort(unsigned port) override {
        log.push_back(Entry{'i', port, 0});
        return answer;
    }
    void WriteMemory(std::uint32_t address, std::uint8_t value) override {
        log.push_back(Entry{'w', address, value});
    }
    std::uint8_t ReadMemory(std::uint32_t address) override {
        log.push_back(Entry{'r', address, 0});
        // The low four address bits are added so that neighbouring addresses read differently:
        // 0xD0002 gives 0x61 + 2 = 0x63 and 0xD0003 gives 0x64. A block read that repeated one
        // address would show.
        return static_cast<std::uint8_t>(answer + (address & 0x0F));
    }
    struct Entry {
        char kind;
        unsigned where;
        unsigned value;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> log;
    std::uint8_t answer = 0x61;
};

class RegistersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The comma makes both assignments depend on the if. The value is copied because the
        // pointer from getenv need not outlive the unsetenv below.
        if (const char* v = std::getenv("KORDAX_CAN")) saved_ = v, hadSaved_ = true;
        unsetenv("KORDAX_CAN");
    }
    void TearDown() override {
        // Providers are locals of a test, so one left set by a test that stopped early would be a
        // dangling pointer for the next.
        rte::SetRegisterProvider(nullptr);
        if (hadSaved_) setenv("KORDAX_CAN", saved_.c_str(), 1);
        else unsetenv("KORDAX_CAN");
    }
    std::string saved_;
    bool hadSaved_ = false;
};

TEST_F(RegistersTest, WithoutACardEveryReadIsFFAndWritesGoNowhere) {
    // No name, or a socket nobody serves: any name but "isa" leaves the ports
    // and memory alone.
    for (const char* name : {"", "/nonexistent/kordax-can", "ISA", "isa "}) {
        SCOPED_TRACE(name);
        setenv("KORDAX_CAN", name, 1);
        if (!*name) {
            EXPECT_EQ(rte::CurrentRegisterProvider(), nullptr);
        }
        // The write returns the byte it was given even when no card takes it.
        EXPECT_EQ(CVI_outp(0x1000, 0x43), 0x43);
        EXPECT_EQ(CVI_inp(0x1002), 0xFF);
        // None of the starting values is 0xFF, so the checks below prove that the read filled the
        // buffer. Both block calls return 1 without a card too.
        std::uint8_t bytes[3] = {1, 2, 3};
        EXPECT_EQ(WriteToPhysicalMemory(0xD0000, bytes, 3), 1);
        EXPECT_EQ(ReadFromPhysicalMemory(0xD0002, bytes, 3), 1);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[2], 0xFF);
    }
}

TEST_F(RegistersTest, AProviderSeesEachAccessOneByteAtATime) {
    LoggingProvider card;
    rte::SetRegisterProvider(&card);
    setenv("KORDAX_CAN", "isa", 1);  // a provider set by the program wins over the name
    EXPECT_EQ(rte::CurrentRegisterProvider(), &card);

    CVI_outp(0x300, 0x02);
    EXPECT_EQ(CVI_inp(0x302), 0x61);
    const std::uint8_t out[2] = {0x43, 0x0E};
    WriteToPhysicalMemory(0xD0000, out, 2);
    std::uint8_t in[2] = {};
    ReadFromPhysicalMemory(0xD0002, in, 2);
    EXPECT_EQ(in[0], 0x63);
    EXPECT_EQ(in[1], 0x64);

    using E = LoggingProvider::Entry;
    // Blocks go out in ascending address order, one entry a byte. Reads are logged with value 0,
    // as what they answer is checked separately above.
    const std::vector<E> expected = {{'o', 0x300, 0x02}, {'i', 0x302, 0},    {'w', 0xD0000, 0x43},
                                     {'w', 0xD0001, 0x0E}, {'r', 0xD0002, 0}, {'r', 0xD0003, 0}};
    EXPECT_EQ(card.log, expected);

    rte::SetRegisterProvider(nullptr);
    unsetenv("KORDAX_CAN");
    EXPECT_EQ(CVI_inp(0x302), 0xFF);
    // An unchanged log shows that the last read did not reach the removed provider.
    EXPECT_EQ(card.log.size(), expected.size());
}

}  // namespace
