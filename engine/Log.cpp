/*
 * Sends each log line, with its level, to one output: the installed sink if there is one,
 * otherwise stderr. The three logging functions go through emit, and LogCapture works by
 * installing a sink that stores the lines.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {
namespace {
std::function<void(LogLevel, const std::string&)>& sink() {
    static std::function<void(LogLevel, const std::string&)> s;
    return s;
}
bool quiet = false;

void emit(LogLevel level, const std::string& line) {
    if (sink()) {
        sink()(level, line);
        return;
    }
    // Reached only without a sink, so a capture still receives Info lines while quiet is set.
    if (quiet && level == LogLevel::Info) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}
}  // namespace

void Debug::Log(const std::string& line) {
    emit(LogLevel::Info, line);
}
void Debug::LogWarning(const std::string& line) {
    emit(LogLevel::Warning, line);
}
void Debug::LogError(const std::string& line) {
    emit(LogLevel::Error, line);
}
void Debug::SetSink(std::function<void(LogLevel, const std::string&)> s) {
    sink() = std::move(s);
}
void Debug::SetQuiet(bool q) {
    quiet = q;
}

LogCapture::LogCapture() {
    Debug::SetSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}
// Empties the sink, so output returns to stderr whatever sink was set before the capture.
LogCapture::~LogCapture() {
    Debug::SetSink({});
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
