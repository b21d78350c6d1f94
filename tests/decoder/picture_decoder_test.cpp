// The picture decoder: damaged files that make the framework's own decoders
// crash, run out of memory or run for ages are refused; valid pictures come
// back fitted, with exactly the pixels the framework decodes; the server
// that runs the children survives them, is started again when it is gone or
// silent, and takes one request at a time.
#include "decoder/picture_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "decoder/decoder_protocol.h"
#include "decoder/picture_fit.h"
#include "files/file_test_support.h"
#include "graphic/graphic.h"
#include "support/child_wait.h"
#include "support/fixtures.h"
#include "support/ordinary_user.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int BoxWidth = 256, BoxHeight = 192;

bool Decode(const std::string& path, wxImage& picture) {
    return DecodePictureFile(path, picture, BoxWidth, BoxHeight);
}

// Waits up to 3 s for a process that need not be this one's child to end:
// it counts as ended once it has, reaped or not. True when it did.
bool AwaitEnded(pid_t pid) {
    auto running = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string id, name, state;
        return stat >> id >> name >> state && state != "Z" && state != "X";
    };
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (running() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !running();
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::string BigEndian(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(uint32_t(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// The colour of the huge picture's block (bx, by), six blocks each way.
std::array<int, 3> BlockColour(int bx, int by) { return {10 + 40 * bx, 10 + 40 * by, 200}; }

// A PNG of width × height pixels in 6 × 6 blocks of one colour each, written
// a row at a time: rows repeat the one above (PNG's "up" filter), so the
// file stays small however large the picture.
void WriteBlockPng(const std::string& path, int width, int height) {
    wxMemoryOutputStream compressed;
    {
        wxZlibOutputStream z(compressed, 9, wxZLIB_ZLIB);
        std::string first(size_t(width) * 3 + 1, '\0'), repeat(size_t(width) * 3 + 1, '\0');
        repeat[0] = 2;
        for (int y = 0; y < height; ++y) {
            const int by = y * 6 / height;
            if (y == 0 || (y - 1) * 6 / height != by) {
                for (int x = 0; x < width; ++x) {
                    const std::array<int, 3> c = BlockColour(x * 6 / width, by);
                    for (int k = 0; k < 3; ++k) first[1 + size_t(x) * 3 + k] = char(c[k]);
                }
                z.Write(first.data(), first.size());
            } else {
                z.Write(repeat.data(), repeat.size());
            }
        }
        z.Close();
    }
    std::string data(compressed.GetSize(), '\0');
    compressed.CopyTo(data.data(), data.size());
    const std::string header =
        BigEndian(uint32_t(width)) + BigEndian(uint32_t(height)) + std::string{8, 2, 0, 0, 0};
    std::ofstream out(path, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n" << Chunk("IHDR", header) << Chunk("IDAT", data) << Chunk("IEND", "");
}

class PictureDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureImageHandlers();
        saved = GetPictureDecoderLimits();
    }
    void TearDown() override {
        SetPictureWaitHandler(nullptr);
        SetPictureDecoderLimits(saved);
    }

    // A copy of a shared damaged file under the name as.
    std::string Damaged(const std::string& fixture, const std::string& as) {
        const std::string from = SharedFixture(fixture);
        EXPECT_FALSE(from.empty()) << "shared fixture " << fixture << " not found";
        const std::string to = dir.File(as);
        std::filesystem::copy_file(from, to);
        return to;
    }

    // A small good picture of w × h pixels.
    std::string Good(const std::string& name, int w, int h) {
        wxImage made(w, h, true);
        EXPECT_TRUE(made.SaveFile(wxString(dir.File(name)), wxBITMAP_TYPE_PNG));
        return dir.File(name);
    }

    PictureDecoderLimits saved;
    TempDir dir;
};

TEST_F(PictureDecoder, ValidPicturesComeBackPixelForPixel) {
    wxImage made(37, 23, false);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) made.SetRGB(x, y, x * 7, y * 11, (x * y) & 255);
    for (auto [file, type] : {std::pair{"p.png", wxBITMAP_TYPE_PNG},
                              {"p.bmp", wxBITMAP_TYPE_BMP},
                              {"p.pcx", wxBITMAP_TYPE_PCX},
                              {"p.tif", wxBITMAP_TYPE_TIFF},
                              {"p.jpg", wxBITMAP_TYPE_JPEG}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(made.SaveFile(wxString(dir.File(file)), type));
        const wxImage here(wxString(dir.File(file)), wxBITMAP_TYPE_ANY);
        wxImage child;
        ASSERT_TRUE(Decode(dir.File(file), child));
        ASSERT_EQ(child.GetSize(), here.GetSize());
        EXPECT_TRUE(std::equal(here.GetData(), here.GetData() + 37 * 23 * 3, child.GetData()));
    }
}

// The child fits a picture exactly as the import did in the editor: the
// same size and the same nearest pixels; one that fits to no pixel is none.
TEST_F(PictureDecoder, PicturesComeBackFittedIntoTheBox) {
    struct Case {
        int w, h, boxW, boxH;
    };
    for (const Case& c : {Case{600, 300, 256, 192}, Case{300, 700, 256, 192}, Case{512, 384, 256, 192},
                          Case{90, 60, 32, 32}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        wxImage made(c.w, c.h, false);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) made.SetRGB(x, y, x & 255, y & 255, (x ^ y) & 255);
        ASSERT_TRUE(made.SaveFile(wxString(dir.File("big.png")), wxBITMAP_TYPE_PNG));
        wxImage here = made;
        ASSERT_TRUE(FitPictureInto(here, c.boxW, c.boxH));
        ASSERT_LE(here.GetWidth(), c.boxW);
        ASSERT_LE(here.GetHeight(), c.boxH);
        wxImage child;
        ASSERT_TRUE(DecodePictureFile(dir.File("big.png"), child, c.boxW, c.boxH));
        ASSERT_EQ(child.GetSize(), here.GetSize());
        const size_t bytes = size_t(here.GetWidth()) * here.GetHeight() * 3;
        EXPECT_TRUE(std::equal(here.GetData(), here.GetData() + bytes, child.GetData()));
    }
    wxImage none;
    EXPECT_FALSE(Decode(Good("line.png", 3000, 2), none));
    EXPECT_FALSE(none.IsOk());
}

// A file of a few hundred kilobytes that inflates to 16000 × 4000 pixels
// (192 MB): the editor receives the fitted picture, never the whole one. It
// decodes while this process could not hold a third of the whole picture.
TEST_F(PictureDecoder, AHugePictureFromASmallFileReachesTheEditorFitted) {
    constexpr int W = 16000, H = 4000;
    const std::string huge = dir.File("huge.png");
    WriteBlockPng(huge, W, H);
    ASSERT_LT(std::filesystem::file_size(huge), 1u << 20);
    // Decoding it takes several seconds on a loaded machine.
    SetPictureDecoderLimits({30000, saved.memoryBytes});
    wxImage picture;
    ASSERT_TRUE(Decode(Good("small.png", 4, 4), picture));  // the server is up

    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
#ifndef BRIXELO_ADDRESS_SANITIZER
    // Room for what the process holds now and far less than the picture;
    // the sanitizer's own reservations exceed any such limit.
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    ASSERT_TRUE(statm >> pages);
    rlimit tight = before;
    tight.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + (64ull << 20));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
#endif
    const bool decoded = Decode(huge, picture);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
    ASSERT_TRUE(decoded);

    const FittedSize fit = FitPicture(W, H, BoxWidth, BoxHeight);
    ASSERT_EQ(picture.GetSize(), wxSize(fit.width, fit.height));
    for (int by = 0; by < 6; ++by)
        for (int bx = 0; bx < 6; ++bx) {
            const int x = (bx * 2 + 1) * fit.width / 12, y = (by * 2 + 1) * fit.height / 12;
            const std::array<int, 3> got = {picture.GetRed(x, y), picture.GetGreen(x, y),
                                            picture.GetBlue(x, y)};
            EXPECT_EQ(got, BlockColour(bx, by)) << "block " << bx << "," << by;
        }
}

TEST_F(PictureDecoder, DamagedFilesAreInvalidFiles) {
    // A short time limit: the slow file would otherwise take the full ten seconds.
    SetPictureDecoderLimits({2000, saved.memoryBytes});
    // The decoder is chosen by content, so the extension does not matter.
    const std::string files[] = {
        Damaged("damaged.gif", "crash.gif"),    Damaged("damaged.gif", "crash.png"),
        Damaged("huge-header.bmp", "huge.bmp"), Damaged("slow.pcx", "slow.pcx"),
        Damaged("slow.pcx", "slow.tif"),
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ReportCapture reports;
        Graphic g;
        g.LoadFromFile(path);
        EXPECT_EQ(g.firstFrame->loadedLayers, 0);
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_EQ(reports.messages[0], (ReportedMessage{path + " is an invalid file!", "Warning!"}));
    }
}

TEST_F(PictureDecoder, TimeLimitEndsADecoderThatRunsOn) {
    const std::string slow = Damaged("slow.pcx", "slow.pcx");
    wxImage picture;
    SetPictureDecoderLimits({300, saved.memoryBytes});
    EXPECT_FALSE(Decode(slow, picture));
    EXPECT_FALSE(picture.IsOk());
}

TEST_F(PictureDecoder, MissingOrEmptyFilesDecodeToNothing) {
    wxImage picture;
    EXPECT_FALSE(Decode(dir.File("none.png"), picture));
    dir.Write("empty.png", std::string());
    EXPECT_FALSE(Decode(dir.File("empty.png"), picture));
    EXPECT_FALSE(Decode(dir.Path(), picture));
}

// The mode variable without its parent's socket does not turn a program
// into a decoder: with the server's value and no packet socket on the
// server's descriptor, or with any other value, it runs on and still decodes.
TEST_F(PictureDecoder, TheVariableAloneSelectsNoDecodingMode) {
    const std::string good = Good("k.png", 4, 4);
    const int kept = fcntl(decoder::ServerSocketFd, F_DUPFD_CLOEXEC, 20);
    struct Case {
        const char* value;
        int socketType;  // on the server's descriptor; 0: a file there
    };
    for (const Case& c : {Case{"server", 0}, Case{"server", SOCK_STREAM}, Case{"1", SOCK_SEQPACKET},
                          Case{"child:1000000,100,10,10", SOCK_SEQPACKET}}) {
        SCOPED_TRACE(std::string(c.value) + (c.socketType == 0 ? " with a file" : " with a socket"));
        int pair[2] = {-1, -1};
        if (c.socketType == 0) {
            pair[0] = open(good.c_str(), O_RDONLY);
            ASSERT_GE(pair[0], 0);
        } else {
            ASSERT_EQ(socketpair(AF_UNIX, c.socketType, 0, pair), 0);
        }
        ASSERT_EQ(dup2(pair[0], decoder::ServerSocketFd), decoder::ServerSocketFd);
        setenv("BRIXELO_PICTURE_DECODER", c.value, 1);
        RunPictureDecoderIfAsked();
        EXPECT_EQ(std::getenv("BRIXELO_PICTURE_DECODER"), nullptr);
        wxImage picture;
        EXPECT_TRUE(Decode(good, picture));
        for (int fd : pair)
            if (fd >= 0) close(fd);
    }
    if (kept >= 0) {
        dup2(kept, decoder::ServerSocketFd);
        close(kept);
    } else {
        close(decoder::ServerSocketFd);
    }
}

// A server started by an editor that has gone since (the packet socket on
// its descriptor was made by another process than its parent) ends at once,
// before anything of the toolkit starts: it never carries on as an editor.
TEST_F(PictureDecoder, AServerWhoseEditorIsGoneEnds) {
    constexpr int RanOn = 20;
    const auto start = Clock::now();
    const int code = ExitCodeInChild([] {
        // Made by this child, whose parent is the test.
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0 ||
            dup2(pair[0], decoder::ServerSocketFd) != decoder::ServerSocketFd)
            return 10;
        setenv("BRIXELO_PICTURE_DECODER", "server", 1);
        RunPictureDecoderIfAsked();
        return RanOn;
    });
    EXPECT_EQ(code, 1) << (code == RanOn ? "it ran on" : "it ended otherwise");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

// A limit that the user's shell or the machine set lower than the decoder's
// own (a hard address-space or processor limit) makes the decoding child
// stricter and does not stop it: a good picture decodes.
TEST_F(PictureDecoder, APictureDecodesUnderTheUsersOwnLowerLimits) {
    struct Case {
        const char* name;
        int resource;
        rlim_t limit;
    };
    const Case cases[] = {
#ifndef BRIXELO_ADDRESS_SANITIZER
        // The sanitizer's own reservations exceed any such limit.
        {"address space of 900000 KiB", RLIMIT_AS, rlim_t(900000) << 10},
#endif
        {"5 s of processor time", RLIMIT_CPU, 5},
    };
    const std::string good = Good("good.png", 320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int code = ExitCodeInChild([&] {
            rlimit now;
            if (getrlimit(c.resource, &now) != 0 || now.rlim_cur < c.limit) return 10;
            const rlimit lower = {c.limit, c.limit};
            if (setrlimit(c.resource, &lower) != 0) return 11;
            wxImage picture;
            if (!Decode(good, picture)) return 1;
            return picture.GetSize() == wxSize(256, 192) ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << "1: refused, 2: wrongly fitted, 10 and 11: no lower limit could be set";
    }
}

// The server is started by the first picture that needs it; the damaged
// pictures end its child, never the server, and the next picture decodes.
TEST_F(PictureDecoder, TheServerOutlivesEveryDamagedPicture) {
    const std::string good = Good("good.png", 9, 5);
    wxImage picture;
    ASSERT_TRUE(Decode(good, picture));
    const pid_t server = PictureDecoderServerPid();
    ASSERT_GT(server, 0) << "no decoder server was started";
    SetPictureDecoderLimits({2000, saved.memoryBytes});
    for (auto [fixture, as] :
         {std::pair{"damaged.gif", "crash.gif"}, {"huge-header.bmp", "huge.bmp"}, {"slow.pcx", "slow.pcx"}}) {
        SCOPED_TRACE(fixture);
        EXPECT_FALSE(Decode(Damaged(fixture, as), picture));
        EXPECT_EQ(PictureDecoderServerPid(), server);
        ASSERT_TRUE(Decode(good, picture));
        EXPECT_EQ(picture.GetSize(), wxSize(9, 5));
    }
}

// The limit is the wall clock's: the server ends a decode that runs on when
// the time is up, not when the child has used its processor seconds.
TEST_F(PictureDecoder, TheServerEndsADecodeAtItsTimeLimit) {
    const std::string slow = Damaged("slow.pcx", "slow.pcx");
    ASSERT_GT(PictureDecoderSparePid(), 0);
    SetPictureDecoderLimits({1500, saved.memoryBytes});
    wxImage picture;
    const auto start = Clock::now();
    EXPECT_FALSE(Decode(slow, picture));
    const auto took = Clock::now() - start;
    // Bounds of the limit itself: not before it, and not a second beyond.
    EXPECT_GE(took, std::chrono::milliseconds(1500));
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_GT(PictureDecoderServerPid(), 0);
}

// The server holds nothing of the editor's: between pictures only the
// standard descriptors (standard error is the program's) and sockets (the
// editor's, and the one to its next child) are open in it.
TEST_F(PictureDecoder, TheServerKeepsNoFileOfTheEditorOpen) {
    // Open in the editor, and not closed on exec.
    const int marker = open(Good("held.png", 4, 4).c_str(), O_RDONLY);
    ASSERT_GE(marker, 0);
    StopPictureDecoderServer();
    wxImage picture;
    ASSERT_TRUE(Decode(dir.File("held.png"), picture));
    const pid_t server = PictureDecoderServerPid();
    ASSERT_GT(server, 0);
    const std::vector<std::string> open = PictureDecoderOpenFiles(server);
    close(marker);
    ASSERT_FALSE(open.empty());
    for (const std::string& target : open) EXPECT_EQ(target.rfind("socket:", 0), 0u) << target;
}

// A program that ends, normally or killed, takes its server with it.
TEST_F(PictureDecoder, TheServerEndsWithItsProgram) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "program killed" : "program ended");
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t program = ForkChild([&] {
            close(report[0]);
            const int server = PictureDecoderSparePid() > 0 ? PictureDecoderServerPid() : 0;
            if (write(report[1], &server, sizeof server) != sizeof server) return 2;
            if (killed) pause();
            return 0;
        });
        close(report[1]);
        int server = 0;
        ASSERT_EQ(read(report[0], &server, sizeof server), ssize_t(sizeof server));
        close(report[0]);
        ASSERT_GT(server, 0);
        ASSERT_NE(server, PictureDecoderServerPid());
        if (killed) kill(program, SIGKILL);
        int status;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        // The server is no child of this process.
        EXPECT_TRUE(AwaitEnded(server)) << "the server outlived its program";
    }
}

// Whatever became of the server or its idle child (crashed, taken by the
// out-of-memory killer, stopped), a good picture decodes, soon: a silent
// server is noticed long before the picture's own limit.
TEST_F(PictureDecoder, AGoodPictureDecodesWhateverBecameOfTheServerOrItsSpare) {
    const std::string good = Good("good.png", 6, 3);
    struct Case {
        const char* name;
        bool spare;
        int signal;
    };
    for (const Case& c : {Case{"spare killed", true, SIGKILL}, Case{"spare stopped", true, SIGSTOP},
                          Case{"server killed", false, SIGKILL}, Case{"server stopped", false, SIGSTOP}}) {
        SCOPED_TRACE(c.name);
        const pid_t spare = PictureDecoderSparePid();
        const pid_t server = PictureDecoderServerPid();
        ASSERT_GT(spare, 0);
        ASSERT_GT(server, 0);
        ASSERT_EQ(kill(c.spare ? spare : server, c.signal), 0);
        const auto start = Clock::now();
        wxImage picture;
        EXPECT_TRUE(Decode(good, picture));
        EXPECT_EQ(picture.GetSize(), wxSize(6, 3));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        if (c.spare)
            EXPECT_EQ(PictureDecoderServerPid(), server) << "the server was replaced for its child's sake";
        else
            EXPECT_NE(PictureDecoderServerPid(), server);
        EXPECT_GT(PictureDecoderServerPid(), 0);
    }
}

// A server that is gone before a picture, or goes while one decodes: the
// picture is decoded again by a new server with a time limit of its own.
TEST_F(PictureDecoder, PicturesStillDecodeWhenTheServerIsGone) {
    const std::string good = Good("after.png", 6, 3);
    const std::string slow = Damaged("slow.pcx", "slow.pcx");
    SetPictureDecoderLimits({1500, saved.memoryBytes});

    StopPictureDecoderServer();
    EXPECT_EQ(PictureDecoderServerPid(), 0);
    wxImage picture;
    EXPECT_TRUE(Decode(good, picture));
    EXPECT_EQ(picture.GetSize(), wxSize(6, 3));
    const pid_t server = PictureDecoderServerPid();
    ASSERT_GT(server, 0);

    // The server is killed once the decode of the slow file is waited for.
    static pid_t toKill;
    static Clock::time_point killedAt;
    toKill = server;
    SetPictureWaitHandler([](PictureWait step) {
        if (step != PictureWait::Begin || toKill == 0) return;
        kill(toKill, SIGKILL);
        toKill = 0;
        killedAt = Clock::now();
    });
    // The slow file still fails, at its own limit under the new server.
    EXPECT_FALSE(Decode(slow, picture));
    SetPictureWaitHandler(nullptr);
    ASSERT_EQ(toKill, 0) << "the decode was never waited for";
    EXPECT_GE(Clock::now() - killedAt, std::chrono::milliseconds(1500));
    EXPECT_NE(PictureDecoderServerPid(), server);
    EXPECT_TRUE(Decode(good, picture));
}

// A decode asked for while one is waited for (the window layer's repaints
// can reach another import) is refused at once; the first one's answer is
// its own.
TEST_F(PictureDecoder, OneRequestAtATime) {
    static std::string nested;
    static int refused, accepted;
    nested = Good("nested.png", 5, 5);
    refused = accepted = 0;
    const std::string outer = Good("outer.png", 7, 4);
    // A stopped spare holds the request long enough for the wait to tick.
    const pid_t spare = PictureDecoderSparePid();
    ASSERT_GT(spare, 0);
    ASSERT_EQ(kill(spare, SIGSTOP), 0);
    SetPictureWaitHandler([](PictureWait step) {
        if (step != PictureWait::Tick) return;
        wxImage inner;
        (DecodePictureFile(nested, inner, BoxWidth, BoxHeight) ? accepted : refused)++;
        if (PictureDecoderSparePid() != 0) ++accepted;
    });
    wxImage picture;
    EXPECT_TRUE(Decode(outer, picture));
    SetPictureWaitHandler(nullptr);
    EXPECT_EQ(picture.GetSize(), wxSize(7, 4));
    EXPECT_GT(refused, 0) << "the wait never ticked";
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(Decode(nested, picture));
    EXPECT_EQ(picture.GetSize(), wxSize(5, 5));
}

// The files that a crash left in folder (named core, or core.PID).
std::vector<std::string> CoreFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("core", 0) == 0) found.push_back(entry.path().string());
    return found;
}

// The soft and hard core size limits of a process, as /proc shows them.
std::string CoreLimits(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line))
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream fields(line.substr(18));
            std::string soft, hard;
            fields >> soft >> hard;
            return soft + " " + hard;
        }
    return "unknown";
}

// With core dumps allowed and written to the working folder, no decoder
// process leaves one: not a decoding child that a damaged picture crashes,
// not the idle spare, not the server. A process of the test crashed the same
// way shows that a core would be written there.
TEST_F(PictureDecoder, NoDecoderProcessDumpsCore) {
    const std::string crash = Damaged("damaged.gif", "crash.gif");
    const std::string good = Good("good.png", 6, 3);
    const std::string folder = dir.File("cores");
    std::filesystem::create_directory(folder);
    const std::string result = InChild([&] {
        if (chdir(folder.c_str()) != 0) return std::string("no working folder");
        rlimit core;
        if (getrlimit(RLIMIT_CORE, &core) != 0) return std::string("no core limit");
        const rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_CORE, &unlimited) != 0) {
            core.rlim_cur = core.rlim_max;  // as far as an ordinary user may go
            setrlimit(RLIMIT_CORE, &core);
        }
        std::string wrong;
        // Where the system collects cores elsewhere (a crash reporter), the
        // limits alone show it.
        const pid_t control = ForkChild([] {
            signal(SIGSEGV, SIG_DFL);
            raise(SIGSEGV);
            return 0;
        });
        int status = 0;
        waitpid(control, &status, 0);
        const bool coresHere = WIFSIGNALED(status) && WCOREDUMP(status) && !CoreFiles(folder).empty();
        for (const std::string& file : CoreFiles(folder)) std::remove(file.c_str());

        StopPictureDecoderServer();
        wxImage picture;
        if (!Decode(good, picture)) return std::string("no server");
        const pid_t server = PictureDecoderServerPid(), spare = PictureDecoderSparePid();
        for (pid_t pid : {server, spare})
            if (CoreLimits(pid) != "0 0")
                wrong += "process " + std::to_string(pid) + " may dump " + CoreLimits(pid) + "; ";
        if (Decode(crash, picture)) wrong += "the damaged picture decoded; ";
        // The new spare, then the server, crashed as a damaged picture might.
        const pid_t next = PictureDecoderSparePid();
        kill(next, SIGSEGV);
        AwaitEnded(next);  // the server's child, which it reaps later
        kill(server, SIGABRT);
        ReapChild(server, std::chrono::seconds(3), &status);
        if (WIFSIGNALED(status) && WCOREDUMP(status)) wrong += "the server dumped core; ";
        for (const std::string& file : CoreFiles(folder)) wrong += file + " was left; ";
        if (!coresHere && wrong.empty()) return std::string("cores go elsewhere");
        return wrong;
    });
    if (result == "cores go elsewhere") {
        SUCCEED() << "cores are not written to the working folder here: the limits were checked alone";
        return;
    }
    EXPECT_EQ(result, "");
}

#if defined(__x86_64__)
constexpr uint32_t ThisArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t ThisArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t ThisArch = 0;  // no filter is written for this processor
#endif

// From here on, in this process and all it starts: close_range reports an
// old kernel (ENOSYS), or setting a memory or processor limit is refused
// (EPERM).
enum class Refuse { CloseRange, SetLimit };
bool RefuseFromHereOn(Refuse what) {
    std::vector<sock_filter> f = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    const uint32_t args2 = offsetof(seccomp_data, args) + 2 * sizeof(uint64_t);
    if (what == Refuse::CloseRange) {
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 1, 0));
        f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
    } else {
        // Only the limits a decoder child sets: a sanitizer's runtime sets
        // others at start.
        const uint32_t args0 = offsetof(seccomp_data, args), args1 = args0 + sizeof(uint64_t);
#ifdef __NR_setrlimit
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_setrlimit, 8, 0));
#else
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prlimit64, 0, 0));
#endif
        // prlimit64 with a new limit (its third argument) for one of them.
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prlimit64, 0, 10));
        f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, args2));
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 2));
        f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, args2 + 4));
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 6, 0));
        f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, args1));
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, RLIMIT_AS, 5, 0));
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, RLIMIT_CPU, 4, 3));
        // setrlimit for one of them.
        f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, args0));
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, RLIMIT_AS, 2, 0));
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, RLIMIT_CPU, 1, 0));
        f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
    }
    sock_fprog program = {static_cast<unsigned short>(f.size()), f.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// Without close_range the server and its children close the editor's
// descriptors one by one, and still decode.
TEST_F(PictureDecoder, WithoutCloseRangeNothingOfTheEditorIsHeld) {
    if (ThisArch == 0) GTEST_SKIP() << "no system call filter for this processor";
    const std::string good = Good("good.png", 6, 3);
    const int code = ExitCodeInChild([&] {
        if (!RefuseFromHereOn(Refuse::CloseRange)) return 10;
        if (syscall(__NR_close_range, 100u, 100u, 0) == 0 || errno != ENOSYS) return 11;
        // Open in the editor, and not closed on exec.
        const int marker = open(good.c_str(), O_RDONLY);
        wxImage picture;
        if (marker < 0 || !Decode(good, picture) || picture.GetWidth() != 6) return 1;
        const pid_t spare = PictureDecoderSparePid();
        if (spare <= 0) return 2;
        // The spare answers only once it has closed what it inherited.
        for (pid_t holder : {pid_t(PictureDecoderServerPid()), spare}) {
            const std::vector<std::string> open = PictureDecoderOpenFiles(holder);
            if (open.empty()) return 5;
            for (const std::string& target : open)
                if (target.rfind("socket:", 0) != 0) return holder == spare ? 4 : 3;
        }
        return 0;
    });
    EXPECT_EQ(code, 0) << "1: no picture, 2: no spare, 3: the server holds a file, 4: the spare does, "
                          "5: one of them did not answer";
}

// A child that cannot set its limits does not decode, while the server
// that started it goes on.
TEST_F(PictureDecoder, AChildWhoseLimitsCannotBeSetDoesNotDecode) {
    if (ThisArch == 0) GTEST_SKIP() << "no system call filter for this processor";
    const std::string good = Good("good.png", 6, 3);
    const int code = ExitCodeInChild([&] {
        if (!RefuseFromHereOn(Refuse::SetLimit)) return 10;
        const rlimit cpu = {RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_CPU, &cpu) == 0) return 11;
        if (PictureDecoderSparePid() <= 0) return 2;
        const int server = PictureDecoderServerPid();
        wxImage picture;
        if (Decode(good, picture)) return 1;
        return PictureDecoderServerPid() == server ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << "1: the picture decoded, 2: no server, 3: the server was replaced";
}

// The one-by-one route, with a list of the open descriptors and without.
TEST(CloseDescriptors, OneByOneClosesEveryDescriptorFromTheFirst) {
    for (const char* list : {"/proc/self/fd", "/no/such/folder"}) {
        SCOPED_TRACE(list);
        const int code = ExitCodeInChild([list] {
            rlimit files;
            if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur < 64) return 10;
            const int top = int(std::min<rlim_t>(files.rlim_cur, 4096) - 1);
            if (files.rlim_cur > 4096) {
                files.rlim_cur = 4096;
                if (setrlimit(RLIMIT_NOFILE, &files) != 0) return 10;
            }
            const int below = open("/dev/null", O_RDONLY);
            if (below < 0 || dup2(below, 40) != 40 || dup2(below, 41) != 41 || dup2(below, top) != top)
                return 11;
            decoder::CloseDescriptorsOneByOne(40, list);
            if (fcntl(below, F_GETFD) < 0) return 1;
            for (int fd : {40, 41, top})
                if (fcntl(fd, F_GETFD) >= 0) return 2;
            return 0;
        });
        EXPECT_EQ(code, 0) << "1: a descriptor below the first was closed, 2: one from it stayed open";
    }
}

}  // namespace
