#pragma once
// The eight assembler syntaxes of the assembler source export.
#include <array>

#include "files/output_options.h"

struct AssemblerSyntax {
    const char* targetLine;    // comment line after the banner, or null
    const char* directive;     // opens every data line and the z88dk line
    const char* numberPrefix;  // before every number; "" for none
    bool hexadecimal;          // upper-case digits, zero fill
    int numberWidth;           // minimum digits, filled on the left; 0: not padded
    int bytesPerLine;
    bool labelColon;
    int labelMaxLength;  // the label is cut to this many characters; 0: never cut
};

// Indexed by AsmType.
extern const std::array<AssemblerSyntax, 8> assemblerSyntaxes;

// The row of an asmType; values outside 0 to 7 give AsmGeneric.
const AssemblerSyntax& SyntaxFor(int asmType);
