#pragma once
// Output of the data writers: text and bytes gathered in a buffer and
// written to the file in large pieces, and one way to tell the user that the
// file could not be written.
#include <cstddef>
#include <fstream>
#include <string>

class ExportFile {
public:
    // Created or truncated, or opened for appending when append is set.
    ExportFile(const std::string& path, bool append);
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

    std::string path_;
    std::ofstream out_;
    std::string buffer_;
};

// The message of a data export that could not write its file.
void ReportExportFailure(const std::string& path);
