#include "storage/file_identity.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {
// A call of the listxattr or getxattr kind: the size it needs for size 0.
using AttributeCall = std::function<ssize_t(char* buffer, size_t size)>;

// Asks for the size first and then the bytes; the value may grow in between.
bool ReadAttributeBytes(const AttributeCall& call, std::string& bytes) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return false;
        bytes.assign(size_t(size), '\0');
        const ssize_t got = size == 0 ? 0 : call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(size_t(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// The kernel keeps these from the file's contents and its other attributes
// (a measured hash and a signature over them): every file gets its own,
// so they are neither carried over nor compared.
bool KernelKept(const char* name) {
    return std::strcmp(name, "security.ima") == 0 || std::strcmp(name, "security.evm") == 0;
}

// An ACL is one attribute, and so is the security label that some systems
// give every file.
bool ReadAttributes(const AttributeCall& list, const std::function<ssize_t(const char*, char*, size_t)>& get,
                    Attributes& attributes) {
    std::string names;
    if (!ReadAttributeBytes(list, names)) return errno == ENOTSUP;
    // The names follow each other, each ended by a NUL.
    for (const char* name = names.c_str(); name < names.c_str() + names.size();
         name += std::strlen(name) + 1) {
        if (KernelKept(name)) continue;
        std::string value;
        if (!ReadAttributeBytes([&](char* b, size_t n) { return get(name, b, n); }, value)) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        attributes[name] = value;
    }
    return true;
}

// Some file systems refuse even a call that changes nothing (fusefat answers
// fchmod with ENOSYS), so none is made.
bool SetMode(int fd, mode_t mode) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    return (st.st_mode & 07777) == mode || fchmod(fd, mode) == 0;
}
}  // namespace

bool AttributesOf(const std::string& path, Attributes& attributes) {
    return ReadAttributes(
        [&](char* b, size_t n) { return llistxattr(path.c_str(), b, n); },
        [&](const char* name, char* b, size_t n) { return lgetxattr(path.c_str(), name, b, n); }, attributes);
}

bool AttributesOf(int fd, Attributes& attributes) {
    return ReadAttributes([&](char* b, size_t n) { return flistxattr(fd, b, n); },
                          [&](const char* name, char* b, size_t n) { return fgetxattr(fd, name, b, n); },
                          attributes);
}

Step TakeOver(int fd, const std::string& target, const struct stat& old) {
    struct stat made;
    if (fstat(fd, &made) != 0) return Step::Failed;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
        return StepFailed(errno);
    return CarryAttributes(fd, target, old);
}

// The ACL, the user attributes, and the security label where policy gave
// the new file another and the saver may set it are copied over; what the
// new file got that the old one lacks (the folder's default ACL) is taken
// away first.
Step CarryAttributes(int fd, const std::string& target, const struct stat& old) {
    auto failure = [] { return StepFailed(errno); };
    Attributes wanted, made;
    if (!AttributesOf(target, wanted) || !AttributesOf(fd, made)) return failure();
    if (wanted != made) {
        for (const auto& entry : made)
            if (wanted.count(entry.first) == 0 && fremovexattr(fd, entry.first.c_str()) != 0 &&
                !Refused(errno))
                return Step::Failed;
        for (const auto& [name, value] : wanted) {
            const auto there = made.find(name);
            if ((there == made.end() || there->second != value) &&
                fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 && !Refused(errno))
                return Step::Failed;
        }
    }
    // An ACL set or taken away leaves its mask in the group's bits: the old
    // bits go back, and with them the old mask.
    if (!SetMode(fd, old.st_mode & PermissionBits)) return failure();
    made.clear();
    if (!AttributesOf(fd, made)) return failure();
    return wanted == made ? Step::Done : Step::InPlace;
}

void KeepSpecialBits(int fd, const struct stat& old) {
    struct stat st;
    const mode_t kept = old.st_mode & 07777;
    if (fstat(fd, &st) == 0 && (st.st_mode & 07777) != kept && fchmod(fd, kept) == 0) fsync(fd);
}
