#pragma once
// Image files in the formats other toolchains write: Motorola S-records and
// raw binary besides Intel HEX. A file in another format is turned into
// Intel HEX lines first, so that it goes through the same check and the same
// chip walks as an Intel HEX file; a read-out (its bytes) is written out in
// the other formats.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "image/ByteMap.h"
#include "image/ImageText.h"

namespace zandor {

enum class ImageFormat { IntelHex, SRecord, Binary };

// The format a user names: "ihex", "srec" or "bin"; nullopt for anything else.
std::optional<ImageFormat> FormatOfChoice(std::string_view choice);

// The format a file name's extension stands for, in either case: .hex and
// .ihx Intel HEX; .s19, .s28, .s37, .srec and .mot S-records; .bin raw
// binary. nullopt for any other extension or none.
std::optional<ImageFormat> FormatOfFileName(std::string_view path);

// The address bytes of the S-records a file of this name is written with:
// 3 for .s28 (S2 records, S8 end), 4 for .s37 (S3, S7), else 2 (S1, S9: .s19
// and the 16-bit addresses .srec and .mot files of these chips use).
int SRecordAddressBytes(std::string_view path);

// The format a file's contents hold, judged from the contents alone: Intel
// HEX when the first character that is not a blank or a line break is ':';
// S-records when the first line that is not blank starts with S0 to S9;
// binary when the contents hold a control character that no text file has
// (NUL, for instance, which 8051 code is full of). nullopt for an empty file
// and for any other text: neither format, and not bytes either.
std::optional<ImageFormat> FormatOfContents(std::string_view contents);

// The usual extension of a format, with its dot: ".hex", ".s19", ".bin".
std::string_view FormatExtension(ImageFormat format);

// "Intel HEX", "Motorola S-record", "raw binary".
std::string_view FormatName(ImageFormat format);

// A file read into Intel HEX lines: 16-byte data records (type 00) in
// ascending address order, each run of consecutive addresses cut into
// records from its first address, then the end record ":00000001FF".
struct ImageLines {
    std::vector<std::string> lines;
    // Why the file is refused, nullopt when it was read (no path: the
    // caller knows the file): an S-record kind (SRecordBadChecksum, ...,
    // ImageAddressConflict) with its line, BinaryEmpty, BinaryTooLarge.
    std::optional<Failure> failure;
    size_t ctrlZLine = 0;   // the line of a Ctrl-Z end-of-file mark that was passed over; 0: none
    bool ok() const { return !failure; }
};

// S-records: S0 (header, ignored), S1/S2/S3 (data with 16/24/32-bit
// addresses), S5/S6 (record count, checked), S7/S8/S9 (end; the start
// address is ignored; nothing but blank lines may follow). The end record
// may be missing, as in srec_cat's files without a start address. A Ctrl-Z
// (the end-of-file mark of DOS tools) on a line of its own after the last
// record is passed over with a note. An address given again with the same
// value is taken once. Refused,
// naming the line: a character that is no hex digit, a length byte that
// does not match the line, a wrong checksum, S4 and unknown types, data
// beyond address FFFF, an address given two different bytes, a count that
// does not match. Also refused: a file without data records.
ImageLines ReadSRecord(std::string_view contents);

// Raw binary: the bytes from address 0 on. An empty file and a file larger
// than 4096 bytes (the largest chip) are refused.
ImageLines ReadBinary(std::string_view contents);

// Any format; Intel HEX lines are taken as they are (the Intel HEX check
// judges them).
ImageLines ReadImage(ImageFormat format, std::string_view contents);

inline constexpr size_t kMaxBinarySize = 4096;

// A read-out written in another format. As S-records: an empty header
// S0030000FC, data records of 16 bytes over each run of consecutive
// addresses, and the end record; CR LF after each line, as the program saves
// its Intel HEX files. With 2 address bytes S1 records and S9030000FC, with
// 3 S2 records and S804000000FB, with 4 S3 records and S70500000000FA.
std::string SRecordText(const ByteMap& bytes, int addressBytes = 2);
// As raw binary from address 0 up to the last byte; addresses the read-out
// leaves out read FF (erased flash).
std::string BinaryText(const ByteMap& bytes);

} // namespace zandor
