// Small file helpers for the tests that write files: whole reads and writes, and a folder's entries.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Runs a program with an argument list (no shell) and collects its standard output; true when it exits 0.
bool RunForOutput(const std::vector<std::string>& arguments, std::string* output);

// The names in a folder, without "." and "..", in sorted order.
std::vector<std::string> Entries(const std::string& folder);

// While it lives, writes past the given size fail with EFBIG, as they would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};
