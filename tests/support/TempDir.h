// A fresh folder under /tmp for one test, removed with everything in it.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    // The folder with a trailing '/'.
    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + name; }
    void write(const std::string &name, const std::string &content) const;

private:
    std::string m_path;
};
