// The catalogue loader: downloads the three catalogue files once at start-up, each from its primary source
// within a time limit or else from its backup, and holds the catalogue for the app's lifetime.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

    // The published movies, in file order. Assigning keeps only the entries whose status is "Published".
    const std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Movie>>& Movies() const { return _movies; }
    void SetMovies(std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Movie>> movies);

    std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Person>> Persons;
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
    std::string _moviesFileUrl, _personsFileUrl, _homeFileUrl;
    std::string _moviesFileUrl2, _personsFileUrl2, _homeFileUrl2;
};
