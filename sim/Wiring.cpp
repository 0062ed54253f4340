#include "sim/Wiring.h"

namespace zandor::sim {

namespace {

bool Bit(uint8_t v, int n) { return ((v >> n) & 1) != 0; }

uint8_t Nibble(bool b3, bool b2, bool b1, bool b0)
{
    return static_cast<uint8_t>((b3 ? 8 : 0) | (b2 ? 4 : 0) | (b1 ? 2 : 0) | (b0 ? 1 : 0));
}

} // namespace

uint8_t ReverseBits(uint8_t v)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (Bit(v, i))
            r = static_cast<uint8_t>(r | (0x80 >> i));
    return r;
}

ControlPins PinsOfControl(uint8_t control)
{
    return ControlPins{
        !Bit(control, 0),
        !Bit(control, 1),
        Bit(control, 2),
        !Bit(control, 3),
        Bit(control, 5),
    };
}

Decoder DecoderOf(const ControlPins& pins)
{
    if (pins.nStrobe && pins.nAutoFd)
        return Decoder::Reset;
    if (pins.nStrobe)
        return Decoder::ClockA;
    if (pins.nAutoFd)
        return Decoder::ClockB;
    return Decoder::Rest;
}

ChipPins SocketPins(Socket socket, const BoardSignals& s)
{
    ChipPins p;
    const bool vpp12 = Vpp12On(s.latchB);
    p.prog = s.control.nSelectIn;
    p.data = PortOfLines(socket, s.lines);
    if (socket == Socket::Pin20) {
        const bool reset = DecoderOf(s.control) == Decoder::Reset;
        p.vpp = reset ? Level::Low : (vpp12 ? Level::V12 : Level::High);
        // P3.3 P3.4 P3.5 P3.7
        p.modePins = Nibble(Bit(s.latchA, 6), Bit(s.latchA, 7), Bit(s.latchA, 3), Bit(s.latchA, 2));
        p.xtal1 = Bit(s.latchA, 4);
    } else {
        p.vpp = vpp12 ? Level::V12 : Level::High;
        // P2.6 P2.7 P3.6 P3.7
        p.modePins = Nibble(Bit(s.latchB, 6), s.control.nInit, Bit(s.latchB, 5), Bit(s.latchB, 4));
        p.address = static_cast<uint16_t>(s.latchA | ((s.latchB & 0x0F) << 8));
        p.rst = true;
        p.psen = false;
    }
    return p;
}

uint8_t LinesOfPort(Socket socket, uint8_t portBits)
{
    return socket == Socket::Pin20 ? ReverseBits(portBits) : portBits;
}

uint8_t PortOfLines(Socket socket, uint8_t lines)
{
    return socket == Socket::Pin20 ? ReverseBits(lines) : lines;
}

} // namespace zandor::sim
