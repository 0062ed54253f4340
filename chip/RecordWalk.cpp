// The record walk of programming and verification. The record in hand is
// always the first line of the image text; its pairs are read from
// character 1 on, and the line is removed once it is done.
#include "chip/RecordWalk.h"

namespace zandor {

WalkEnd WalkRecords(ChipState& st, const DevicePart& part, ImageText& image, const RecordSteps& steps,
                    const WalkHooks& hooks, uint32_t total)
{
    uint32_t done = 0;
    for (;;) {
        image.TextPos = 0;
        image.readPair();                                  // the length
        bool carriesCode = true;
        if (image.HexToken == "$00") {
            image.readPair();
            // Only the first two pairs decide: "00" "00" is an end line,
            // whatever follows on it and after it.
            if (image.HexToken == "$00")
                return WalkEnd::EndLine;
            // A length of 00 with an address high byte other than 00: a
            // record without bytes. Its fields are not read (the length
            // stays 0, not the pair after it), nothing goes to the board,
            // and the walk goes on with the next line.
            carriesCode = false;
        } else {
            const int length = image.convertPair();
            st.RecordLength = static_cast<uint16_t>(length);
            st.AddrHigh = static_cast<uint16_t>(image.readValue());
            st.AddrLow = static_cast<uint16_t>(image.readValue());
            // The record type is read before anything goes to the board for
            // this line: only data records (type 00) carry code. Extended
            // address records (02, 04) and start addresses (03, 05) are
            // passed over, so they neither program nor compare their address
            // fields as bytes. A length that converts to 0 (only a one-digit
            // pair at the very end of the text can) carries no byte either.
            const int type = image.readValue();
            carriesCode = type == 0 && length != 0;
        }
        if (carriesCode) {
            if (part.is20Pin())
                PositionCounter(st, st.RecordLength, steps);
            if (!steps.bytes(st.RecordLength))
                return WalkEnd::Stopped;
            done += st.RecordLength;
        }
        image.removeFirstLine();
        if (hooks.progress)
            hooks.progress(done, total);
    }
}

} // namespace zandor
