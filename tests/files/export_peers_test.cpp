// The assembler and C sources mean the bytes of the BIN export: real
// assemblers and a real C compiler turn them back into those bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "files/export_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace export_fixture;

// Asks the shell whether the tool is on the path. A missing tool fails its test through ASSERT
// rather than skipping it.
bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Output is discarded, and the result is std::system's status, which the tests compare with 0.
int RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Single quotes keep a temporary path that contains spaces as one shell word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The bytes of an Intel hex file, placed from address 0.
std::vector<uint8_t> ReadIntelHex(const std::string& path) {
    // Each record is a colon, then in hex a byte count, a 16-bit address, a type and the data
    // bytes. Lines shorter than 11 characters are skipped, and the checksum is not read.
    std::ifstream in(path);
    std::vector<uint8_t> bytes;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 11 || line[0] != ':') continue;
        auto hex = [&](size_t at) { return unsigned(std::stoul(line.substr(at, 2), nullptr, 16)); };
        const unsigned count = hex(1), address = hex(3) << 8 | hex(5), type = hex(7);
        // Only data records (type 0) place bytes. All other records are passed over, so addresses
        // go no further than 16 bits.
        if (type != 0) continue;
        // Gaps are filled with zero: a 3-byte record at address 0x0010 grows the buffer to 19
        // bytes.
        if (bytes.size() < address + count) bytes.resize(address + count);
        for (unsigned i = 0; i < count; ++i) bytes[address + i] = uint8_t(hex(9 + 2 * i));
    }
    return bytes;
}

struct PeerCase {
    const char* what;
    StreamOptions options;
    WriterSettings writer;
};

// A few byte orders over a graphic with a mask, frames and partial cells.
std::vector<PeerCase> Cases(int asmType) {
    // Writer settings are {asmType, appendFile, z88dkSize, noLabel}. Two cases write the size
    // bytes and one drops the label, each under the syntax passed in.
    return {
        {"gfx+attr by character",
         Options(GfxAttr, {0, 1, 2, 3, 4}, InterleaveCharacter, 0, 1, 1, 0x47),
         {asmType, 0, 1, 0}},
        {"attr+gfx, mask case, no label",
         Options(AttrGfx, {1, 0, 3, 2, 4}, InterleaveColumn, 1, 0, 0),
         {asmType, 0, 0, 1}},
        {"gfx only by frames",
         Options(GfxOnly, {4, 3, 2, 1, 0}, InterleaveFrames, 0, 0, 1),
         {asmType, 0, 1, 0}},
    };
}

// A 20 by 16 graphic leaves its right-hand column of cells only partly used. With two frames and a
// mask, every kind of byte appears, and the fixed seed 99 makes every run export the same bytes.
class ExportPeers : public ::testing::Test {
protected:
    void SetUp() override {
        graphic = MakeGraphic(20, 16, 2, true, "SPRITE1");
        FillRandom(*graphic, 99);
    }
    // The reference export takes only z88dkSize from the case, so its size bytes match the
    // source's.
    std::vector<uint8_t> BinBytes(const PeerCase& c) {
        const std::string path = dir.File("ref.bin");
        EXPECT_TRUE(ExportDataWith(*graphic, path, c.options, {0, 0, c.writer.z88dkSize, 0}));
        return dir.Read("ref.bin");
    }
    std::unique_ptr<Graphic> graphic;
    TempDir dir;
};

TEST_F(ExportPeers, PasmoAssemblesItsSyntaxesToTheBinBytes) {
    ASSERT_TRUE(HaveTool("pasmo")) << "pasmo is not installed";
    for (int asmType :
         {AsmGeneric, AsmEz80Way, AsmTniAsm, AsmGenericHexDollar, AsmGenericHex0x, AsmTniAsmHex}) {
        for (const PeerCase& c : Cases(asmType)) {
            const std::string source = dir.File("in.asm"), out = dir.File("out.bin");
            // Removing the old output stops the previous case's file from passing when the
            // assembler writes nothing.
            std::remove(out.c_str());
            ASSERT_TRUE(ExportDataWith(*graphic, source, c.options, c.writer));
            EXPECT_EQ(RunQuietly("pasmo --bin " + Quoted(source) + " " + Quoted(out)), 0)
                << asmType << " " << c.what;
            EXPECT_EQ(dir.Read("out.bin"), BinBytes(c)) << asmType << " " << c.what;
        }
    }
}

// The TASM syntax goes through sdasz80 and its linker, which writes Intel hex. The bytes are then
// read back as placed from address 0.
TEST_F(ExportPeers, SdasAssemblesTasmDecimalToTheBinBytes) {
    ASSERT_TRUE(HaveTool("sdasz80") && HaveTool("sdldz80")) << "sdcc's sdasz80 and sdldz80 are not installed";
    for (const PeerCase& c : Cases(AsmTasm)) {
        const std::string source = dir.File("in.asm"), rel = dir.File("in.rel"), ihx = dir.File("in.ihx");
        std::remove(ihx.c_str());
        ASSERT_TRUE(ExportDataWith(*graphic, source, c.options, c.writer));
        ASSERT_EQ(RunQuietly("sdasz80 -o " + Quoted(rel) + " " + Quoted(source)), 0) << c.what;
        ASSERT_EQ(RunQuietly("sdldz80 -n -i " + Quoted(ihx) + " " + Quoted(rel)), 0) << c.what;
        EXPECT_EQ(ReadIntelHex(ihx), BinBytes(c)) << c.what;
    }
}

TEST_F(ExportPeers, GccCompilesTheCSourceToTheBinBytes) {
    ASSERT_TRUE(HaveTool("gcc")) << "gcc is not installed";
    for (const PeerCase& c : Cases(0)) {
        const std::string source = dir.File("sprite.c"), main = dir.File("main.c"), exe = dir.File("dump"),
                          out = dir.File("out.bin");
        ASSERT_TRUE(ExportDataWith(*graphic, source, c.options, c.writer));
        // The test program includes the exported source and writes sizeof the array, so the
        // declared length is checked along with the bytes.
        std::ofstream(main)
            << "#include <stdio.h>\n#include \"sprite.c\"\n"
               "int main(int argc, char** argv) {\n"
               "    FILE* f = fopen(argv[1], \"wb\");\n"
               "    if (!f || fwrite(SPRITE1, 1, sizeof SPRITE1, f) != sizeof SPRITE1) return 1;\n"
               "    return fclose(f) != 0;\n}\n";
        // -Wall -Werror turns any warning on the exported source into a failure.
        ASSERT_EQ(RunQuietly("gcc -std=c99 -Wall -Werror -o " + Quoted(exe) + " " + Quoted(main)), 0)
            << c.what;
        ASSERT_EQ(RunQuietly(Quoted(exe) + " " + Quoted(out)), 0) << c.what;
        EXPECT_EQ(dir.Read("out.bin"), BinBytes(c)) << c.what;
    }
}

}  // namespace
