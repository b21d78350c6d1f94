#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: a pipe without a writer opens at once; O_NOCTTY: a terminal
    // named here does not become the program's.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes so that the
    // descriptor behaves as an ordinary one wherever it is handed on.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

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
