#include "storage/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr size_t StreamBufferBytes = size_t(1) << 16;
constexpr int MaxLinks = 40;  // as the kernel follows them

// O_NONBLOCK: a pipe without a writer (or reader) opens at once; O_NOCTTY: a
// terminal named here does not become the program's.
int OpenChecked(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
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

std::string ContainingFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The kernel's rule for links in shared folders, whatever its own setting:
// in a sticky folder that everyone may write (/tmp), a link is followed only
// when the follower or the folder's owner made it. Another user's link there
// may be planted to point at the follower's files.
bool MayFollow(const std::string& link, const struct stat& st) {
    if (st.st_uid == geteuid()) return true;
    const std::string folder = ContainingFolder(link);
    struct stat d;
    if (stat(folder.empty() ? "." : folder.c_str(), &d) != 0) return false;
    const bool shared = (d.st_mode & S_ISVTX) && (d.st_mode & S_IWOTH);
    return !shared || st.st_uid == d.st_uid;
}

std::string FinalTarget(std::string path) {
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (!MayFollow(path, st)) {
            errno = EACCES;
            return std::string();
        }
        std::string link(size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t got = readlink(path.c_str(), link.data(), link.size());
        if (got <= 0 || size_t(got) >= link.size()) return std::string();
        link.resize(size_t(got));
        path = link[0] == '/' ? link : ContainingFolder(path) + link;
    }
    errno = ELOOP;
    return std::string();
}

int OpenRegularFileForAppending(const std::string& path, bool* made) {
    if (made) *made = false;
    // Made here only when no file had the name: the file that a failed
    // append may take away again is then its own.
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        // Not through a link: the name is FinalTarget's, and a link put there
        // since was not looked at.
        const int fd = OpenChecked(path, O_WRONLY | O_APPEND | O_NOFOLLOW);
        if (fd >= 0 || errno != ENOENT) return fd;
        const int madeFd = OpenChecked(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
        if (madeFd >= 0 && made) *made = true;
        if (madeFd >= 0 || errno != EEXIST) return madeFd;
    }
    return -1;
}

int OpenRegularFileForWriting(const std::string& path) { return OpenChecked(path, O_RDWR); }

void RegularFileStream::Buffer::Attach(int fd) {
    Close();
    fd_ = fd;
    bytes_.resize(StreamBufferBytes);
    setg(bytes_.data(), bytes_.data(), bytes_.data());
}

void RegularFileStream::Buffer::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    bytes_.clear();
    bytes_.shrink_to_fit();
    setg(nullptr, nullptr, nullptr);
}

ssize_t RegularFileStream::Buffer::ReadSome(char* dest, size_t count) {
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t got = ::read(fd_, dest, count);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// A read error ends the stream as its end would: the readers take a file
// that stops short as invalid.
RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const ssize_t got = ReadSome(bytes_.data(), bytes_.size());
    if (got <= 0) return traits_type::eof();
    setg(bytes_.data(), bytes_.data(), bytes_.data() + got);
    return traits_type::to_int_type(*gptr());
}

// Large reads go straight from the file into dest.
std::streamsize RegularFileStream::Buffer::xsgetn(char* dest, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        const std::streamsize buffered = egptr() - gptr();
        if (buffered > 0) {
            const std::streamsize take = std::min(buffered, count - done);
            std::memcpy(dest + done, gptr(), size_t(take));
            gbump(int(take));
            done += take;
        } else if (size_t(count - done) >= bytes_.size()) {
            const ssize_t got = ReadSome(dest + done, size_t(count - done));
            if (got <= 0) break;
            done += got;
        } else if (underflow() == traits_type::eof()) {
            break;
        }
    }
    return done;
}

RegularFileStream::Buffer::pos_type RegularFileStream::Buffer::seekoff(off_type offset,
                                                                       std::ios::seekdir from,
                                                                       std::ios::openmode which) {
    const pos_type failed = pos_type(off_type(-1));
    if (fd_ < 0 || !(which & std::ios::in)) return failed;
    // The descriptor stands past what is buffered but not yet taken.
    const off_type buffered = egptr() - gptr();
    if (from == std::ios::cur && offset == 0) {
        const off_t here = lseek(fd_, 0, SEEK_CUR);
        return here < 0 ? failed : pos_type(off_type(here) - buffered);
    }
    off_t reached = -1;
    if (from == std::ios::beg)
        reached = lseek(fd_, off_t(offset), SEEK_SET);
    else if (from == std::ios::cur)
        reached = lseek(fd_, off_t(offset - buffered), SEEK_CUR);
    else if (from == std::ios::end)
        reached = lseek(fd_, off_t(offset), SEEK_END);
    if (reached < 0) return failed;
    setg(bytes_.data(), bytes_.data(), bytes_.data());
    return pos_type(off_type(reached));
}

RegularFileStream::Buffer::pos_type RegularFileStream::Buffer::seekpos(pos_type position,
                                                                       std::ios::openmode which) {
    return seekoff(off_type(position), std::ios::beg, which);
}

RegularFileStream::RegularFileStream() : std::istream(nullptr) { rdbuf(&buffer_); }

RegularFileStream::~RegularFileStream() = default;

void RegularFileStream::close() { buffer_.Close(); }

bool OpenRegularStream(const std::string& path, RegularFileStream& in) {
    in.close();
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        in.setstate(std::ios::failbit);
        return false;
    }
    in.buffer_.Attach(fd);
    in.clear();
    return true;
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
