// A new file takes over the old one's identity before its first byte: its
// owner, group, attributes and bits; what the folder's default ACL gave it
// goes again; and where the saver may not give it the old owner, the save
// is sent in place.
#include "storage/file_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace {

// setfacl -d -m u:daemon:rw as the kernel stores it.
std::string DefaultAclForDaemon() {
    // put appends the low size bytes of v, lowest first: put(2, 4) gives 02 00 00 00.
    std::string bytes;
    auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(char(v >> (8 * i)));
    };
    put(2, 4);
    const uint32_t none = 0xFFFFFFFFu;
    const uint32_t entries[][3] = {
        {0x01, 6, none}, {0x02, 6, 1}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 4, none}};
    // Each row becomes 2 + 2 + 4 bytes, so the header and five rows make 44 bytes.
    for (const auto& e : entries) put(e[0], 2), put(e[1], 2), put(e[2], 4);
    return bytes;
}

// The folder's default ACL gives a new file an access ACL the old file lacks; TakeOver must make
// the new file's attributes equal the old one's, with its bits and owner. The test is skipped
// where the file system refuses ACLs or user attributes.
TEST(FileIdentity, ANewFileTakesOverTheOldOnesAttributesAndBits) {
    TempDir dir;
    const std::string acl = DefaultAclForDaemon();
    if (setxattr(dir.Path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system takes no default ACL: " << std::strerror(errno);
    const std::string target = dir.File("old.brx");
    dir.Write("old.brx", std::string("old"));
    // With its access ACL gone, the old file's attributes differ from what the new file inherits,
    // so their equality afterwards shows the inherited ACL was removed.
    ASSERT_EQ(removexattr(target.c_str(), "system.posix_acl_access"), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    if (setxattr(target.c_str(), "user.note", "kept", 4, 0) != 0) GTEST_SKIP() << "no user attributes here";
    struct stat old;
    // This stat is taken before the new file exists, and TakeOver copies from it.
    ASSERT_EQ(lstat(target.c_str(), &old), 0);

    // O_TMPFILE makes an unnamed file in the folder, which still receives the folder's default
    // ACL.
    const int fd = open(dir.Path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, PrivateMode);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    Attributes given;
    ASSERT_TRUE(AttributesOf(fd, given));
    EXPECT_EQ(given.count("system.posix_acl_access"), 1u) << "the folder's default ACL gave the file nothing";
    EXPECT_EQ(TakeOver(fd, target, old), Step::Done);
    Attributes wanted, made;
    ASSERT_TRUE(AttributesOf(target, wanted));
    ASSERT_TRUE(AttributesOf(fd, made));
    EXPECT_EQ(made, wanted);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, old.st_uid);
    close(fd);
}

TEST(FileIdentity, AnotherUsersFileCannotBeTakenOverAndGoesInPlace) {
    if (!OtherUserAvailable()) GTEST_SKIP() << "another user's file takes root to make";
    TempDir dir;
    const std::string target = dir.File("theirs.brx");
    dir.Write("theirs.brx", std::string("theirs"));
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    // The folder belongs to the saver so it can make the new file, while the target keeps its
    // owner, with mode 0666 so the saver can still write it in place.
    ASSERT_EQ(chown(dir.Path().c_str(), SaverUid(), SaverGid()), 0);
    // InChild's string is the child's result; empty means the check passed.
    EXPECT_EQ(InChild([&] {
                  if (!BecomeSaver()) return std::string("cannot become the saver");
                  struct stat old;
                  if (lstat(target.c_str(), &old) != 0) return std::string("no file");
                  const int fd = open(dir.Path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, PrivateMode);
                  if (fd < 0) return std::string("no new file");
                  const Step step = TakeOver(fd, target, old);
                  close(fd);
                  return step == Step::InPlace ? std::string() : std::string("not sent in place");
              }),
              "");
}

}  // namespace
