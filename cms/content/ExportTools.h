// The catalogue export tools: behaviours that page through the CMS and write movies.json, persons.json and
// home.json into the export folder, and the filter that derives published-movies.json from movies.json.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "cms/content/ZavuzodHttp.h"
#include "platform/engine/Scene.h"
#include "platform/tasks/Task.h"

namespace Flickvane::CMS {

// The application data folder with its last component replaced by "CMSExport" when that component is
// "Assets", so that the export lies beside the project's assets; any other folder is used as it is.
std::filesystem::path ExportFolder();

// Items per page of the paged downloads.
inline constexpr int PageSize = 200;

// A paged download whose item count differs from the count the CMS reported; nothing was written.
class ExportCountMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Menu item "Paged Download": every movie, drafts included, into movies.json.
class DownloadAllMovies : public Platform::Behaviour {
public:
    std::unique_ptr<ZavuzodHttp> zavuzod;  // made when the behaviour starts

    // Fails, writing nothing, when a request fails, a page has no item list, or the items collected differ
    // from the last reply's `total`; the file is replaced atomically.
    Platform::Task<> PagedDownload();

protected:
    void Start() override;
};

// Menu item "Paged Download": every person into persons.json.
class DownloadAllPersons : public Platform::Behaviour {
public:
    std::unique_ptr<ZavuzodHttp> zavuzod;

    Platform::Task<> PagedDownload();

protected:
    void Start() override;
};

// Menu item "Run": the rows of the first home item into home.json.
class DownloadHome : public Platform::Behaviour {
public:
    std::unique_ptr<ZavuzodHttp> zavuzod;

    // Reports its own failures to the error log, so the task ends well unless its object was destroyed;
    // callers may drop it.
    Platform::Task<> Run();

protected:
    void Start() override;
};

}  // namespace Flickvane::CMS

// Menu item "Run": the items of movies.json whose status is exactly "Published" into published-movies.json.
class RandomCode : public Platform::Behaviour {
public:
    // Throws the file or format error when movies.json is missing or unreadable; the output is then left as it was.
    void Run();
};
