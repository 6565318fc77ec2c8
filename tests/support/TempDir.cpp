/*
 * Makes a uniquely named folder, writes files into it and deletes the tree on destruction.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

TempDir::TempDir()
{
    char tmpl[] = "/tmp/tessaline-test-XXXXXX";
    if (!mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp failed");
    m_path = std::string(tmpl) + "/";
}

TempDir::~TempDir()
{
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::write(const std::string &name, const std::string &content) const
{
    std::ofstream out(file(name), std::ios::binary);
    out << content;
}
