// The file types' table: a save's extension, the dialogs' pattern and the
// loader's kind of one type must name the same files.
#include "files/file_kinds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "files/file_names.h"
#include "files/path_names.h"

namespace {
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(FileKinds, ExtensionPatternAndKindOfEachTypeAgree) {
    for (int t = 0; t <= int(FileType::CSource); ++t) {
        const FileType type = FileType(t);
        const FileTypeInfo& info = InfoOf(type);
        SCOPED_TRACE(info.extension);
        // A name the save made is listed by the type's own filter.
        EXPECT_EQ(Lower(info.pattern), "*" + std::string(info.extension));
        const std::string saved = WithExtension("gfx/ship", info.extension);
        EXPECT_EQ(saved, "gfx/ship" + std::string(info.extension));
        if (type == FileType::CSource) {
            EXPECT_EQ(info.kind, nullptr);
            EXPECT_FALSE(IsFileOf(saved, type));  // C source is what any other name gets
            continue;
        }
        ASSERT_NE(info.kind, nullptr);
        EXPECT_EQ(FileKind(saved), info.kind);
        EXPECT_TRUE(IsFileOf(saved, type));
        EXPECT_TRUE(IsFileOf("SHIP" + std::string(info.extension), type)) << "any letter case";
        EXPECT_FALSE(IsFileOf("ship.txt", type));
    }
}

TEST(FileKinds, PicturesAreTheImportsTypes) {
    // The kind is the name's last three characters, dot or not.
    for (const char* name : {"a.bmp", "a.GIF", "a.jpg", "a.png", "a.pcx", "a.tif", "a.iff", "a.xpm", "apng"})
        EXPECT_TRUE(IsPictureFile(name)) << name;
    for (const char* name : {"a.brx", "a.scr", "a.bin", "a.jpeg", "a.c", "a.pn"})
        EXPECT_FALSE(IsPictureFile(name)) << name;
    // Every picture Export Image writes can be imported again.
    for (FileType type : ExportPictureTypes())
        EXPECT_TRUE(IsPictureFile(std::string("a") + InfoOf(type).extension)) << InfoOf(type).extension;
}
}  // namespace
