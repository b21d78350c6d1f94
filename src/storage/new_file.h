#pragma once
// The new contents in a file of their own in the target's folder: unnamed
// where the file system makes one, so that nothing is left of it if the
// save ends before it is complete and nobody can open it meanwhile; else a
// dotted temporary file. Complete and flushed, it gets a name beside the
// target, is closed, and then takes the target's name: over the old file,
// or only while the name is still free.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "storage/save_route.h"

// A name in folder (with its final slash, or empty) that no file has yet,
// dotted so that the file choosers do not list it: prefix, then a number of
// this process's own, then suffix.
std::string UnusedName(const std::string& folder, const std::string& prefix, const std::string& suffix,
                       int attempt);

// Links the unnamed file fd to path. False with errno set; an errno that
// NoLinkOfDescriptor accepts says that no descriptor can be linked here.
bool LinkDescriptor(int fd, const std::string& path);

// Flushes folder's entries; a failure is no failure of what was done there.
void FlushFolder(const std::string& folder);

class NewFile {
public:
    NewFile() = default;
    ~NewFile() { Discard(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Opens the new file beside target: unnamed where the file system can
    // make one, else named. InPlace where the folder refuses it.
    Step Open(const std::string& target, mode_t mode);
    // Opens a named temporary file beside target.
    Step OpenNamed(const std::string& target, mode_t mode);

    int Descriptor() const { return fd_; }
    bool Unnamed() const { return unnamed_; }
    bool Write(const void* data, size_t size);

    // The complete, flushed unnamed file gets a temporary name beside the
    // target. False with errno set; see NoLinkOfDescriptor.
    bool Name(const std::string& target);
    // Lets go of the descriptor; a failure here fails the save, since the
    // file has not yet taken the target's place.
    bool Close();
    // The closed, named file takes the target's name: over the old file
    // when replacing, else only while no file has the name (a file made
    // there meanwhile stays, and this one goes).
    Step TakeName(const std::string& target, bool replacing);

    // Closes and removes what is left of the new file; errno stays.
    void Discard();

private:
    bool TakeFreeName(const std::string& target);

    std::string temp_;
    int fd_ = -1;
    bool unnamed_ = false;
};
