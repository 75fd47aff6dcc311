// A loaded catalogue and the browsing screens in a headless scene, for the screen tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/BookmarkedMoviesPage.h"
#include "app/screens/GenresPage.h"
#include "app/screens/HomePage.h"
#include "app/screens/MovieDetailsPage.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Input.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Navigator.h"
#include "platform/ui/Popups.h"
#include "tests/app/screens/TestServices.h"

namespace ScreenFixture {

using Flickvane::CMS::Entity;
using Flickvane::CMS::Iv;
using Flickvane::CMS::Movie;
using Flickvane::CMS::Person;

// Tests fill this by position and often stop after the first four fields, so the field order is
// part of its contract and the later fields need their defaults.
struct MovieSpec {
    std::string id;
    std::string title;
    std::vector<std::string> genres;
    std::vector<std::string> cast;
    // Null still gives the movie a year wrapper, one that holds no value.
    std::optional<int> year = 1950;
    // Null leaves the trailer wrapper out, while "" gives a wrapper around an empty string; the
    // details page is tested with both.
    std::optional<std::string> trailer = "https://stream.example/t.m3u8";
    std::vector<std::string> trivia = {};
    std::string status = "Published";
};

// Movies built here share the one director d1, so a director's name can be shown when the test
// also loads a person with that id.
inline Entity<Movie> MakeMovie(const MovieSpec& spec) {
    Entity<Movie> item;
    item.id = spec.id;
    item.status = spec.status;
    item.data.emplace();
    Movie& m = *item.data;
    m.title = Iv<std::string>{spec.title};
    m.releaseYear = Iv<int32_t>{spec.year};
    m.genres = Iv<std::vector<std::string>>{spec.genres};
    m.cast = Iv<std::vector<std::string>>{spec.cast};
    m.directors = Iv<std::vector<std::string>>{std::vector<std::string>{"d1"}};
    m.synopsis = Iv<std::string>{"About " + spec.title};
    if (spec.trailer) m.trailerUrl = Iv<std::string>{*spec.trailer};
    std::vector<Flickvane::CMS::ArrayElement<std::string>> trivia;
    for (const auto& t : spec.trivia) trivia.push_back({t});
    m.trivia = Iv<std::vector<Flickvane::CMS::ArrayElement<std::string>>>{trivia};
    // Both picture paths derive from the id: "a" gives a tile picture ending in a.png and a
    // details picture ending in a-large.png.
    m.thumbUrl = Iv<std::string>{"https://img.example/" + spec.id + ".png"};
    m.previewImgUrl = Iv<std::string>{"https://img.example/" + spec.id + "-large.png"};
    return item;
}

inline Entity<Person> MakePerson(const std::string& id, const std::string& name) {
    Entity<Person> person;
    person.id = id;
    person.status = "Published";
    person.data.emplace();
    person.data->name = Iv<std::string>{name};
    return person;
}

// Members are initialised from top to bottom: the host needs the folder, the scene needs the host,
// the pages need the scene, and the details page takes the address of the notice. Moving a line
// can use something not yet built.
struct Screens {
    // The process id keeps test processes that run side by side apart. Fixtures within one process
    // share the path, so the destructor removes it.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flickvane-screens-" + std::to_string(::getpid()));
    Platform::HeadlessHost host{[this] {
        Platform::HeadlessHost::Options options;
        options.persistentDataPath = folder.string();
        options.logAnalytics = false;
        return options;
    }()};
    Platform::Scene& scene = host.scene();
    TestServices& services = scene.CreateObject("Services").AddComponent<TestServices>();
    Flickvane::App::Bookmarks& store = services.bookmarks;
    Platform::AskPopup& ask = scene.CreateObject("AskPopup").AddComponent<Platform::AskPopup>();
    Platform::NotificationPopup& notice = scene.CreateObject("Notice").AddComponent<Platform::NotificationPopup>();
    Flickvane::App::HomePage& home = Flickvane::App::HomePage::Create(scene, nullptr);
    Flickvane::App::GenresPage& genres = Flickvane::App::GenresPage::Create(scene, nullptr, {"drama", "film-noir"});
    Flickvane::App::GenreMoviesPage& genreMovies = Flickvane::App::GenreMoviesPage::Create(scene, nullptr);
    Flickvane::App::BookmarkedMoviesPage& bookmarks = Flickvane::App::BookmarkedMoviesPage::Create(scene, nullptr);
    Flickvane::App::MovieDetailsPage& details = Flickvane::App::MovieDetailsPage::Create(scene, nullptr, &notice);

    Screens() {
        std::filesystem::create_directories(folder);
        store.Init();
        auto& navigator = scene.CreateObject("Navigator").AddComponent<Platform::Navigator>();
        navigator.SetRule(std::make_shared<Platform::NavigationRule>());
    }
    // The body runs before the members are destroyed, so the folder goes while the host and the
    // pages still exist.
    ~Screens() { std::filesystem::remove_all(folder); }

    // Installs a loaded catalogue with these movies, persons and home rows.
    void Load(const std::vector<MovieSpec>& movies, std::vector<Entity<Person>> persons = {},
              std::vector<Flickvane::CMS::Home::MovieList> rows = {}) {
        auto service = std::make_shared<ContentService>("", "", "", "", "", "");
        std::vector<Entity<Movie>> items;
        for (const auto& spec : movies) items.push_back(MakeMovie(spec));
        service->SetMovies(std::move(items));
        service->Persons = std::move(persons);
        service->HomeMovieLists = std::move(rows);
        // The service is filled and marked as loaded before it is handed over, so no page can meet
        // it half filled.
        service->Inited = true;
        services.catalogue = std::move(service);
    }

    // Runs one frame after the press, so a test can check the outcome at once.
    void PressBack() {
        Platform::Input::PressKey(Platform::KeyCode::Escape);
        host.RunFrames(1);
    }
};

// The texts of the tiles a list view shows, in order.
template <class TView>
std::vector<std::string> TileTexts(Platform::GameObject& container) {
    std::vector<std::string> texts;
    // The cast is unchecked: TView has to be the class the list really holds.
    for (auto* item : Platform::ListView<typename TView::State>::For(container).Items()) {
        texts.push_back(static_cast<TView*>(item)->text->text);
    }
    return texts;
}

}  // namespace ScreenFixture
