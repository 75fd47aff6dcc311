#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace Platform {

namespace {
std::mutex gSinksMutex;
std::vector<std::shared_ptr<LogSink>> gSinks;
}  // namespace

void RecordingLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> RecordingLogSink::Entries() const {
    std::lock_guard lock(mutex_);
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
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; });
}

void RecordingLogSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void StderrLogSink::Write(const LogEntry& entry) {
    const char* tag = entry.kind == LogKind::Error ? "[error] " : entry.kind == LogKind::Exception ? "[exception] " : "";
    std::fprintf(stderr, "%s%s\n", tag, entry.text.c_str());
    std::fflush(stderr);
}

void Log::Info(const std::string& text) { Write({LogKind::Plain, text}); }
void Log::Error(const std::string& text) { Write({LogKind::Error, text}); }
void Log::Exception(const std::exception& error) { Write({LogKind::Exception, error.what()}); }
void Log::Exception(const std::exception_ptr& error) { Write({LogKind::Exception, Describe(error)}); }

std::string Log::Describe(const std::exception_ptr& error) {
    if (!error) return "(no error)";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(gSinksMutex);
    gSinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(gSinksMutex);
    std::erase(gSinks, sink);
}

void Log::ClearSinks() {
    std::lock_guard lock(gSinksMutex);
    gSinks.clear();
}

void Log::Write(LogEntry entry) {
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(gSinksMutex);
        sinks = gSinks;
    }
    for (const auto& sink : sinks) sink->Write(entry);
}

}  // namespace Platform
