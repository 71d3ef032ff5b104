#pragma once
// Serial ports that pass everything on to another provider (the simulator),
// for a test to watch or change what goes through each port it opens: it
// overrides the hooks it needs, the others pass.

#include <cstdint>
#include <memory>
#include <string>

#include "bench/rte/rs232.h"

namespace testsupport {

class SerialTap : public rte::SerialProvider {
public:
    explicit SerialTap(rte::SerialProvider& inner) : inner_(inner) {}
    std::unique_ptr<rte::SerialDevice> Open(int port, const std::string& name,
                                            const rte::SerialSettings& settings) override {
        auto device = inner_.Open(port, name, settings);
        if (!device) return nullptr;
        Opened(*device);
        return std::make_unique<Device>(*this, std::move(device));
    }

protected:
    virtual int Write(rte::SerialDevice& inner, const std::uint8_t* data, int count) {
        return inner.Write(data, count);
    }
    virtual int Read(rte::SerialDevice& inner, std::uint8_t* data, int max, double wait) {
        return inner.Read(data, max, wait);
    }
    virtual int Status(rte::SerialDevice& inner) { return inner.Status(); }
    // A port just opened: a device may take the address of one closed before.
    virtual void Opened(rte::SerialDevice&) {}

private:
    class Device : public rte::SerialDevice {
    public:
        Device(SerialTap& tap, std::unique_ptr<rte::SerialDevice> inner) : tap_(tap), inner_(std::move(inner)) {}
        int Write(const std::uint8_t* data, int count) override { return tap_.Write(*inner_, data, count); }
        int Read(std::uint8_t* data, int max, double wait) override { return tap_.Read(*inner_, data, max, wait); }
        int Status() override { return tap_.Status(*inner_); }
        int DiscardInput() override { return inner_->DiscardInput(); }

    private:
        SerialTap& tap_;
        std::unique_ptr<rte::SerialDevice> inner_;
    };
    rte::SerialProvider& inner_;
};

}  // namespace testsupport
