/*
 * Splits scene text into lines and words and turns words into numbers and colours. The functions
 * share no state and report a malformed word by returning false. One parser decides what counts as
 * an integer: ints() calls the long form of toInt(), which calls the long long form.
 */
#include "SceneText.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace demo {

std::vector<std::string> splitWords(const std::string &line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        // Only a word that starts with # ends the line; "a#b" stays one word.
        if (w[0] == '#')
            break;
        words.push_back(w);
    }
    return words;
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string restAfter(const std::string &line, size_t n)
{
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each pass skips blanks, then one word. With n = 2, "a b Gate 1" gives "Gate 1"; too few
        // words give an empty string.
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return std::string();
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos)
        return std::string();
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(pos, end - pos + 1);
}

bool toInt(const std::string &s, long long &out)
{
    char *end = nullptr;
    // Base 0 picks the radix from the prefix: "0x10" is 16, "010" is 8.
    out = std::strtoll(s.c_str(), &end, 0);
    return !s.empty() && end && *end == '\0';
}

bool toInt(const std::string &s, long &out)
{
    long long v = 0;
    if (!toInt(s, v))
        return false;
    out = static_cast<long>(v);
    return true;
}

bool ints(const std::vector<std::string> &words, size_t from, std::vector<long> &out)
{
    out.clear();
    for (size_t i = from; i < words.size(); ++i) {
        long v = 0;
        // On failure out still holds the words converted before the bad one.
        if (!toInt(words[i], v))
            return false;
        out.push_back(v);
    }
    return true;
}

bool toColour(const std::string &s, COLORREF &out)
{
    char *end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (s.size() != 6 || !end || *end != '\0')
        return false;
    // COLORREF keeps red in its low byte, so "FF8000" becomes 0x000080FF.
    out = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return true;
}

bool readFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace demo
