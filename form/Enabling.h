#pragma once
// The rules by which the window's commands enable and disable one another,
// written once: one table of events, each naming the commands it enables
// and disables. A command with a button and a menu item is one entry, and
// an event changes both; where only the button changes (the button of a
// running Write, Read or Verify) the entry says so.
#include <optional>
#include <span>

#include "form/Controls.h"

namespace zandor::form {

// The commands whose enabled state changes, with their controls.
enum class Command { Save, HexView, Dis51, Write, Verify, Read, Cwv, TestPort, ReadingSwitch };

struct CommandControls {
    Command command;
    std::optional<ControlId> button;
    std::optional<ControlId> item;
};
std::span<const CommandControls> CommandTable();

// What the view holds, as far as the commands care: nothing (start), a hex
// image (an accepted file, a read-out, the hex view, a file too large to
// show), the text of a refused file, or a disassembly listing. Save writes
// a hex image as Intel HEX and anything else as a listing.
enum class ViewHolds { Nothing, Image, Refused, Listing };

enum class FormEvent {
    Start,              // the design state
    ReadingOff,         // the port cannot read back, or the user switched reading off
    OutputOnlyPort,     // the probe found an output-only port: reading can never be switched on
    ReadingOn,          // the user switched reading on again
    FileChosen,         // Open: a file was chosen, before its check
    FileAccepted,
    FileRefused,        // an illegal character or a wrong checksum
    WriteStarts,
    WriteEnds,
    WriteCompletedReadingBack,   // a completed write with reading on: now it can be verified
    ReadStarts,
    ReadEnds,
    ReadDone,           // the read-out is the image
    VerifyStarts,
    VerifyEnds,
    ListingShown,
    HexShown,
    HexShownOfAFile,    // the hex view of an image that came from a file
};

struct Change {
    Command command;
    bool buttonOnly = false;
};

struct EnablingRow {
    FormEvent event;
    std::span<const Change> enable;
    std::span<const Change> disable;
    std::optional<ViewHolds> view;   // what the view holds afterwards, when the event changes it
};

const EnablingRow& EnablingRule(FormEvent event);
std::span<const EnablingRow> EnablingTable();

} // namespace zandor::form
