#pragma once
// What an ordinary user may do to a file is tried as one even when the tests
// run as root, as CI does: in a forked child that takes nobody's uid and
// gid. Run as anyone else, the tests' own user is the ordinary one.
#include <sys/types.h>

#include <functional>
#include <string>

// The user the child works as: nobody under root, the tests' own otherwise.
uid_t SaverUid();
gid_t SaverGid();

// A user other than the saver owns files only when the tests run as root.
bool OtherUserAvailable();

// In the child: takes the saver's ids for good (no way back to root), with
// no supplementary groups and no privilege but the search of folders, so
// that the test's files are reachable. False when that fails.
bool BecomeSaver();

// Runs body in a forked child and gives back what it returned: empty for
// success, else what went wrong. A child that crashes or throws, or takes
// longer than seconds (it is then killed), gives that as its text.
std::string InChild(const std::function<std::string()>& body, int seconds = 30);

// In the child: a mount namespace of its own, so that what it mounts at
// where is seen by no other process and goes with it. False when the system
// refuses.
bool PrivateMounts(const std::string& where);
