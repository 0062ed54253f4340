#pragma once
// How a chip command talks to whoever started it: the window, or zandor-cli.
// The command layer calls these at fixed points of every run and reports
// what happened; a front-end adds its captions, enabling and its own words
// (the window its closing messages, zandor-cli its lines) and nothing else.
#include <cstdint>

namespace zandor {

enum class Stage { Erase, Write, Verify, Read, Lock, Signature };

// Write, Verify and Read walk the memory record by record, with progress and
// a stop point between records; Erase, Lock and Signature are one sequence
// each, with no stop point inside.
constexpr bool Walks(Stage stage)
{
    return stage == Stage::Write || stage == Stage::Verify || stage == Stage::Read;
}

// How a walking stage ended.
struct StageEnd {
    bool completed = false;    // false: it stopped on an error (or a stop request) that follows
    bool differs = false;      // Verify: at least one byte differed
    bool reachedEnd = false;   // Verify: the walk reached the end of a record (no No in the middle of one)
};

class CommandUi {
public:
    virtual ~CommandUi() = default;
    // A stage begins: nothing has gone to the board for it yet.
    virtual void stageBegins(Stage) {}
    // After each record of a walking stage (Write, Verify, Read): data bytes
    // done of `total`.
    virtual void progress(Stage, uint32_t /*done*/, uint32_t /*total*/) {}
    // A byte that differs during verification: true goes on (Yes), false
    // ends the verification there (No).
    virtual bool mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte) = 0;
    // A stage has ended, also on an error that follows; the closing sequence
    // has run. The window shows the stage's closing message here.
    virtual void stageEnds(Stage, const StageEnd&) {}
    // After stageEnds: the front-end is its own again.
    virtual void stageClosed(Stage, bool /*completed*/) {}
    // Asked before a command's first access of the board and between
    // records: true ends the run there, the board left idle.
    virtual bool stopRequested() { return false; }
};

} // namespace zandor
