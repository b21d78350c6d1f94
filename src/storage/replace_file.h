#pragma once
// Files replaced whole without becoming another file. Where a new file can
// be the old one under its name (one name, the old owner, group and bits,
// and the old extended attributes, its ACL among them, copied onto it), the
// new contents go to a new file in the target's folder (new_file.h), which
// reaches the disk before it takes the target's place. Only where a rename
// cannot keep the file what it is (save_route.h) is the target written in
// place (in_place.h), undoable from a copy of the old file on disk. Either
// way a failure leaves the old file byte for byte and nothing else behind,
// or, where a write in place could not put the old bytes back, the copy
// that holds them, named in the result.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "storage/in_place.h"
#include "storage/new_file.h"

// How a save ended. keptCopy names the file that holds the old bytes where
// a failed write in place could not put them back into the file.
struct SaveResult {
    bool saved = false;
    std::string keptCopy;
    operator bool() const { return saved; }  // as the save's old bool result
};

class ReplacementFile {
public:
    // Opens a new file beside path, or beside the file that path names
    // through symbolic links, so that the links stay links; or opens that
    // file itself to be written in place.
    explicit ReplacementFile(const std::string& path);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False once the opening or any write has failed. The contents are also
    // held here until Commit.
    bool Write(const void* data, size_t size);
    // Brings the new contents to disk as the target's. False on any
    // failure, which leaves the target as it was, or KeptCopy naming the
    // copy of its old bytes.
    bool Commit();
    const std::string& KeptCopy() const { return inPlace_.KeptCopy(); }

private:
    bool CommitRename();
    bool CopyToNamed();
    bool SwitchToInPlace();
    bool Fail();

    std::string target_;
    struct stat old_ = {};    // the file replaced, as it was when opened
    bool replacing_ = false;  // whether there was one
    NewFile file_;
    InPlaceWrite inPlace_;
    bool writingInPlace_ = false;
    std::string held_;  // the new contents
    bool failed_ = false;
};

// data as the whole new contents of path.
SaveResult ReplaceFile(const std::string& path, const void* data, size_t size);
