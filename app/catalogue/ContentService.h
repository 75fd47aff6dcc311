// The catalogue loader: downloads the three catalogue files once at start-up, each from its primary source
// within a time limit or else from its backup, and holds the catalogue for the app's lifetime.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/catalogue/ImageDownloader.h"
#include "app/records/CatalogueJson.h"
#include "app/records/Records.h"
#include "platform/tasks/Task.h"

class ContentService {
public:
    using Step = std::function<void(int done, int steps)>;

    ContentService(std::string moviesFileUrl, std::string personsFileUrl, std::string homeFileUrl,
                   std::string moviesFileUrl2, std::string personsFileUrl2, std::string homeFileUrl2);
    // The index points into the lists' storage, which a move keeps and a copy would not.
    ContentService(const ContentService&) = delete;
    ContentService& operator=(const ContentService&) = delete;
    ContentService(ContentService&&) = default;
    ContentService& operator=(ContentService&&) = default;

    // The published movies, in file order. Assigning keeps only the entries whose status is "Published".
    const std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Movie>>& Movies() const { return _movies; }
    void SetMovies(std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Movie>> movies);

    std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Person>> Persons;

    // The catalogue by id: the first published movie, or person, with `id` (ordinal), or null. One index serves
    // every screen; the movies' part is built when they are set, the persons' part when first asked after
    // Persons changed.
    const Flickvane::CMS::Entity<Flickvane::CMS::Movie>* FindMovie(std::string_view id) const;
    const Flickvane::CMS::Entity<Flickvane::CMS::Person>* FindPerson(std::string_view id) const;
    std::vector<Flickvane::CMS::Home::MovieList> HomeMovieLists;
    bool Inited = false;

    // Loads persons, movies and home, in this order, reporting (1, 3), (2, 3), (3, 3); true when all three
    // loaded. `step` may be empty.
    Platform::Task<bool> Init(Step step);
    Platform::Task<bool> InitPersons();
    Platform::Task<bool> InitMovies();
    Platform::Task<bool> InitHome();

    // Downloads `filePath` as UTF-8 text: (true, text), or (false, the error's message) after logging it.
    static Platform::Task<std::pair<bool, std::string>> DownloadTextFileAsync(std::string filePath);

    // The primary time limits, in milliseconds.
    static constexpr int PersonsTimeLimit = 3000;
    static constexpr int MoviesTimeLimit = 5000;
    static constexpr int HomeTimeLimit = 3000;
    // A backup that sends nothing for this long fails its step, so that a dead backup ends in the failure
    // popup rather than a splash that waits forever. Tests shorten it.
    static inline std::chrono::seconds BackupIdleTimeout{60};

private:
    using Body = std::shared_ptr<std::vector<std::uint8_t>>;
    struct FileStep {
        const char* name;  // "persons", "movies" or "home"
        const std::string& primaryUrl;
        const std::string& backupUrl;
        int timeLimit;
        bool exceptionAsEntry;  // movies log failures as exception entries, the others as plain lines
        // Parses the bytes in place, stores the records and returns the count line.
        std::function<std::string(std::vector<std::uint8_t>& bytes, Flickvane::CMS::CatalogueReader& reader)> store;
    };
    Platform::Task<bool> InitAll(Step step);
    Platform::Task<bool> InitFile(FileStep step);
    // (true, the body) or (false, null) after logging the error; a cancelled download logs nothing. The body
    // travels by pointer so that the time-limit race never copies it.
    static Platform::Task<std::pair<bool, Body>> DownloadFile(std::string url, ImageDownloader::Options options);

    // One parser for the three files, dropped with its buffers once they are read.
    std::unique_ptr<Flickvane::CMS::CatalogueReader> reader_;

    std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Movie>> _movies;
    std::unordered_map<std::string_view, std::size_t> movieIndex_;
    mutable std::unordered_map<std::string_view, std::size_t> personIndex_;
    // What the persons' index was built from: the list's storage and length.
    mutable const void* personIndexOf_ = nullptr;
    mutable std::size_t personIndexSize_ = 0;
    std::string _moviesFileUrl, _personsFileUrl, _homeFileUrl;
    std::string _moviesFileUrl2, _personsFileUrl2, _homeFileUrl2;
};
