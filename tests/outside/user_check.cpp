// The real program driven as a user drives it, under an X display with a
// window manager: keys and mouse through XTest, the screen read back, the
// files it writes compared byte for byte with what the same actions must
// give. Each test is one session of the program; ctest runs each in a
// process of its own under a private Xvfb (scripts/outside-user-check.sh).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "files/export_stream.h"
#include "files/output_options.h"
#include "graphic/graphic.h"
#include "graphic/render.h"
#include "sprite_model.h"
#include "support/child_wait.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* MainTitle = "Brixelo_QX";
constexpr const char* NewTitle = "New Graph Properties";
constexpr const char* SaveTitle = "Choose a file name to save";
constexpr double WindowWait = 10;
constexpr double ScreenWait = 5;
constexpr std::chrono::milliseconds ChooserFill{250};

// Waits until done() holds, looking every few milliseconds; false when the
// time is up first.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct Failure {
    std::string what;
};

void Check(bool ok, const std::string& what) {
    if (!ok) throw Failure{what};
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        text += b;
    }
    return text;
}

void CheckBytes(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, const std::string& what) {
    if (got == want) return;
    throw Failure{what + " differs:\n  got  " + Hex(got) + "\n  want " + Hex(want)};
}

// Where a picture lies on the screen: every offset at which it matches pixel for pixel.
std::vector<std::pair<int, int>> FindPicture(const Screenshot& shot, const std::vector<Rgb>& want, int w,
                                             int h) {
    std::vector<std::pair<int, int>> found;
    for (int oy = 0; oy + h <= shot.height; ++oy)
        for (int ox = 0; ox + w <= shot.width; ++ox) {
            if (!(shot.At(ox, oy) == want[0])) continue;
            bool same = true;
            for (int y = 0; y < h && same; ++y)
                for (int x = 0; x < w && same; ++x)
                    same = shot.At(ox + x, oy + y) == want[size_t(y) * size_t(w) + size_t(x)];
            if (same) found.emplace_back(ox, oy);
        }
    return found;
}

// A picture from the resources, and which of its pixels are see-through
// (the toolkit draws the button's own background there).
struct ResourcePicture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::vector<bool> opaque;
};

// Where a picture's opaque pixels lie on the screen: every offset at which
// they all match.
std::vector<std::pair<int, int>> FindOpaquePicture(const Screenshot& shot, const ResourcePicture& want) {
    size_t first = 0;
    while (first < want.pixels.size() && !want.opaque[first]) ++first;
    std::vector<std::pair<int, int>> found;
    if (first == want.pixels.size()) return found;
    const int fx = int(first) % want.width, fy = int(first) / want.width;
    for (int oy = 0; oy + want.height <= shot.height; ++oy)
        for (int ox = 0; ox + want.width <= shot.width; ++ox) {
            if (!(shot.At(ox + fx, oy + fy) == want.pixels[first])) continue;
            bool same = true;
            for (size_t i = first; i < want.pixels.size() && same; ++i)
                same = !want.opaque[i] ||
                       shot.At(ox + int(i) % want.width, oy + int(i) / want.width) == want.pixels[i];
            if (same) found.emplace_back(ox, oy);
        }
    return found;
}

// A rectangle of plane pixels, corners included; none by default.
struct Area {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Holds(int px, int py) const { return px >= x0 && px <= x1 && py >= y0 && py <= y1; }
};

// One run of the program in a folder of its own, with its settings file.
class Session {
public:
    // files are put into the folder and named to the program, which runs
    // under a file size limit of fileSizeLimit bytes when one is given; the
    // window is then titled after the last one. With errorsFile named, the
    // program's standard error goes to that file in the folder.
    Session(const std::string& settings, const std::map<std::string, std::vector<uint8_t>>& files = {},
            rlim_t fileSizeLimit = RLIM_INFINITY, const std::string& errorsFile = "") {
        char pattern[] = "/tmp/outside-XXXXXX";
        Check(mkdtemp(pattern) != nullptr, "no temporary folder");
        dir = pattern;
        try {
            Check(x.Ok(), "no X display");
            fs::create_symlink(BRIXELO_PROGRAM, dir + "/orvel");
            std::ofstream(dir + "/Brixelo.ini") << "; outside check\n" << settings;
            std::vector<std::string> command = {dir + "/orvel"};
            for (const auto& [name, bytes] : files) {
                std::ofstream(dir + "/" + name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
                command.push_back(dir + "/" + name);
            }
            StartWindowManager();
            app = x.Start(command, fileSizeLimit, errorsFile.empty() ? "" : dir + "/" + errorsFile);
            const std::string title = files.empty() ? MainTitle : fs::path(command.back()).stem().string();
            main = x.WaitWindow(title, WindowWait);
            Check(main != 0, "the main window did not appear");
            Check(x.WaitFocus(main, WindowWait), "the main window did not get the keyboard");
            Check(x.Sync(main, WindowWait), "the program did not answer once its window was up");
        } catch (const Failure&) {
            std::fprintf(stderr, "files kept in %s\n", dir.c_str());
            throw;
        }
    }
    // A session that ends with a failure keeps its folder, with the screen at the end.
    ~Session() {
        if (std::uncaught_exceptions() > unwinding) keep = true;
        if (!keep) {
            fs::remove_all(dir);
            return;
        }
        x.Shoot().Save(dir + "/end.png");
        std::fprintf(stderr, "files and screens kept in %s\n", dir.c_str());
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    XSession x;
    std::string dir;
    pid_t app = 0;
    Window main = 0;
    bool keep = false;
    int zoom = 4, originX = -1, originY = -1;

    // A dialog of the program, waited for until it has the keyboard and the
    // program has read everything sent before it came.
    Window Dialog(const std::string& title, const std::string& what) {
        const Window w = x.WaitWindow(title, WindowWait);
        Check(w != 0, what);
        Check(x.WaitFocus(w, WindowWait), "\"" + title + "\" did not get the keyboard");
        Check(x.Sync(w, WindowWait), "the program did not answer with \"" + title + "\" open");
        return w;
    }

    // Waits until the dialog has gone, the main window has the keyboard
    // again and the program has read everything sent before.
    void Closed(const std::string& title, const std::string& what) {
        Check(x.WaitWindowGone(title, WindowWait), what);
        int code = -1;
        if (!x.WaitFocus(main, WindowWait) || !x.Sync(main, WindowWait))
            Check(false, x.Exited(app, &code)
                             ? "the program ended after \"" + title + "\" closed (status " +
                                   std::to_string(code) + ")"
                             : "the main window did not take the keyboard back after \"" + title + "\"");
    }

    // New graphic through its dialog, typed as a user would, then the blank canvas found.
    void NewGraphic(int width, int height) {
        x.Key("a");
        Dialog(NewTitle, "the New dialog did not appear");
        x.Type(std::to_string(width));
        x.Key("Tab");
        x.Type(std::to_string(height));
        x.Key("Return");
        Closed(NewTitle, "Enter did not close the New dialog");
        Locate(ModelFrame(width, height));
    }

    // The canvas showing frame, found on the screen (it must be there once).
    void Locate(const ModelFrame& frame, const std::string& when = "") {
        const std::vector<Rgb> want = Picture(frame);
        const int w = frame.width * zoom, h = frame.height * zoom;
        std::vector<std::pair<int, int>> found;
        Screenshot shot;
        const bool ok = x.WaitScreen(
            [&](const Screenshot& s) {
                found = FindPicture(s, want, w, h);
                return found.size() == 1;
            },
            ScreenWait, &shot);
        if (!ok)
            Fail(shot, (when.empty() ? "" : when + ": ") + "the " + std::to_string(w) + " x " +
                           std::to_string(h) + " canvas shows " + std::to_string(found.size()) +
                           " times on the screen, not once");
        originX = found[0].first;
        originY = found[0].second;
    }

    // Screen position of the centre of a pixel of the plane.
    std::pair<int, int> At(int px, int py) const {
        return {originX + px * zoom + zoom / 2, originY + py * zoom + zoom / 2};
    }
    // Waits until the program has read every input event sent so far. It
    // reads the pointer's position when it handles a motion, so a stroke's
    // effect is awaited on the canvas before the pointer moves on.
    void Handled(const std::string& after) {
        if (x.Sync(main, WindowWait)) return;
        int code = -1;
        Check(false, x.Exited(app, &code)
                         ? "the program ended after " + after + " (status " + std::to_string(code) + ")"
                         : "the program did not answer after " + after);
    }
    void ClickScreen(int sx, int sy, int button) {
        x.Click(sx, sy, button);
        Handled("a click");
    }
    void Click(int px, int py, int button) {
        const auto [sx, sy] = At(px, py);
        ClickScreen(sx, sy, button);
    }
    void Drag(int px0, int py0, int px1, int py1, int button) {
        const auto from = At(px0, py0), to = At(px1, py1);
        x.MoveTo(from.first, from.second);
        x.Press(button);
        Handled("a press");
        x.MoveAlong(from.first, from.second, to.first, to.second);
        x.Release(button);
        Handled("a drag");
    }

    // Waits until the canvas shows frame, pixel for pixel.
    // A stroke is awaited this way before the pointer moves on: the program
    // reads the pointer's position when it handles a motion. Plane pixels in
    // skip (a selection drawn over them) are not compared.
    void ExpectCanvas(const ModelFrame& frame, const std::string& when, Area skip = {}) {
        const std::vector<Rgb> want = Picture(frame);
        const int w = frame.width * zoom, h = frame.height * zoom;
        Screenshot shot;
        int wrong = 0;
        const bool ok = x.WaitScreen(
            [&](const Screenshot& s) {
                wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int px = 0; px < w; ++px)
                        wrong +=
                            !skip.Holds(px / zoom, y / zoom) &&
                            !(s.At(originX + px, originY + y) == want[size_t(y) * size_t(w) + size_t(px)]);
                return wrong == 0;
            },
            ScreenWait, &shot);
        if (ok) return;
        std::string pixels;
        for (int py = 0; py < frame.height; ++py)
            for (int px = 0; px < frame.width; ++px) {
                const int sx = px * zoom + zoom / 2, sy = py * zoom + zoom / 2;
                if (!skip.Holds(px, py) &&
                    !(shot.At(originX + sx, originY + sy) == want[size_t(sy) * size_t(w) + size_t(sx)]))
                    pixels += " (" + std::to_string(px) + ", " + std::to_string(py) + ")";
            }
        Fail(shot, when + ": the canvas differs in " + std::to_string(wrong) +
                       " screen pixels, at plane pixels" + pixels);
    }

    // Answers a save dialog with a typed full path and Enter; the file must
    // then hold want (what names it).
    void SaveThrough(const std::string& title, const std::string& path, const std::vector<uint8_t>& want,
                     const std::string& what) {
        Dialog(title, "the dialog \"" + title + "\" did not appear");
        x.Type(path);
        x.Key("Return");
        Closed(title, "Enter did not close \"" + title + "\"");
        std::vector<uint8_t> bytes;
        WaitFor(
            [&] {
                bytes = ReadFile(path);
                return bytes == want;
            },
            WindowWait);
        CheckBytes(bytes, want, what);
    }

    // The centre of the colour button that shows picture name, in its row
    // (0 ink or bright, 1 paper or flash).
    std::pair<int, int> ColourButton(const std::string& name, int row) {
        wxImage image;
        Check(image.LoadFile(std::string(BRIXELO_SOURCE_DIR) + "/resources/" + name + ".xpm",
                             wxBITMAP_TYPE_XPM),
              "no picture " + name);
        std::vector<Rgb> want;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int px = 0; px < image.GetWidth(); ++px)
                want.push_back(Rgb{image.GetRed(px, y), image.GetGreen(px, y), image.GetBlue(px, y)});
        std::vector<std::pair<int, int>> found;
        Screenshot shot;
        if (!x.WaitScreen(
                [&](const Screenshot& s) {
                    found = FindPicture(s, want, image.GetWidth(), image.GetHeight());
                    return found.size() == 2;
                },
                ScreenWait, &shot))
            Fail(shot, "the button " + name + " shows " + std::to_string(found.size()) + " times, not twice");
        std::sort(found.begin(), found.end(), [](auto a, auto b) { return a.second < b.second; });
        return {found[size_t(row)].first + image.GetWidth() / 2,
                found[size_t(row)].second + image.GetHeight() / 2};
    }

    // The centre of the tool that shows picture name.
    std::pair<int, int> Tool(const std::string& name) {
        wxImage image;
        Check(image.LoadFile(std::string(BRIXELO_SOURCE_DIR) + "/resources/" + name + ".xpm",
                             wxBITMAP_TYPE_XPM),
              "no picture " + name);
        ResourcePicture want;
        want.width = image.GetWidth();
        want.height = image.GetHeight();
        for (int y = 0; y < want.height; ++y)
            for (int px = 0; px < want.width; ++px) {
                want.pixels.push_back(Rgb{image.GetRed(px, y), image.GetGreen(px, y), image.GetBlue(px, y)});
                want.opaque.push_back(!image.IsTransparent(px, y));
            }
        std::vector<std::pair<int, int>> found;
        Screenshot shot;
        if (!x.WaitScreen(
                [&](const Screenshot& s) {
                    found = FindOpaquePicture(s, want);
                    return found.size() == 1;
                },
                ScreenWait, &shot))
            Fail(shot, "the tool " + name + " shows " + std::to_string(found.size()) + " times, not once");
        return {found[0].first + want.width / 2, found[0].second + want.height / 2};
    }

    [[noreturn]] void Fail(const Screenshot& shot, const std::string& what) {
        keep = true;
        const std::string png = dir + "/failed.png";
        shot.Save(png);
        throw Failure{what + " (screen in " + png + ")"};
    }

    std::vector<Rgb> Picture(const ModelFrame& frame) {
        const std::string path = dir + "/expected-picture.brx";
        const std::vector<uint8_t> bytes = NativeBytes({frame});
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Graphic g;
        g.LoadFromFile(path);
        Check(g.firstFrame && g.firstFrame->loadedLayers != 0, "the expected picture did not load");
        std::vector<Rgb> picture;
        for (int y = 0; y < frame.height * zoom; ++y)
            for (int px = 0; px < frame.width * zoom; ++px)
                picture.push_back(PixelColour(*g.firstFrame, RenderView{}, px / zoom, y / zoom, false));
        return picture;
    }

private:
    // The window manager gives the program's windows the keyboard, as on a desktop.
    void StartWindowManager() {
        Check(access("/usr/bin/openbox", X_OK) == 0, "no /usr/bin/openbox to manage the windows");
        x.Start({"/usr/bin/openbox"});
        Check(x.WaitWindowManager(WindowWait), "openbox did not take the display");
    }

    const int unwinding = std::uncaught_exceptions();
};

// Zoom x4 (no grids), the program started in attribute mode so that '1'
// must take it to pixel mode; the New dialog offers other sizes than typed.
const char* const DrawSettings = "Zoom=3;\nAutoZoom=0;\nCursor_Mode=2;\nNewSize_x=32;\nNewSize_y=24;\n";

void Draw(Session& s) {
    ModelFrame f(16, 16);
    s.NewGraphic(16, 16);
    s.x.Key("1");
    s.Click(1, 1, 1), f.Put(1, 1, true);
    s.ExpectCanvas(f, "after a click at (1, 1)");
    s.Click(14, 2, 1), f.Put(14, 2, true);
    s.ExpectCanvas(f, "after a click at (14, 2)");
    s.Drag(2, 5, 12, 5, 1);
    for (int x = 2; x <= 12; ++x) f.Put(x, 5, true);
    s.ExpectCanvas(f, "after a drag along row 5");
    s.Click(5, 5, 3), f.Put(5, 5, false);
    s.ExpectCanvas(f, "after a right click at (5, 5)");
    s.Drag(8, 5, 10, 5, 3);
    for (int x = 8; x <= 10; ++x) f.Put(x, 5, false);
    s.ExpectCanvas(f, "after a right drag along row 5");
    s.Drag(3, 8, 3, 13, 1);
    for (int y = 8; y <= 13; ++y) f.Put(3, y, true);
    s.ExpectCanvas(f, "after a drag down column 3");
    s.Drag(15, 15, 11, 11, 1);  // diagonal, towards the origin
    for (int i = 0; i <= 4; ++i) f.Put(15 - i, 15 - i, true);
    s.ExpectCanvas(f, "after drawing in pixel mode");

    s.x.Key("2");
    s.Click(9, 10, 3);
    s.Click(2, 4, 3);
    s.x.Key("r");
    f.Invert(2, 4, 10, 11);
    s.Click(0, 0, 3);  // discards the selection, so the canvas shows plain colours
    s.ExpectCanvas(f, "after Invert of a selection");

    s.x.Key("3");
    const auto [bx, by] = s.ColourButton("color2", 0);
    s.ClickScreen(bx, by, 1);
    s.Click(12, 12, 1);
    f.Attr(1, 1) = uint8_t((f.Attr(1, 1) & 0xF8) | 2);
    s.ExpectCanvas(f, "after ink 2 painted in attribute mode");

    s.x.Key("ctrl+s");
    const std::string path = s.dir + "/drawn.brx";
    const std::vector<uint8_t> want = NativeBytes({f});
    s.SaveThrough(SaveTitle, path, want, "the saved drawn.brx");
    Check(s.x.WaitWindow("drawn", WindowWait) != 0, "the title does not name the saved file");
    s.ExpectCanvas(f, "after the save");

    // Saved, so Quit asks nothing.
    s.x.Key("ctrl+q");
    int code = -1;
    Check(s.x.WaitExit(s.app, WindowWait, &code), "Ctrl-Q did not quit a saved graphic");
    Check(code == 0, "the program ended with status " + std::to_string(code));
}

// Ink 2 selected from the settings: every drawn pixel paints its cell's ink.
const char* const FillPasteSettings = "Zoom=3;\nAutoZoom=0;\nInk=2;\n";

void FillPaste(Session& s) {
    ModelFrame f(16, 16);
    s.NewGraphic(16, 16);
    s.x.Key("1");
    // The outline, one side at a time: GTK merges the motion events of a
    // stroke that queue up, so a stroke that turns could lose its corner.
    f.Attr(0, 0) = 0x3A;
    const std::pair<int, int> corners[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}};
    for (size_t i = 1; i < std::size(corners); ++i) {
        auto [px, py] = corners[i - 1];
        const auto [qx, qy] = corners[i];
        s.Drag(px, py, qx, qy, 1);
        for (f.Put(px, py, true); px != qx || py != qy; f.Put(px, py, true)) {
            px += (qx > px) - (qx < px);
            py += (qy > py) - (qy < py);
        }
        s.ExpectCanvas(
            f, "after the side of the outline to (" + std::to_string(qx) + ", " + std::to_string(qy) + ")");
    }
    s.x.Key("f");
    s.Click(3, 3, 1);
    f.Fill(3, 3);
    s.Click(9, 9, 3);  // cancels fill mode
    s.ExpectCanvas(f, "after a fill inside an outline");

    s.x.Key("2");
    s.Click(0, 0, 3);
    s.Click(7, 7, 3);
    s.x.Key("ctrl+c");
    const ModelClip clip = ModelCopy(f, 0, 0, 8, 8);
    s.x.Key("ctrl+v");
    const Area selection{0, 0, 7, 7};
    s.Click(8, 8, 1);  // at the copy's offset: pixels and attributes
    ModelPaste(f, clip, 8, 8);
    s.ExpectCanvas(f, "after a paste at the copy's offset", selection);
    s.Click(11, 2, 1);  // elsewhere: pixels only, cut at the right edge
    ModelPaste(f, clip, 11, 2);
    s.ExpectCanvas(f, "after a paste elsewhere", selection);
    s.Click(0, 15, 3);  // cancels paste mode, back to select mode
    s.Click(0, 15, 3);  // discards the selection
    s.ExpectCanvas(f, "after two pastes");

    s.x.Key("ctrl+s");
    const std::string path = s.dir + "/pasted.brx";
    const std::vector<uint8_t> want = NativeBytes({f});
    s.SaveThrough(SaveTitle, path, want, "the saved pasted.brx");
}

const char* const QuitSettings = "Zoom=3;\nAutoZoom=0;\n";

void Quit(Session& s) {
    s.NewGraphic(16, 16);
    s.x.Key("1");
    s.Click(3, 3, 1);
    ModelFrame f(16, 16);
    f.Put(3, 3, true);
    s.ExpectCanvas(f, "after one pixel");
    s.x.Key("ctrl+q");
    s.Dialog("Warning", "Quit with a modified graphic gave no warning");
    s.x.Key("Escape");
    s.Closed("Warning", "Escape did not close the warning");
    Check(!s.x.Exited(s.app), "Escape on the warning quit the program");
    Check(s.x.HasWindow("NEW01"), "the main window went with the warning");
    s.ExpectCanvas(f, "after Escape on the warning");
    s.x.Key("ctrl+q");
    s.Dialog("Warning", "the second Quit gave no warning");
    s.x.Key("Return");
    int code = -1;
    Check(s.x.WaitExit(s.app, WindowWait, &code), "Enter on the warning did not quit");
    Check(code == 0, "the program ended with status " + std::to_string(code));
}

const char* const FramesSettings = "Zoom=3;\nAutoZoom=0;\n";

void Frames(Session& s) {
    ModelFrame first(8, 8), second(8, 8);
    s.NewGraphic(8, 8);
    s.x.Key("1");
    s.Click(0, 0, 1), first.Put(0, 0, true);
    s.ExpectCanvas(first, "after a click at (0, 0)");
    s.Click(7, 7, 1), first.Put(7, 7, true);
    s.ExpectCanvas(first, "after a click at (7, 7)");
    s.Drag(1, 3, 6, 3, 1);
    for (int x = 1; x <= 6; ++x) first.Put(x, 3, true);
    s.ExpectCanvas(first, "after drawing frame 1");

    s.x.Key("n");
    Check(s.x.WaitWindow("NEW01 - [2/2]", WindowWait) != 0, "N did not show frame 2 of 2 in the title");
    s.ExpectCanvas(ModelFrame(8, 8), "on the inserted frame");
    s.Drag(4, 0, 4, 7, 1);
    for (int y = 0; y <= 7; ++y) second.Put(4, y, true);
    s.ExpectCanvas(second, "after a drag down column 4");
    s.Click(1, 1, 1), second.Put(1, 1, true);
    s.ExpectCanvas(second, "after drawing frame 2");

    s.x.Key("Left");
    Check(s.x.WaitWindow("NEW01 - [1/2]", WindowWait) != 0, "LEFT did not select frame 1");
    s.ExpectCanvas(first, "back on frame 1");
    s.x.Key("Right");
    Check(s.x.WaitWindow("NEW01 - [2/2]", WindowWait) != 0, "RIGHT did not select frame 2");
    s.ExpectCanvas(second, "on frame 2 again");

    s.x.Key("ctrl+s");
    const std::string brx = s.dir + "/frames.brx";
    const std::vector<uint8_t> want = NativeBytes({first, second});
    s.SaveThrough(SaveTitle, brx, want, "the saved frames.brx");

    // What the export layer gives for the saved graphic with the options of a
    // settings file that names none.
    Graphic saved;
    saved.LoadFromFile(brx);
    Check(saved.firstFrame && saved.firstFrame->loadedLayers != 0, "frames.brx does not load");
    const std::vector<uint8_t> stream = BuildExportStream(saved, MakeStreamOptions(OutputOptions{}));
    // Graphic bytes and the attribute of each frame, nothing else.
    Check(stream.size() == 2 * 9,
          "the export stream has " + std::to_string(stream.size()) + " bytes, not 18");

    s.x.Key("d");
    const std::string bin = s.dir + "/frames.bin";
    s.SaveThrough(SaveTitle, bin, stream, "the exported frames.bin");
}

// Pixel mode at zoom x4 without grids; every colour transparent until a button picks one.
const char* const FocusSettings = "Zoom=3;\nAutoZoom=0;\nCursor_Mode=0;\nPixel_grid=0;\nCharacter_grid=0;\n";

// The canvas keys after the focus went to a colour button or a tool: a
// press on the canvas (left, right, double) brings them back and still
// does its action.
void Focus(Session& s) {
    ModelFrame f(16, 16);
    // The canvas has the keyboard from the start, with no click: the new
    // graphic shows at the zoom the key chose.
    s.x.Type("+");
    s.zoom = 6;
    s.NewGraphic(16, 16);
    s.x.Type("-");
    s.zoom = 4;
    s.Locate(f, "'-' after New");

    const auto paint = [&f](int x, int y, bool ink, int colour) {
        f.Put(x, y, ink);
        f.Attr(x / 8, y / 8) = uint8_t((f.Attr(x / 8, y / 8) & 0xF8) | colour);
    };
    auto [bx, by] = s.ColourButton("color2", 0);
    s.ClickScreen(bx, by, 1);
    s.Click(3, 3, 1), paint(3, 3, true, 2);
    s.x.Type("+");
    s.zoom = 6;
    s.Locate(f, "'+' after ink 2 and a click on the canvas");  // found only at the new size

    std::tie(bx, by) = s.ColourButton("color5", 0);
    s.ClickScreen(bx, by, 1);
    s.Click(3, 3, 3), paint(3, 3, false, 5);
    s.x.Type("-");
    s.zoom = 4;
    s.Locate(f, "'-' after ink 5 and a right click on the canvas");
    s.x.Key("n");
    Check(s.x.WaitWindow("NEW01 - [2/2]", WindowWait) != 0, "N inserted no frame");
    s.x.Key("Left");
    Check(s.x.WaitWindow("NEW01 - [1/2]", WindowWait) != 0,
          "LEFT after a right click on the canvas did nothing");
    s.ExpectCanvas(f, "back on frame 1");

    std::tie(bx, by) = s.ColourButton("color6", 0);
    s.ClickScreen(bx, by, 1);
    const auto [dx, dy] = s.At(12, 12);
    s.x.MoveTo(dx, dy);
    for (int i = 0; i < 2; ++i) s.x.Press(1), s.x.Release(1);
    s.Handled("a double click");
    paint(12, 12, true, 6);
    s.x.Type("+");
    s.zoom = 6;
    s.Locate(f, "'+' after ink 6 and a double click on the canvas");

    // A tool (here it takes no focus of its own), the canvas, then a letter,
    // the arrow keys and a mode key.
    const auto [tx, ty] = s.Tool("fra_next");
    s.ClickScreen(tx, ty, 1);
    Check(s.x.WaitWindow("NEW01 - [2/2]", WindowWait) != 0, "the tool did not select frame 2");
    ModelFrame second(16, 16);
    s.Click(10, 2, 1);
    second.Put(10, 2, true);
    second.Attr(1, 0) = uint8_t((second.Attr(1, 0) & 0xF8) | 6);
    s.ExpectCanvas(second, "after a tool and a click on the canvas");
    s.x.Key("n");
    Check(s.x.WaitWindow("NEW01 - [3/3]", WindowWait) != 0,
          "N after a tool and the canvas inserted no frame");
    s.x.Key("Left");
    Check(s.x.WaitWindow("NEW01 - [2/3]", WindowWait) != 0, "LEFT after a tool and the canvas did nothing");
    s.ExpectCanvas(second, "back on frame 2");
    s.x.Key("Left");
    Check(s.x.WaitWindow("NEW01 - [1/3]", WindowWait) != 0, "the second LEFT did nothing");
    s.x.Key("3");  // attribute mode: a left click paints only the cell
    s.Click(9, 9, 1), f.Attr(1, 1) = uint8_t((f.Attr(1, 1) & 0xF8) | 6);
    s.ExpectCanvas(f, "after '3' and a click in attribute mode");

    s.x.Key("ctrl+s");
    const std::string path = s.dir + "/focus.brx";
    const std::vector<uint8_t> want = NativeBytes({f, second, ModelFrame(16, 16)});
    s.SaveThrough(SaveTitle, path, want, "the saved focus.brx");
}

// Pixel mode from the settings, zoom x4, every colour transparent.
const char* const ColourKeysSettings =
    "Zoom=3;\nAutoZoom=0;\nCursor_Mode=0;\nPixel_grid=0;\nCharacter_grid=0;\n";

// Colours picked with the mouse, then the mode keys straight away: a click
// on a colour button leaves the keyboard with the canvas.
void ColourKeys(Session& s) {
    ModelFrame f(16, 16);
    s.NewGraphic(16, 16);
    s.x.Key("1");
    for (const auto& [button, row] :
         {std::pair<const char*, int>{"color2", 0}, {"color6", 1}, {"bright1", 0}}) {
        const auto [bx, by] = s.ColourButton(button, row);
        s.ClickScreen(bx, by, 1);
    }
    s.x.Key("3");  // attribute mode: the click paints the cell, the pixel stays
    s.Click(5, 5, 1);
    f.Attr(0, 0) = uint8_t((f.Attr(0, 0) & 0x80) | 0x40 | 6 << 3 | 2);
    s.ExpectCanvas(f, "after red ink, yellow paper, bright, '3' and a click");

    const auto [bx, by] = s.ColourButton("color5", 0);
    s.ClickScreen(bx, by, 1);
    s.x.Type("+");
    s.zoom = 6;
    s.Locate(f, "'+' straight after a click on ink 5");
    s.x.Key("1");
    s.Click(10, 2, 1);
    f.Put(10, 2, true);
    f.Attr(1, 0) = uint8_t((f.Attr(1, 0) & 0x80) | 0x40 | 6 << 3 | 5);
    s.ExpectCanvas(f, "after '1' and a click in pixel mode");
}

// Attribute mode and ink 2 from the settings: the keys that type 1, 2 and
// 3 on the layout must reach pixel, select and attribute mode.
const char* const LayoutSettings =
    "Zoom=3;\nAutoZoom=0;\nCursor_Mode=2;\nInk=2;\nPaper=5;\nPixel_grid=0;\nCharacter_grid=0;\n";

void LayoutKeys(Session& s) {
    ModelFrame f(16, 16);
    s.NewGraphic(16, 16);
    s.x.Type("1");
    s.Click(1, 1, 1), f.Put(1, 1, true);
    f.Attr(0, 0) = uint8_t((f.Attr(0, 0) & 0xC0) | 5 << 3 | 2);
    s.ExpectCanvas(f, "after the key that types 1 and a click");

    s.x.Type("3");
    s.Click(12, 3, 1);
    f.Attr(1, 0) = uint8_t((f.Attr(1, 0) & 0xC0) | 5 << 3 | 2);
    s.ExpectCanvas(f, "after the key that types 3 and a click");

    s.x.Type("2");
    s.Click(9, 10, 3);
    s.Click(2, 4, 3);
    s.x.Key("r");
    f.Invert(2, 4, 10, 11);
    s.Click(0, 0, 3);  // discards the selection
    s.ExpectCanvas(f, "after the key that types 2, a selection and Invert");

    s.x.Type("+");
    s.zoom = 6;
    s.Locate(f, "after the key that types +");
    s.x.Type("-");
    s.zoom = 4;
    s.Locate(f, "after the key that types -");
}

// The program started as its picture decoder server (the mode variable, and
// a packet socket on descriptor 3) by an editor that has gone: the socket's
// maker, this process, is not the program's parent. It must end at once and
// open no window on the display. With the variable alone it is the editor.
const char* const ModeVariable = "BRIXELO_PICTURE_DECODER";

void ServerStart() {
    // Held throughout: when its last client leaves, the X server resets and
    // refuses connections for a moment.
    XSession held;
    Check(held.Ok(), "no X display");
    {
        XSession x;
        Check(x.Ok(), "no X display");
        // Every window that any client makes on the display is seen here.
        Display* watch = XOpenDisplay(nullptr);
        Check(watch != nullptr, "no X display to watch");
        XSelectInput(watch, DefaultRootWindow(watch), SubstructureNotifyMask);
        XSync(watch, False);
        int pair[2];
        Check(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) == 0, "no socket pair");
        const std::string program = BRIXELO_PROGRAM;
        const pid_t parent = fork();
        if (parent == 0) {
            setpgid(0, 0);  // so that a program that runs on goes with its parent
            const pid_t child = fork();
            if (child == 0) {
                if (dup2(pair[1], 3) != 3) _exit(126);
                for (int fd = 4; fd < 1024; ++fd) close(fd);
                setenv(ModeVariable, "server", 1);
                execl(program.c_str(), "orvel", static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            if (child < 0 || waitpid(child, &status, 0) != child) _exit(125);
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
        }
        Check(parent > 0, "no process for the start");
        close(pair[1]);
        int status = 0;
        const bool ended = ReapChild(parent, std::chrono::seconds(5), &status);
        if (!ended) kill(-parent, SIGKILL);
        close(pair[0]);
        std::string windows;
        XSync(watch, False);
        while (XPending(watch)) {
            XEvent event;
            XNextEvent(watch, &event);
            if (event.type == CreateNotify) windows += " created";
            if (event.type == MapNotify) windows += " mapped";
        }
        XCloseDisplay(watch);
        Check(ended, "the server start whose editor is gone ran on for 5 s");
        Check(windows.empty(), "the server start whose editor is gone put windows on the display:" + windows);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        Check(code != 0 && code < 100,
              "the server start whose editor is gone ended with " + std::to_string(code));
    }
    // The variable alone is no server's: the program runs as the editor.
    setenv(ModeVariable, "server", 1);
    Session s(QuitSettings);
    unsetenv(ModeVariable);
    s.x.Key("ctrl+q");
    int code = -1;
    Check(s.x.WaitExit(s.app, WindowWait, &code),
          "Quit did not end the editor started with the variable alone");
    Check(code == 0, "the editor ended with status " + std::to_string(code));
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Started under a file size limit below its file's length, as from a shell
// after "ulimit -f", the program is given a drawn pixel and Fast Save. The
// save fails with its message instead of the limit's signal ending the
// editor: the file stays as it was with nothing beside it, and the graphic
// is still modified, so Quit asks.
void SizeLimit() {
    ModelFrame f(16, 16);
    for (int i = 0; i < 16; ++i) f.Put(i, i, true);
    const std::vector<uint8_t> old = NativeBytes({f});
    Session s(QuitSettings, {{"limited.brx", old}}, rlim_t(old.size() / 2));
    s.Locate(f, "the file named to the program");
    s.x.Key("1");
    s.Click(12, 3, 1), f.Put(12, 3, true);
    s.ExpectCanvas(f, "after one pixel");
    const std::set<std::string> entries = Entries(s.dir);
    s.x.Key("ctrl+s");
    int code = -1;
    if (s.x.WaitWindow("Warning", WindowWait) == 0) {
        const bool ended = s.x.Exited(s.app, &code);
        Check(false,
              ended ? "the save past the size limit ended the editor (status " + std::to_string(code) + ")"
                    : "the save past the size limit gave no message");
    }
    s.Dialog("Warning", "the message of the failed save went");
    s.x.Key("Return");
    s.Closed("Warning", "Enter did not close the message");
    Check(!s.x.Exited(s.app, &code), "the editor ended after the failed save");
    CheckBytes(ReadFile(s.dir + "/limited.brx"), old, "limited.brx after the failed save");
    Check(Entries(s.dir) == entries, "the failed save left a file beside limited.brx");
    s.ExpectCanvas(f, "after the failed save");
    s.x.Key("ctrl+q");
    s.Dialog("Warning", "Quit after the failed save gave no warning");
    s.x.Key("Return");
    Check(s.x.WaitExit(s.app, WindowWait, &code), "Enter on the warning did not quit");
    Check(code == 0, "the program ended with status " + std::to_string(code));
}

std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// A new graphic renamed "a/b" as typed, then Save, Fast Save, Export Image
// and Export Data: each file dialog comes up, Escape closes it, and the
// editor runs on with nothing about an assertion on its standard error
// (the name offered as a file name once made wx assert, and its box's Stop
// ended the editor). Quit then ends it as ever.
void SlashName() {
    Session s(QuitSettings, {}, RLIM_INFINITY, "errors.txt");
    const std::string errors = s.dir + "/errors.txt";
    s.NewGraphic(16, 16);
    s.x.Key("F2");
    s.Dialog("Rename File", "F2 opened no Rename dialog");
    s.x.Type("a/b");
    s.x.Key("Return");
    s.Closed("Rename File", "Enter did not close the Rename dialog");
    Check(s.x.WaitWindow("a/b", WindowWait) != 0, "the title does not show the name a/b");
    struct Command {
        std::string name;
        const char* key;
        const char* title;
    };
    const Command commands[] = {{"Save", "s", SaveTitle},
                                {"Fast Save", "ctrl+s", SaveTitle},
                                {"Export Image", "e", "Choose name and image format to save"},
                                {"Export Data", "d", SaveTitle}};
    for (const Command& c : commands) {
        s.x.Key(c.key);
        int code = -1;
        if (s.x.WaitWindow(c.title, WindowWait) == 0) {
            const bool ended = s.x.Exited(s.app, &code);
            Check(false, c.name +
                             (ended ? " ended the editor (status " + std::to_string(code) + ")"
                                    : " opened no file dialog") +
                             "; standard error: " + ReadText(errors));
        }
        s.Dialog(c.title, "the dialog of " + c.name + " went");
        // GTK's file chooser goes on filling its list after it has shown and
        // answered; closed before that, it reports failed assertions of its
        // own. Nothing it shows outside tells when it is done.
        std::this_thread::sleep_for(ChooserFill);
        s.x.Key("Escape");
        s.Closed(c.title, "Escape did not close the dialog of " + c.name);
        Check(!s.x.Exited(s.app, &code), c.name + " ended the editor (status " + std::to_string(code) + ")");
        Check(s.x.HasWindow("a/b"), "after " + c.name + " the title no longer shows a/b");
        const std::string written = ReadText(errors);
        Check(written.find("assert") == std::string::npos,
              c.name + " wrote an assertion on standard error: " + written);
    }
    s.x.Key("ctrl+q");
    int code = -1;
    Check(s.x.WaitExit(s.app, WindowWait, &code), "Ctrl-Q did not quit after the four dialogs");
    Check(code == 0, "the program ended with status " + std::to_string(code));
}

int Run(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The display's keyboard layout for one scenario, put back afterwards. The
// connection held meanwhile keeps the X server from resetting its keyboard
// map when the last client leaves.
class KeyboardLayout {
public:
    explicit KeyboardLayout(const std::string& layout) {
        if (layout.empty()) return;
        held = XOpenDisplay(nullptr);
        Check(held != nullptr, "no X display");
        char pattern[] = "/tmp/outside-keymap-XXXXXX";
        const int fd = mkstemp(pattern);
        Check(fd >= 0, "no file for the keyboard map");
        close(fd);
        saved = pattern;
        const char* display = std::getenv("DISPLAY");
        Check(display != nullptr, "no DISPLAY");
        Check(Run({"xkbcomp", "-xkb", display, saved}) == 0, "xkbcomp could not save the keyboard map");
        Check(Run({"setxkbmap", "-layout", layout}) == 0, "setxkbmap " + layout + " failed");
        Check(QueriedLayout() == layout, "the display kept its layout " + QueriedLayout());
    }
    ~KeyboardLayout() {
        if (!saved.empty()) {
            if (Run({"xkbcomp", saved, std::getenv("DISPLAY")}) != 0)
                std::fprintf(stderr, "the keyboard map was not restored\n");
            std::remove(saved.c_str());
        }
        if (held) XCloseDisplay(held);
    }
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

private:
    static std::string QueriedLayout() {
        FILE* query = popen("setxkbmap -query", "r");
        if (!query) return "";
        std::string layout;
        char line[256];
        while (std::fgets(line, sizeof line, query)) {
            char name[64];
            if (std::sscanf(line, "layout: %63s", name) == 1) layout = name;
        }
        pclose(query);
        return layout;
    }

    Display* held = nullptr;
    std::string saved;
};

}  // namespace

// One session of the program, with the display's keyboard layout set first
// when one is named (before the session connects and the program starts).
void RunSession(const char* settings, void (*scenario)(Session&), const std::string& layout = "") {
    try {
        KeyboardLayout keys(layout);
        Session s(settings);
        scenario(s);
    } catch (const Failure& failure) {
        FAIL() << failure.what;
    }
}

// A scenario that starts the program its own way.
void RunOwn(void (*scenario)()) {
    try {
        scenario();
    } catch (const Failure& failure) {
        FAIL() << failure.what;
    }
}

TEST(User, Draw) { RunSession(DrawSettings, Draw); }
TEST(User, FillPaste) { RunSession(FillPasteSettings, FillPaste); }
TEST(User, Frames) { RunSession(FramesSettings, Frames); }
TEST(User, Quit) { RunSession(QuitSettings, Quit); }
TEST(User, Focus) { RunSession(FocusSettings, Focus); }
TEST(User, ColourKeys) { RunSession(ColourKeysSettings, ColourKeys); }
TEST(User, KeysFrench) { RunSession(LayoutSettings, LayoutKeys, "fr"); }
TEST(User, KeysGerman) { RunSession(LayoutSettings, LayoutKeys, "de"); }
TEST(User, ServerStart) { RunOwn(ServerStart); }
TEST(User, SizeLimit) { RunOwn(SizeLimit); }
TEST(User, SlashName) { RunOwn(SlashName); }

int main(int argc, char** argv) {
    wxInitializer wx;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxXPMHandler);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
