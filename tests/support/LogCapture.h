// Reads what the library logged in this process, through the capture calls
// of the logging library that the library loaded.
#pragma once

#include <string>

class LogCapture {
public:
    LogCapture();  // starts a fresh capture
    std::string text() const;
    bool contains(const std::string &needle) const { return text().find(needle) != std::string::npos; }
    size_t count(const std::string &needle) const;
};
