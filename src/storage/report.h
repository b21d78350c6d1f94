#pragma once
// The file layer opens no window: every message goes through Report, which
// the main window connects to a message box and tests capture.
#include <functional>
#include <string>

using ReportHandler = std::function<void(const std::string& text, const std::string& caption)>;

void Report(const std::string& text, const std::string& caption);
// Installs a handler and returns the one it replaces. Without one, messages
// go to standard error.
ReportHandler SetReportHandler(ReportHandler handler);

// The message of a save or data export that could not write its file:
// "Saving <path> failed!", with a second line naming keptCopy where that
// copy holds the old bytes that the failed save could not put back.
void ReportSaveFailure(const std::string& path, const std::string& keptCopy = std::string());
