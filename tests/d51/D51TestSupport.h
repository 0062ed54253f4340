#pragma once

// Helpers shared by the d51.exe tests: scratch directories, running the
// program and the external tools, and reading/writing Intel HEX.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/HexImage.h"
#include "tests/support/ScratchFolder.h"

// Fails the test (it never skips) when an external tool is missing: CI
// installs as31 and sdcc, and a round trip that silently did not run would
// prove nothing.
#define D51_REQUIRE_TOOL(tool) \
    ASSERT_TRUE(::d51test::toolAvailable(tool)) << (tool) << " is not installed; this test needs it"

namespace d51test {

namespace fs = std::filesystem;

// Address -> byte, the content of a HEX file as the tests compare it.
using ByteMap = std::map<std::uint32_t, std::uint8_t>;

// A fresh directory under the system temp dir, removed again afterwards.
// The commands run in its "work" folder, so that the capture files beside
// it stay out of what they make.
class ScratchDir : public ztest::ScratchFolder {
public:
    ScratchDir() : ztest::ScratchFolder("d51-test"), work_(root() / "work") { fs::create_directory(work_); }
    const fs::path& path() const { return work_; }
    fs::path operator/(const std::string& name) const { return work_ / name; }

private:
    fs::path work_;
};

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line in dir, capturing stdout and stderr (the
// capture files live outside dir, so dir only holds what the command made).
RunResult runIn(const fs::path& dir, const std::string& commandLine);

// Runs d51.exe from the build's bin directory in dir with the arguments.
RunResult runD51(const fs::path& dir, const std::vector<std::string>& arguments);

std::string quote(const std::string& text);
bool toolAvailable(const std::string& tool);

std::string readText(const fs::path& path);
void writeText(const fs::path& path, const std::string& text);

// Intel HEX text for blocks of bytes (address -> bytes), 16 per record.
std::string makeHex(const std::map<std::uint32_t, std::vector<std::uint8_t>>& blocks);

// Reads the data records of an Intel HEX file (types 00, 01, 02, 04).
// Throws std::runtime_error on anything malformed.
ByteMap readHexBytes(const fs::path& path);

// Assembles NAME.asm in dir with as31 into NAME.hex; returns as31's output
// when it fails, an empty string when it worked.
std::string assembleWithAs31(const fs::path& dir, const std::string& name);

// One line of a listing, split into its parts.
struct ListingLine {
    std::string label;     // "L0123" or empty
    std::string mnemonic;  // "MOV", ".DB", ...
    std::string operands;  // "A,#12H"
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;  // from the "; AAAA: xx xx" comment
    bool hasAddress = false;
    std::string text;      // the whole line
};
std::vector<ListingLine> parseListing(const std::string& listing);

// The listed line for address, or nullptr.
const ListingLine* lineAt(const std::vector<ListingLine>& lines, std::uint32_t address);

// Disassembles NAME.hex in dir, assembles the listing again with as31 and
// compares the bytes. Returns a description of the first problem, or an
// empty string when the round trip gave back exactly the same bytes.
// ignoreLastByte leaves out FFFFH, which as31 cannot assemble. Bytes the
// listing leaves out as erased flash count as FFH, as on a chip.
std::string roundTrip(const fs::path& dir, const std::string& name, bool ignoreLastByte = false);

}  // namespace d51test
