#pragma once
// Every reader, and every writer that appends, opens its file through here:
// a named pipe, a folder, a device or a socket given where a file is
// expected is refused at once instead of blocking the editor or being read
// as endless or empty data.
#include <sys/types.h>

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

// A name that comes and goes between two opens, or a name made up for a new
// file that another file has meanwhile, is tried again this often.
constexpr int MaxNameTries = 100;

// Opens the file named by exactly these bytes for reading, without waiting
// for a writer, and returns its descriptor (close-on-exec, blocking reads)
// when it is a regular file; -1 otherwise, with nothing left open.
int OpenRegularFile(const std::string& path);

// A read stream over the descriptor of a file opened by OpenRegularStream:
// it reads that very file whatever its name comes to mean meanwhile, and
// needs nothing of /proc.
class RegularFileStream : public std::istream {
public:
    RegularFileStream();
    ~RegularFileStream() override;
    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;

    bool is_open() const { return buffer_.IsOpen(); }
    // Lets go of the file; the stream then reads nothing.
    void close();

private:
    friend bool OpenRegularStream(const std::string& path, RegularFileStream& in);

    class Buffer : public std::streambuf {
    public:
        ~Buffer() override { Close(); }
        void Attach(int fd);
        void Close();
        bool IsOpen() const { return fd_ >= 0; }

    protected:
        int_type underflow() override;
        std::streamsize xsgetn(char* dest, std::streamsize count) override;
        pos_type seekoff(off_type offset, std::ios::seekdir from, std::ios::openmode which) override;
        pos_type seekpos(pos_type position, std::ios::openmode which) override;

    private:
        ssize_t ReadSome(char* dest, size_t count);

        int fd_ = -1;
        std::vector<char> bytes_;
    };
    Buffer buffer_;
};

// The same check as OpenRegularFile, then in reads from the start of that
// very file; false (and in closed, with its failbit set) when the file
// cannot be opened or is no regular file.
bool OpenRegularStream(const std::string& path, RegularFileStream& in);

// The file named by path opened for appending, made when missing; its
// descriptor (close-on-exec, blocking writes) when it is a regular file, -1
// otherwise with nothing left open. *made (when given) tells whether this
// call made the file. A symbolic link at the end of path is not followed,
// so give FinalTarget's name.
int OpenRegularFileForAppending(const std::string& path, bool* made = nullptr);

// Only "/" separates folders here: these are the file system's own names,
// where "\" is a character like any other (the editor's name rule, which
// also ends a name at "\", is NameStart in files/path_names.h).
// The folder part of path, with its final slash; empty for a bare name.
std::string ContainingFolder(const std::string& path);

// The file that path names once every symbolic link is followed; it need
// not exist (a link may point at a file still to be made). Empty on a loop,
// and where a link sits in a sticky folder that everyone may write and
// neither the caller nor the folder's owner made it.
std::string FinalTarget(std::string path);

// An existing regular file opened for writing in place, and for reading the
// bytes that a failed write puts back: nothing is cut or made; -1 when it is
// missing, no regular file, or may not be read and written.
int OpenRegularFileForWriting(const std::string& path);

// Writes all of data to fd, going on after interruptions; false on failure.
bool WriteAll(int fd, const void* data, size_t size);

// Takes the disk space for bytes [offset, offset + size) of fd before they
// are written (keepSize: without moving the file's end). False with errno
// set when the space is not there; a file system that cannot reserve gives
// EOPNOTSUPP.
bool ReserveSpace(int fd, off_t offset, size_t size, bool keepSize);
