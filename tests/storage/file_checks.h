#pragma once
// What the save tests look at in a file and its folder: the names beside
// it, its bytes, its mode and its extended attributes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

inline std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

inline std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline mode_t Mode(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Where contents differ, without printing kilobytes: the lengths and the
// first byte that differs; empty when they are the same. A child can hand
// this on as its text.
inline std::string Differs(const std::string& got, const std::string& want) {
    if (got == want) return std::string();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return std::to_string(got.size()) + " bytes where " + std::to_string(want.size()) +
           " are expected, differing from byte " + std::to_string(at);
}

inline ::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    const std::string differs = Differs(got, want);
    if (differs.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differs;
}

// Every extended attribute of path that its reader sees, by name.
inline std::map<std::string, std::string> AttributesOf(const std::string& path) {
    std::map<std::string, std::string> attributes;
    std::string names(65536, '\0');
    const ssize_t length = listxattr(path.c_str(), names.data(), names.size());
    EXPECT_GE(length, 0) << path << ": " << std::strerror(errno);
    for (size_t at = 0; length > 0 && at < size_t(length); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t got = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        EXPECT_GE(got, 0) << name;
        value.resize(size_t(std::max<ssize_t>(got, 0)));
        attributes[name] = value;
    }
    return attributes;
}
