/*
 * Passes each log line to the registered sinks, which print it, append it to a file or keep it in
 * memory. Both plain entry points meet in one write method, which holds the same mutex as adding
 * and removing sinks, so the list cannot change while a line is going out.
 */
#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace fps {

namespace {
// Games on several threads share the log: one line at a time reaches the sinks, whole.
struct Sinks {
    std::mutex mutex;
    std::vector<LogSink*> list;
};

// Built on first use, so code that logs during static initialization still finds a constructed
// list.
Sinks& TheSinks() {
    static Sinks sinks;
    return sinks;
}
}  // namespace

void TerminalLogSink::Write(LogLevel level, std::string_view line) {
    std::FILE* out = level == LogLevel::Error ? stderr : stdout;
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(out, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(line.size()), line.data());
    std::fflush(out);
}

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view line) {
    if (!file_) return;
    std::fprintf(file_, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info",
                 static_cast<int>(line.size()), line.data());
    std::fflush(file_);
}

void CaptureLogSink::Write(LogLevel level, std::string_view line) {
    lines_.push_back({level, std::string(line)});
}

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
    Sinks& sinks = TheSinks();
    std::lock_guard lock(sinks.mutex);
    for (LogSink* sink : sinks.list)
        sink->Write(level, line);
}

void Log::AddSink(LogSink* sink) {
    Sinks& sinks = TheSinks();
    std::lock_guard lock(sinks.mutex);
    sinks.list.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    Sinks& sinks = TheSinks();
    std::lock_guard lock(sinks.mutex);
    // Drops every entry for this sink, even if it was added twice; an unknown sink changes
    // nothing.
    sinks.list.erase(std::remove(sinks.list.begin(), sinks.list.end(), sink), sinks.list.end());
}

}  // namespace fps
