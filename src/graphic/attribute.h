#pragma once
// The Spectrum's attribute byte, one per character cell: ink in bits 0-2,
// paper in bits 3-5, bright in bit 6 and flash in bit 7. Every part of the
// editor takes the byte apart and puts it together through here.
#include <cstdint>

using Attribute = uint8_t;

constexpr Attribute InkBits = 0x07;
constexpr Attribute PaperBits = 0x38;
constexpr Attribute BrightBit = 0x40;
constexpr Attribute FlashBit = 0x80;
constexpr int PaperShift = 3;

// Ink and paper are one of eight colours, bright and flash off or on.
constexpr int SpectrumColours = 8, SpectrumLevels = 2;
// The editor's colour choices add one value past each: transparent, which
// leaves that part of an attribute as it is.
constexpr int TransparentColour = SpectrumColours;
constexpr int TransparentLevel = SpectrumLevels;
constexpr int ColourChoices = SpectrumColours + 1;  // ink or paper: eight colours and transparent
constexpr int LevelChoices = SpectrumLevels + 1;    // bright or flash: off, on and transparent

constexpr int InkOf(Attribute a) { return a & InkBits; }
constexpr int PaperOf(Attribute a) { return (a & PaperBits) >> PaperShift; }
constexpr int BrightOf(Attribute a) { return (a & BrightBit) ? 1 : 0; }
constexpr int FlashOf(Attribute a) { return (a & FlashBit) ? 1 : 0; }

// The byte of ink and paper colours 0-7 and bright and flash 0 or 1.
constexpr Attribute MakeAttribute(int ink, int paper, int bright = 0, int flash = 0) {
    return Attribute((ink & InkBits) | ((paper << PaperShift) & PaperBits) | (bright ? BrightBit : 0) |
                     (flash ? FlashBit : 0));
}
