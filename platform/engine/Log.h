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
    // A failure caught by the engine or a caller (a failed routine among them): the entry is DescribeFailure's.
    static void Exception(const std::exception_ptr& error);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

    // The first line of `error`'s message. Exceptions that carry a reply put it after the first line, so the
    // reply never reaches a log through this.
    static std::string Describe(const std::exception_ptr& error);
    // "<exception type>: <first line of the message>", with " (status N)" for the clients' errors, whose
    // message continues with a "Status: N" line after a blank one.
    static std::string DescribeFailure(const std::exception_ptr& error);

private:
    static void Write(const LogEntry& entry);
};

}  // namespace Platform
