#include "image/ImageText.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Failure.h"
#include "base/Hex.h"
#include "image/IntelHexCheck.h"
#include "platform/Files.h"
#include "platform/SafeWrite.h"

namespace zandor {

void ImageText::setLines(std::vector<std::string> lines)
{
    lines_.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

void ImageText::removeFirstLine()
{
    if (!lines_.empty())
        lines_.pop_front();
}

namespace {

// Calls take(line) for each line of `data`, split as SplitLines does.
template <typename Take>
void ForEachLine(std::string_view data, Take take)
{
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n' || data[i] == '\r') {
            take(data.substr(start, i - start));
            if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < data.size())
        take(data.substr(start));
}

size_t CountLines(std::string_view data)
{
    size_t n = 0;
    ForEachLine(data, [&](std::string_view) { ++n; });
    return n;
}

// The C library's errno: the words say it as strerror does, on Windows too.
[[noreturn]] void Refuse(FailureKind kind, const std::string& path, int err)
{
    throw FailureError(Failure{.kind = kind, .path = path, .systemError = err});
}

// More than any image could need: refused with the limit it passed.
[[noreturn]] void TooBig(FailureKind kind, const std::string& path, uint64_t limit)
{
    throw FailureError(Failure{.kind = kind, .path = path, .expected = kMaxCodeSize,
                               .count = static_cast<int64_t>(limit)});
}

} // namespace

std::vector<std::string> ImageText::SplitLines(std::string_view data)
{
    std::vector<std::string> out;
    ForEachLine(data, [&](std::string_view l) { out.emplace_back(l); });
    return out;
}

void ImageText::setText(std::string_view data)
{
    lines_.clear();
    ForEachLine(data, [&](std::string_view l) { lines_.emplace_back(l); });
}

std::string ImageText::ReadFileText(const std::string& path)
{
    const int fd = OpenForReading(path);
    if (fd < 0)
        Refuse(FailureKind::FileUnopenable, path, errno);
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            close(fd);
            Refuse(FailureKind::FileUnopenable, path, EISDIR);
        }
        // A regular file that is too big is refused without reading it.
        if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
            close(fd);
            TooBig(FailureKind::FileTooManyBytes, path, kMaxFileBytes);
        }
    }
    // Anything else (a pipe, a device) is read up to one byte past the limit.
    std::string data;
    data.reserve(S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) + 1 : 65536);
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            close(fd);
            Refuse(FailureKind::FileUnreadable, path, err);
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
        if (data.size() > kMaxFileBytes) {
            close(fd);
            TooBig(FailureKind::FileTooManyBytes, path, kMaxFileBytes);
        }
    }
    close(fd);
    // Lines are counted before any is made, so a file of millions of empty
    // lines costs no more than its bytes.
    if (CountLines(data) > kMaxFileLines)
        TooBig(FailureKind::FileTooManyLines, path, kMaxFileLines);
    return data;
}

std::vector<std::string> ImageText::ReadFileLines(const std::string& path)
{
    return SplitLines(ReadFileText(path));
}

std::string_view ImageText::WithoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

void ImageText::loadFile(const std::string& path)
{
    const std::string data = ReadFileText(path);
    setText(WithoutByteOrderMark(data));
}

void ImageText::saveFile(const std::string& path) const
{
    std::string data;
    for (const auto& l : lines_) {
        data += l;
        data += kLineBreak;
    }
    WriteUserFile(path, data);
}

std::string ImageText::displayText() const
{
    std::string s;
    bool first = true;
    for (const auto& l : lines_) {
        if (!first)
            s += '\n';
        s += l;
        first = false;
    }
    return s;
}

std::optional<ImageText::Spot> ImageText::locate(int64_t pos) const
{
    if (pos < 0)
        return std::nullopt;
    // Each line is passed over in one step, so a position on the first line
    // or in its line break is found at once.
    for (const auto& l : lines_) {
        const int64_t len = static_cast<int64_t>(l.size());
        if (pos < len)
            return Spot{l[static_cast<size_t>(pos)], -1};
        pos -= len;
        if (&l == &lines_.back())
            return std::nullopt;
        if (pos < static_cast<int64_t>(kLineBreak.size()))
            return Spot{kLineBreak[static_cast<size_t>(pos)], static_cast<int>(pos)};
        pos -= static_cast<int64_t>(kLineBreak.size());
    }
    return std::nullopt;
}

std::optional<char> ImageText::charAt(int64_t pos) const
{
    if (auto s = locate(pos))
        return s->c;
    return std::nullopt;
}

namespace {
// TextPos moves by whole steps and wraps instead of overflowing, so that a
// walk through an absurdly long line ends at its end instead of going wrong.
int32_t Advance(int32_t pos, int32_t by)
{
    return static_cast<int32_t>(static_cast<uint32_t>(pos) + static_cast<uint32_t>(by));
}
} // namespace

std::string ImageText::readPair()
{
    TextPos = Advance(TextPos, 1);
    const int64_t start = TextPos;
    HexToken.assign(1, '$');
    if (!lines_.empty() && start >= 0 && start + 2 <= static_cast<int64_t>(lines_.front().size())) {
        // Both characters on the first line: the walk of every record.
        HexToken.append(lines_.front(), static_cast<size_t>(start), 2);
    } else {
        // The view keeps a line break whole: a position between its CR and
        // its LF is the CR. So the pair read at the start of a blank line is
        // its line break "\r\n".
        int64_t from = start;
        if (auto s = locate(from); s && s->breakIndex == 1)
            --from;
        for (int64_t i = 0; i < 2; ++i)
            if (auto c = charAt(from + i))
                HexToken += *c;
    }
    TextPos = Advance(TextPos, 1);
    return HexToken.substr(1);
}

std::optional<int> ImageText::PairValue(std::string_view token)
{
    if (token.size() < 2 || token.size() > 3 || token[0] != '$')
        return std::nullopt;
    int v = 0;
    for (size_t i = 1; i < token.size(); ++i) {
        const int d = HexDigit(token[i]);
        if (d < 0)
            return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

int ImageText::convertPair() const
{
    if (auto v = PairValue(HexToken))
        return *v;
    throw FailureError(Failure{.kind = FailureKind::ImageNotNumber, .found = HexToken});
}

} // namespace zandor
