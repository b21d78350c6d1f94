/*
 * Chooses between renaming a new file over the target and writing it in place, from the old file's
 * links and mode, the folder's access, and which errno values a write in place could still get
 * past.
 */
#include "storage/save_route.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "storage/file_identity.h"
#include "storage/regular_file.h"

bool RenameKeepsTheFile(const std::string& target, const struct stat& old) {
    if (old.st_nlink != 1 || (old.st_mode & 07777 & ~PermissionBits) != 0) return false;
    const std::string folder = ContainingFolder(target);
    // An empty folder part is taken as the current directory.
    const char* dir = folder.empty() ? "." : folder.c_str();
    struct stat d;
    // AT_EACCESS checks with the effective IDs, the same IDs the geteuid owner test below uses.
    if (stat(dir, &d) != 0 || faccessat(AT_FDCWD, dir, W_OK | X_OK, AT_EACCESS) != 0) return false;
    // In a sticky folder such as /tmp only the file's owner or the folder's
    // may put another file in its place.
    const uid_t saver = geteuid();
    return !(d.st_mode & S_ISVTX) || old.st_uid == saver || d.st_uid == saver;
}

bool Refused(int error) { return error == EACCES || error == EPERM || error == ENOTSUP || error == ENOSYS; }

Step StepFailed(int error) { return Refused(error) ? Step::InPlace : Step::Failed; }

Step RenameFailed(int error) {
    return Refused(error) || error == EBUSY || error == EXDEV ? Step::InPlace : Step::Failed;
}

bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool NoLinkOfDescriptor(int error) { return error == ENOENT || error == ENOTDIR || Refused(error); }
