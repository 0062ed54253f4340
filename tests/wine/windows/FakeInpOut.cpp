// A stand-in for inpoutx64.dll: a parallel port at 0x378 with the simulated
// board on it, for running zandor-cli.exe's parallel-port backend under
// Wine. ZANDOR_FAKE_INPOUT holds the board's options (sim: keys); the board
// runs in real time, as the port's waits are the PC's. Its chip file and
// records are written when the program ends and the DLL is let go.
// ZANDOR_FAKE_INPOUT_STATE=nodriver: the DLL is there, its driver did not
// start.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "sim/SimulatedBoard.h"

namespace {

constexpr short kBase = 0x378;

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

zandor::SimulatedBoard* Board()
{
    static std::unique_ptr<zandor::SimulatedBoard> board = [] {
        zandor::SimBoardOpened opened = zandor::SimulatedBoard::create(Env("ZANDOR_FAKE_INPOUT"));
        if (!opened.board)
            std::fprintf(stderr, "fake inpoutx64.dll: %s %s\n",
                         std::string(zandor::KindName(opened.failure->kind)).c_str(), opened.failure->detail.c_str());
        return std::move(opened.board);
    }();
    return board.get();
}

} // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI IsInpOutDriverOpen()
{
    return Env("ZANDOR_FAKE_INPOUT_STATE") != "nodriver" && Board();
}

__declspec(dllexport) void WINAPI Out32(short port, short value)
{
    if (port == kBase)
        Board()->writeData(static_cast<uint8_t>(value));
    else if (port == kBase + 2)
        Board()->writeControl(static_cast<uint8_t>(value));
}

__declspec(dllexport) short WINAPI Inp32(short port)
{
    if (port == kBase)
        return Board()->readData();
    if (port == kBase + 2)
        return Board()->readControl();
    return 0xFF;   // nothing else on this card
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    // The program lets the DLL go when it ends: the board's records and
    // chip file are written then.
    if (reason == DLL_PROCESS_DETACH && Board()) {
        for (const zandor::Failure& failure : Board()->finish())
            std::fprintf(stderr, "fake inpoutx64.dll: %s %s %s\n", std::string(zandor::KindName(failure.kind)).c_str(),
                         failure.path.c_str(), failure.detail.c_str());
    }
    return TRUE;
}

} // extern "C"
