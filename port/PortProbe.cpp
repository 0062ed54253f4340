#include "port/PortProbe.h"

namespace zandor {

uint8_t ProbePort(Port& port)
{
    port.WriteData(0x00);
    port.SetControl(0x27);      // direction bit set: data lines released
    port.WriteData(0x03);
    const uint8_t v = port.ReadData();
    port.SetControlDrive(0x07);
    port.WriteData(0x00);
    port.SetControl(0x27);
    return v;
}

ProbeDecision DecideProbe(uint8_t value, bool markerFileExists)
{
    ProbeDecision d;
    d.value = value;
    d.outputOnly = value == 0x03;
    d.switchedOff = markerFileExists && value == 0xFF;
    d.pullupWarning = value != 0xFF && value != 0x03;
    return d;
}

} // namespace zandor
