/*
 * Installs a handler that appends each reported text and caption to messages, and puts back the
 * handler it replaced when it goes, so captures nest when destroyed in reverse order.
 */
#pragma once
// Collects what the file layer reports while it is alive.
#include <string>
#include <utility>
#include <vector>

#include "storage/report.h"

struct ReportedMessage {
    std::string text;
    std::string caption;
    bool operator==(const ReportedMessage& o) const { return text == o.text && caption == o.caption; }
};

class ReportCapture {
public:
    ReportCapture() {
        previous_ = SetReportHandler([this](const std::string& t, const std::string& c) {
            messages.push_back({t, c});
        });
    }
    ~ReportCapture() { SetReportHandler(std::move(previous_)); }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<ReportedMessage> messages;

private:
    ReportHandler previous_;
};
