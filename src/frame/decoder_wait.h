#pragma once
// While a picture is decoded in its child, the windows keep repainting under
// a busy cursor, and no input reaches the program.
#include "decoder/picture_decoder.h"

// Connects the hold to the picture decoder; called once before any import.
void InstallPictureDecoderWait();

// The handler that InstallPictureDecoderWait connects; a test may wrap it.
void HoldInputForPictureWait(PictureWait step);

// Whether the hold is on: drops are refused meanwhile.
bool PictureWaitHeld();
