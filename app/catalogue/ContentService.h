// The catalogue loader: downloads the three catalogue files once at start-up, each from its primary source
// within a time limit or else from its backup, and holds the catalogue for the app's lifetime.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/catalogue/Records.h"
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

private:
    struct FileStep {
        const char* name;  // "persons", "movies" or "home"
        const std::string& primaryUrl;
        const std::string& backupUrl;
        int timeLimit;
        bool exceptionAsEntry;  // movies log failures as exception entries, the others as plain lines
        // Parses the text, stores it and returns the count line.
        std::function<std::string(const std::string& text)> store;
    };
    Platform::Task<bool> InitFile(FileStep step);

    std::vector<Flickvane::CMS::Entity<Flickvane::CMS::Movie>> _movies;
    std::string _moviesFileUrl, _personsFileUrl, _homeFileUrl;
    std::string _moviesFileUrl2, _personsFileUrl2, _homeFileUrl2;
};
