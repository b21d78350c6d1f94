#pragma once
// Output of the data writers: text and bytes gathered in a buffer and
// written to the file in large pieces.
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "storage/replace_file.h"

class ExportFile {
public:
    // Replaced whole once Finish succeeds, or opened for appending (the one
    // write in place) when append is set.
    ExportFile(const std::string& path, bool append);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    void Put(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= FlushSize) Flush();
    }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void Put(const char* data, size_t size) {
        if (size >= FlushSize) return PutLarge(data, size);
        buffer_.append(data, size);
        if (buffer_.size() >= FlushSize) Flush();
    }
    void Line(const std::string& text) {
        Put(text);
        Put('\n');
    }

    // Writes what is left and closes; on any failure since the opening tells
    // the user ("Saving <path> failed!") and returns false.
    bool Finish();

private:
    static constexpr size_t FlushSize = size_t(1) << 20;
    void Flush();
    void PutLarge(const char* data, size_t size);

    bool Out(const char* data, size_t size);
    bool RemoveMadeFile();
    // Takes back all the append added: the file ends where it did, or goes
    // again when the append made it (and its name still holds it).
    void TakeBack();

    std::string path_;
    int appended_ = -1;         // the file appended to, or -1
    off_t appendedFrom_ = 0;    // its length when it was opened
    std::string appendedName_;  // its name, past every symbolic link
    bool made_ = false;         // made by the opening
    std::unique_ptr<ReplacementFile> replacement_;
    bool failed_ = false;
    std::string buffer_;
};
