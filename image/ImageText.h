#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// The image as the lines of the main text view. The Intel HEX check and the
// walk of the text (image/HexWalk.h) read these lines as the board's walk
// does, always the first one, two-character pairs at TextPos; the
// programming and the verification then take the bytes the walk found, and
// the window's view loses each line as its record is done. The window's view
// shows this text.
class ImageText {
public:
    // Lines are joined by CR LF, with no line break after the last line, so
    // a pair that runs past the end of its line takes the line-break
    // characters and a pair at the very end of the text is short or empty.
    static constexpr std::string_view kLineBreak = "\r\n";

    const std::deque<std::string>& lines() const { return lines_; }
    size_t lineCount() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    void clear() { lines_.clear(); }
    void setLines(std::vector<std::string> lines);
    void appendLine(std::string line) { lines_.push_back(std::move(line)); }
    void removeFirstLine();

    // Splits file contents into lines at CR LF, LF or CR; a line break at the
    // very end does not add an empty line.
    static std::vector<std::string> SplitLines(std::string_view data);
    // Replaces the lines with those of `data`, split as SplitLines does.
    void setText(std::string_view data);

    // The most a file may hold to be loaded at all. An Intel HEX file of the
    // largest image (4096 code bytes) is some 12 KB; written one byte a
    // record, each with an address record before it, some 8,200 lines and
    // 140 KB. The limits leave ample room for comments and text after the
    // end record, and keep any file within a fraction of a second and a few
    // megabytes of memory: a bigger file is refused before its lines are made.
    static constexpr uint64_t kMaxFileBytes = 4u << 20;
    static constexpr size_t kMaxFileLines = 1u << 16;

    // Replaces the lines with the file's lines; throws FailureError when the
    // file cannot be read (FileUnopenable, FileUnreadable: the C library's
    // errno) or is beyond the limits (FileTooManyBytes, FileTooManyLines).
    void loadFile(const std::string& path);
    // Reads a file's lines without touching the view; throws FailureError.
    static std::vector<std::string> ReadFileLines(const std::string& path);
    // Reads a file's text within the limits; throws FailureError.
    static std::string ReadFileText(const std::string& path);
    // Text without the UTF-8 byte order mark some editors put at its start.
    static std::string_view WithoutByteOrderMark(std::string_view text);
    // Writes the lines, one line of the file for each, CR LF after each line
    // (as the view saves its lines), as WriteUserFile does: a regular file
    // is replaced atomically and keeps its permissions, a link's target, a
    // pipe or a device is written as such, a read-only file is refused.
    // Throws FailureError (the safe writer's File kinds).
    void saveFile(const std::string& path) const;

    // The whole text as the view shows it (lines joined by "\n").
    std::string displayText() const;

    // The character at a position of the text (counted from the first
    // character of the first line); nullopt beyond its end.
    std::optional<char> charAt(int64_t pos) const;

    // Walk cells: the position of the last character taken and the last pair
    // read, "$" followed by its characters.
    int32_t TextPos = 0;
    std::string HexToken;

    // TextPos + 1; take the characters at TextPos and TextPos + 1 (as many as
    // exist); TextPos + 1; HexToken := "$" + those characters. Returns them.
    // A pair never starts between the CR and the LF of a line break: it
    // starts at the CR then, so a blank line's first pair is "\r\n".
    std::string readPair();
    // The value of HexToken as a hexadecimal number ("$" prefix, one or two
    // digits of either case); throws FailureError (ImageNotNumber, found:
    // HexToken) otherwise.
    int convertPair() const;
    // The same test without throwing.
    static std::optional<int> PairValue(std::string_view hexToken);
    // Reads the next pair and converts it.
    int readValue() { readPair(); return convertPair(); }

private:
    // A character of the text and, for a line-break character, its index in
    // kLineBreak (-1 for a character of a line).
    struct Spot {
        char c;
        int breakIndex;
    };
    std::optional<Spot> locate(int64_t pos) const;

    std::deque<std::string> lines_;
};

} // namespace zandor
