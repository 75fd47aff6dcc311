// A request body produced by the caller's source, read on a thread of its own into a bounded buffer that the
// transfer thread drains: a source that is slow or stalls holds back its own request only. Private to the net
// library.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

#include "platform/net/HttpMessages.h"

namespace Platform::Detail {

class RequestBodyFeed {
public:
    static constexpr std::size_t kDefaultCapacity = std::size_t{256} * 1024;

    enum class Taken { Bytes, Empty, End, Failed };
    struct Take {
        Taken what = Taken::Empty;
        std::size_t count = 0;  // for Bytes
    };

    RequestBodyFeed() = default;
    // Starts the reader at once. `onReady` runs on the reader's thread, with the feed's lock held, when bytes,
    // the end or a failure arrive after TakeInto found nothing: it must only hand the news on, quickly. It is
    // never called once the feed is closed.
    RequestBodyFeed(std::shared_ptr<HttpBodySource> source, std::function<void()> onReady,
                    std::size_t capacity = kDefaultCapacity);
    // Closes the feed.
    ~RequestBodyFeed();
    RequestBodyFeed(RequestBodyFeed&&) noexcept = default;
    RequestBodyFeed& operator=(RequestBodyFeed&& other) noexcept;
    RequestBodyFeed(const RequestBodyFeed&) = delete;
    RequestBodyFeed& operator=(const RequestBodyFeed&) = delete;

    explicit operator bool() const noexcept { return state_ != nullptr; }

    // The transfer thread. Copies up to `size` buffered bytes; Empty when none are there yet (onReady follows
    // once some are), End once the source has ended and everything was taken, Failed once it threw.
    Take TakeInto(char* buffer, std::size_t size);
    // What the source threw, after TakeInto reported Failed; moved out, so once.
    std::exception_ptr Error();

    // Any thread. The reader stops at its next chance (a source blocked in a read is left to return on its own)
    // and then lets go of the source. Idempotent.
    void Close() noexcept;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Platform::Detail
