#pragma once
// What makes a new file the old one but for its contents: the old owner,
// group, extended attributes (its ACL among them) and permission bits,
// given before its first byte so that it never grants more than the old
// file did; and the special bits that a write in place takes off.
#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <string>

#include "storage/save_route.h"

constexpr mode_t NewFileMode = 0666;  // less the umask, as for any new file
// A file that will be another's copy opens to nobody else until it is one:
// a folder's default ACL then gives its named entries nothing (the mask is
// the group's bits).
constexpr mode_t PrivateMode = 0600;
// What a new file can be given of the old one's mode: setuid, setgid and
// sticky bits stay with the file they were set on.
constexpr mode_t PermissionBits = 0777;

using Attributes = std::map<std::string, std::string>;

// Every extended attribute that the saver can see and that goes with the
// file, by name; none on a file system without them. False when they
// cannot be read.
bool AttributesOf(const std::string& path, Attributes& attributes);
bool AttributesOf(int fd, Attributes& attributes);

// fd gets the old file's owner and group, then its attributes and bits;
// InPlace where the saver may not give it them: someone else's file stays
// theirs.
Step TakeOver(int fd, const std::string& target, const struct stat& old);

// fd gets exactly the attributes of the file at target, as far as the saver
// can see them, and the old permission bits; InPlace when some attribute
// could not be made the same.
Step CarryAttributes(int fd, const std::string& target, const struct stat& old);

// A write by a saver without the privilege to keep them makes the kernel
// drop setuid and setgid; they go back only as fchmod lets the saver set
// them (the owner's own file), never on someone else's.
void KeepSpecialBits(int fd, const struct stat& old);
