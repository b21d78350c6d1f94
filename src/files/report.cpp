/*
 * Sends each message to one replaceable handler, or to standard error as "caption: text" when none
 * is set.
 */
#include "files/report.h"

#include <cstdio>
#include <utility>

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

// Returns the previous handler, so a caller can restore it later.
ReportHandler SetReportHandler(ReportHandler handler) { return std::exchange(Handler(), std::move(handler)); }
