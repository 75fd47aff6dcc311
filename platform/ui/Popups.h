// Ask and notification popups, awaited by the code that shows them. The host (or a test) answers them.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"

namespace Platform {

class AskPopup : public Behaviour {
public:
    struct Question {
        std::string header, body, positive, negative;
    };

    // Shows the question and completes with true for the positive answer, false for the negative one.
    Task<bool> Show(std::string header, std::string body, std::string positive, std::string negative);

    // The question on screen, if any.
    const std::optional<Question>& current() const { return current_; }
    // Answers the question on screen; false when none is shown.
    bool Answer(bool positive);

protected:
    // A question nobody can answer any more ends as cancelled, so that its asker does not wait for ever.
    void OnDestroy() override;

private:
    std::optional<Question> current_;
    std::optional<TaskCompletionSource<bool>> answer_;
};

class NotificationPopup : public Behaviour {
public:
    struct Notice {
        std::string title, body;
        int seconds = 0;
    };

    // Shows the notice for `seconds` of frame-loop time; completes when it is hidden.
    Task<> Show(std::string title, std::string body, int seconds);

    const std::optional<Notice>& current() const { return current_; }
    int shownCount() const { return shownCount_; }

private:
    std::optional<Notice> current_;
    int shownCount_ = 0;
};

}  // namespace Platform
