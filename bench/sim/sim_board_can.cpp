// The board's face on the CAN bus: order frames in, answer and alarm frames out.

#include <algorithm>

#include "bench/sim/sim_board.h"

namespace sim {

// Replays the frame through the serial path: the letter and then each parameter go to Receive at
// the same instant, and the collected answer becomes one frame.
void SimBoard::ReceiveFrame(int number, const CanFrame& frame, double seconds, std::vector<CanFrame>& out) {
    const int function = frame.id >> 8;
    const int count = std::min<int>(frame.dlc, 8);
    const auto bit = static_cast<std::uint8_t>(1u << (number - 1));
    if ((function != 3 && function != 4) || count < 1 || !(frame.id & bit) || silent_) return;

    const std::uint8_t letter = frame.data[0];
    std::vector<std::uint8_t> params(frame.data.begin() + 1, frame.data.begin() + count);
    // The speed's top byte is params[4], so its sign is repeated in front of it: 0x80 gains 0xFF,
    // 0x7F gains 0x00, making 8 parameters.
    if (letter == 'A' && generation_ == 1 && params.size() == 7)
        params.insert(params.begin() + 4, (params[4] & 0x80) ? 0xFF : 0x00);
    // Padding with zeros or cutting to the exact count lets the order complete within this frame;
    // an unknown letter (-1) keeps its bytes.
    if (const int need = OrderParamCount(letter, generation_); need >= 0)
        params.resize(static_cast<std::size_t>(need), 0);
    // A frame is a whole order: nothing half-received before it counts.
    order_.clear();
    std::vector<std::uint8_t> answer;
    Receive(letter, seconds, answer);
    for (std::uint8_t b : params) Receive(b, seconds, answer);
    // Leaving here uses up no queued fault.
    if (answer.empty()) return;

    // The echo overwrites the status byte, so an error letter there does not reach the host this
    // way.
    answer.back() = letter;
    CanFrame f;
    f.id = static_cast<std::uint16_t>(0x500 | bit);
    f.dlc = static_cast<std::uint8_t>(std::min<std::size_t>(answer.size(), 8));
    std::copy_n(answer.begin(), f.dlc, f.data.begin());
    int copies = 1;
    if (!frameFaults_.empty()) {
        const CanFault fault = frameFaults_.front();
        frameFaults_.pop_front();
        switch (fault) {
            // A one-byte answer grows to 2 instead, as shortening would leave it empty.
            case CanFault::WrongLength: f.dlc = static_cast<std::uint8_t>(f.dlc > 1 ? f.dlc - 1 : 2); break;
            case CanFault::WrongEcho: f.data[f.dlc - 1] = static_cast<std::uint8_t>(letter ^ 0x01); break;
            case CanFault::LostFrame: copies = 2; break;
            case CanFault::LongDlc: f.dlc = 12; break;
        }
    }
    for (int i = 0; i < copies; ++i) out.push_back(f);
}

std::optional<CanFrame> SimBoard::TakeAlarmFrame(int number) {
    const char e = error_;
    const char before = alarmed_;
    // Recorded even when silent, so an error first seen then is not announced later; a call that
    // finds no error re-arms the alarm.
    alarmed_ = e;
    if (!e || e == before || silent_) return std::nullopt;
    CanFrame alarm;
    alarm.id = static_cast<std::uint16_t>(0x200 | (1u << (number - 1)));
    alarm.dlc = 2;
    alarm.data[0] = static_cast<std::uint8_t>(number);
    alarm.data[1] = static_cast<std::uint8_t>(e);
    return alarm;
}

// Faults queue behind earlier ones, one per answer frame.
void SimBoard::InjectFrameFault(CanFault fault, int count) {
    for (int i = 0; i < count; ++i) frameFaults_.push_back(fault);
}

}  // namespace sim
