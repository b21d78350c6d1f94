#pragma once
// Input that wxUIActionSimulator cannot send, sent through the X server as
// a device would.

// Turns the mouse wheel under the pointer: notches > 0 down (or right when
// horizontal), < 0 up (or left).
void TurnWheel(int notches, bool horizontal = false);
