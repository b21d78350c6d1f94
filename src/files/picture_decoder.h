#pragma once
// Pictures are decoded outside the editor's process: the framework's own
// decoders crash, overrun their buffers or run for ages on damaged files.
// The decoder is the running program itself, started again in a decoding
// mode that its parent selects through the environment and two inherited
// descriptors, so no argument on a command line can reach that mode.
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
// False when the file cannot be opened, or the child crashes, runs out of
// memory or time, or returns no valid picture.
bool DecodePictureFile(const std::string& path, wxImage& picture);

// Every program that imports pictures calls this first thing in main: in a
// process started as a decoder it decodes, reports through its descriptor
// and ends the process; anywhere else it returns at once.
void RunPictureDecoderIfAsked();
