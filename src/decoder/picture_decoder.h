#pragma once
// Pictures are decoded outside the editor's process: the framework's own
// decoders crash, overrun their buffers or run for ages on damaged files.
// A decoder server, the program itself started again in a server mode,
// forks one limited child per picture; the child fits the picture into the
// size the import needs, so the editor never holds more. The file reaches
// the server as an open descriptor over a socket pair that only the editor
// holds, so no command line or environment can make a program a decoder.
#include <wx/image.h>

#include <string>
#include <vector>

struct PictureDecoderLimits {
    int timeMs = 10000;                           // wall clock, from start to the last pixel
    unsigned long long memoryBytes = 1ull << 30;  // the child's address space
};

// The limits that DecodePictureFile applies; tests and fuzzing lower them.
PictureDecoderLimits GetPictureDecoderLimits();
void SetPictureDecoderLimits(const PictureDecoderLimits& limits);

// Decodes the file at path (its bytes as given, any encoding) with automatic
// type detection in a child process and fills picture with its pixels,
// fitted into maxWidth × maxHeight (never enlarged, nearest pixel). False
// when the file cannot be opened or is no regular file, the child crashes,
// runs out of memory or time, the picture fits to no pixel, or another
// decode is still waited for. The server is started when there is none.
bool DecodePictureFile(const std::string& path, wxImage& picture, int maxWidth, int maxHeight);

// Every program that imports pictures calls this first thing in main: in a
// process started as the decoder server it serves and ends the process;
// anywhere else it returns at once.
void RunPictureDecoderIfAsked();

// Starts the decoder server if none runs, without waiting for it; the
// application calls it once its window is up.
void StartPictureDecoder();

// What the window layer does while a decode is waited for: Begin once the
// wait has lasted a moment, then Tick every few tens of milliseconds, End
// when it is over. Without a handler (headless programs) the wait is plain.
enum class PictureWait { Begin, Tick, End };
using PictureWaitHandler = void (*)(PictureWait);
void SetPictureWaitHandler(PictureWaitHandler handler);

// For tests: the server's process id (0 when there is none), the process id
// of its idle child (starting the server and waiting for it; 0 when there
// is none), and a stop of the server as if it had crashed.
int PictureDecoderServerPid();
int PictureDecoderSparePid();
void StopPictureDecoderServer();

// For tests: the targets of the descriptors above the standard three that
// the server or its idle child (pid, as given above) holds, as it reads them
// itself: neither is dumpable, so only root could look from outside. Empty
// when pid is neither or no answer came.
std::vector<std::string> PictureDecoderOpenFiles(int pid);
