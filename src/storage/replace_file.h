#pragma once
// Files replaced whole without becoming another file. Where a new file can
// be the old one under its name (one name, the old owner, group and bits,
// and the old extended attributes, its ACL among them, copied onto it), the
// new contents go to a new file in the target's folder, unnamed where the
// file system can make one, and reach the disk before it takes the target's
// place. The new file is open to nobody but the saver until it carries all
// the old one had. Only where a rename cannot keep the file what it is (a
// second link, another owner, special bits, a folder or attributes closed to
// the saver, a file mounted onto its name) is the target written in place.
// Either way a failure leaves the old file byte for byte and nothing else
// behind.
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

    // False once the opening or any write has failed. The contents are also
    // held here until Commit.
    bool Write(const void* data, size_t size);
    // Brings the new contents to disk as the target's. False on any
    // failure, which leaves the target as it was.
    bool Commit();

private:
    // How a step towards the rename ended: InPlace where the saver may not
    // take it but may write the target.
    enum class Step { Done, InPlace, Failed };

    bool RenameKeepsTheFile() const;
    Step OpenNew(mode_t mode);
    Step OpenTemporary(mode_t mode);
    Step TakeOver();
    Step CarryAttributes();
    Step Name();
    Step CopyToNamed();
    bool LetGo();
    bool SwitchToInPlace();
    bool OpenInPlace();
    bool CommitRename();
    bool CommitInPlace();
    bool WriteInPlace();
    bool CutBack(off_t length);
    void KeepSpecialBits();
    void Discard();

    std::string target_, temp_;
    struct stat old_ = {};    // the file replaced, as it was when opened
    bool replacing_ = false;  // whether there was one
    int fd_ = -1;             // the new file, or the target written in place
    bool unnamed_ = false;    // the new file has no name yet
    bool inPlace_ = false;
    std::string held_;  // the new contents
    bool failed_ = false;
};

// data as the whole new contents of path.
bool ReplaceFile(const std::string& path, const void* data, size_t size);
