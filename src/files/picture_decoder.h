#pragma once
// Pictures are decoded outside the editor's process: the framework's own
// decoders crash, overrun their buffers or run for ages on damaged files.
// A small decoder server, forked from the program first thing in main before
// any toolkit thread exists, forks one limited child per picture. The file
// reaches it as an open descriptor over a socket pair that only the editor
// holds, so no command line or environment can make a program a decoder.
// When the server is gone, the program itself is started again as a decoder
// child (posix_spawn), selected through the environment together with two
// inherited descriptors.
#include <wx/image.h>

#include <string>

struct PictureDecoderLimits {
    int timeMs = 10000;                           // wall clock, from start to the last pixel
    unsigned long long memoryBytes = 1ull << 30;  // the child's address space
};

// The limits that DecodePictureFile applies; tests and fuzzing lower them.
PictureDecoderLimits GetPictureDecoderLimits();
void SetPictureDecoderLimits(const PictureDecoderLimits& limits);

// Decodes the file at path (its bytes as given, any encoding) with automatic
// type detection in a child process and fills picture with its pixels.
// False when the file cannot be opened or is no regular file, or the child
// crashes, runs out of memory or time, or returns no valid picture.
bool DecodePictureFile(const std::string& path, wxImage& picture);

// Every program that imports pictures calls this first thing in main, while
// it has a single thread: in a process started as a decoder child it
// decodes, reports through its descriptor and ends the process; anywhere
// else it starts the decoder server and returns.
void RunPictureDecoderIfAsked();

// What the window layer does while a decode is waited for: Begin once the
// wait has lasted a moment, then Tick every few tens of milliseconds, End
// when it is over. Without a handler (headless programs) the wait is plain.
enum class PictureWait { Begin, Tick, End };
using PictureWaitHandler = void (*)(PictureWait);
void SetPictureWaitHandler(PictureWaitHandler handler);

// For tests: the server's process id (0 when there is none), and a stop of
// the server as if it had crashed.
int PictureDecoderServerPid();
void StopPictureDecoderServer();
