#include "Listing.h"

#include <optional>

#include "Decoder.h"
#include "base/Hex.h"
#include "InstructionText.h"
#include "Names.h"

namespace d51 {
namespace {

constexpr std::size_t kLabelWidth = 8;
constexpr std::size_t kMnemonicWidth = 6;
// Code and data lines put their comment in the same column.
constexpr std::size_t kCommentColumn = 32;
// A .DB line holds as many bytes as fit before the comment column.
constexpr std::size_t kDataWidth = kCommentColumn - kLabelWidth - kMnemonicWidth - 1;
// Printable runs at least this long are written as a string.
constexpr std::uint32_t kShortestString = 4;
// as31 stops with an error once its location counter passes FFFFH, so it
// cannot assemble a byte at the very last address.
constexpr std::uint32_t kLastAddress = kCodeSpaceSize - 1;

// Addresses in the listing's comments: four plain hex digits.
std::string commentAddress(std::uint32_t value) { return zandor::UpperHex(value, 4); }

void padTo(std::string& line, std::size_t column) {
    if (line.size() < column) line.append(column - line.size(), ' ');
}

// Characters as31 takes inside a string as they are (it reads '\' as an
// escape, and '"' would end the string).
bool printable(std::uint8_t c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

class Writer {
public:
    Writer(const Image& image, const CodeMap& map) : image_(image), map_(map) {}

    std::string run(std::string_view sourceName, std::string_view controlName) {
        header(sourceName, controlName);
        equates();
        std::uint32_t address = 0;
        bool inBlock = false;
        while (address < kCodeSpaceSize) {
            if (!image_.has(address)) {
                inBlock = false;
                ++address;
                continue;
            }
            if (map_.role(address) == ByteRole::Erased) {
                address = erased(address);
                inBlock = false;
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
    void header(std::string_view sourceName, std::string_view controlName) {
        out_ += "; D51 8051 disassembly of ";
        out_ += sourceName;
        out_ += "\n; Source for as31 (save as .asm): it assembles back to the same bytes.\n";

        std::size_t code = 0;
        std::size_t data = 0;
        std::size_t erased = 0;
        std::size_t blocks = 0;
        for (std::uint32_t a = 0; a < kCodeSpaceSize; ++a) {
            const ByteRole role = map_.role(a);
            if (role == ByteRole::Opcode || role == ByteRole::Operand) ++code;
            if (role == ByteRole::Data || role == ByteRole::Undefined) ++data;
            if (role == ByteRole::Erased) ++erased;
            if (image_.has(a) && (a == 0 || !image_.has(a - 1))) ++blocks;
        }
        out_ += "; " + std::to_string(code + data + erased) + " bytes in " + std::to_string(blocks) + " block" +
                (blocks == 1 ? "" : "s") + ": " + std::to_string(code) + " traced as code, " + std::to_string(data) +
                " listed as data (DB), " + std::to_string(erased) + " erased (FFH, left out).\n";
        out_ += "; Code is traced from the reset vector";
        if (!controlName.empty()) out_ += ", the entries of " + std::string(controlName);
        out_ += ", jump tables and the interrupt vectors.\n";
        if (erased > 0) {
            out_ += "; Erased flash (runs of FFH no path enters) is left out: fill gaps with FFH to compare with a chip.\n";
        }
        if (image_.has(kLastAddress)) {
            out_ += "; The byte at FFFFH is only shown in a comment: as31 cannot assemble it.\n";
        }
    }

    // Names that no line can carry (inside an instruction, outside the
    // image, at FFFFH) are defined with .EQU.
    void equates() {
        bool any = false;
        for (const auto& [address, name] : map_.names) {
            const ByteRole role = map_.role(address);
            const bool startsLine = role == ByteRole::Opcode || role == ByteRole::Data || role == ByteRole::Undefined;
            if (startsLine && address != kLastAddress) continue;
            if (!any) blank();
            any = true;
            line("", ".EQU", name + "," + hexWord(address), "");
        }
    }

    // Lists whatever starts at address and returns the address after it.
    std::uint32_t item(std::uint32_t address) {
        switch (map_.role(address)) {
        case ByteRole::Opcode:
            return instruction(address);
        case ByteRole::Undefined:
            notes(address, 1);
            data(address, 1, "  undefined opcode");
            return address + 1;
        default:
            return dataRun(address);
        }
    }

    std::uint32_t erased(std::uint32_t address) {
        std::uint32_t end = address;
        while (end < kCodeSpaceSize && map_.role(end) == ByteRole::Erased) ++end;
        notes(address, end - address);
        blank();
        out_ += "; " + commentAddress(address) + "-" + commentAddress(end - 1) + ": " + std::to_string(end - address) +
                " bytes of FFH, erased flash, left out\n";
        lastBlank_ = false;
        blankPending_ = true;
        return end;
    }

    // Comment lines the tracer left for the addresses of one line.
    void notes(std::uint32_t address, std::uint32_t count) {
        for (std::uint32_t a = address; a < address + count && a < kCodeSpaceSize; ++a) {
            auto found = map_.notes.find(a);
            if (found == map_.notes.end()) continue;
            for (const std::string& text : found->second) {
                if (blankPending_) blank();
                out_ += "; " + text + "\n";
                lastBlank_ = false;
            }
        }
    }

    std::uint32_t instruction(std::uint32_t address) {
        // The tracer only marks complete instructions, so decoding succeeds.
        const std::optional<Instruction> in = decode(image_, address);
        notes(address, in->length);
        const InstructionText text = formatInstruction(*in, map_);
        const std::string meaning = text.operands.empty() ? text.mnemonic : text.mnemonic + " " + text.operands;
        if (!in->targetExpressible) {
            // No assembler can write a branch whose target lies across the
            // 64K wrap, so its bytes go out as data with the meaning beside them.
            data(address, in->length, "  " + meaning + " (target across the 64K wrap)");
        } else if (in->next() > kLastAddress) {
            data(address, in->length, "  " + meaning);
        } else {
            line(labelAt(address), text.mnemonic, text.operands, byteComment(address, in->length));
        }
        const Flow flow = in->info->flow;
        if (flow == Flow::Return || flow == Flow::Indirect || (flow == Flow::Jump && !jumpFollows(in->next()))) {
            blankPending_ = true;
        }
        return in->next();
    }

    // Whether another unlabelled jump follows: a table of jumps stays together.
    bool jumpFollows(std::uint32_t address) const {
        if (address >= kCodeSpaceSize || map_.role(address) != ByteRole::Opcode || map_.hasLabel(address)) return false;
        return opcodeInfo(image_.at(address)).flow == Flow::Jump;
    }

    // Whether the data line that lists address may go on with the byte at
    // next: a label, a table entry, a note or another role starts a new line.
    bool continues(std::uint32_t next) const {
        return next < kLastAddress && map_.role(next) == ByteRole::Data && !map_.hasLabel(next) &&
               !map_.tableBytes.count(next) && !map_.notes.count(next);
    }

    std::uint32_t printableRun(std::uint32_t address, std::uint32_t limit) const {
        std::uint32_t count = 0;
        while (count < limit && (count == 0 || continues(address + count)) && printable(image_.at(address + count))) ++count;
        return count;
    }

    // Bytes no path reaches: a table entry, a string, or a few bytes.
    std::uint32_t dataRun(std::uint32_t address) {
        notes(address, 1);
        if (auto entry = map_.tableBytes.find(address); entry != map_.tableBytes.end() && address < kLastAddress &&
                                                        map_.hasLabel(entry->second.target)) {
            const std::string target = map_.labelText(entry->second.target);
            line(labelAt(address), ".DB", target + (entry->second.high ? ">>8" : "&0FFH"), byteComment(address, 1));
            return address + 1;
        }
        const std::uint32_t text = printableRun(address, kDataWidth - 2);
        if (text >= kShortestString) {
            std::string operand = "\"";
            for (std::uint32_t i = 0; i < text; ++i) operand += static_cast<char>(image_.at(address + i));
            line(labelAt(address), ".DB", operand + "\"", byteComment(address, text));
            return address + text;
        }
        std::uint32_t count = 1;
        std::size_t width = hexByte(image_.at(address)).size();
        while (continues(address + count) && printableRun(address + count, kShortestString) < kShortestString) {
            const std::size_t more = 1 + hexByte(image_.at(address + count)).size();
            if (width + more > kDataWidth) break;
            width += more;
            ++count;
        }
        data(address, count, "");
        return address + count;
    }

    // A .DB line for count bytes; note follows the bytes in the comment.
    // The byte at FFFFH is split off into a comment of its own.
    void data(std::uint32_t address, std::uint32_t count, const std::string& note) {
        const bool reachesEnd = address + count > kLastAddress;
        const std::uint32_t kept = reachesEnd ? count - 1 : count;
        if (kept > 0) {
            std::string operands;
            for (std::uint32_t i = 0; i < kept; ++i) operands += (i > 0 ? "," : "") + hexByte(image_.at(address + i));
            line(labelAt(address), ".DB", operands, byteComment(address, kept) + note);
        }
        if (reachesEnd) lastByte(kept > 0 ? "  last byte of the line above" : note);
    }

    void lastByte(const std::string& note) {
        if (map_.hasLabel(kLastAddress) && !map_.names.count(static_cast<std::uint16_t>(kLastAddress))) {
            line("", ".EQU", map_.labelText(kLastAddress) + "," + hexWord(kLastAddress), "; target at FFFFH");
        }
        out_ += byteComment(kLastAddress, 1) + note + "  (not assembled: as31 cannot place a byte at FFFFH)\n";
        lastBlank_ = false;
    }

    // "; 0003: 74 12", the ROM-map half of a line.
    std::string byteComment(std::uint32_t address, std::uint32_t count) const {
        std::string text = "; " + commentAddress(address) + ":";
        for (std::uint32_t i = 0; i < count; ++i) text += " " + zandor::UpperHex(image_.at(address + i), 2);
        return text;
    }

    std::string labelAt(std::uint32_t address) const {
        return map_.hasLabel(address) ? map_.labelText(static_cast<std::uint16_t>(address)) + ":" : std::string();
    }

    void blank() {
        if (!lastBlank_) out_ += '\n';
        lastBlank_ = true;
        blankPending_ = false;
    }

    void line(const std::string& label, const std::string& mnemonic, const std::string& operands,
              const std::string& comment) {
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
            padTo(text, kCommentColumn);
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

std::string renderListing(const Image& image, const CodeMap& map, std::string_view sourceName,
                          std::string_view controlName) {
    return Writer(image, map).run(sourceName, controlName);
}

}  // namespace d51
