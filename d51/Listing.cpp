#include "Listing.h"

#include <cstdio>
#include <optional>

#include "Decoder.h"
#include "InstructionText.h"
#include "Names.h"

namespace d51 {
namespace {

constexpr std::size_t kLabelWidth = 8;
constexpr std::size_t kMnemonicWidth = 6;
constexpr std::size_t kCommentColumn = 32;
constexpr std::uint32_t kDataBytesPerLine = 8;
// Data lines put their comment after the longest ".DB" operand list, so the
// byte and text columns line up from one data line to the next.
constexpr std::size_t kDataCommentColumn = kLabelWidth + kMnemonicWidth + 5 * kDataBytesPerLine;
// as31 stops with an error once its location counter passes FFFFH, so it
// cannot assemble a byte at the very last address.
constexpr std::uint32_t kLastAddress = kCodeSpaceSize - 1;

std::string hex4(std::uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

void padTo(std::string& line, std::size_t column) {
    if (line.size() < column) line.append(column - line.size(), ' ');
}

class Writer {
public:
    Writer(const Image& image, const CodeMap& map) : image_(image), map_(map) {}

    std::string run(std::string_view sourceName) {
        header(sourceName);
        std::uint32_t address = 0;
        bool inBlock = false;
        while (address < kCodeSpaceSize) {
            if (!image_.has(address)) {
                inBlock = false;
                ++address;
                continue;
            }
            if (!inBlock) {
                blank();
                line("", ".ORG", hexWord(static_cast<std::uint16_t>(address)), "");
                inBlock = true;
            }
            address = item(address);
        }
        return std::move(out_);
    }

private:
    void header(std::string_view sourceName) {
        out_ += "; D51 8051 disassembly of ";
        out_ += sourceName;
        out_ += "\n; Source for as31 (save as .asm): it assembles back to the same bytes.\n";

        std::size_t code = 0;
        std::size_t data = 0;
        std::size_t blocks = 0;
        for (std::uint32_t a = 0; a < kCodeSpaceSize; ++a) {
            const ByteRole role = map_.role(a);
            if (role == ByteRole::Opcode || role == ByteRole::Operand) ++code;
            if (role == ByteRole::Data || role == ByteRole::Undefined) ++data;
            if (image_.has(a) && (a == 0 || !image_.has(a - 1))) ++blocks;
        }
        out_ += "; " + std::to_string(code + data) + " bytes in " + std::to_string(blocks) + " block" +
                (blocks == 1 ? "" : "s") + ": " + std::to_string(code) + " traced as code, " +
                std::to_string(data) + " listed as data (DB).\n";
        out_ += "; Code is traced from the reset and interrupt vectors through jumps and calls.\n";
        if (image_.has(kLastAddress)) {
            out_ += "; The byte at FFFFH is only shown in a comment: as31 cannot assemble it.\n";
        }
    }

    // Lists whatever starts at address and returns the address after it.
    std::uint32_t item(std::uint32_t address) {
        switch (map_.role(address)) {
        case ByteRole::Opcode:
            return instruction(address);
        case ByteRole::Undefined:
            data(address, 1, "  undefined opcode", kCommentColumn);
            return address + 1;
        default:
            return dataRun(address);
        }
    }

    std::uint32_t instruction(std::uint32_t address) {
        // The tracer only marks complete instructions, so decoding succeeds.
        const std::optional<Instruction> in = decode(image_, address);
        const InstructionText text = formatInstruction(*in, map_);
        const std::string meaning = text.operands.empty() ? text.mnemonic : text.mnemonic + " " + text.operands;
        if (!in->targetExpressible) {
            // No assembler can write a branch whose target lies across the
            // 64K wrap, so its bytes go out as data with the meaning beside them.
            data(address, in->length, "  " + meaning + " (target across the 64K wrap)", kCommentColumn);
        } else if (in->next() > kLastAddress) {
            data(address, in->length, "  " + meaning, kCommentColumn);
        } else {
            line(labelAt(address), text.mnemonic, text.operands, byteComment(address, in->length));
        }
        const Flow flow = in->info->flow;
        if (flow == Flow::Jump || flow == Flow::Return || flow == Flow::Indirect) blankPending_ = true;
        return in->next();
    }

    // Unreached bytes, up to one 8-byte aligned row per line.
    std::uint32_t dataRun(std::uint32_t address) {
        std::uint32_t count = 1;
        while (count < kDataBytesPerLine && (address + count) % kDataBytesPerLine != 0 &&
               address + count < kLastAddress && map_.role(address + count) == ByteRole::Data) {
            ++count;
        }
        std::string text(3 * (kDataBytesPerLine - count) + 2, ' ');
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto c = static_cast<char>(image_.at(address + i));
            text += c >= 0x20 && c < 0x7F ? c : '.';
        }
        data(address, count, text, kDataCommentColumn);
        return address + count;
    }

    // A .DB line for count bytes; note follows the bytes in the comment.
    // The byte at FFFFH is split off into a comment of its own.
    void data(std::uint32_t address, std::uint32_t count, const std::string& note, std::size_t column) {
        const bool reachesEnd = address + count > kLastAddress;
        const std::uint32_t kept = reachesEnd ? count - 1 : count;
        if (kept > 0) {
            std::string operands;
            for (std::uint32_t i = 0; i < kept; ++i) operands += (i > 0 ? "," : "") + hexByte(image_.at(address + i));
            line(labelAt(address), ".DB", operands, byteComment(address, kept) + note, column);
        }
        if (reachesEnd) lastByte(kept > 0 ? "  last byte of the line above" : note);
    }

    void lastByte(const std::string& note) {
        if (map_.hasLabel(kLastAddress)) {
            line("", ".EQU", labelName(kLastAddress) + "," + hexWord(kLastAddress), "; target at FFFFH");
        }
        out_ += byteComment(kLastAddress, 1) + note + "  (not assembled: as31 cannot place a byte at FFFFH)\n";
        lastBlank_ = false;
    }

    // "; 0003: 74 12", the ROM-map half of a line.
    std::string byteComment(std::uint32_t address, std::uint32_t count) const {
        std::string text = "; " + hex4(address) + ":";
        char byte[4];
        for (std::uint32_t i = 0; i < count; ++i) {
            std::snprintf(byte, sizeof byte, " %02X", static_cast<unsigned>(image_.at(address + i)));
            text += byte;
        }
        return text;
    }

    std::string labelAt(std::uint32_t address) const {
        return map_.hasLabel(address) ? labelName(static_cast<std::uint16_t>(address)) + ":" : std::string();
    }

    void blank() {
        if (!lastBlank_) out_ += '\n';
        lastBlank_ = true;
        blankPending_ = false;
    }

    void line(const std::string& label, const std::string& mnemonic, const std::string& operands,
              const std::string& comment, std::size_t commentColumn = kCommentColumn) {
        if (blankPending_) blank();
        std::string text = label;
        padTo(text, kLabelWidth);
        if (text.size() > kLabelWidth) text += ' ';
        text += mnemonic;
        if (!operands.empty()) {
            if (text.size() >= kLabelWidth + kMnemonicWidth) text += ' ';
            padTo(text, kLabelWidth + kMnemonicWidth);
            text += operands;
        }
        if (!comment.empty()) {
            padTo(text, commentColumn);
            if (text.back() != ' ') text += ' ';
            text += comment;
        }
        out_ += text;
        out_ += '\n';
        lastBlank_ = false;
    }

    const Image& image_;
    const CodeMap& map_;
    std::string out_;
    bool blankPending_ = false;
    bool lastBlank_ = false;
};

}  // namespace

std::string renderListing(const Image& image, const CodeMap& map, std::string_view sourceName) {
    return Writer(image, map).run(sourceName);
}

}  // namespace d51
