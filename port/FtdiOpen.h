#pragma once
// Finding and opening the USB adapter the options name, with the reason in
// the user's terms when that fails: no adapter, no permission (the udev
// rule), the adapter held by another program.
#include <memory>
#include <optional>
#include <string>

#include "base/Failure.h"
#include "port/FtdiLink.h"
#include "port/FtdiOptions.h"
#include "port/MpsseEncoder.h"

namespace zandor {

struct FtdiOpenResult {
    std::unique_ptr<MpsseEncoder> port;   // null when it failed
    std::optional<Failure> failure;       // why (words/PortWords.cpp says what to do)
    bool noAdapter = false;               // nothing to open at all
};

FtdiOpenResult OpenFtdiAdapter(const FtdiOptions& options, std::unique_ptr<FtdiLink> link);

} // namespace zandor
