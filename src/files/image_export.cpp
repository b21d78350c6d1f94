// Export of one frame as an ordinary picture in the editor's screen colours.
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stream.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_names.h"
#include "graphic/graphic.h"
#include "graphic/palette.h"
#include "storage/replace_file.h"
#include "storage/report.h"

namespace {
// The frame's own picture at one pixel per frame pixel. It is drawn afresh
// from the cells, not taken from the cached bitmap, so a selection shown on
// the canvas leaves no trace in the file.
wxImage FramePicture(const CellPlane& frame) {
    wxImage picture(frame.width, frame.height, false);
    uint8_t* out = picture.GetData();
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Rgb& c = normalPalette[PixelColourIndex(frame.AttributeAt(x, y), frame.Pixel(x, y))];
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    return picture;
}

// The handler for the text after the last "." in lower case, as
// wxImage::SaveFile(name) chooses it; none when no handler knows it.
wxImageHandler* HandlerFor(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    const wxString text = wxString::FromUTF8(extension);
    return text.empty() ? nullptr : wxImage::FindHandler(text, wxBITMAP_TYPE_ANY);
}

// An output stream into memory that grows geometrically (the framework's
// memory stream grows by small steps, which makes byte-by-byte writers such
// as PCX quadratic) and seeks, as the TIFF writer needs.
class EncodedPicture : public wxOutputStream {
public:
    const std::vector<char>& Bytes() const { return bytes_; }
    wxFileOffset GetLength() const override { return wxFileOffset(bytes_.size()); }
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override {
        if (at_ + size > bytes_.size()) bytes_.resize(at_ + size);
        std::memcpy(bytes_.data() + at_, buffer, size);
        at_ += size;
        return size;
    }
    wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override {
        const wxFileOffset base = mode == wxFromStart ? 0
                                  : mode == wxFromEnd ? GetLength()
                                                      : wxFileOffset(at_);
        if (base + offset < 0) return wxInvalidOffset;
        at_ = size_t(base + offset);
        return wxFileOffset(at_);
    }
    wxFileOffset OnSysTell() const override { return wxFileOffset(at_); }

private:
    std::vector<char> bytes_;
    size_t at_ = 0;
};

// Encodes in memory and writes the file under exactly the bytes of path, so
// that a name that is not UTF-8 gets no other file, and a picture that
// cannot be encoded or written leaves no file behind.
SaveResult SavePicture(wxImage& picture, const std::string& path) {
    wxImageHandler* handler = HandlerFor(path);
    if (!handler) return SaveResult();
    // Handlers that write the name into the file (XPM) see it as text.
    picture.SetOption(wxIMAGE_OPTION_FILENAME,
                      wxString(path.c_str(), wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA)));
    EncodedPicture encoded;
    if (!picture.SaveFile(encoded, handler->GetType())) return SaveResult();
    return ReplaceFile(path, encoded.Bytes().data(), encoded.Bytes().size());
}
}  // namespace

bool Graphic::ExportImage(const std::string& savePath, int frameNumber) const {
    const CellPlane* frame = Frame(frameNumber);
    SaveResult saved;
    if (frame && frame->width > 0 && frame->height > 0) {
        // The failure is reported below; the framework's own log would open a window.
        wxLogNull quiet;
        wxImage picture = FramePicture(*frame);
        saved = SavePicture(picture, savePath);
    }
    if (!saved) ReportSaveFailure(savePath, saved.keptCopy);
    return saved.saved;
}
