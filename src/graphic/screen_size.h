#pragma once
// The Spectrum's screen: a screen file holds one, a picture is fitted into
// one, and a graphic of this size can be saved as a screen file.
constexpr int ScreenWidth = 256, ScreenHeight = 192;
constexpr int ScreenColumns = ScreenWidth / 8, ScreenRows = ScreenHeight / 8;
