#pragma once

#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fps {

enum class LogLevel { Info, Error };

/// A destination for log lines. Sinks are called one line at a time (whichever thread logs), in
/// the order they were added.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

/// Writes to stdout (information) and stderr (errors).
class TerminalLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override;
};

/// Appends every line to a file; the file is flushed after each line so a crash loses nothing.
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view line) override;

private:
    std::FILE* file_ = nullptr;
};

struct CapturedLine {
    LogLevel level;
    std::string text;
};

/// Keeps every line in memory, for tests and the scenario runner.
class CaptureLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override;
    const std::vector<CapturedLine>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<CapturedLine> lines_;
};

/// The process-wide log. Games on several threads may log at once; each line goes to every sink
/// before the next one starts, so a sink need not lock and lines never interleave. A sink must
/// not log.
class Log {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);
    /// A line formatted by {fmt}, checked at compile time:
    ///     Log::Error("{} on '{}': {} is missing", type, path, what);
    template <class A, class... Args>
    static void Info(fmt::format_string<A, Args...> format, A&& first, Args&&... rest) {
        WriteFormatted<A, Args...>(LogLevel::Info, format, std::forward<A>(first),
                                   std::forward<Args>(rest)...);
    }
    template <class A, class... Args>
    static void Error(fmt::format_string<A, Args...> format, A&& first, Args&&... rest) {
        WriteFormatted<A, Args...>(LogLevel::Error, format, std::forward<A>(first),
                                   std::forward<Args>(rest)...);
    }

    /// The log does not own sinks; a sink must be removed before it is destroyed.
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);

private:
    /// The line is made on the stack (on the heap past 500 bytes), so that logging mid-frame
    /// costs no allocation.
    template <class... Args>
    static void WriteFormatted(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
        Write(level, std::string_view(line.data(), line.size()));
    }
};

/// Adds a sink for the lifetime of this guard.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink* sink) : sink_(sink) { Log::AddSink(sink_); }
    ~ScopedLogSink() { Log::RemoveSink(sink_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* sink_;
};

}  // namespace fps
