// Small text helpers shared by the scene, rules, tracks and records readers:
// words of a line (a `#` word ends it), numbers, colours and whole files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace demo {

std::vector<std::string> splitWords(const std::string &line);
std::vector<std::string> splitLines(const std::string &text);
// The text after the first n words of a line (names may hold blanks).
std::string restAfter(const std::string &line, size_t n);
// Decimal or 0x hexadecimal, with a sign; the whole word.
bool toInt(const std::string &s, long long &out);
bool toInt(const std::string &s, long &out);
// Words from index `from` on as integers; false when one is not a number.
bool ints(const std::vector<std::string> &words, size_t from, std::vector<long> &out);
// "RRGGBB" as a COLORREF.
bool toColour(const std::string &s, COLORREF &out);
bool readFile(const std::string &path, std::string &out);

} // namespace demo
