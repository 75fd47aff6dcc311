// The host's log: plain, error and exception entries, delivered to pluggable sinks.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

enum class LogKind { Plain, Error, Exception };

struct LogEntry {
    LogKind kind = LogKind::Plain;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Keeps every entry, for tests.
class RecordingLogSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Texts() const;
    bool Contains(const std::string& text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// One line per entry on stderr: an optional level tag in brackets, then the text verbatim.
class StderrLogSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
};

class Log {
public:
    static void Info(const std::string& text);
    static void Error(const std::string& text);
    static void Exception(const std::exception& error);
    static void Exception(const std::exception_ptr& error);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

    // The text an exception entry shows for `error`.
    static std::string Describe(const std::exception_ptr& error);

private:
    static void Write(LogEntry entry);
};

}  // namespace Platform
