// The browsing and playback screens reached from start-up. They have their windows and no content yet.
#pragma once

#include "platform/ui/ViewBehaviour.h"

namespace Flickvane::App {

class HomePage : public Platform::ViewBehaviour {};
class GenresPage : public Platform::ViewBehaviour {};
class GenreMoviesPage : public Platform::ViewBehaviour {};
class MovieDetailsPage : public Platform::ViewBehaviour {};
class PlaybackPage : public Platform::ViewBehaviour {};

class BookmarkedMoviesPage : public Platform::ViewBehaviour {
public:
    // Rebuilds the list from the bookmark store and the loaded catalogue.
    void ShowBookmarkedMovies() {}
};

}  // namespace Flickvane::App
