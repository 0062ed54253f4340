/*
 * Lays out help text by filling one line buffer word by word and flushing it when the next word
 * would pass column 80.
 */
#include "base/HelpText.h"

#include <sstream>

namespace zandor {

void AppendWrapped(std::string& out, const std::string& lead, size_t indent, const std::string& text)
{
    std::string line = lead;
    if (line.size() + 1 > indent) {
        out += line + "\n";
        line.clear();
    }
    line.resize(indent, ' ');
    bool first = true;
    std::istringstream words(text);
    for (std::string w; words >> w;) {
        // A word too long for the column stays whole, because the first word of a line never
        // wraps.
        if (!first && line.size() + 1 + w.size() > 80) {
            out += line + "\n";
            line.assign(indent, ' ');
            first = true;
        }
        line += (first ? "" : " ") + w;
        first = false;
    }
    out += line + "\n";
}

} // namespace zandor
