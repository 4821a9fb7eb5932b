// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include "support/Streams.h"

#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names in the folder, sorted.
    std::vector<std::string> list() const;
    // Everything in the folder and its subfolders, as sorted paths relative to it.
    std::vector<std::string> listAll() const;

private:
    std::string path_;
};

// TMPDIR set to a folder for as long as it lives, as it was afterwards: what the programs a test
// starts keep in the temporary folder (standard input from a pipe) goes into the test's own.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const std::string& folder);
    ~ScopedTmpdir();
    ScopedTmpdir(const ScopedTmpdir&) = delete;
    ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

private:
    bool was_ = false;
    std::string before_;
};

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
bool exists(const std::string& path);
