#include "app/catalogue/ContentService.h"

#include <fmt/format.h>

#include <stdexcept>

#include "app/catalogue/CatalogueJson.h"
#include "app/catalogue/Extensions.h"
#include "app/catalogue/ImageDownloader.h"
#include "platform/engine/Log.h"

using namespace Platform;
using namespace Flickvane::CMS;

ContentService::ContentService(std::string moviesFileUrl, std::string personsFileUrl, std::string homeFileUrl,
                               std::string moviesFileUrl2, std::string personsFileUrl2, std::string homeFileUrl2)
    : _moviesFileUrl(std::move(moviesFileUrl)),
      _personsFileUrl(std::move(personsFileUrl)),
      _homeFileUrl(std::move(homeFileUrl)),
      _moviesFileUrl2(std::move(moviesFileUrl2)),
      _personsFileUrl2(std::move(personsFileUrl2)),
      _homeFileUrl2(std::move(homeFileUrl2)) {}

void ContentService::SetMovies(std::vector<Entity<Movie>> movies) {
    std::vector<Entity<Movie>> published;
    for (auto& movie : movies) {
        if (movie.status == "Published") published.push_back(std::move(movie));
    }
    _movies = std::move(published);
}

Task<bool> ContentService::Init(Step step) {
    try {
        // Each result is stored before it is tested: gcc 12 miscompiles a co_await inside an if condition.
        const bool persons = co_await InitPersons();
        if (!persons) co_return false;
        if (step) step(1, 3);
        const bool movies = co_await InitMovies();
        if (!movies) co_return false;
        if (step) step(2, 3);
        const bool home = co_await InitHome();
        if (!home) co_return false;
        if (step) step(3, 3);
        Inited = true;
        co_return true;
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    Inited = false;
    co_return false;
}

Task<bool> ContentService::InitPersons() {
    return InitFile({"persons", _personsFileUrl, _personsFileUrl2, PersonsTimeLimit, false,
                     [this](const std::string& text) {
                         Persons = ReadPersons(text);
                         return fmt::format("{} persons fetched", Persons.size());
                     }});
}

Task<bool> ContentService::InitMovies() {
    return InitFile({"movies", _moviesFileUrl, _moviesFileUrl2, MoviesTimeLimit, true,
                     [this](const std::string& text) {
                         SetMovies(ReadMovies(text));
                         return fmt::format("{} movies fetched", _movies.size());
                     }});
}

Task<bool> ContentService::InitHome() {
    return InitFile({"home", _homeFileUrl, _homeFileUrl2, HomeTimeLimit, false, [this](const std::string& text) {
                         HomeMovieLists = ReadHomeLists(text);
                         std::size_t total = 0;
                         for (const auto& list : HomeMovieLists) {
                             if (!list.movies) throw std::runtime_error("A home list has no movies list.");
                             total += list.movies->size();
                         }
                         return fmt::format("{} lists for home page found with a total of {} movies",
                                            HomeMovieLists.size(), total);
                     }});
}

Task<bool> ContentService::InitFile(FileStep step) {
    Log::Info(fmt::format("Downloading {}", step.name));
    try {
        auto [inTime, primary] = co_await Flickvane::App::Extensions::WithTimeout(DownloadTextFileAsync(step.primaryUrl), step.timeLimit);
        if (inTime && primary.first) {
            Log::Info(fmt::format("Downloaded {}", step.name));
            Log::Info(step.store(primary.second));
            co_return true;
        }
        // Failed or late: the late primary runs on and its answer is dropped.
        auto backup = co_await DownloadTextFileAsync(step.backupUrl);
        if (!backup.first) co_return false;
        Log::Info(fmt::format("Downloaded {} from backup", step.name));
        Log::Info(step.store(backup.second));
        co_return true;
    } catch (const std::exception& error) {
        if (step.exceptionAsEntry) {
            Log::Exception(error);
        } else {
            Log::Info(error.what());
        }
    }
    co_return false;
}

Task<std::pair<bool, std::string>> ContentService::DownloadTextFileAsync(std::string filePath) {
    try {
        auto bytes = co_await ImageDownloader::New().Download(filePath);
        // The bytes are kept as they are: the catalogue reader validates the UTF-8.
        co_return std::pair<bool, std::string>(true, std::string(bytes.begin(), bytes.end()));
    } catch (const std::exception& error) {
        Log::Info(fmt::format("Error downloading {} {}", filePath, error.what()));
        co_return std::pair<bool, std::string>(false, error.what());
    }
}
