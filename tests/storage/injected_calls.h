#pragma once
// The calls by which a save changes, names and lets go of files, caught in
// the test binary itself below the C library's wrappers (the library's own
// symbols are replaced, as an LD_PRELOAD library would replace them), so
// that a failure can be injected into the very call the save makes,
// however the save code makes it. Only a process that has planned its
// calls (a forked child) sees any change; every call passes straight to
// the kernel otherwise.
#include <cerrno>
#include <functional>
#include <string>

enum class Call { Look, Open, Write, Copy, Reserve, Truncate, Flush, Close, Link, Rename };

const char* CallName(Call call);

struct SeenCall {
    Call call;
    int fd;            // the file written, flushed or closed; -1 for a call by name
    std::string path;  // the file's name (from /proc), or the name given
    size_t size;       // the bytes a write or copy was asked for
};

struct Action {
    enum Kind {
        Pass,
        Fail,   // fails with error, changing nothing
        Part,   // a write or copy takes half its bytes (at least one) and says so
        Pause,  // tells the planner (a byte on notify) and waits for a byte on resume
    } kind = Pass;
    int error = EIO;
    int notify = -1, resume = -1;
};

using CallPlan = std::function<Action(const SeenCall&)>;

// From now on in this process every caught call is shown to plan first;
// an empty plan lets every call pass again.
void PlanCalls(CallPlan plan);
