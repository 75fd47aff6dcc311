// The app's services for screens under test: a catalogue the test installs, a bookmark store and a return
// window, without the start-up behaviour.
#pragma once

#include <memory>

#include "app/screens/ScreenServices.h"

namespace ScreenFixture {

class TestServices : public Flickvane::App::ScreenServices {
public:
    std::shared_ptr<ContentService> catalogue;
    mutable Flickvane::App::Bookmarks bookmarks;
    Platform::Window* returnWindow = nullptr;

    const ContentService* Catalogue() const override {
        return catalogue && catalogue->Inited ? catalogue.get() : nullptr;
    }
    Flickvane::App::Bookmarks& BookmarkStore() const override { return bookmarks; }
    Platform::Window* ReturnWindow() const override { return returnWindow; }
    void SetReturnWindow(Platform::Window* window) override { returnWindow = window; }
};

}  // namespace ScreenFixture
