/*
 * Keeps an ordered list of unique ids in memory and mirrors it to one JSON file. Init reads the
 * file and splits it: the ids go to `entries_`, the other members to `json_`, which also remembers
 * the member order. Add and Remove change `entries_` and then call Write, which rebuilds the whole
 * file from both. Init has to run first, since Write outputs just the members named in `json_`.
 */
#include "app/catalogue/Bookmarks.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cerrno>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/io/AtomicFile.h"

namespace Flickvane::App {

namespace {

using Members = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The members of a stored file, or nothing when it is not a JSON object of string arrays.
std::optional<Members> Parse(const std::string& text) {
    // The last argument turns exceptions off: malformed or empty text gives a discarded value,
    // which is not an object and so leaves by the same exit as a wrong shape. The ordered type
    // keeps the members in file order.
    const auto root = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!root.is_object()) return std::nullopt;
    Members members;
    for (const auto& [key, value] : root.items()) {
        // One unsuitable member rejects the whole text: {"Entries":["a"],"x":1} gives nothing, so
        // "x" is not silently lost in the next write.
        if (!value.is_array()) return std::nullopt;
        std::vector<std::string> list;
        for (const auto& item : value) {
            if (!item.is_string()) return std::nullopt;
            list.push_back(item.get<std::string>());
        }
        members.emplace_back(key, std::move(list));
    }
    return members;
}

// The whole file, or the reason it could not be read (permission denied, a directory, an I/O error...).
std::string ReadWhole(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return {};
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error.assign(errno, std::generic_category());
            // The text read so far is still returned, so the caller must test `error` before using
            // it.
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace

std::filesystem::path Bookmarks::Root() {
    if (!Platform::Application::isEditor()) return Platform::Application::persistentDataPath();
    std::filesystem::path data = Platform::Application::dataPath();
    while (!data.empty() && !data.has_filename()) data = data.parent_path();  // a trailing separator
    // For example, "/p/Assets/" first loses its trailing separator and then becomes "/p/Temp".
    if (data.filename() == "Assets") return data.parent_path() / "Temp";
    return data;
}

std::filesystem::path Bookmarks::FilePath() { return Root() / fileKey; }

void Bookmarks::Init() {
    const auto path = FilePath();
    json_.clear();
    entries_.clear();
    fileUnread_ = false;
    damagedPending_ = false;
    bool hasEntries = false;
    std::error_code error;
    // A missing file gives false without an error, so a first start is not mistaken for an
    // unreadable file.
    const bool exists = std::filesystem::exists(path, error);
    std::string text;
    if (!error && exists) text = ReadWhole(path, error);
    if (error) {
        fileUnread_ = true;
        Platform::Log::Error("Could not read the bookmark file " + path.string() + ": " + error.message() +
                             ". It is left as it is; bookmarks are kept in memory only.");
    } else if (exists) {
        auto members = Parse(text);
        if (members) {
            for (auto& [key, list] : *members) {
                if (key == entriesKey && !hasEntries) {
                    hasEntries = true;
                    std::unordered_set<std::string> seen;
                    for (auto& id : list) {
                        // Repeated ids keep their first place: a, b, a loads as a, b. The set
                        // holds its own copy, so `id` can be moved afterwards.
                        if (seen.insert(id).second) entries_.push_back(std::move(id));
                    }
                    // An empty placeholder that marks the member's position; Write puts `entries_`
                    // there.
                    json_.emplace_back(key, std::vector<std::string>{});
                } else {
                    json_.emplace_back(std::move(key), std::move(list));
                }
            }
        } else {
            // If the move fails, the flag makes Write try it again before anything replaces the
            // damaged file.
            damagedPending_ = !MoveDamagedFileAside(path);
        }
    }
    if (!hasEntries) json_.emplace_back(entriesKey, std::vector<std::string>{});
    Write();
}

bool Bookmarks::MoveDamagedFileAside(const std::filesystem::path& path) {
    for (int n = 0; n < 1000; ++n) {
        auto aside = path;
        aside += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
        // RENAME_NOREPLACE: an earlier copy is never replaced, even by a concurrent run.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            Platform::Log::Error("The bookmark file " + path.string() + " was damaged; it was moved to " +
                                 aside.string());
            return true;
        }
        // Only a taken name is worth another try, from ".bad" and ".bad.1" up to ".bad.999"; other
        // errors end the search.
        if (errno == EEXIST) continue;
        Platform::Log::Error("The bookmark file " + path.string() +
                             " is damaged and could not be moved aside: " + std::generic_category().message(errno));
        return false;
    }
    Platform::Log::Error("The bookmark file " + path.string() + " is damaged and every aside name is taken.");
    return false;
}

void Bookmarks::Add(const std::string& id) {
    if (Has(id)) return;
    entries_.push_back(id);
    Write();
}

void Bookmarks::Remove(const std::string& id) {
    auto it = std::find(entries_.begin(), entries_.end(), id);
    if (it == entries_.end()) return;
    entries_.erase(it);
    Write();
}

bool Bookmarks::Has(const std::string& id) const {
    return std::find(entries_.begin(), entries_.end(), id) != entries_.end();
}

void Bookmarks::Write() {
    if (fileUnread_) return;  // what could not be read must not be replaced by what little we know
    const auto path = FilePath();
    if (damagedPending_) {
        // The flag stays set on failure, so the change lives in memory and the next one retries
        // the move.
        if (!MoveDamagedFileAside(path)) return;
        damagedPending_ = false;
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    // With `json_` holding x: ["1"] and the empty placeholder, and `entries_` holding a and b,
    // this gives {"x":["1"],"Entries":["a","b"]}.
    for (const auto& [key, list] : json_) root[key] = key == entriesKey ? entries_ : list;
    // Covers dump() as well, which throws on strings that are not valid UTF-8.
    try {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        Platform::WriteFileAtomically(path, root.dump());
    } catch (const std::exception& error) {
        // The list in memory keeps the change; the next change writes the whole list again.
        Platform::Log::Error("Could not write the bookmark file " + path.string() + ": " + error.what());
    }
}

}  // namespace Flickvane::App
