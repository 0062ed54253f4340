#pragma once
// Where the programming and verification walks take their records from: the
// image text itself, read pair by pair as the walk goes, or the records a
// walk of the text found before anything reached the board (the walk plan).
// Both give the board the same traffic; the plan cannot stop half way on a
// text error, since the text was walked to its end line when it was made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chip/ChipIdentity.h"
#include "chip/ChipState.h"
#include "image/ImageText.h"

namespace zandor {

// One line of the text before the end line, as the walk reads it.
struct PlannedRecord {
    size_t line = 0;             // index of the line in the checked text
    bool headerRead = false;     // the length, address and type pairs were read
    bool carriesCode = false;    // a data record with at least one byte
    uint16_t length = 0, addrHigh = 0, addrLow = 0;
    int type = -1;               // the record type, when the header was read
    // Types 02 and 04: the base their two data bytes give; -1 when they are
    // not a number or the record holds another count.
    int64_t base = 0;
    std::vector<uint8_t> bytes;  // the data bytes, when it carries code
};

struct WalkPlan {
    std::vector<std::string> lines;      // the text as it was checked
    std::vector<PlannedRecord> records;  // every line before the end line
    uint32_t byteTotal = 0;              // data bytes of all records
};

// Walks the text as programming would, without a port: throws the error the
// walk would stop on (ConversionError), else returns what it found.
WalkPlan PlanWalk(const ImageText& text);

// Where a plan would put a byte the chip does not have: a data byte beyond
// the chip's memory (it would land at a wrapped address), or an extended
// address record (type 02 or 04) with a base other than 0 (its data would
// land at the low addresses) or with a count other than 2 (malformed).
// Returns why, naming the line and the address; "" when every byte lands
// where the file says.
std::string AddressRefusal(const WalkPlan& plan, const ChipIdentity& chip);

class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The next line's record; false at the end line. Sets st.RecordLength,
    // AddrHigh and AddrLow from the record's header as the walk reads them.
    virtual bool next(ChipState& st, bool& carriesCode) = 0;
    // The next data byte of the record in hand.
    virtual uint8_t nextByte() = 0;
    // The line in hand is done (the view drops it).
    virtual void lineDone() = 0;
};

// The image text, the record in hand always its first line.
class TextRecords : public RecordSource {
public:
    explicit TextRecords(ImageText& image) : image_(image) {}
    bool next(ChipState& st, bool& carriesCode) override;
    uint8_t nextByte() override;
    void lineDone() override { image_.removeFirstLine(); }
    int type() const { return type_; }   // of the line in hand; -1 when its header was not read

private:
    ImageText& image_;
    int type_ = -1;
};

// The records of a plan; `view` (may be null) loses its first line for each
// record done, as the text does in a walk of the text.
class PlannedRecords : public RecordSource {
public:
    PlannedRecords(const WalkPlan& plan, ImageText* view) : plan_(plan), view_(view) {}
    bool next(ChipState& st, bool& carriesCode) override;
    uint8_t nextByte() override;
    void lineDone() override;

private:
    const WalkPlan& plan_;
    ImageText* view_;
    size_t record_ = 0;
    size_t byte_ = 0;
};

} // namespace zandor
