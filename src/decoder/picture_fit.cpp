#include "decoder/picture_fit.h"

FittedSize FitPicture(long long w, long long h, int boxWidth, int boxHeight) {
    if (w > boxWidth) {
        const long long fittedH = h * boxWidth / w;
        if (fittedH <= boxHeight) return {boxWidth, int(fittedH)};
        return {int(w * boxHeight / h), boxHeight};
    }
    if (h > boxHeight) return {int(w * boxHeight / h), boxHeight};
    return {int(w), int(h)};
}

bool FitPictureInto(wxImage& picture, int boxWidth, int boxHeight) {
    if (!picture.IsOk()) return false;
    const FittedSize fit = FitPicture(picture.GetWidth(), picture.GetHeight(), boxWidth, boxHeight);
    if (fit.width <= 0 || fit.height <= 0) return false;
    // Nearest-pixel sampling at every size: Scale's normal quality averages
    // blocks instead when both factors are whole numbers (512 × 384, say).
    if (fit.width != picture.GetWidth() || fit.height != picture.GetHeight())
        picture = picture.ResampleNearest(fit.width, fit.height);
    return picture.IsOk();
}
