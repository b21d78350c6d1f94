#pragma once
// How many frames a graphic may hold: an insertion is refused at 999 frames
// or when frames × cells × 17 bytes would pass 41984, with or without mask.
constexpr int MaxFrames = 999;
constexpr long MaxFrameBytes = 41984;
constexpr int FrameLimitCellBytes = 17;  // 9 cell bytes and 8 mask bytes

inline bool FramesFit(int frames, int cellsPerFrame) {
    return frames <= MaxFrames && long(frames) * cellsPerFrame * FrameLimitCellBytes <= MaxFrameBytes;
}

// What a native file may hold: up to 32 frames of any size, and every longer
// animation that the frame commands can build, so that whatever the editor
// saves it can read back.
constexpr int AnyPlaneFrames = 32;
inline bool FramesReadable(int frames, int cellsPerFrame) {
    return frames >= 1 && (frames <= AnyPlaneFrames || FramesFit(frames, cellsPerFrame));
}
