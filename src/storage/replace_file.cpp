#include "storage/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "storage/file_identity.h"
#include "storage/regular_file.h"
#include "storage/save_route.h"

ReplacementFile::ReplacementFile(const std::string& path) : target_(FinalTarget(path)) {
    if (target_.empty()) {
        failed_ = true;
        return;
    }
    // Only a name that is not there is free; a name that cannot be looked
    // at may hold a file.
    replacing_ = lstat(target_.c_str(), &old_) == 0;
    if (!replacing_) {
        failed_ = errno != ENOENT || file_.Open(target_, NewFileMode) != Step::Done;  // the saver's own
        return;
    }
    if (!S_ISREG(old_.st_mode) || faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        // Only a regular file is replaced: a folder, device or pipe is no
        // file of ours, and a file we may not write keeps its contents. A
        // link is one put under the name since it was resolved.
        failed_ = true;
        return;
    }
    Step step = RenameKeepsTheFile(target_, old_) ? file_.Open(target_, PrivateMode) : Step::InPlace;
    if (step == Step::Done) step = TakeOver(file_.Descriptor(), target_, old_);
    if (step == Step::Done) return;
    file_.Discard();
    writingInPlace_ = step == Step::InPlace && inPlace_.Open(target_, old_);
    failed_ = !writingInPlace_;
}

bool ReplacementFile::Write(const void* data, size_t size) {
    if (failed_) return false;
    // Held either way: a new file that cannot take the target's place gives
    // way to a write in place, and some file systems (fusefat) read a file
    // just written back wrong.
    held_.append(static_cast<const char*>(data), size);
    if (!writingInPlace_ && !file_.Write(data, size)) Fail();
    return !failed_;
}

bool ReplacementFile::Commit() {
    const bool done = !failed_ && (writingInPlace_ ? inPlace_.Write(held_) : CommitRename());
    if (!done) Fail();
    held_.clear();
    return done;
}

// Every step that can fail comes before the rename, which makes the new
// file the target: nothing after it changes the report.
bool ReplacementFile::CommitRename() {
    // Once more after the writes, which take a capability set off a file,
    // and for the attributes the old file may have been given meanwhile.
    if (replacing_) {
        const Step step = CarryAttributes(file_.Descriptor(), target_, old_);
        if (step == Step::InPlace) return SwitchToInPlace();
        if (step == Step::Failed) return false;
    }
    if (fsync(file_.Descriptor()) != 0) return false;
    if (file_.Unnamed() && !file_.Name(target_)) {
        if (!NoLinkOfDescriptor(errno)) return false;
        if (!CopyToNamed()) return writingInPlace_ && inPlace_.Write(held_);
    }
    if (!file_.Close()) return false;
    const Step step = file_.TakeName(target_, replacing_);
    if (step == Step::InPlace) return SwitchToInPlace();
    if (step == Step::Failed) return false;
    // The rename reaches the disk with the folder's entry.
    FlushFolder(ContainingFolder(target_));
    return true;
}

// The unnamed file cannot be named here: its contents go to a named file
// made now, which gets all that the unnamed one had before its first byte.
// False, with writingInPlace_ set where the write goes in place instead.
bool ReplacementFile::CopyToNamed() {
    file_.Discard();
    Step step = file_.OpenNamed(target_, replacing_ ? PrivateMode : NewFileMode);
    if (step == Step::Done && replacing_) step = TakeOver(file_.Descriptor(), target_, old_);
    if (step == Step::Done) return file_.Write(held_.data(), held_.size()) && fsync(file_.Descriptor()) == 0;
    file_.Discard();
    writingInPlace_ = replacing_ && step == Step::InPlace && inPlace_.Open(target_, old_);
    return false;
}

// The new file gives way to a write of the held contents in place.
bool ReplacementFile::SwitchToInPlace() {
    file_.Discard();
    writingInPlace_ = inPlace_.Open(target_, old_);
    return writingInPlace_ && inPlace_.Write(held_);
}

// errno stays what made the save fail.
bool ReplacementFile::Fail() {
    file_.Discard();
    held_.clear();
    failed_ = true;
    return false;
}

SaveResult ReplaceFile(const std::string& path, const void* data, size_t size) {
    ReplacementFile file(path);
    SaveResult result;
    result.saved = file.Write(data, size) && file.Commit();
    result.keptCopy = file.KeptCopy();
    return result;
}
