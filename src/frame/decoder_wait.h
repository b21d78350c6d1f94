#pragma once
// While a picture is decoded in its child, the windows keep repainting under
// a busy cursor, and no input reaches the program.

// Connects the hold to the picture decoder; called once before any import.
void InstallPictureDecoderWait();
