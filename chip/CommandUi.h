#pragma once
// How a chip command talks to whoever started it: the window, or zandor-cli.
// The command layer calls these at fixed points of every run; a front-end
// adds its captions, enabling and wording and nothing else.
#include <cstdint>
#include <string>

namespace zandor {

enum class Stage { Erase, Write, Verify, Read, Lock };

class CommandUi {
public:
    virtual ~CommandUi() = default;
    // A walking stage (Write, Verify, Read) begins: nothing has gone to the
    // board for it yet.
    virtual void stageBegins(Stage) {}
    // After each record of a walking stage: data bytes done of `total`.
    virtual void progress(Stage, uint32_t /*done*/, uint32_t /*total*/) {}
    // A byte that differs during verification: true goes on (Yes), false
    // ends the verification there (No).
    virtual bool mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte) = 0;
    // A walking stage has ended (`completed` false: it stopped on an error
    // that follows); the closing sequence has run. Comes before the stage's
    // closing message.
    virtual void stageEnds(Stage, bool /*completed*/) {}
    // A closing message of a command ("File was burn !", ...).
    virtual void message(const std::string& text) = 0;
    // After the stage's closing message (or at once when it stopped on an
    // error): the front-end is its own again.
    virtual void stageClosed(Stage, bool /*completed*/) {}
    // Asked before a command's first access of the board and between
    // records: true ends the run there, the board left idle.
    virtual bool stopRequested() { return false; }
};

} // namespace zandor
