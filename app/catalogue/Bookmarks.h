// The user's bookmark list ("My List"): movie ids in the order they were added, kept in one small JSON file
// on the device whose other members are carried along unchanged.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Flickvane::App {

class Bookmarks {
public:
    static constexpr const char* fileKey = "bookmarks-zavuzod.txt";
    static constexpr const char* entriesKey = "Entries";

    // The folder of the file: inside the editor the project's data folder with its last "Assets" component
    // replaced by "Temp", otherwise the persistent data folder.
    static std::filesystem::path Root();
    static std::filesystem::path FilePath();

    // Loads the file (or starts an empty list) and writes it back. A file that cannot be read as an object of
    // string lists is moved aside to the same name plus ".bad" first, so that it is never overwritten.
    // Errors of the file system reach the caller.
    void Init();

    // Appends `id` and writes the file, unless it is there already.
    void Add(const std::string& id);
    // Removes `id` and writes the file, if it is there.
    void Remove(const std::string& id);
    bool Has(const std::string& id) const;
    // The live list, oldest first.
    const std::vector<std::string>& Get() const { return entries_; }

private:
    void Write() const;

    // The file's members in file order; the "Entries" member's value lives in `entries_` so that references
    // handed out by Get() stay valid.
    std::vector<std::pair<std::string, std::vector<std::string>>> json_;
    std::vector<std::string> entries_;
};

}  // namespace Flickvane::App
