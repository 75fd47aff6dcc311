/*
 * Runs a fixed title search and logs the result as one line, and shows a typed text in its raw,
 * regex-escaped and form-encoded shapes. The search is a coroutine that owns its CMS access, and
 * it logs only after every movie has passed its checks.
 */
#include "cms/content/DeveloperTests.h"

#include <stdexcept>
#include <vector>

#include "cms/content/Escaping.h"
#include "cms/content/ZavuzodHttp.h"
#include "platform/engine/Log.h"

namespace {

Platform::Task<> SearchAndLogTitles() {
    Flickvane::CMS::ZavuzodHttp zavuzod;
    const auto page = co_await zavuzod.GetMoviesWithTitleSubstring("Murder");
    if (!page.items) throw std::runtime_error("The title search's reply holds no item list.");
    std::string line;
    for (std::size_t i = 0; i < page.items->size(); ++i) {
        const auto& item = (*page.items)[i];
        if (!item.data || !item.data->title) throw std::runtime_error("A movie of the title search has no title.");
        if (i > 0) line += ", ";
        // A title without an "iv" value adds an empty text but keeps its separator, as in "A, ,
        // B".
        line += item.data->title->iv.value_or("");
    }
    Platform::Log::Info(line);
}

}  // namespace

void Test::Start() {
    startRoutine = Flickvane::CMS::StartTrackedRoutine(*this, [] { return SearchAndLogTitles(); });
}

void EscapeTest::Display() {
    Platform::Log::Info(input);
    Platform::Log::Info(Flickvane::CMS::EscapeRegex(input));
    Platform::Log::Info("$filter=contains(data/title/iv, '" + Flickvane::CMS::UrlEncodeFormValue(input) + "')");
}
