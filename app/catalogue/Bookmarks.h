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

    // Loads the file (or starts an empty list) and writes it back. Never throws for the file system's sake:
    // - a file that is not an object of string lists is moved aside to ".bad" (".bad.1", ... when that name is
    //   taken) and the store starts empty;
    // - a file that cannot be read is left untouched, the store starts empty and keeps its changes in memory;
    // - a failed write is logged; the list in memory keeps the change and the next change writes again.
    void Init();

    // Appends `id` and writes the file, unless it is there already. A failed write is logged, never thrown.
    void Add(const std::string& id);
    // Removes `id` and writes the file, if it is there. A failed write is logged, never thrown.
    void Remove(const std::string& id);
    bool Has(const std::string& id) const;
    // The live list, oldest first.
    const std::vector<std::string>& Get() const { return entries_; }

private:
    void Write();
    // Moves a damaged file aside under a name no earlier copy holds; false (logged) when that fails.
    bool MoveDamagedFileAside(const std::filesystem::path& path);

    // The file's members in file order; the "Entries" member's value lives in `entries_` so that references
    // handed out by Get() stay valid.
    std::vector<std::pair<std::string, std::vector<std::string>>> json_;
    std::vector<std::string> entries_;
    bool fileUnread_ = false;      // the stored file could not be read: it is never written over
    bool damagedPending_ = false;  // a damaged file still waits to be moved aside before the first write
};

}  // namespace Flickvane::App
