#pragma once
#include <cstdint>
#include "port/PortIo.h"

// A bare port: two registers, and a data register that reads `released`
// while bit 5 of the control register is set, else the latch.
struct RegisterPort : zandor::PortIo {
    uint8_t data = 0;
    uint8_t control = 0;
    uint8_t released = 0xFF;
    int dataWrites = 0;
    int controlWrites = 0;
    uint8_t readData() override { return (control & 0x20) ? released : data; }
    void writeData(uint8_t v) override { data = v; ++dataWrites; }
    uint8_t readControl() override { return control; }
    void writeControl(uint8_t v) override { control = v; ++controlWrites; }
    bool takeSleep(uint32_t) override { return true; }
    bool takeDelay(uint32_t, uint32_t) override { return true; }
    std::string describe() const override { return "test registers"; }
};
