// zandor-cli --json of the runs whose chip did not answer as hoped, or that
// a check stopped before the chip was touched: each failure's kind, its
// fields and its words, and the exit status the kind gives, one row a
// verdict. A script reads the kind and the fields; the text is the line
// zandor-cli says.
#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

TEST(CliChipVerdicts, JsonGivesEachVerdictsKindAndFields)
{
    struct Case {
        const char* what;
        std::string chosen, socket;      // -p, and the board's keys
        std::vector<std::string> command;
        int status;
        nlohmann::json failure;          // the one failure --json lists
    };
    const std::string wayOut = "; nothing was done (-F or --no-check-id goes on without the check)";
    const std::vector<Case> cases{
        // An erased chip against an image: two bytes differ (FF is equal).
        {"verification differences", "AT89C4051", "chip=AT89C4051", {"verify", "@image.hex"}, 1,
         {{"kind", "verify-differences"},
          {"text", "verify: 2 bytes differ, first at 0x0100"},
          {"command", "verify"},
          {"address", "0x0100"},
          {"expected", 0x12},
          {"actual", 0xFF},
          {"count", 2}}},
        {"the first difference ends it", "AT89C4051", "chip=AT89C4051",
         {"--stop-on-mismatch", "verify", "@image.hex"}, 1,
         {{"kind", "verify-stopped-at-difference"},
          {"text", "verify: 1 byte differs, first at 0x0100 (stopped there: --stop-on-mismatch)"},
          {"command", "verify"},
          {"address", "0x0100"},
          {"expected", 0x12},
          {"actual", 0xFF},
          {"count", 1}}},
        // Lock bits 1 and 2 (the chip file's lock byte) make every byte read 00.
        {"not blank", "AT89C2051", "chip=AT89C2051,file=@locked.chip", {"blank"}, 1,
         {{"kind", "not-blank"},
          {"text", "blank: 2048 bytes are not FF, first at 0x0000"},
          {"address", "0x0000"},
          {"actual", 0},
          {"count", 2048}}},
        {"id: another type", "AT89C2051", "chip=AT89C4051", {"id"}, 1,
         {{"kind", "signature-other-type"},
          {"text", "id: the chip's signature names AT89C4051, not AT89C2051 (--chip)"},
          {"command", "id"},
          {"address", "0x0000"},
          {"actual", 0x1E41},
          {"expected", 0x1E21},
          {"count", 2}}},
        {"id: no type", "AT89C51-12V", "fault=nochip", {"id"}, 2,
         {{"kind", "signature-names-no-type"},
          {"text", "id: no chip answers (all FF): empty socket or chip not seated"},
          {"command", "id"},
          {"address", "0x0030"},
          {"actual", 0xFFFFFF},
          {"expected", 0x1E51FF},
          {"count", 3}}},
        {"another type stops a command", "AT89C2051", "chip=AT89C4051", {"erase"}, 2,
         {{"kind", "refused-signature-other-type"},
          {"text", "erase: the chip's signature 1E 41 names AT89C4051, not AT89C2051 (--chip); nothing was done "
                   "(--no-check-id goes on anyway)"},
          {"command", "erase"},
          {"address", "0x0000"},
          {"actual", 0x1E41},
          {"expected", 0x1E21},
          {"count", 2}}},
        {"a bad contact stops a command", "AT89C2051", "chip=AT89C2051,fault=stuck:D5=1", {"erase"}, 2,
         {{"kind", "refused-signature-names-no-type"},
          {"text", "erase: the signature at 0x0000 reads 1E 25: AT89C2051's 1E 21 with bit 2 of the second byte "
                   "(P1.2, the port's D5) wrong: likely a bad contact on that line (reseat the chip, check the "
                   "socket)" + wayOut},
          {"command", "erase"},
          {"address", "0x0000"},
          {"actual", 0x1E25},
          {"expected", 0x1E21},
          {"count", 2}}},
        {"no pull-ups stop a command that reads", "AT89C2051", "chip=AT89C2051,probe=nopullup", {"blank"}, 2,
         {{"kind", "read-back-partial"},
          {"text", "blank: the port reads back what it writes only partly: the board's pull-up resistors are "
                   "missing or the port is not bidirectional; reads cannot be trusted; nothing was done (--no-bidi "
                   "writes without reading back)"},
          {"command", "blank"}}},
        {"an output-only port cannot read", "AT89C2051", "chip=AT89C2051,probe=spp", {"blank"}, 2,
         {{"kind", "read-back-output-only"},
          {"text", "blank: the port is output-only (the probe read back 03): the chip cannot be read"},
          {"command", "blank"}}},
        // The pulse guard gives up on a pulse stretched every time: how
        // long it lasted, and so the words, depend on the model's timing
        // (null: present, any value).
        {"a pulse that overran every time", "AT89C2051", "chip=AT89C2051,fault=stall:1:100", {"cwv", "@image.hex"},
         2,
         {{"kind", "pulse-overran"},
          {"text", nullptr},
          {"address", "0x0100"},
          {"actual", nullptr}}},
        // --check-id asks for the signature, which only reading back gets.
        {"reading back switched off", "AT89C2051", "chip=AT89C2051", {"--no-bidi", "--check-id", "erase"}, 2,
         {{"kind", "read-back-switched-off"},
          {"text", "--check-id: reading back is switched off (--no-bidi)"},
          {"command", "--check-id"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zt::Scratch dir;
        zt::WriteText(dir.file("image.hex"), zt::HexImage({{0x0100, 0x12}, {0x0101, 0xFF}, {0x01A3, 0x34}}));
        zandor::sim::ChipImage locked;
        locked.chip = "AT89C2051";
        locked.memory.assign(2048, 0xFF);
        locked.lockBits = 0b011;
        ASSERT_FALSE(zandor::sim::SaveChipFile(dir.file("locked.chip"), locked));
        std::vector<std::string> args{"--json", "-p", c.chosen, "-P", zt::InFolder("sim:time=virtual," + c.socket, dir.file("")),
                                      "--mhz", "2394.9"};
        for (const std::string& a : c.command)
            args.push_back(a[0] == '@' ? dir.file(a.substr(1)) : a);
        const auto r = zt::RunCliProgram(dir, args);
        EXPECT_EQ(r.status, c.status) << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        EXPECT_EQ(j["exit_status"], c.status);
        ASSERT_EQ(j["failures"].size(), 1u) << j.dump();
        nlohmann::json got = j["failures"][0];
        for (const auto& [key, value] : c.failure.items())
            if (value.is_null() && got.contains(key))
                got[key] = nullptr;
        EXPECT_EQ(got, c.failure) << j["failures"][0].dump();
    }
}

} // namespace
