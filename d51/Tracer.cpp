#include "Tracer.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "Decoder.h"
#include "base/Hex.h"
#include "Names.h"
#include "Registers.h"

namespace d51 {

std::string CodeMap::labelText(std::uint16_t address) const {
    if (auto found = names.find(address); found != names.end()) return found->second;
    return (labels[address] == LabelKind::Data ? "D" : "L") + zandor::UpperHex(address, 4);
}

namespace {

// Why a path ended.
enum class Stop : std::uint8_t {
    Ended,      // RET/RETI, jump, or joined code already traced: a normal end
    Undefined,  // reached the undefined opcode
    Missing,    // ran into bytes missing from the image
    Collision,  // the next instruction would overlap traced code
    Barrier,    // ran into a data range of the control file, or data code reads
    Erased,     // ran into erased flash
};

bool isJumpOpcode(std::uint8_t opcode) { return opcode == 0x80 || opcode == 0x02 || (opcode & 0x1F) == 0x01; }

class Analyzer : private RegisterEvents {
public:
    Analyzer(const Image& image, CodeMap& map) : image_(image), map_(map), barrier_(kCodeSpaceSize, 0) {}

    void run(const Control& control) {
        for (std::uint32_t address = 0; address < kCodeSpaceSize; ++address) {
            if (image_.has(address)) map_.roles[address] = ByteRole::Data;
        }
        for (const Control::Range& range : control.data) {
            for (std::uint32_t address = range.first; address <= range.last; ++address) barrier_[address] = 1;
        }
        map_.names = control.names;

        // The strong paths: reset, then what the user says is code.
        if (image_.has(0) && !erasedAt(0)) trace(0);
        for (const Control::Entry& entry : control.entries) {
            if (!image_.has(entry.address)) {
                note(entry.address, "entry " + messageAddress(entry.address) + " of the control file is not in the image");
            } else if (traceWithCheck(entry.address) & bit(Stop::Collision)) {
                note(entry.address, "entry " + messageAddress(entry.address) + " of the control file overlaps code traced before");
            }
        }
        followTables();
        traceVectors();
        followTables();
        placeLabels();
        markErased();
    }

private:
    // ---- following code --------------------------------------------------

    // True when a run of FFH bytes long enough to be unused flash starts at
    // address and nothing has claimed it.
    bool erasedAt(std::uint32_t address) const {
        for (std::uint32_t i = 0; i < kErasedRunLength; ++i) {
            const std::uint32_t a = address + i;
            if (!image_.has(a) || image_.at(a) != 0xFF || map_.roles[a] != ByteRole::Data || barrier_[a]) return false;
        }
        return true;
    }

    void setRole(std::uint32_t address, ByteRole role) {
        undo_.emplace_back(address, map_.roles[address]);
        map_.roles[address] = role;
    }

    // Traces everything reachable from entry; returns the ways its paths
    // ended, one bit per Stop.
    unsigned trace(std::uint16_t entry) {
        unsigned stops = 0;
        pending_.push_back(entry);
        while (!pending_.empty()) {
            std::uint32_t address = pending_.back();
            pending_.pop_back();
            Stop stop = Stop::Ended;
            while (step(address, stop)) {
            }
            stops |= bit(stop);
        }
        return stops;
    }

    static unsigned bit(Stop stop) { return 1u << static_cast<unsigned>(stop); }

    // Like trace, but an entry inside a traced instruction is a collision.
    unsigned traceWithCheck(std::uint16_t entry) {
        if (map_.roles[entry] == ByteRole::Operand) return bit(Stop::Collision);
        return trace(entry);
    }

    // Traces entry on trial: kept when every path ends cleanly (no undefined
    // opcode, no missing byte, no overlap, no barrier), undone otherwise.
    bool probe(std::uint16_t entry) {
        const std::size_t mark = undo_.size();
        strict_ = true;
        const unsigned stops = trace(entry);
        strict_ = false;
        if (stops == bit(Stop::Ended)) {
            probed_ = true;
            return true;
        }
        rollback(mark);
        return false;
    }

    void rollback(std::size_t mark) {
        while (undo_.size() > mark) {
            map_.roles[undo_.back().first] = undo_.back().second;
            undo_.pop_back();
        }
    }

    bool step(std::uint32_t& address, Stop& stop) {
        stop = Stop::Ended;
        if (address >= kCodeSpaceSize || !image_.has(address)) {
            stop = Stop::Missing;
            return false;
        }
        const ByteRole role = map_.roles[address];
        if (role == ByteRole::Opcode) return false;  // joined a path already traced
        if (role == ByteRole::Undefined) {
            stop = Stop::Undefined;
            return false;
        }
        if (barrier_[address]) {
            stop = Stop::Barrier;
            return false;
        }
        if (erasedAt(address)) {
            stop = Stop::Erased;
            return false;
        }
        const std::optional<Instruction> in = decode(image_, address);
        if (!in) {
            stop = Stop::Missing;
            return false;
        }
        for (unsigned i = 0; i < in->length; ++i) {
            if (map_.roles[address + i] != ByteRole::Data) {
                stop = Stop::Collision;
                return false;
            }
            if (strict_ && dataRefs_.count(static_cast<std::uint16_t>(address + i))) {
                stop = Stop::Barrier;  // code reads these bytes as data
                return false;
            }
            if (i > 0 && barrier_[address + i]) {
                stop = Stop::Barrier;
                return false;
            }
        }
        if (in->info->flow == Flow::Undefined) {
            setRole(address, ByteRole::Undefined);
            stop = Stop::Undefined;
            return false;
        }
        setRole(address, ByteRole::Opcode);
        for (unsigned i = 1; i < in->length; ++i) setRole(address + i, ByteRole::Operand);

        switch (in->info->flow) {
        case Flow::Branch:
        case Flow::Call:
            pending_.push_back(*in->target);
            targets_.insert(*in->target);
            break;
        case Flow::Jump:
            pending_.push_back(*in->target);
            targets_.insert(*in->target);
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

    void note(std::uint32_t address, const std::string& text) { map_.notes[address].push_back(text); }

    // ---- interrupt vectors -----------------------------------------------

    // The interrupt vectors come after the stronger paths. A vector whose
    // code runs over another vector's entry, or ends badly, waits until the
    // others are in; a vector whose code would overlap code already traced
    // is left out, with a note in the listing.
    void traceVectors() {
        std::vector<std::uint16_t> waiting;
        std::vector<std::uint16_t> candidates;
        for (std::uint16_t vector : kVectors) {
            if (vector == 0 || !image_.has(vector) || map_.roles[vector] == ByteRole::Opcode) continue;
            if (erasedAt(vector)) continue;  // an unused vector in erased flash
            candidates.push_back(vector);
        }
        for (std::uint16_t vector : candidates) {
            if (map_.roles[vector] == ByteRole::Opcode) continue;
            std::vector<ByteRole> before;
            for (std::uint16_t other : candidates) before.push_back(map_.roles[other]);
            const std::size_t mark = undo_.size();
            strict_ = true;
            const unsigned stops = traceWithCheck(vector);
            strict_ = false;
            bool coversAnother = false;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                const ByteRole now = map_.roles[candidates[k]];
                if (candidates[k] != vector && now != before[k] && now != ByteRole::Opcode) coversAnother = true;
            }
            if (stops == bit(Stop::Ended) && !coversAnother) continue;
            rollback(mark);
            waiting.push_back(vector);
        }
        for (std::uint16_t vector : waiting) {
            if (map_.roles[vector] == ByteRole::Opcode) continue;
            if (dataRefs_.count(vector)) {
                note(vector, "vector " + messageAddress(vector) + " not traced: the code reads it as data");
                continue;
            }
            if (map_.roles[vector] == ByteRole::Operand) {
                note(vector, "vector " + messageAddress(vector) + " not traced: it lies inside an instruction traced before");
                continue;
            }
            // Code that runs into the undefined opcode, a gap or erased flash
            // is no interrupt routine: such a vector stays data silently.
            const std::size_t mark = undo_.size();
            const unsigned stops = traceWithCheck(vector);
            if (!(stops & (bit(Stop::Collision) | bit(Stop::Undefined) | bit(Stop::Missing) | bit(Stop::Erased)))) continue;
            rollback(mark);
            if (stops & bit(Stop::Collision)) {
                note(vector, "vector " + messageAddress(vector) + " not traced: its code would overlap code traced before");
            }
        }
    }

    // ---- jump tables -----------------------------------------------------

    // Follows straight runs of traced code, keeping track of what the
    // accumulator, R0-R7, B and DPTR hold, and recognises the computed jumps
    // and calls: a table of jumps behind JMP @A+DPTR, tables of code
    // addresses read with MOVC and jumped to through DPTR or RET, and code
    // data that MOVC reads. Their targets are traced, which may reveal more
    // tables, until nothing new turns up.
    void followTables() {
        for (;;) {
            newEntries_.clear();
            probed_ = false;
            learned_ = false;
            scan();
            followInitialValues();
            for (std::uint16_t routine : std::set<std::uint16_t>(pointerReturners_)) {
                if (returnersFollowed_.insert(routine).second) followReturnedPointers(routine);
            }
            if (newEntries_.empty() && !probed_ && !learned_) return;
            for (std::uint16_t entry : newEntries_) trace(entry);
        }
    }

    void scan() {
        RegisterState state;
        std::uint32_t expected = kCodeSpaceSize + 1;  // where straight code continues
        for (std::uint32_t address = 0; address < kCodeSpaceSize; ++address) {
            if (map_.roles[address] != ByteRole::Opcode) continue;
            if (address != expected) state = RegisterState{};
            const std::optional<Instruction> in = decode(image_, address);
            if (!in) continue;
            interpret(*in, state);
            const Flow flow = in->info->flow;
            expected = flow == Flow::Next || flow == Flow::Branch || flow == Flow::Call ? in->next() : kCodeSpaceSize + 1;
        }
    }

    void interpret(const Instruction& in, RegisterState& s) { follow(in, s, *this); }

    // ---- what the register model reports ----------------------------------

    void codeRead(std::uint16_t address, std::optional<std::uint16_t> load) override { dataReference(address, load); }
    void addressPair(std::uint16_t site, const Tag& low, const Tag& high) override { addressTable(site, low, high); }
    void ramWritten(Cell cell, RegisterState& s, std::uint16_t site) override { pointerStored(cell, s, site); }

    // sdcc calls a function pointer kept in RAM by pushing its two bytes
    // and returning into them (PUSH lo / PUSH hi / RET, with the argument
    // set up between). The cells become a pointer variable: what the code
    // stores into them, constants or entries of a table read with MOVC,
    // and their initial values are code addresses (pointerStored,
    // followInitialValues).
    void pointerCall(std::uint16_t stub, Cell pointer) override {
        if (dry_) return;
        learn(pointerCells_, pointer);
        if (pointerCallsNoted_.insert(stub).second) note(stub, "call through the pointer at " + ramName(pointer));
    }

    // A RAM byte as the listing's notes name it: 0AH (internal), 0103H in
    // external RAM, 03H in paged external RAM (MOVX @Ri, P2 not known).
    static std::string ramName(Cell cell) {
        switch (cell.space) {
        case Cell::External: return messageAddress(cell.address) + " in external RAM";
        case Cell::Paged: return hexByte(static_cast<std::uint8_t>(cell.address)) + " in paged external RAM";
        default: return hexByte(static_cast<std::uint8_t>(cell.address));
        }
    }

    // Whether a byte written at cell is the low byte of a known pointer
    // variable. A paged byte (P2 not known where it is written or read)
    // is the external byte of the same address in its page.
    bool holdsPointer(Cell cell) const {
        if (pointerCells_.count(cell)) return true;
        if (cell.space != Cell::External && cell.space != Cell::Paged) return false;
        for (const Cell& pointer : pointerCells_) {
            const bool external = pointer.space == Cell::External || pointer.space == Cell::Paged;
            if (external && (pointer.space == Cell::Paged || cell.space == Cell::Paged) &&
                (pointer.address & 0xFF) == (cell.address & 0xFF)) {
                return true;
            }
        }
        return false;
    }
    void copyCounted(const Copy& copy) override {
        if (!dry_) copies_[{copy.to, copy.from}] = copy;
    }

    void computedJump(const Instruction& in, RegisterState& s) override {
        if (s.a.kind == Tag::Const && s.a.value == 0 && !s.dptrBase()) {
            throughDptr(in.address, s);  // CLR A / JMP @A+DPTR: a jump to the pointer in DPTR
            return;
        }
        if (dry_) return;
        if (s.dpl.kind == Tag::Read && s.dph.kind == Tag::Read) {
            addressTable(in.address, s.dpl, s.dph);
            return;
        }
        const std::optional<std::uint16_t> base = s.dptrBase();
        if (!base) return;
        if (s.dptrLoad) dptrLabels_.insert(*base);
        if (s.a.kind == Tag::Const) {
            addEntry(static_cast<std::uint16_t>(*base + s.a.value));
        } else {
            jumpTable(*base);
        }
    }

    void call(const Instruction& in, const RegisterState& s) override {
        if (!in.target) return;
        if (jumpsThroughDptr(*in.target)) {
            throughDptr(in.address, s);
            return;
        }
        if (dry_) return;
        if (s.dptrLoad && s.dptrIncrements == 0 &&
            ((s.b.kind == Tag::Const && s.b.value == 0x80) || readsCodeThroughDptr(*in.target))) {
            // A pointer into code memory handed to a routine: sdcc's generic
            // pointer (B = 80H), or a routine that reads code through DPTR.
            if (const std::optional<std::uint16_t> base = s.dptrBase()) dataReference(*base, s.dptrLoad);
        } else if (const std::optional<std::uint16_t> pointer = s.dptrConstant();
                   pointer && s.b.kind != Tag::Const && callsThroughDptrArgument(*in.target)) {
            // A function handed to a routine that calls it (sdcc passes the
            // first argument in DPL and DPH).
            codeConstant(*pointer, "handed at " + messageAddress(in.address) + " to a routine that calls it");
        }
    }

    // ---- code addresses held as constants ----------------------------------

    // A call or jump to the address DPTR holds. What DPTR holds tells where
    // the code address came from: a table read with MOVC, a constant, a
    // function pointer variable in RAM, what a routine returned, or (while
    // a routine is looked at on its own) what its caller handed it.
    void throughDptr(std::uint16_t site, const RegisterState& s) override {
        if (dry_) {
            if (s.dpl.kind == Tag::Argument && s.dph.kind == Tag::Argument) callsArgumentSeen_ = true;
            return;
        }
        if (s.dpl.cell && s.dph.cell == s.dpl.cell.next()) learn(pointerCells_, s.dpl.cell);
        if (s.dpl.kind == Tag::Read && s.dph.kind == Tag::Read) {
            addressTable(site, s.dpl, s.dph);
        } else if (const std::optional<std::uint16_t> pointer = s.dptrConstant()) {
            codeConstant(*pointer, "called through a pointer at " + messageAddress(site));
        } else if (s.dpl.kind == Tag::Returned && s.dph.kind == Tag::Returned && s.dpl.value == s.dph.value) {
            learn(pointerReturners_, s.dpl.value);
        }
    }

    template <class T>
    void learn(std::set<T>& known, T value) {
        if (known.insert(value).second) learned_ = true;
    }

    // A byte written to RAM: when that byte and the next hold a function
    // pointer, a constant pair is a code address, and a pair of bytes read
    // with MOVC comes from a table of code addresses.
    void pointerStored(Cell cell, RegisterState& s, std::uint16_t site) {
        if (dry_) return;
        for (const Cell low : {Cell{cell.space, static_cast<std::uint16_t>(cell.address - 1)}, cell}) {
            if (!holdsPointer(low)) continue;
            const auto lo = s.cells.find(low);
            const auto hi = s.cells.find(low.next());
            if (lo == s.cells.end() || hi == s.cells.end()) continue;
            const Tag& l = lo->second;
            const Tag& h = hi->second;
            if (l.kind == Tag::Const && h.kind == Tag::Const) {
                codeConstant(static_cast<std::uint16_t>(h.value << 8 | l.value), "stored as a function pointer at " + messageAddress(site));
            } else if (l.kind == Tag::Read && h.kind == Tag::Read) {
                addressTable(site, l, h, "stored as a function pointer");
            }
        }
    }

    // A code address that the program holds as a constant (in DPTR, a pair
    // of RAM bytes, or what a routine returns) and calls through a pointer.
    // It is followed when it lies in the image, is not known as data and
    // its code traces cleanly; the listing says how the code was found.
    void codeConstant(std::uint16_t target, const std::string& how) {
        if (dry_ || !image_.has(target) || barrier_[target] || tableByte(target) || dataRefs_.count(target)) return;
        const ByteRole role = map_.roles[target];
        if (role == ByteRole::Opcode) {
            constantTargets_.insert(target);
            return;
        }
        if (role != ByteRole::Data || !constantsTried_.insert(target).second) return;
        if (!probe(target)) return;
        constantTargets_.insert(target);
        note(target, how);
    }

    // Whether the routine calls the address its caller left in DPTR, within
    // its first straight instructions.
    bool callsThroughDptrArgument(std::uint16_t routine) {
        if (auto known = callsArgument_.find(routine); known != callsArgument_.end()) return known->second;
        RegisterState state;
        state.dpl = {Tag::Argument, 0};
        state.dph = {Tag::Argument, 0};
        const bool wasDry = dry_;
        dry_ = true;
        callsArgumentSeen_ = false;
        std::uint32_t address = routine;
        for (int count = 0; count < 24 && address < kCodeSpaceSize && map_.roles[address] == ByteRole::Opcode; ++count) {
            const std::optional<Instruction> in = decode(image_, address);
            if (!in) break;
            const Flow flow = in->info->flow;
            const bool throughPointer = in->target && jumpsThroughDptr(*in->target);
            if (flow != Flow::Next && flow != Flow::Branch && !throughPointer && in->bytes[0] != 0x73) break;
            interpret(*in, state);
            if (callsArgumentSeen_ || (flow != Flow::Next && flow != Flow::Branch)) break;
            address = in->next();
        }
        dry_ = wasDry;
        const bool calls = callsArgumentSeen_;
        callsArgument_[routine] = calls;
        return calls;
    }

    // A routine whose result the program calls returns function pointers:
    // the constants it leaves in DPTR at its RET instructions are code
    // addresses. Its traced code is walked along every branch (calls are
    // stepped over), keeping what DPTR holds.
    void followReturnedPointers(std::uint16_t routine) {
        struct Path {
            std::uint32_t address;
            RegisterState state;
        };
        std::vector<Path> paths{{routine, RegisterState{}}};
        std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
        const bool wasDry = dry_;
        for (unsigned steps = 0; !paths.empty() && steps < 512; ++steps) {
            Path path = std::move(paths.back());
            paths.pop_back();
            const std::uint32_t address = path.address;
            if (address >= kCodeSpaceSize || map_.roles[address] != ByteRole::Opcode) continue;
            const RegisterState& s = path.state;
            const std::uint32_t dptr = static_cast<std::uint32_t>(s.dpl.kind) << 24 | static_cast<std::uint32_t>(s.dph.kind) << 16 |
                                       static_cast<std::uint32_t>(s.dph.value & 0xFF) << 8 | (s.dpl.value & 0xFF);
            if (!seen.insert({address, dptr}).second) continue;
            const std::optional<Instruction> in = decode(image_, address);
            if (!in) continue;
            if (in->bytes[0] == 0x22) {  // RET
                if (const std::optional<std::uint16_t> pointer = s.dptrConstant()) {
                    codeConstant(*pointer, "returned as a function pointer at " + messageAddress(address));
                } else if (s.dpl.kind == Tag::Returned && s.dph.kind == Tag::Returned && s.dpl.value == s.dph.value) {
                    learn(pointerReturners_, s.dpl.value);  // it returns what another routine returned
                }
                continue;
            }
            dry_ = true;
            interpret(*in, path.state);
            dry_ = wasDry;
            switch (in->info->flow) {
            case Flow::Next:
            case Flow::Call:
                paths.push_back({in->next(), path.state});
                break;
            case Flow::Branch:
                if (in->target) paths.push_back({*in->target, path.state});
                paths.push_back({in->next(), path.state});
                break;
            case Flow::Jump:
                if (in->target && !jumpsThroughDptr(*in->target)) paths.push_back({*in->target, path.state});
                break;
            default:
                break;
            }
        }
        dry_ = wasDry;
    }

    // Whether the routine reads code memory at the address its caller left
    // in DPTR (MOVC A,@A+DPTR) within its first straight instructions.
    bool readsCodeThroughDptr(std::uint16_t routine) {
        if (auto known = readsCode_.find(routine); known != readsCode_.end()) return known->second;
        RegisterState state;
        state.dpl = {Tag::Argument, 0};
        state.dph = {Tag::Argument, 0};
        bool reads = false;
        const bool wasDry = dry_;
        dry_ = true;
        std::uint32_t address = routine;
        for (int count = 0; count < 16 && address < kCodeSpaceSize && map_.roles[address] == ByteRole::Opcode; ++count) {
            const std::optional<Instruction> in = decode(image_, address);
            if (!in) break;
            if (in->bytes[0] == 0x93) {
                reads = state.dpl.kind == Tag::Argument && state.dph.kind == Tag::Argument;
                break;
            }
            const Flow flow = in->info->flow;
            if (flow != Flow::Next && flow != Flow::Branch) break;
            interpret(*in, state);
            address = in->next();
        }
        dry_ = wasDry;
        readsCode_[routine] = reads;
        return reads;
    }

    // A routine that jumps to the address in DPTR: JMP @A+DPTR, alone or
    // after CLR A. Calling it calls the address in DPTR.
    bool jumpsThroughDptr(std::uint16_t address) const override {
        if (!image_.has(address)) return false;
        if (image_.at(address) == 0x73) return true;
        return image_.at(address) == 0xE4 && image_.has(address + 1u) && image_.at(address + 1u) == 0x73;
    }

    // Each entry is tried once: one that cannot be traced (erased flash, a
    // gap, an overlap) must not be offered again and again.
    void addEntry(std::uint16_t address) {
        if (image_.has(address) && map_.roles[address] == ByteRole::Data && !barrier_[address] &&
            triedEntries_.insert(address).second) {
            newEntries_.push_back(address);
        }
    }

    void dataReference(std::uint16_t address, std::optional<std::uint16_t> load) {
        if (dry_ || !image_.has(address)) return;
        dataRefs_.insert(address);
        if (load) dptrLabels_.insert(address);
    }

    // JMP @A+DPTR into a table of AJMP, LJMP or SJMP instructions, all of one
    // length: each entry is code. The table ends where an entry is no such
    // jump, or where the first jump target after the table begins.
    void jumpTable(std::uint16_t base) {
        if (!tablesDone_.insert(base).second) return;
        const std::optional<Instruction> first = decode(image_, base);
        if (!first || !isJumpOpcode(first->bytes[0])) {
            addEntry(base);
            return;
        }
        const unsigned length = first->length;
        std::uint32_t end = kCodeSpaceSize;
        for (std::uint32_t address = base; address + length <= end && address < base + 256u; address += length) {
            const std::optional<Instruction> entry = decode(image_, address);
            if (!entry || !isJumpOpcode(entry->bytes[0]) || entry->length != length || barrier_[address]) break;
            const bool traced = map_.roles[address] == ByteRole::Opcode;
            if (!traced) {
                bool free = true;
                for (unsigned i = 0; i < length; ++i) free = free && map_.roles[address + i] == ByteRole::Data;
                if (!free) break;
                addEntry(static_cast<std::uint16_t>(address));
            }
            if (entry->target && *entry->target > address && *entry->target < end) end = *entry->target;
        }
    }

    // A table of code addresses read with MOVC: the low byte of an entry
    // read from lowRead.value, the high byte from highRead.value. Next to
    // each other they are a table of 2-byte addresses; apart, two tables of
    // single bytes, the first one as long as the gap. When the code checked
    // the index against a bound first, the table has that many entries at
    // most. Every entry must lead to code that is already traced or traces
    // cleanly; the table ends at the first entry that does not. The listing
    // says how the code used the table at site (read, or stored as a
    // function pointer).
    void addressTable(std::uint16_t site, const Tag& lowRead, const Tag& highRead, const char* use = "read") {
        if (dry_ || !addressTablesDone_.insert(site).second) return;
        const std::uint16_t low = lowRead.value;
        const std::uint16_t high = highRead.value;
        unsigned stride = 1;
        unsigned count = 0;
        if (high == low + 1u || low == high + 1u) {
            // Entries of more than the address (a key and a handler, say)
            // are as long as the size the index was multiplied by.
            const std::uint8_t entrySize = lowRead.stride == highRead.stride ? lowRead.stride : 0;
            stride = entrySize > 2 ? entrySize : 2;
            count = 256 / stride;
        } else {
            count = high > low ? high - low : low - high;
            if (count > 256) return;
        }
        const bool bounded = lowRead.limit != 0 && lowRead.limit == highRead.limit;
        if (bounded) count = std::min<unsigned>(count, lowRead.limit);
        unsigned accepted = 0;
        for (unsigned i = 0; i < count; ++i) {
            const std::uint32_t lowAt = low + i * stride;
            const std::uint32_t highAt = high + i * stride;
            if (!usableTableByte(lowAt) || !usableTableByte(highAt)) break;
            if (i > 0 && (map_.hasLabel(lowAt) || map_.hasLabel(highAt) || dataRefs_.count(static_cast<std::uint16_t>(lowAt)) ||
                          dataRefs_.count(static_cast<std::uint16_t>(highAt)))) {
                break;
            }
            const auto target = static_cast<std::uint16_t>(image_.at(highAt) << 8 | image_.at(lowAt));
            if (!image_.has(target) || barrier_[target] || tableByte(target)) break;
            const ByteRole role = map_.roles[target];
            // Without a bound, a table of 2-byte entries ends at an entry
            // that leads into the middle of code traced before.
            if (role == ByteRole::Opcode && stride > 1 && !bounded && !routineStart(target)) break;
            // Reserve the table bytes before the trial, so that it cannot
            // take them for code.
            barrier_[lowAt] = barrier_[highAt] = 1;
            if (role != ByteRole::Opcode && (role != ByteRole::Data || !probe(target))) {
                barrier_[lowAt] = barrier_[highAt] = 0;
                break;
            }
            map_.tableBytes[lowAt] = {target, false};
            map_.tableBytes[highAt] = {target, true};
            tableTargets_.insert(target);
            ++accepted;
        }
        if (accepted == 0) return;
        if (stride == 1) {
            dataRefs_.insert(low);
            dataRefs_.insert(high);
        } else {
            dataRefs_.insert(std::min(low, high));
        }
        const std::uint16_t first = std::min(low, high);
        std::string what = "code address table at ";
        what += stride == 1 ? messageAddress(low) + " (low bytes) and " + messageAddress(high) + " (high bytes)" : messageAddress(first);
        what += ": " + std::to_string(accepted) + (accepted == 1 ? " entry" : " entries");
        if (stride > 2) {
            // The other bytes of each entry stay data too.
            for (unsigned i = 0; i + 1 < accepted; ++i) {
                for (unsigned k = 2; k < stride; ++k) barrier_[first + i * stride + k] = 1;
            }
            what += ", one in every " + std::to_string(stride) + " bytes";
        }
        note(first, what + " (" + use + " at " + messageAddress(site) + ")");
    }

    bool tableByte(std::uint32_t address) const { return map_.tableBytes.count(address) != 0; }

    // Whether traced code at address may start a routine: something jumps,
    // branches or calls there, a table or constant leads there, or the
    // instruction before it does not run on into it.
    bool routineStart(std::uint16_t address) const {
        if (targets_.count(address) || tableTargets_.count(address) || constantTargets_.count(address)) return true;
        for (std::uint16_t back = 1; back <= 3 && back <= address; ++back) {
            const std::uint32_t before = address - back;
            if (map_.roles[before] != ByteRole::Opcode) continue;
            const std::optional<Instruction> in = decode(image_, before);
            if (!in || in->length != back) return true;
            const Flow flow = in->info->flow;
            return flow != Flow::Next && flow != Flow::Branch && flow != Flow::Call;
        }
        return true;
    }

    // ---- start-up copies of initial values ---------------------------------

    // A function pointer in RAM whose initial value the start-up code
    // copies from code memory: the two bytes it copies are a code address.
    // They are followed like a table of one entry, and listed as such.
    void followInitialValues() {
        for (const Cell& pointer : pointerCells_) {
            for (const auto& [key, copy] : copies_) {
                if (copy.to.space != pointer.space || pointer.address < copy.to.address) continue;
                const std::uint32_t offset = pointer.address - copy.to.address;
                if (offset + 2 > copy.count || !initialValuesDone_.insert({pointer, copy.from}).second) continue;
                const std::uint32_t lowAt = copy.from + offset;
                if (!usableTableByte(lowAt) || !usableTableByte(lowAt + 1)) continue;
                const auto target = static_cast<std::uint16_t>(image_.at(lowAt + 1) << 8 | image_.at(lowAt));
                if (!image_.has(target) || barrier_[target] || tableByte(target) || dataRefs_.count(target)) continue;
                barrier_[lowAt] = barrier_[lowAt + 1] = 1;
                const ByteRole role = map_.roles[target];
                if (role != ByteRole::Opcode && (role != ByteRole::Data || !probe(target))) {
                    barrier_[lowAt] = barrier_[lowAt + 1] = 0;
                    continue;
                }
                map_.tableBytes[lowAt] = {target, false};
                map_.tableBytes[lowAt + 1] = {target, true};
                tableTargets_.insert(target);
                const std::string where = pointer.space == Cell::Paged ? ramName(pointer)
                                          : (pointer.space == Cell::External ? "external RAM " : "internal RAM ") +
                                                messageAddress(pointer.address);
                note(static_cast<std::uint16_t>(lowAt), "initial value of the function pointer at " + where +
                                                            ", copied at start-up (" + messageAddress(copy.site) + ")");
                probed_ = true;
            }
        }
    }

    bool usableTableByte(std::uint32_t address) const {
        return address < kCodeSpaceSize && image_.has(address) && map_.roles[address] == ByteRole::Data &&
               !barrier_[address] && !tableByte(address);
    }

    // ---- labels and erased flash -----------------------------------------

    void placeLabels() {
        for (std::uint32_t address = 0; address < kCodeSpaceSize; ++address) {
            if (map_.roles[address] != ByteRole::Opcode) continue;
            const std::optional<Instruction> in = decode(image_, address);
            if (in && in->target && map_.roles[*in->target] == ByteRole::Opcode) map_.labels[*in->target] = LabelKind::Code;
        }
        for (const std::set<std::uint16_t>* targets : {&tableTargets_, &constantTargets_}) {
            for (std::uint16_t target : *targets) {
                if (map_.roles[target] == ByteRole::Opcode) map_.labels[target] = LabelKind::Code;
            }
        }
        // Data that code refers to gets a label, unless it is erased flash:
        // a copy loop may point just past the program, where nothing is.
        for (std::uint16_t address : dataRefs_) {
            if (map_.roles[address] == ByteRole::Data && !erasedAt(address)) map_.labels[address] = LabelKind::Data;
        }
        for (std::uint16_t address : dptrLabels_) {
            if (map_.roles[address] == ByteRole::Opcode) map_.labels[address] = LabelKind::Code;
            if (map_.roles[address] == ByteRole::Data && !erasedAt(address)) map_.labels[address] = LabelKind::Data;
        }
    }

    void markErased() {
        std::uint32_t address = 0;
        while (address < kCodeSpaceSize) {
            std::uint32_t end = address;
            while (end < kCodeSpaceSize && erasable(end, end == address)) ++end;
            if (end - address >= kErasedRunLength) {
                for (std::uint32_t a = address; a < end; ++a) map_.roles[a] = ByteRole::Erased;
            }
            address = end > address ? end : address + 1;
        }
    }

    bool erasable(std::uint32_t address, bool first) const {
        if (!image_.has(address) || image_.at(address) != 0xFF || map_.roles[address] != ByteRole::Data) return false;
        if (barrier_[address] || tableByte(address)) return false;
        // A label starts a new stretch: the labelled byte is data in use.
        if (map_.hasLabel(address)) return false;
        (void)first;
        return true;
    }

    const Image& image_;
    CodeMap& map_;
    std::vector<std::uint8_t> barrier_;  // control file data ranges and table bytes
    std::vector<std::uint32_t> pending_;
    std::vector<std::pair<std::uint32_t, ByteRole>> undo_;
    std::vector<std::uint16_t> newEntries_;
    bool probed_ = false;
    bool dry_ = false;
    bool strict_ = false;  // trial traces: data that code reads ends a path  // only following registers: no tables, no references
    std::map<std::uint16_t, bool> readsCode_;
    std::map<std::uint16_t, bool> callsArgument_;
    bool callsArgumentSeen_ = false;
    bool learned_ = false;                       // a scan found a new pointer variable or routine
    std::set<Cell> pointerCells_;                // RAM bytes (low halves) that hold function pointers
    std::set<std::uint16_t> pointerCallsNoted_;  // stubs that call through one (PUSH / PUSH / RET)
    std::map<std::pair<Cell, std::uint16_t>, Copy> copies_;  // code memory copied into RAM, by destination and source
    std::set<std::pair<Cell, std::uint16_t>> initialValuesDone_;
    std::set<std::uint16_t> pointerReturners_;   // routines that return function pointers
    std::set<std::uint16_t> returnersFollowed_;
    std::set<std::uint16_t> constantsTried_;
    std::set<std::uint16_t> constantTargets_;    // code reached through constant code addresses
    std::set<std::uint16_t> tablesDone_;
    std::set<std::uint16_t> triedEntries_;
    std::set<std::uint16_t> addressTablesDone_;
    std::set<std::uint16_t> tableTargets_;
    std::set<std::uint16_t> targets_;  // where traced jumps, branches and calls lead
    std::set<std::uint16_t> dataRefs_;
    std::set<std::uint16_t> dptrLabels_;
};

}  // namespace

CodeMap analyze(const Image& image, const Control& control) {
    CodeMap map;
    Analyzer(image, map).run(control);
    return map;
}

}  // namespace d51
