#pragma once
// Files replaced whole: the new contents go to a temporary file beside the
// target and reach the disk before they take the target's place, so a write
// that fails leaves the old file as it was and nothing else behind.
#include <sys/types.h>

#include <cstddef>
#include <string>

class ReplacementFile {
public:
    // Opens a temporary file beside path, or beside the file that path names
    // through symbolic links, so that the links stay links.
    explicit ReplacementFile(const std::string& path);
    // Removes the temporary file unless Commit succeeded.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False once the opening or any write has failed.
    bool Write(const void* data, size_t size);
    // Flushes the file to disk and renames it over the target, which keeps
    // its permission bits. False on any failure, with the target untouched
    // and the temporary file removed.
    bool Commit();

private:
    void Discard();

    std::string target_, temp_;
    int fd_ = -1;
    bool failed_ = false;
};

// data as the whole new contents of path.
bool ReplaceFile(const std::string& path, const void* data, size_t size);
