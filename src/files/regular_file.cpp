#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
// O_NONBLOCK: a pipe without a writer (or reader) opens at once; O_NOCTTY: a
// terminal named here does not become the program's.
int OpenChecked(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    // Reads and writes of a regular file never wait anyway; the flag goes so
    // that the descriptor behaves as an ordinary one wherever it is handed on.
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

int OpenRegularFile(const std::string& path) { return OpenChecked(path, O_RDONLY); }

int OpenRegularFileForAppending(const std::string& path) {
    return OpenChecked(path, O_WRONLY | O_APPEND | O_CREAT);
}

int OpenRegularFileForWriting(const std::string& path) { return OpenChecked(path, O_WRONLY); }

bool OpenRegularStream(const std::string& path, std::ifstream& in, std::ios::openmode mode) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    // The descriptor's own entry names the file already checked, so the
    // stream cannot end up on something the path was swapped for meanwhile.
    in.open("/proc/self/fd/" + std::to_string(fd), mode);
    close(fd);
    if (in.is_open() && !in.fail()) return true;
    in.close();
    return false;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool ReserveSpace(int fd, off_t offset, size_t size, bool keepSize) {
    if (size == 0) return true;
    int result;
    do result = fallocate(fd, keepSize ? FALLOC_FL_KEEP_SIZE : 0, offset, off_t(size));
    while (result != 0 && errno == EINTR);
    if (result == 0) return true;
    // With a valid range these say only that the file system has no way to
    // reserve (or this mode of it).
    if (errno == EINVAL || errno == ENOSYS) errno = EOPNOTSUPP;
    return false;
}
