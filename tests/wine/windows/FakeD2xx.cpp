// A stand-in for FTDI's ftd2xx.dll: one FT232H whose pins drive the
// simulated board through the adapter model (sim/MpsseModel), for running
// zandor-cli.exe's USB adapter backend under Wine. The environment sets it
// up:
//   ZANDOR_FAKE_D2XX        the simulated board's options (sim: keys), the
//                           board in the model's virtual time
//   ZANDOR_FAKE_D2XX_STATE  "none": no adapter plugged in; "busy": the one
//                           adapter is open in another program; "unplug:N":
//                           it leaves the bus at its N-th transfer
// The chip file and the board's records are written when the adapter is
// closed.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "sim/MpsseModel.h"
#include "sim/SimulatedBoard.h"

namespace {

using Status = ULONG;
// These are D2XX's own FT_STATUS numbers. The calling program compares against them, so they
// cannot be renumbered.
constexpr Status kOk = 0, kInvalidHandle = 1, kDeviceNotFound = 2, kDeviceNotOpened = 3, kIoError = 4;

// An unset variable and an empty one both come back as "". The environment is read afresh on each
// call.
std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The board pointer is valid only while the model lives, since the model takes over the board when
// it is made.
struct Adapter {
    zandor::SimulatedBoard* board = nullptr;   // owned by the model
    std::unique_ptr<zandor::sim::MpsseModel> model;
};

// Null while nothing is open. This pointer is also the handle that callers get, so one adapter at
// most is open at a time.
Adapter* gOpen = nullptr;

bool Plugged()
{
    return Env("ZANDOR_FAKE_D2XX_STATE") != "none";
}

// The handle is compared and not dereferenced. The null test matters because gOpen is null while
// closed, and a null handle would otherwise match it.
Status Ask(void* handle)
{
    return handle && handle == gOpen ? kOk : kInvalidHandle;
}

} // namespace

extern "C" {

__declspec(dllexport) Status WINAPI FT_CreateDeviceInfoList(DWORD* count)
{
    *count = Plugged() ? 1 : 0;
    return kOk;
}

__declspec(dllexport) Status WINAPI FT_GetDeviceInfoDetail(DWORD index, DWORD* flags, DWORD* type, DWORD* id,
                                                           DWORD* location, char* serial, char* description,
                                                           void** handle)
{
    if (!Plugged() || index != 0)
        return kDeviceNotFound;
    *flags = Env("ZANDOR_FAKE_D2XX_STATE") == "busy" || gOpen ? 1 : 0;
    *type = 8;   // FT232H
    *id = 0x04036014;
    *location = 0x21;
    // The caller's buffers must hold the text and its final zero: 9 bytes here, 16 for the
    // description.
    std::strcpy(serial, "FAKE0001");
    std::strcpy(description, "Single RS232-HS");
    *handle = gOpen;
    return kOk;
}

__declspec(dllexport) Status WINAPI FT_OpenEx(void* where, DWORD how, void** handle)
{
    // 4 is D2XX's open-by-location, where the first argument carries the location number itself
    // instead of a pointer. It must equal the location that FT_GetDeviceInfoDetail reports.
    if (!Plugged() || how != 4 || reinterpret_cast<uintptr_t>(where) != 0x21)
        return kDeviceNotFound;
    if (gOpen || Env("ZANDOR_FAKE_D2XX_STATE") == "busy")
        return kDeviceNotOpened;
    zandor::SimBoardOpened opened = zandor::SimulatedBoard::create(Env("ZANDOR_FAKE_D2XX") + ",time=virtual");
    auto board = std::move(opened.board);
    if (!board) {
        std::fprintf(stderr, "fake ftd2xx.dll: %s %s\n", std::string(zandor::KindName(opened.failure->kind)).c_str(),
                     opened.failure->detail.c_str());
        return kDeviceNotOpened;
    }
    auto* a = new Adapter;
    // Taken before the move below, which leaves the local board pointer empty.
    a->board = board.get();
    a->model = std::make_unique<zandor::sim::MpsseModel>(std::move(board));
    a->model->realTime(false);
    const std::string state = Env("ZANDOR_FAKE_D2XX_STATE");
    // "unplug:12" gives 12, as the 7 characters of the prefix are skipped. The callback keeps a
    // plain board pointer, which stays good as long as the model does.
    if (state.rfind("unplug:", 0) == 0) {
        zandor::SimulatedBoard* b = a->board;
        a->model->unplugAt(std::strtoull(state.c_str() + 7, nullptr, 10), [b] { b->leaveNotIdleOnPurpose(); });
    }
    std::string detail;
    // gOpen is still null here, so after a failure the adapter counts as closed and can be opened
    // again.
    if (a->model->open(zandor::FtdiDevice{}, &detail) != zandor::FtdiStatus::Ok) {
        delete a;
        return kDeviceNotOpened;
    }
    gOpen = a;
    *handle = a;
    return kOk;
}

__declspec(dllexport) Status WINAPI FT_Close(void* handle)
{
    if (const Status s = Ask(handle); s != kOk)
        return s;
    // The model is closed first, then the board finishes and its failures are printed. The delete
    // comes last because it destroys the board along with the model.
    gOpen->model->close();
    for (const zandor::Failure& failure : gOpen->board->finish())
        std::fprintf(stderr, "fake ftd2xx.dll: %s %s %s\n", std::string(zandor::KindName(failure.kind)).c_str(),
                     failure.path.c_str(), failure.detail.c_str());
    delete gOpen;
    gOpen = nullptr;
    return kOk;
}

// The setup calls check the handle and drop their values; none of them reaches the model.
__declspec(dllexport) Status WINAPI FT_ResetDevice(void* h) { return Ask(h); }
__declspec(dllexport) Status WINAPI FT_Purge(void* h, ULONG) { return Ask(h); }
__declspec(dllexport) Status WINAPI FT_SetUSBParameters(void* h, ULONG, ULONG) { return Ask(h); }
__declspec(dllexport) Status WINAPI FT_SetLatencyTimer(void* h, UCHAR) { return Ask(h); }
__declspec(dllexport) Status WINAPI FT_SetTimeouts(void* h, ULONG, ULONG) { return Ask(h); }
__declspec(dllexport) Status WINAPI FT_SetBitMode(void* h, UCHAR, UCHAR) { return Ask(h); }

__declspec(dllexport) Status WINAPI FT_Write(void* handle, void* bytes, DWORD n, DWORD* written)
{
    *written = 0;
    if (const Status s = Ask(handle); s != kOk)
        return s;
    std::string detail;
    // All or nothing: the count is n on success and stays 0 otherwise. The model's detail text is
    // not passed on.
    if (gOpen->model->write(static_cast<const uint8_t*>(bytes), n, &detail) != zandor::FtdiStatus::Ok)
        return kIoError;
    *written = n;
    return kOk;
}

__declspec(dllexport) Status WINAPI FT_Read(void* handle, void* bytes, DWORD n, DWORD* got)
{
    *got = 0;
    if (const Status s = Ask(handle); s != kOk)
        return s;
    std::string detail;
    // Success reports the full n, so the caller sees no partial read.
    if (gOpen->model->read(static_cast<uint8_t*>(bytes), n, &detail) != zandor::FtdiStatus::Ok)
        return kIoError;
    *got = n;
    return kOk;
}

} // extern "C"
