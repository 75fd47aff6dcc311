/*
 * Downloads catalogue content page by page, checks it and writes it as JSON files into one export
 * folder, and derives a published-only file from the exported movies. The movie and person
 * downloads share one paging template, while the home download takes a single reply and checks its
 * rows itself. The CMS access is created in Start, so a download run before that fails. Each file
 * is written as the last step, after all checks, so a failed run leaves the earlier file in place.
 * The published filter reads movies.json from disk, so the movie download has to have run first.
 */
#include "cms/content/ExportTools.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/records/CatalogueJson.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/io/AtomicFile.h"

namespace Flickvane::CMS {

namespace {

using Platform::Log;

// Creates the export folder when needed, logs the file's path and replaces the file atomically.
void WriteExportFile(const char* fileName, const std::string& bytes) {
    const std::filesystem::path folder = ExportFolder();
    // An existing folder is no error here, while a failure to create one throws before anything is
    // written.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / fileName;
    Log::Info("Writing to " + file.string());
    Platform::WriteFileAtomically(file, bytes);
}

struct PagedExport {
    const char* plural;    // "movies"
    const char* singular;  // "movie"
    const char* fileName;
};

// The page getter and the writer are passed in, so one loop serves both item types. The access
// object is a raw pointer still owned by the behaviour, so it must stay alive until the task ends.
// The null check runs inside the coroutine, which makes its exception arrive through the task.
template <class T>
Platform::Task<> RunPagedExport(ZavuzodHttp* zavuzod, Platform::Task<Collection<T>> (ZavuzodHttp::*getPage)(int, int),
                                PagedExport what, std::string (*write)(const std::vector<Entity<T>>&)) {
    if (zavuzod == nullptr) throw std::logic_error("The behaviour has not started: it has no CMS access yet.");
    std::vector<Entity<T>> collected;
    int32_t reportedTotal = 0;
    for (int page = 0;; ++page) {
        // The arguments are the page size and the number of items to skip: page 2 asks for 200
        // items after the first 400.
        Collection<T> reply = co_await (zavuzod->*getPage)(PageSize, page * PageSize);
        if (!reply.items) throw std::runtime_error(fmt::format("The CMS reply for page {} holds no item list.", page));
        const std::size_t count = reply.items->size();
        Log::Info(fmt::format("Downloaded {} new {}", count, what.plural));
        collected.insert(collected.end(), std::make_move_iterator(reply.items->begin()),
                         std::make_move_iterator(reply.items->end()));
        Log::Info(fmt::format("Total {} count is now {}", what.singular, collected.size()));
        reportedTotal = reply.total;
        // A page that is not full ends the loop. With 450 items the pages hold 200, 200 and 50;
        // with exactly 400, a third, empty page ends it. If the server caps pages below 200, the
        // loop stops after the first one and the total check then rejects the result.
        if (count != static_cast<std::size_t>(PageSize)) break;
    }
    // Items added or removed while paging would leave a file that is neither the old catalogue nor the new one.
    if (collected.size() != static_cast<std::size_t>(reportedTotal)) {
        throw ExportCountMismatch(fmt::format("The CMS reported {} {} but {} were downloaded; {} was not written.",
                                              reportedTotal, what.plural, collected.size(), what.fileName));
    }
    WriteExportFile(what.fileName, write(collected));
}

}  // namespace

std::filesystem::path ExportFolder() {
    // A path that ends in a separator has an empty file name, so the loop strips it before the
    // name is compared. "/game/Assets/" becomes "/game/Assets" and yields "/game/CMSExport". A
    // bare root has no relative part, which stops the loop there.
    std::filesystem::path data = Platform::Application::dataPath();
    while (!data.empty() && !data.has_filename() && data.has_relative_path()) data = data.parent_path();
    if (data.filename() == "Assets") return data.parent_path() / "CMSExport";
    return data;
}

void DownloadAllMovies::Start() {
    zavuzod = std::make_unique<ZavuzodHttp>();
    Log::Info("Zavuzod initialized.");
}

Platform::Task<> DownloadAllMovies::PagedDownload() {
    return RunPagedExport<Movie>(zavuzod.get(), &ZavuzodHttp::GetMovies, {"movies", "movie", "movies.json"},
                                 &WriteMovies);
}

void DownloadAllPersons::Start() {
    zavuzod = std::make_unique<ZavuzodHttp>();
    Log::Info("Zavuzod initialized.");
}

Platform::Task<> DownloadAllPersons::PagedDownload() {
    return RunPagedExport<Person>(zavuzod.get(), &ZavuzodHttp::GetPersons, {"persons", "person", "persons.json"},
                                  &WritePersons);
}

void DownloadHome::Start() {
    zavuzod = std::make_unique<ZavuzodHttp>();
    Log::Info("Zavuzod initialized.");
}

Platform::Task<> DownloadHome::Run() {
    try {
        if (!zavuzod) throw std::logic_error("DownloadHome has not started: it has no CMS access yet.");
        Collection<Home> page = co_await zavuzod->GetHome();
        if (!page.items || page.items->empty()) throw std::runtime_error("The CMS holds no home item.");
        // This reference and `rows` below point into `page`, which has to stay alive and unchanged
        // until the file is written.
        const Entity<Home>& home = page.items->front();
        if (!home.data || !home.data->movieLists || !home.data->movieLists->iv)
            throw std::runtime_error("The first home item has no rows.");
        const std::vector<Home::MovieList>& rows = *home.data->movieLists->iv;
        Log::Info(fmt::format("Downloaded home with {} lists", rows.size()));
        // Every row is checked before the write, so one row without movie ids keeps home.json from
        // being replaced, although the rows before it have already been logged.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].movies) throw std::runtime_error(fmt::format("Home row {} has no list of movie ids.", i));
            Log::Info(fmt::format("{} has {} movies", rows[i].title.value_or(""), rows[i].movies->size()));
        }
        WriteExportFile("home.json", WriteHomeLists(rows));
    } catch (const Platform::OperationCanceledException&) {
        throw;  // the object is gone: nothing is left to report to
    } catch (...) {
        Log::Error(Log::Describe(std::current_exception()));
    }
}

}  // namespace Flickvane::CMS

void RandomCode::Run() {
    using namespace Flickvane::CMS;
    const std::filesystem::path folder = ExportFolder();
    const std::filesystem::path source = folder / "movies.json";
    // Binary mode hands the bytes to the JSON reader without line-end translation.
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw std::filesystem::filesystem_error("Cannot read movies.json", source,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set the bad state, so this catches real read errors
    // only.
    if (in.bad())
        throw std::filesystem::filesystem_error("Cannot read movies.json", source,
                                                std::make_error_code(std::errc::io_error));
    std::vector<Entity<Movie>> published;
    for (auto& movie : ReadMovies(text)) {
        // The comparison is exact and case-sensitive, and an item that does not match is dropped
        // without a log line.
        if (movie.status == "Published") published.push_back(std::move(movie));
    }
    Platform::WriteFileAtomically(folder / "published-movies.json", WriteMovies(published));
}
