#pragma once
// Which way a save goes, and every reason to go one way or the other: a new
// file renamed over the old one wherever that keeps the file what it is, a
// write in place only where a rename cannot, and a failure wherever a write
// in place would fail too.
#include <sys/stat.h>

#include <string>

// How a step towards the rename ended: InPlace where the saver may not take
// it but may still write the target in place.
enum class Step { Done, InPlace, Failed };

// A renamed file is another file under the old name: it is the old one still
// only when no second name shares the old one, the old mode has nothing a
// new file may not be given, and the folder lets the saver put it there.
bool RenameKeepsTheFile(const std::string& target, const struct stat& old);

// The saver may not do this here, or the file system has no way to: the
// file can still be written in place. Any other failure (no space, a quota,
// an I/O error, no descriptor left) would fail there too.
bool Refused(int error);

// A step of the rename route that failed with error.
Step StepFailed(int error);

// A rename over the target that failed with error: a file mounted onto its
// name (EBUSY) and a rename across mounts (EXDEV) can still be written in
// place.
Step RenameFailed(int error);

// What FUSE and FAT answer to an unnamed file: they have none.
bool NoUnnamedFiles(int error);

// A descriptor that cannot be linked to a name: linking one takes a
// privilege (CAP_DAC_READ_SEARCH) or /proc.
bool NoLinkOfDescriptor(int error);
