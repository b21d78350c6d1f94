#pragma once
// What the editor, the picture decoder server and the server's children say
// to each other. The editor and the server talk over a socket pair that only
// the two hold; a picture's file and the pipe for its pixels travel with a
// request as descriptors, so that no name or command line is ever trusted.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BRIXELO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIXELO_ADDRESS_SANITIZER 1
#endif
#endif

namespace decoder {
using Clock = std::chrono::steady_clock;

// Set in a process started as a decoder, together with the descriptors its
// parent hands it; either alone selects nothing.
extern const char ModeVariable[];
extern const char ServerMode[];  // the whole value for the server
extern const char ChildMode[];   // the value's start for a child started afresh

// The argument 0 of every process started as a decoder: it names them in a
// process list. exec and spawn take it as char* only for old reasons and
// never write to it.
inline char* DecoderProgramName() {
    static char name[] = "brixelo-picture-decoder";
    return name;
}

// In the server and in a spare child: the socket to the one that started it.
constexpr int ServerSocketFd = 3;
// In a child started afresh: the picture and the pipe for its pixels.
constexpr int PictureFd = 3, ResultFd = 4;
constexpr int SafeFdFloor = 10;  // above every descriptor a started process is given

enum class Kind : int32_t {
    Ready = 1,  // server → editor, once it can decode
    Decode,     // editor → server → spare, with the picture and the result pipe
    Taken,      // spare → server → editor, as soon as the spare has the picture
    Refused,    // server → editor: no child could take the picture
    Done,       // server → editor, once the child has ended
    AskSpare,   // editor → server, for tests
    Spare,      // server → editor: the idle spare's process id
    AskOpen,    // editor → server (→ spare), for tests, with a pipe for the list
};

struct Message {
    Kind kind;
    int32_t pid;  // Ready: the server; Taken: the decoding child; Spare: the spare; AskOpen: the one asked
    int32_t timeMs;
    int32_t boxWidth, boxHeight;  // the picture is fitted into this box
    int32_t status;               // Done: as waitpid gives it
    int32_t timedOut;             // Done: ended at the time limit
    int32_t unused;
    uint64_t memoryBytes;
};

// Sends message with fdCount descriptors (0 to 2); false when the peer is gone.
bool SendMessage(int socket, const Message& message, const int* fds = nullptr, int fdCount = 0);

enum class Received { Message, Gone, Malformed };
// Receives one message; fdCount receives the number of descriptors that came
// with it (into fds, close-on-exec). A malformed message leaves none open.
Received ReceiveMessage(int socket, Message& message, int fds[2], int& fdCount);

// The result pipe carries a header (magic, width, height) and the RGB pixels.
constexpr char PictureMagic[4] = {'B', 'X', 'P', 'X'};
constexpr size_t PictureHeaderBytes = 12;

// A descriptor moved to SafeFdFloor or above, close-on-exec; -1 on failure.
int RaisedDescriptor(int fd);
// A pipe with both ends raised; false with nothing open when it cannot be made.
bool ResultPipe(int& readEnd, int& writeEnd);

// Closes every descriptor from first up: at once where the kernel can, one by
// one otherwise.
void CloseDescriptorsFrom(int first);
// The one-by-one route: the descriptors listed in listFolder, or without a
// list every number up to the soft limit of open files.
void CloseDescriptorsOneByOne(int first, const char* listFolder = "/proc/self/fd");
// The open descriptors from first up, as listFolder lists them (the one that
// reads it left out); false when the folder cannot be read.
bool ListDescriptors(int first, const char* listFolder, std::vector<int>& open);

// Ends the process and collects it; its wait status.
int KillAndReap(pid_t pid);
int MillisLeft(Clock::time_point deadline);

// The program's own file, to start it again; remembered at start-up for a
// system without /proc.
void RememberProgramFile();
const char* ProgramFile();

// The environment of a process started as a decoder: this one's without the
// display, with mode; extraAsanOptions are added for the address sanitizer.
struct Environment {
    Environment(const std::string& mode, const std::string& extraAsanOptions);
    char** Pointers() { return pointers.data(); }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};
}  // namespace decoder
