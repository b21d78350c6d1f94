/*
 * Decodes UTF-8 by hand. SequenceLength validates one sequence and yields its code point, and
 * DisplayText puts U+FFFD in place of each byte that starts none; MenuLabelText escapes the result
 * for menus.
 */
#include "frame/display_text.h"

#include <string>

namespace {
constexpr wchar_t Replacement = 0xFFFD;

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at s[i], 0 when there is none: no
// overlong forms, no surrogates, nothing above U+10FFFF.
size_t SequenceLength(const std::string& s, size_t i, char32_t& code) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t length;
    // This is the range the first continuation byte must lie in. Some lead bytes narrow it, which
    // refuses overlong and surrogate forms.
    unsigned char low = 0x80, high = 0xBF;
    if (c < 0x80) {
        code = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
        // E0 80 80 would encode U+0000 in three bytes, so after E0 the second byte must be at
        // least A0.
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char n = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (n < low || n > high) : !Continuation(n)) return 0;
        code = (code << 6) | (n & 0x3F);
    }
    return length;
}
}  // namespace

wxString DisplayText(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const size_t length = SequenceLength(text, i, code);
        // Only one byte is consumed on failure, so a valid sequence just after a bad byte still
        // decodes: C3 41 gives U+FFFD, then A.
        if (length == 0) {
            wide.push_back(Replacement);
            ++i;
        } else {
            wide.push_back(wchar_t(code));
            i += length;
        }
    }
    return wxString(wide);
}

wxString MenuLabelText(const std::string& name) {
    wxString label = DisplayText(name);
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    return label;
}
