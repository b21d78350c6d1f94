/*
 * Sends each message to one replaceable handler, a static built on first use, or to standard error
 * while none is set; save failure messages are built here from translated pieces.
 */
#include "storage/report.h"

#include <cstdio>
#include <utility>

#include "graphic/translate.h"

namespace {
ReportHandler& Handler() {
    static ReportHandler handler;
    return handler;
}
}  // namespace

void Report(const std::string& text, const std::string& caption) {
    if (Handler())
        Handler()(text, caption);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// The old handler is returned so that a caller can put it back.
ReportHandler SetReportHandler(ReportHandler handler) { return std::exchange(Handler(), std::move(handler)); }

void ReportSaveFailure(const std::string& path, const std::string& keptCopy) {
    std::string text = Tr("Saving ") + path + Tr(" failed!");
    if (!keptCopy.empty()) text += "\n" + Tr("Its old contents are kept in ") + keptCopy;
    Report(text, Tr("Warning!"));
}
