// The home screen: one titled row of movie tiles per home list of the catalogue.
#pragma once

#include <vector>

#include "app/screens/Tiles.h"

namespace Flickvane::App {

struct HomePageModel : Platform::StateRecord {
    std::vector<MovieTileListState> movieLists;
};

class HomePage : public Platform::View<HomePageModel> {
public:
    HomePage(Platform::GameObject* container, const MovieTileList* rowTemplate)
        : container(container), template_(rowTemplate) {}
    // The screen's window object with its rows container and row template, under `parent`.
    static HomePage& Create(Platform::Scene& scene, Platform::GameObject* parent);

    Platform::GameObject* container;
    const MovieTileList* template_;
    Platform::ListView<MovieTileListState>* allLists = nullptr;

    // Fills the screen from the loaded catalogue.
    void ShowHome();
    // Asks whether to leave the app.
    void ShowQuitPopup();

protected:
    void Start() override;
    void Update() override;
    void Render() override;

private:
    bool shown_ = false;
};

}  // namespace Flickvane::App
