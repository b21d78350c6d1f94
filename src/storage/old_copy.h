#pragma once
// What a write in place is undone from: a private copy (mode 0600) of the
// old file on disk before the file's first byte changes, holes kept as
// holes, made through the kernel's copy or a fixed buffer so that no old
// bytes are held in memory. It goes beside the file where the saver may make
// a file there, else to the saver's state folder ($XDG_STATE_HOME/brixelo,
// else ~/.local/state/brixelo), else to a private folder under $TMPDIR (else
// /tmp), and is named .<file name>.<number>.brixelo-old.
#include <sys/types.h>

#include <string>

class OldCopy {
public:
    OldCopy() = default;
    // Closes the copy; it stays on disk unless Remove took it away.
    ~OldCopy();
    OldCopy(const OldCopy&) = delete;
    OldCopy& operator=(const OldCopy&) = delete;

    // Copies bytes [0, length) of the file open at fd, which target names,
    // into a new copy, flushed to disk under its name. False with errno set
    // and nothing left when the copy cannot be made.
    bool Make(int fd, off_t length, const std::string& target);
    // Bytes [0, end) of the copy back into fd at the same places, its holes
    // made holes (or zeros) there. Not flushed.
    bool PutBack(int fd, off_t end) const;
    // Takes the copy away; errno stays.
    void Remove();
    // The copy's name, empty when there is none.
    const std::string& Path() const { return path_; }

    // How making the copy in one folder ended: NotHere where the saver may
    // not make a file there, NoUnnamed where the file system makes no
    // unnamed file or cannot name one.
    enum class Made { Yes, NotHere, NoUnnamed, Failed };

private:
    Made MakeIn(const std::string& folder, int from, off_t length, const std::string& name);
    Made MakeUnnamed(const std::string& folder, int from, off_t length, const std::string& name);
    Made MakeNamed(const std::string& folder, int from, off_t length, const std::string& name);
    bool Fill(int from, off_t length);
    // Takes away what was made; errno stays.
    Made Failed();

    int fd_ = -1;
    std::string path_;
};

// Bytes [0, end) of from into to at the same places. A hole of from is
// left alone in to, or made a hole (zeros where to cannot have one) when
// punch is set.
bool CopyKeepingHoles(int from, int to, off_t end, bool punch);
