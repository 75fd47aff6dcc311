/*
 * Loads three catalogue files in sequence and answers lookups by id from the result. Init creates
 * one parser for the run, and InitAll goes through persons, movies and home, stopping at the first
 * that fails. Each of them describes its file in a FileStep and leaves the work to InitFile, which
 * downloads the bytes, from the backup if need be, and passes them to the step's `store` function.
 * Pointers returned by the lookups point into the lists, so they must not be kept once a list is
 * replaced.
 */
#include "app/catalogue/ContentService.h"

#include <fmt/format.h>

#include <stdexcept>

#include "app/catalogue/Extensions.h"
#include "app/catalogue/ImageDownloader.h"
#include "app/records/CatalogueJson.h"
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
    // Filtered in place: a second list of the whole catalogue would double the memory at its peak.
    std::erase_if(movies, [](const Entity<Movie>& movie) { return movie.status != "Published"; });
    _movies = std::move(movies);
    // The keys are views of the id text inside `_movies`, so the index has to be rebuilt whenever
    // the list is replaced.
    movieIndex_.clear();
    movieIndex_.reserve(_movies.size());
    for (std::size_t i = 0; i < _movies.size(); ++i) {
        // A movie without an id stays in the list but cannot be found here. Ids a, b, a give a = 0
        // and b = 1.
        if (_movies[i].id) movieIndex_.try_emplace(*_movies[i].id, i);  // the first of an id wins
    }
}

const Entity<Movie>* ContentService::FindMovie(std::string_view id) const {
    const auto found = movieIndex_.find(id);
    return found != movieIndex_.end() ? &_movies[found->second] : nullptr;
}

const Entity<Person>* ContentService::FindPerson(std::string_view id) const {
    // The index is rebuilt when the list's address or length differs from what it was built from.
    // This const method then writes mutable members, so simultaneous calls from several threads
    // would need a lock.
    if (personIndexOf_ != Persons.data() || personIndexSize_ != Persons.size()) {
        personIndex_.clear();
        personIndex_.reserve(Persons.size());
        for (std::size_t i = 0; i < Persons.size(); ++i) {
            if (Persons[i].id) personIndex_.try_emplace(*Persons[i].id, i);
        }
        personIndexOf_ = Persons.data();
        personIndexSize_ = Persons.size();
    }
    const auto found = personIndex_.find(id);
    return found != personIndex_.end() ? &Persons[found->second] : nullptr;
}

Task<bool> ContentService::Init(Step step) {
    reader_ = std::make_unique<CatalogueReader>();
    const bool loaded = co_await InitAll(std::move(step));
    // InitAll turns exceptions into false, so the parser is also released after a failed load.
    reader_.reset();
    co_return loaded;
}

Task<bool> ContentService::InitAll(Step step) {
    try {
        // Each result is stored before it is tested: gcc 12 miscompiles a co_await inside an if condition.
        const bool persons = co_await InitPersons();
        if (!persons) co_return false;
        // Reported after the records are stored, so the callback can already read Persons.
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
    // The step refers to this object's URL members and captures `this`, so the service must
    // neither move nor be destroyed until the task completes.
    return InitFile({"persons", _personsFileUrl, _personsFileUrl2, PersonsTimeLimit, false,
                     [this](std::vector<std::uint8_t>& bytes, CatalogueReader& reader) {
                         Persons = reader.ReadPersons(bytes);
                         return fmt::format("{} persons fetched", Persons.size());
                     }});
}

Task<bool> ContentService::InitMovies() {
    return InitFile({"movies", _moviesFileUrl, _moviesFileUrl2, MoviesTimeLimit, true,
                     [this](std::vector<std::uint8_t>& bytes, CatalogueReader& reader) {
                         SetMovies(reader.ReadMovies(bytes));
                         // Counted after SetMovies has filtered: 10 records with 8 published are
                         // logged as 8.
                         return fmt::format("{} movies fetched", _movies.size());
                     }});
}

Task<bool> ContentService::InitHome() {
    return InitFile({"home", _homeFileUrl, _homeFileUrl2, HomeTimeLimit, false,
                     [this](std::vector<std::uint8_t>& bytes, CatalogueReader& reader) {
                         HomeMovieLists = reader.ReadHomeLists(bytes);
                         std::size_t total = 0;
                         for (const auto& list : HomeMovieLists) {
                             // The exception is caught in InitFile and fails the step. Otherwise
                             // two lists of 3 and 5 movies are logged with a total of 8.
                             if (!list.movies) throw std::runtime_error("A home list has no movies list.");
                             total += list.movies->size();
                         }
                         return fmt::format("{} lists for home page found with a total of {} movies",
                                            HomeMovieLists.size(), total);
                     }});
}

Task<bool> ContentService::InitFile(FileStep step) {
    Log::Info(fmt::format("Downloading {}", step.name));
    // A step run on its own reads with a parser of its own.
    std::unique_ptr<CatalogueReader> ownReader = reader_ ? nullptr : std::make_unique<CatalogueReader>();
    // Either parser outlives the awaits below: one belongs to the service, the other to this
    // coroutine's frame.
    CatalogueReader& reader = reader_ ? *reader_ : *ownReader;
    try {
        // The options are named locals: gcc 12 may destroy a temporary of a co_await expression twice.
        std::stop_source primaryStop;
        DownloadOptions primaryOptions;
        primaryOptions.cancellation = primaryStop.get_token();
        auto [inTime, primary] = co_await Flickvane::App::Extensions::WithTimeout(
            DownloadFile(step.primaryUrl, std::move(primaryOptions)), step.timeLimit);
        // When the limit wins, `primary` is the default pair with a null body, so the pointer is
        // used only after both tests.
        if (inTime && primary.first) {
            Log::Info(fmt::format("Downloaded {}", step.name));
            // An exception from `store` goes straight to the catch below and fails the step; the
            // backup stands in for a failed or late download, not for content that cannot be
            // parsed.
            Log::Info(step.store(*primary.second, reader));
            // The race's loser (the time limit) keeps a reference to the body until it ends; the bytes go now.
            std::vector<std::uint8_t>().swap(*primary.second);
            co_return true;
        }
        // Failed or late. A late primary is cancelled: its answer would be dropped anyway, and it would hold
        // a connection and memory beside the backup.
        primaryStop.request_stop();
        DownloadOptions backupOptions;
        // The backup is not raced against `timeLimit`; a slow one may go on as long as data keeps
        // arriving.
        backupOptions.idleTimeout = BackupIdleTimeout;
        auto [ok, backup] = co_await DownloadFile(step.backupUrl, std::move(backupOptions));
        // DownloadFile has already logged the reason.
        if (!ok) co_return false;
        Log::Info(fmt::format("Downloaded {} from backup", step.name));
        Log::Info(step.store(*backup, reader));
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

Task<std::pair<bool, ContentService::Body>> ContentService::DownloadFile(std::string url,
                                                                         ImageDownloader::Options options) {
    // Copied before `options` is moved into the download, because the handler below still needs
    // the token.
    const std::stop_token cancellation = options.cancellation;
    try {
        auto bytes = co_await ImageDownloader::New().Download(url, std::move(options));
        co_return std::pair<bool, Body>(true, std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)));
    } catch (const std::exception& error) {
        // After a stop request the error is the expected end of a late primary, so it is not
        // logged.
        if (!cancellation.stop_requested()) Log::Info(fmt::format("Error downloading {} {}", url, error.what()));
    }
    co_return std::pair<bool, Body>(false, nullptr);
}

// Unlike DownloadFile, this hands the error's message to the caller and sets no options for the
// download.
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
