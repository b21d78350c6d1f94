#pragma once
// Memory that runs out below a command: while a RefusedBlocks lives, the
// program's operator new refuses (throws std::bad_alloc for) every block of
// at least `from` bytes after the first `grantedFirst` of them, as an
// exhausted heap would. Only the GUI tests' binary has this operator new.
class RefusedBlocks {
public:
    explicit RefusedBlocks(unsigned long from, int grantedFirst = 0);
    ~RefusedBlocks();
    RefusedBlocks(const RefusedBlocks&) = delete;
    RefusedBlocks& operator=(const RefusedBlocks&) = delete;
    // How many blocks were refused so far.
    int Refused() const;
};
