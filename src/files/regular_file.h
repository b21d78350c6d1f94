#pragma once
// Every reader, and every writer that appends, opens its file through here:
// a named pipe, a folder, a device or a socket given where a file is
// expected is refused at once instead of blocking the editor or being read
// as endless or empty data.
#include <sys/types.h>

#include <cstddef>
#include <fstream>
#include <string>

// Opens the file named by exactly these bytes for reading, without waiting
// for a writer, and returns its descriptor (close-on-exec, blocking reads)
// when it is a regular file; -1 otherwise, with nothing left open.
int OpenRegularFile(const std::string& path);

// The same check, then in is opened on that very file with mode; false
// (and in left closed) when the file cannot be opened or is no regular file.
bool OpenRegularStream(const std::string& path, std::ifstream& in, std::ios::openmode mode);

// The file named by path opened for appending, made when missing; its
// descriptor (close-on-exec, blocking writes) when it is a regular file, -1
// otherwise with nothing left open.
int OpenRegularFileForAppending(const std::string& path);

// An existing regular file opened for writing in place: nothing is cut or
// made; -1 when it is missing or no regular file.
int OpenRegularFileForWriting(const std::string& path);

// Writes all of data to fd, going on after interruptions; false on failure.
bool WriteAll(int fd, const void* data, size_t size);

// Takes the disk space for bytes [offset, offset + size) of fd before they
// are written (keepSize: without moving the file's end). False with errno
// set when the space is not there; a file system that cannot reserve gives
// EOPNOTSUPP.
bool ReserveSpace(int fd, off_t offset, size_t size, bool keepSize);
