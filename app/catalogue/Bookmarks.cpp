#include "app/catalogue/Bookmarks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/io/AtomicFile.h"

namespace Flickvane::App {

namespace {

using Members = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The members of a stored file, or nothing when it is not a JSON object of string arrays.
std::optional<Members> Parse(const std::string& text) {
    const auto root = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!root.is_object()) return std::nullopt;
    Members members;
    for (const auto& [key, value] : root.items()) {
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

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::filesystem::filesystem_error("Cannot read the bookmark file", path, std::make_error_code(std::errc::io_error));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::filesystem::path Bookmarks::Root() {
    if (!Platform::Application::isEditor()) return Platform::Application::persistentDataPath();
    std::filesystem::path data = Platform::Application::dataPath();
    while (!data.empty() && !data.has_filename()) data = data.parent_path();  // a trailing separator
    if (data.filename() == "Assets") return data.parent_path() / "Temp";
    return data;
}

std::filesystem::path Bookmarks::FilePath() { return Root() / fileKey; }

void Bookmarks::Init() {
    const auto path = FilePath();
    json_.clear();
    entries_.clear();
    bool hasEntries = false;
    if (std::filesystem::exists(path)) {
        auto members = Parse(ReadWhole(path));
        if (members) {
            for (auto& [key, list] : *members) {
                if (key == entriesKey && !hasEntries) {
                    hasEntries = true;
                    std::unordered_set<std::string> seen;
                    for (auto& id : list) {
                        if (seen.insert(id).second) entries_.push_back(std::move(id));
                    }
                    json_.emplace_back(key, std::vector<std::string>{});
                } else {
                    json_.emplace_back(std::move(key), std::move(list));
                }
            }
        } else {
            auto aside = path;
            aside += ".bad";
            std::filesystem::rename(path, aside);
            Platform::Log::Error("The bookmark file could not be read; it was moved to " + aside.string());
        }
    }
    if (!hasEntries) json_.emplace_back(entriesKey, std::vector<std::string>{});
    Write();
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

void Bookmarks::Write() const {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (const auto& [key, list] : json_) root[key] = key == entriesKey ? entries_ : list;
    const auto path = FilePath();
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    Platform::WriteFileAtomically(path, root.dump());
}

}  // namespace Flickvane::App
