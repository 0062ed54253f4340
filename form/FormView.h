#pragma once
// What the window model asks of the toolkit that shows it. The model holds
// the state and decides; a view draws what it is told, blocks input while a
// command runs and lets the toolkit breathe at a command's stop points. The
// model's messages, questions and file dialogs go through Dialogs.
#include <functional>
#include <optional>
#include <string>

#include "form/Controls.h"

namespace zandor::form {

// The font the text view shows its text in: the table's for Intel HEX text,
// a fixed-pitch one of the same height for the disassembler's columns.
enum class TextFont { Table, Listing };

class FormView {
public:
    virtual ~FormView() = default;
    // A control's record changed (caption, enabled, visible, checked,
    // colour, font height).
    virtual void showControl(ControlId id, const Control& control) = 0;
    // The window's caption.
    virtual void showTitle(const std::string& caption) = 0;
    // The text view's whole text ('\n' between lines).
    virtual void showText(const std::string& text, TextFont font) = 0;
    // While Write, Read or Verify runs the window takes no input but keeps
    // its look; `running` is the button of the command.
    virtual void blockInput(bool on, std::optional<ControlId> running) = 0;
    // A stop point of a running command: repaint, take no user input.
    virtual void breathe() = 0;
    // Runs `work` once the handler in hand has returned, from the toolkit's
    // event loop.
    virtual void later(std::function<void()> work) = 0;
    // Closes the window; the program ends.
    virtual void closeWindow() = 0;
};

} // namespace zandor::form
