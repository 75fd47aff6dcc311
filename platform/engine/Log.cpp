/*
 * Turns messages and exceptions into LogEntry values and hands each one to the registered sinks.
 * Exception pointers are rethrown to reach their type and message, and are then cut down to a
 * short description. The sink list is shared by the whole process under one mutex, while a
 * recording sink guards its own entries with another.
 */
#include "platform/engine/Log.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <typeinfo>

namespace Platform {

namespace {
std::mutex gSinksMutex;
std::vector<std::shared_ptr<LogSink>> gSinks;

// Without a line break the search yields npos, and the whole text is returned.
std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

// The status of a message laid out as "<first line>\n\nStatus: <digits>\n...", or empty.
std::string_view StatusOf(std::string_view text) {
    constexpr std::string_view marker = "\n\nStatus: ";
    const auto end = text.find('\n');
    // The marker must start at the very first line break: "Not found\n\nStatus: 404\nbody" yields
    // "404".
    if (end == std::string_view::npos || text.substr(end, marker.size()) != marker) return {};
    const auto digits = text.substr(end + marker.size());
    const auto length = digits.find_first_not_of("0123456789");
    // Rejects a status without digits, one followed by anything but a line break, and one that
    // ends the text.
    if (length == 0 || length == std::string_view::npos || digits[length] != '\n') return {};
    return digits.substr(0, length);
}

// The current exception's type, readable.
std::string CurrentTypeName() {
    // Works only inside a catch block, where an exception is current; otherwise the type is null.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "unknown exception";
    int status = 0;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : type->name();
    // The demangled name was allocated with malloc, so it is freed here once copied; freeing null
    // does nothing.
    std::free(readable);
    return name;
}
}  // namespace

void RecordingLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> RecordingLogSink::Entries() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can go through it while other threads keep logging.
    return entries_;
}

std::vector<std::string> RecordingLogSink::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(entries_.size());
    for (const auto& entry : entries_) texts.push_back(entry.text);
    return texts;
}

bool RecordingLogSink::Contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    // Compares the entire text; a matching part is not enough.
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; });
}

void RecordingLogSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void StderrLogSink::Write(const LogEntry& entry) {
    const char* tag = entry.kind == LogKind::Error       ? "[error] "
                      : entry.kind == LogKind::Exception ? "[exception] "
                                                         : "";
    std::fprintf(stderr, "%s%s\n", tag, entry.text.c_str());
    std::fflush(stderr);
}

void Log::Info(const std::string& text) { Write({LogKind::Plain, text}); }
void Log::Error(const std::string& text) { Write({LogKind::Error, text}); }
void Log::Exception(const std::exception& error) { Write({LogKind::Exception, error.what()}); }
void Log::Exception(const std::exception_ptr& error) { Write({LogKind::Exception, DescribeFailure(error)}); }

std::string Log::Describe(const std::exception_ptr& error) {
    // Rethrowing a null exception pointer is undefined, hence the early return.
    if (!error) return "(no error)";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return std::string(FirstLine(e.what()));
    } catch (...) {
        return "unknown error";
    }
}

std::string Log::DescribeFailure(const std::exception_ptr& error) {
    if (!error) return "(no error)";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const std::string_view what = e.what();
        // Must run inside this handler, as it asks for the current exception. A std::runtime_error
        // with the message "Not found\n\nStatus: 404\nbody" becomes "std::runtime_error (status
        // 404): Not found".
        std::string text = CurrentTypeName();
        if (const auto status = StatusOf(what); !status.empty()) text += " (status " + std::string(status) + ")";
        const auto line = FirstLine(what);
        if (!line.empty()) text += ": " + std::string(line);
        return text;
    } catch (...) {
        // Something thrown that is not a std::exception has no message, so its type has to do.
        return CurrentTypeName();
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(gSinksMutex);
    gSinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(gSinksMutex);
    // Matches by pointer and removes every registration of that sink, should it have been added
    // twice.
    std::erase(gSinks, sink);
}

void Log::ClearSinks() {
    std::lock_guard lock(gSinksMutex);
    gSinks.clear();
}

void Log::Write(const LogEntry& entry) {
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(gSinksMutex);
        // Sinks are called on a copy, outside the lock, so a sink may itself log or change the
        // list without a deadlock. The copy also keeps a sink alive if it is removed meanwhile,
        // though it may still get this entry.
        sinks = gSinks;
    }
    for (const auto& sink : sinks) sink->Write(entry);
}

}  // namespace Platform
