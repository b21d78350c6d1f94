#pragma once
// Files replaced whole without becoming another file. Where a new file can
// be the old one under its name (one name, the old owner, group and bits,
// and the old extended attributes, its ACL among them, copied onto it), the
// new contents go to a temporary file beside the target and reach the disk
// before they take its place. Otherwise the target is written in place once
// the space for the new contents is taken; so is a file whose name cannot be
// renamed over (a file mounted onto it). Either way a write that fails for
// lack of space or past the file size limit leaves the old file as it was
// and nothing else behind.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

class ReplacementFile {
public:
    // Opens a temporary file beside path, or beside the file that path names
    // through symbolic links, so that the links stay links; or opens that
    // file itself to be written in place.
    explicit ReplacementFile(const std::string& path);
    // Removes the temporary file unless Commit succeeded.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False once the opening or any write has failed. Written in place, the
    // contents are held here until Commit.
    bool Write(const void* data, size_t size);
    // Brings the new contents to disk as the target's. False on any
    // failure; a failure for lack of space leaves the target untouched.
    bool Commit();

private:
    bool RenameKeepsTheFile() const;
    bool OpenTemporary();
    bool TakeOver();
    bool CarryAttributes();
    bool ReadBack();
    bool OpenInPlace();
    bool CommitRename();
    bool CommitInPlace();
    bool WriteInPlace();
    void KeepSpecialBits();
    void Discard();

    std::string target_, temp_;
    struct stat old_ = {};    // the file replaced, as it was when opened
    bool replacing_ = false;  // whether there was one
    int fd_ = -1;             // the temporary file, or the target written in place
    bool inPlace_ = false;
    std::string held_;  // the new contents written in place
    bool failed_ = false;
};

// data as the whole new contents of path.
bool ReplaceFile(const std::string& path, const void* data, size_t size);
