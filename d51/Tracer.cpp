#include "Tracer.h"

#include <array>

#include "Decoder.h"

namespace d51 {

std::vector<std::uint16_t> vectorEntries(const Image& image) {
    constexpr std::array<std::uint16_t, 6> kVectors = {0x0000, 0x0003, 0x000B, 0x0013, 0x001B, 0x0023};
    std::vector<std::uint16_t> entries;
    for (std::uint16_t vector : kVectors) {
        if (image.has(vector)) entries.push_back(vector);
    }
    return entries;
}

namespace {

class Tracer {
public:
    Tracer(const Image& image, CodeMap& map) : image_(image), map_(map) {}

    // Walks one entry and everything reachable from it. Fall-through is
    // followed first; targets wait on a stack, so deep call chains cost
    // memory, never native stack.
    void run(std::uint16_t entry) {
        pending_.push_back(entry);
        while (!pending_.empty()) {
            std::uint32_t address = pending_.back();
            pending_.pop_back();
            while (step(address)) {
            }
        }
    }

    // Labels go on every target that starts a traced instruction; targets in
    // data or inside another instruction stay plain addresses.
    void placeLabels() {
        for (const Instruction& in : decoded_) {
            if (in.target && map_.roles[*in.target] == ByteRole::Opcode) map_.labels[*in.target] = 1;
        }
    }

private:
    // Decodes the instruction at address and records it. Returns true with
    // address moved on when the path continues with the next instruction.
    bool step(std::uint32_t& address) {
        if (address >= kCodeSpaceSize || !image_.has(address)) return false;
        if (map_.roles[address] == ByteRole::Opcode || map_.roles[address] == ByteRole::Undefined) {
            return false;  // joined a path already traced
        }
        const std::optional<Instruction> in = decode(image_, address);
        if (!in) return false;  // runs into bytes missing from the image
        for (unsigned i = 0; i < in->length; ++i) {
            if (map_.roles[address + i] != ByteRole::Data) return false;  // overlaps traced code
        }
        if (in->info->flow == Flow::Undefined) {
            map_.roles[address] = ByteRole::Undefined;
            return false;
        }
        map_.roles[address] = ByteRole::Opcode;
        for (unsigned i = 1; i < in->length; ++i) map_.roles[address + i] = ByteRole::Operand;
        decoded_.push_back(*in);

        switch (in->info->flow) {
        case Flow::Branch:
        case Flow::Call:
            pending_.push_back(*in->target);
            break;
        case Flow::Jump:
            pending_.push_back(*in->target);
            return false;
        case Flow::Return:
        case Flow::Indirect:
            return false;
        default:
            break;
        }
        address = in->next();
        return true;
    }

    const Image& image_;
    CodeMap& map_;
    std::vector<std::uint32_t> pending_;
    std::vector<Instruction> decoded_;
};

}  // namespace

CodeMap trace(const Image& image, std::span<const std::uint16_t> entries) {
    CodeMap map;
    for (std::uint32_t address = 0; address < kCodeSpaceSize; ++address) {
        if (image.has(address)) map.roles[address] = ByteRole::Data;
    }
    Tracer tracer(image, map);
    for (std::uint16_t entry : entries) tracer.run(entry);
    tracer.placeLabels();
    return map;
}

}  // namespace d51
