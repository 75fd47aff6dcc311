/*
 * Walks the loaded catalogue, movies first, then persons and home rows, and passes each text to a
 * callback. WhenTheCatalogueLoads adds an object whose coroutine waits for the content service to
 * finish loading and then makes this walk. Values are not compared, so a genre shared by two films
 * is passed on twice and the callback has to cope with repeats.
 */
#include "tools/CatalogueText.h"

#include <utility>

#include "app/catalogue/ContentService.h"
#include "app/flow/AppManager.h"
#include "app/records/RecordValues.h"
#include "platform/engine/Scene.h"
#include "platform/tasks/FrameDispatcher.h"

using namespace Flickvane::CMS;

namespace FlickvaneTools {

void ForEachCatalogueText(const ContentService& catalogue,
                          const std::function<void(std::string_view text, bool prose)>& text) {
    for (const auto& entity : catalogue.Movies()) {
        if (!entity.data) continue;
        const Movie& movie = *entity.data;
        text(TextOf(movie.title), false);
        text(TextOf(movie.synopsis), true);
        for (const auto* list : {&movie.genres, &movie.directors, &movie.cast, &movie.keywords}) {
            for (const std::string& value : ListOf(*list)) text(value, false);
        }
        for (const auto& row : ListOf(movie.trivia)) {
            if (row.element) text(*row.element, true);
        }
    }
    for (const auto& person : catalogue.Persons) {
        if (person.data) text(TextOf(person.data->name), false);
    }
    for (const auto& list : catalogue.HomeMovieLists) {
        if (list.title) text(*list.title, false);
    }
}

namespace {

class CatalogueTextOnLoad : public Platform::Behaviour {
public:
    std::function<void(std::string_view text, bool prose)> text;

    void Start() override {
        StartCoroutine([this]() -> Platform::Task<> {
            co_await Platform::WaitUntilAwaiter(&loaded_);
            ForEachCatalogueText(*Flickvane::App::AppManager::contentService, text);
        });
    }

private:
    // The service pointer may still be null at this point, which counts as not loaded. The
    // function is a member because the awaiter is given its address, which has to stay valid for
    // the whole wait.
    const std::function<bool()> loaded_ = [] {
        const auto& catalogue = Flickvane::App::AppManager::contentService;
        return catalogue != nullptr && catalogue->Inited;
    };
};

}  // namespace

void WhenTheCatalogueLoads(Platform::Scene& scene, std::function<void(std::string_view text, bool prose)> text) {
    scene.CreateObject("CatalogueText").AddComponent<CatalogueTextOnLoad>().text = std::move(text);
}

}  // namespace FlickvaneTools
