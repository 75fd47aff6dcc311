/*
 * Settles the tasks of code that waits on a popup: a question through its stored completion
 * source, a notice after a delay.
 */
#include "platform/ui/Popups.h"

#include <utility>

#include "platform/tasks/FrameDispatcher.h"

namespace Platform {

Task<bool> AskPopup::Show(std::string header, std::string body, std::string positive, std::string negative) {
    if (answer_) answer_->TrySetResult(false);  // a new question replaces the one on screen
    current_ = Question{std::move(header), std::move(body), std::move(positive), std::move(negative)};
    answer_.emplace();
    return answer_->GetTask();
}

void AskPopup::OnDestroy() {
    if (answer_) std::exchange(answer_, std::nullopt)->TrySetCanceled();
}

bool AskPopup::Answer(bool positive) {
    if (!answer_) return false;
    // The popup is emptied before the result is set, so that an asker resumed at once can call
    // Show without its new question being wiped.
    auto answer = std::move(*answer_);
    answer_.reset();
    current_.reset();
    answer.TrySetResult(positive);
    return true;
}

Task<> NotificationPopup::Show(std::string title, std::string body, int seconds) {
    current_ = Notice{std::move(title), std::move(body), seconds};
    ++shownCount_;
    const int shown = shownCount_;
    co_await DelayAwaiter(seconds * 1000.0);
    // If a second notice replaces the first during its delay, the count has moved from 1 to 2 and
    // the first leaves the newer one on screen.
    if (shown == shownCount_) current_.reset();
}

}  // namespace Platform
