// The engine's one debug log. Lines go to stderr; tests can capture them.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Debug {
public:
    static void Log(const std::string& line);
    static void LogWarning(const std::string& line);
    static void LogError(const std::string& line);

    // Replaces the output; pass an empty function to restore stderr.
    static void SetSink(std::function<void(LogLevel, const std::string&)> sink);
    static void SetQuiet(bool quiet);  // drops Info lines on stderr (the app's --quiet)
};

// Collects every log line while it lives; used by tests to check what was reported.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace engine
