// The layout a screen declares for its objects when it creates them: what a front end draws an object as.
// A renderer reads these roles and nothing else to lay a screen out (never an object's name).
#pragma once

#include <string>
#include <utility>

#include "platform/engine/Scene.h"
#include "platform/ui/Window.h"

namespace Platform {

enum class LayoutRole {
    Flow,         // drawn after the one before it, as its widgets are (the default)
    Title,        // the screen's own title, on one line, cut with an ellipsis when too long
    Heading,      // the heading of a section
    Section,      // a block of its own under a leading picture: its label as a heading, then its children
    Column,       // its children one under another; a list view's waiting values get views as its end nears
    Row,          // its children are tiles in one row that scrolls sideways
    Grid,         // its children are tiles, wrapped into lines
    PosterTile,   // a poster and its title under it; a tap is its button's click
    CardTile,     // a coloured card with its text
    HeroPicture,  // the picture a screen starts with; its texts go beside it and its sections below
    TitledPage,   // a page that shows its window's title above its content
    TabBar,       // a window of tabs across the top, beside the pages
    Tab,          // a tab of the tab bar, marked while its target window is open
    VideoPage,    // a page that shows the video of the video surface on it behind its controls
    TouchArea,    // a part of the screen whose touches reach its pointer trigger
};

class Layout : public Behaviour {
public:
    explicit Layout(LayoutRole role, std::string caption = {}) : role(role), caption(std::move(caption)) {}

    LayoutRole role;
    // What a button, toggle, tab or slider is labelled with.
    std::string caption;
    // The window a tab opens.
    const Window* target = nullptr;

    // The role of `object`: Flow when it declares none.
    static LayoutRole Of(const GameObject& object) {
        const auto* layout = object.GetComponent<Layout>();
        return layout != nullptr ? layout->role : LayoutRole::Flow;
    }
};

// Declares `object`'s role (and caption) and returns the object.
inline GameObject& Declare(GameObject& object, LayoutRole role, std::string caption = {}) {
    if (auto* layout = object.GetComponent<Layout>()) {
        layout->role = role;
        layout->caption = std::move(caption);
    } else {
        object.AddComponent<Layout>(role, std::move(caption));
    }
    return object;
}

}  // namespace Platform
