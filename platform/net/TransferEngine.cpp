#include "platform/net/TransferEngine.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/CurlHandles.h"
#include "platform/net/RequestBodyFeed.h"
#include "platform/tasks/Executor.h"
#include "platform/tasks/Task.h"

namespace Platform {

namespace {

constexpr long kMaxRedirects = 32;
constexpr std::size_t kSpareHandles = 16;
// How long work waits for a thread that said it would drive it (one about to wait in SyncWait) before the
// transfer thread takes it over: long enough for the caller to reach its wait, short enough to bound the delay
// when it went on to wait some other way.
constexpr auto kDriverGrace = std::chrono::milliseconds(1);
// Enough parallel downloads per host for the app's pictures, few enough that a small server is not swamped.
constexpr long kMaxConnectionsPerHost = 8;
// curl_multi_poll also returns for curl's own timers and for curl_multi_wakeup; this only bounds an idle wait.
constexpr int kIdlePollMilliseconds = 60'000;

constexpr const char* kCanceledText = "The operation was canceled.";
constexpr const char* kBodySourceFailedText = "The request body could not be read.";
constexpr const char* kShutDownText = "The HTTP transfer engine shut down.";
// What curl holds of one header line, and of a response's whole header block.
constexpr std::size_t kMaxHeaderLineBytes = std::size_t{100} * 1024;
constexpr std::size_t kMaxHeaderBlockBytes = std::size_t{300} * 1024;

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsIgnoreCase(h.first, name); });
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Refuses what would let a caller's text split or extend the request on the wire.
void Validate(const HttpRequest& request) {
    if (!IsToken(request.method))
        throw std::invalid_argument(fmt::format("\"{}\" is not an HTTP method.", request.method));
    for (const auto& [name, value] : request.headers) {
        if (!IsToken(name)) throw std::invalid_argument(fmt::format("\"{}\" is not a valid header name.", name));
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            throw std::invalid_argument(fmt::format("The value of header {} contains CR, LF or NUL.", name));
        }
    }
}

ResponseHead ParseStatusLine(std::string_view line) {
    ResponseHead head;
    head.statusLine = std::string(line);
    const auto afterVersion = line.find(' ');
    if (afterVersion == std::string_view::npos) return head;
    std::string_view rest = line.substr(afterVersion + 1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), head.status);
    if (error != std::errc()) head.status = 0;
    head.reasonPhrase = std::string(Trim(rest.substr(static_cast<std::size_t>(end - rest.data()))));
    return head;
}

using Clock = std::chrono::steady_clock;

struct UrlHandle {
    CURLU* url = curl_url();
    UrlHandle() = default;
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;
    ~UrlHandle() { curl_url_cleanup(url); }

    std::string Part(CURLUPart part) const {
        char* text = nullptr;
        if (url == nullptr ||
            curl_url_get(url, part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK)
            return {};
        std::string copy(text);
        curl_free(text);
        return copy;
    }
};

std::string HostOf(const std::string& url) {
    UrlHandle parsed;
    if (parsed.url == nullptr || curl_url_set(parsed.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return "the host";
    std::string host = parsed.Part(CURLUPART_HOST);
    return host.empty() ? "the host" : host;
}

// `location` resolved against `base`, or empty when it is no http(s) URL.
std::string ResolveLocation(const std::string& base, const std::string& location) {
    UrlHandle parsed;
    if (parsed.url == nullptr || curl_url_set(parsed.url, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return {};
    if (curl_url_set(parsed.url, CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) return {};
    const std::string scheme = parsed.Part(CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") return {};
    return parsed.Part(CURLUPART_URL);
}

// Scheme, host and port: where credentials may go.
std::string OriginOf(const std::string& url) {
    UrlHandle parsed;
    if (parsed.url == nullptr || curl_url_set(parsed.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
    return parsed.Part(CURLUPART_SCHEME) + "://" + parsed.Part(CURLUPART_HOST) + ":" + parsed.Part(CURLUPART_PORT);
}

std::string TimedOutText(const std::string& url, std::chrono::milliseconds limit) {
    return fmt::format("The request to {} timed out after {} ms.", HostOf(url), limit.count());
}

// "60 s" for whole seconds, "250 ms" otherwise.
std::string DurationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) return fmt::format("{} s", duration.count() / 1000);
    return fmt::format("{} ms", duration.count());
}

std::string CouldNotConnectText(const std::string& url, std::chrono::milliseconds limit) {
    return fmt::format("The request to {} could not connect within {}.", HostOf(url), DurationText(limit));
}

std::string NoDataText(const std::string& url, std::chrono::milliseconds limit) {
    return fmt::format("The request to {} got no data for {}.", HostOf(url), DurationText(limit));
}

template <class T>
void SetOption(CURL* easy, CURLoption option, T value) {
    if (const CURLcode code = curl_easy_setopt(easy, option, value); code != CURLE_OK) {
        throw std::runtime_error(
            fmt::format("libcurl refused option {}: {}", static_cast<int>(option), curl_easy_strerror(code)));
    }
}

struct CurlGlobal {
    CurlGlobal() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl failed to start.");
    }
    ~CurlGlobal() { curl_global_cleanup(); }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

}  // namespace

std::string BodyTooLargeText(std::uint64_t maxBytes) {
    return fmt::format("The response is larger than the limit of {} bytes.", maxBytes);
}

std::optional<std::uint64_t> ContentLengthOf(const HttpHeaders& headers) {
    const auto value = FirstHeaderValue(headers, "Content-Length");
    if (!value) return std::nullopt;
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return length;
}

// Who moves the transfers on: the transfer thread, or a thread waiting in SyncWait for them, which then does
// nothing but the transfer thread's I/O until something is posted to it. Only one at a time.
enum class Driver : std::uint8_t { None, TransferThread, Waiter };

struct TransferEngine::Impl final : Detail::WaitDriver {
    struct Transfer;

    // Runs on whichever thread requests the stop; the transfer thread does the actual removal.
    struct CancelOnStop {
        Impl* engine;
        Transfer* transfer;
        void operator()() const noexcept;
    };

    struct Transfer {
        TransferId id = 0;
        Impl* engine = nullptr;
        std::shared_ptr<TransferHandler> handler;
        TransferOptions options;
        // What was asked for, kept to follow redirects: the URL now requested, and the rest as sent.
        std::string url;
        std::string method;
        HttpHeaders headers;
        std::string body;  // curl reads the body in place
        std::shared_ptr<HttpBodySource> bodySource;
        Detail::RequestBodyFeed bodyFeed;  // reads bodySource off the transfer thread
        std::exception_ptr bodySourceError;
        Detail::HeaderList requestHeaders;
        char errorText[CURL_ERROR_SIZE] = {};
        int redirects = 0;

        std::optional<std::chrono::milliseconds> timeout;
        std::optional<std::chrono::milliseconds> connectTimeout;
        std::optional<std::chrono::milliseconds> idleTimeout;
        std::optional<Clock::time_point> deadline;  // cleared at the head when the limit ends there
        bool timed = false;                         // counted in withTimers
        Clock::time_point lastActivity;             // the start, the connection, the last byte either way
        bool connected = false;
        bool bodyPaused = false;  // by its handler: a slow reader is not an idle peer
        std::uint64_t bodyBytes = 0;
        std::string refusal;  // why the engine itself ended the transfer (a redirect not followed, a body too large)

        // The response whose header block is arriving.
        ResponseHead head;
        bool headDelivered = false;
        std::string redirectTo;  // set at the end of a redirect's head: its body is skipped, then it is followed
        bool handlerFailed = false;

        Detail::EasyHandle easy;  // after what it points at, so that it is released first
        std::atomic<bool> canceled{false};
        std::optional<std::stop_callback<CancelOnStop>> cancelOnStop;  // last, so it is unregistered first
    };

    CurlGlobal global;
    Detail::MultiHandle multi;
    std::mutex mutex;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> toAdd;
    std::vector<TransferId> toCancel;
    std::vector<TransferId> toResume;
    std::atomic<TransferId> lastId{0};
    std::atomic<bool> polling{false};      // the driver waits in curl_multi_poll, or is about to
    std::atomic<bool> wakePending{false};  // a wake-up was sent during this poll
    // The driver's own, like the multi handle; read by others only under `mutex` while nobody drives.
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> active;
    std::size_t withTimers = 0;  // active transfers with a time limit
    std::vector<std::unique_ptr<Transfer>> adds;
    std::vector<TransferId> cancels;
    std::vector<TransferId> resumes;
    // Under `mutex`: who drives; whether the idle transfer thread was asked to; the grace timer (see
    // kDriverGrace) and when a waiting thread last promised to drive.
    Driver driver = Driver::None;
    bool threadWoken = false;
    bool timerArmed = false;
    Clock::time_point promisedAt{};
    int wakeFd = -1;   // wakes the idle transfer thread
    int timerFd = -1;  // fires when a promise to drive was not kept in time
    std::mutex spareMutex;
    std::vector<Detail::EasyHandle> spare;
    std::thread thread;

    Impl() {
        multi.reset(curl_multi_init());
        if (!multi) throw std::runtime_error("libcurl could not create a multi handle.");
        curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
        wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (wakeFd < 0 || timerFd < 0) {
            if (wakeFd >= 0) ::close(wakeFd);
            if (timerFd >= 0) ::close(timerFd);
            throw std::runtime_error("The HTTP transfer engine could not create its wake-ups.");
        }
        thread = std::thread([this] { Run(); });
        Detail::InstallWaitDriver(this);
    }

    ~Impl() {
        std::unique_lock lock(mutex);
        stopping = true;
        WakeThread(lock);
        if (lock.owns_lock()) lock.unlock();
        Wake();
        Detail::RemoveWaitDriver(this);  // after a waiting thread that drives has seen the stop and left
        thread.join();
        ::close(wakeFd);
        ::close(timerFd);
    }

    // Wakes the driver from its poll; needless (and skipped) while it is busy, since it looks at the queues
    // before it polls again.
    void Wake() {
        if (polling.load() && !wakePending.exchange(true)) curl_multi_wakeup(multi.get());
    }

    bool HasQueuedWork() {
        std::lock_guard lock(mutex);
        return stopping || !toAdd.empty() || !toCancel.empty() || !toResume.empty();
    }

    // Under `mutex`, by the driver or while nobody drives: whether anything is left to move on.
    bool HasWorkLocked() const { return !toAdd.empty() || !toCancel.empty() || !toResume.empty() || !active.empty(); }

    // Under `mutex`, after queueing work: sees that somebody moves it on. A driver is woken from its poll. With
    // none, the work waits for the calling thread when it is about to wait in SyncWait, where it drives it
    // itself (no hand-over either way); otherwise the transfer thread is woken.
    void SeeDriven(std::unique_lock<std::mutex>& lock, bool callerWillDrive) {
        if (driver != Driver::None) {
            lock.unlock();
            Wake();
        } else if (callerWillDrive && !stopping) {
            Promise(lock);
        } else {
            WakeThread(lock);
        }
    }

    // Under `mutex`: a waiting thread will drive what is there; the grace timer hands it to the transfer
    // thread if it does not. The timer is left running when the promise is kept (the transfer thread then
    // finds nothing to do), which costs a wake-up per grace period instead of a system call per request.
    void Promise(std::unique_lock<std::mutex>& lock) {
        promisedAt = Clock::now();
        if (timerArmed || threadWoken) return;
        timerArmed = true;
        const auto due = promisedAt + kDriverGrace;
        lock.unlock();
        ArmTimer(due);
    }

    void ArmTimer(Clock::time_point due) const {
        // steady_clock is CLOCK_MONOTONIC on Linux, the timer's clock.
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(since / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(since % 1'000'000'000);
        ::timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &when, nullptr);
    }

    // Under `mutex`: asks the idle transfer thread to drive.
    void WakeThread(std::unique_lock<std::mutex>& lock) {
        if (threadWoken) return;
        threadWoken = true;
        lock.unlock();
        const std::uint64_t one = 1;
        (void)::write(wakeFd, &one, sizeof one);
    }

    void RequestCancel(TransferId id) {
        std::unique_lock lock(mutex);
        toCancel.push_back(id);
        SeeDriven(lock, Detail::RunsInSyncWait());
    }

    // The transfer thread: sleeps while nothing needs it, drives while something does.
    void Run() {
        for (;;) {
            pollfd wakeUps[2] = {{wakeFd, POLLIN, 0}, {timerFd, POLLIN, 0}};
            ::poll(wakeUps, 2, -1);
            std::uint64_t count = 0;
            const bool fired = ::read(timerFd, &count, sizeof count) == sizeof count;
            (void)::read(wakeFd, &count, sizeof count);
            {
                std::unique_lock lock(mutex);
                const bool asked = std::exchange(threadWoken, false);
                if (fired) timerArmed = false;
                if (driver != Driver::None) continue;  // a waiting thread drives; it hands over when it stops
                if (!stopping) {
                    if (!HasWorkLocked()) continue;
                    // Only the timer, and the promise was renewed since it was set: wait for the new one's end.
                    if (const auto due = promisedAt + kDriverGrace; !asked && Clock::now() < due) {
                        timerArmed = true;
                        lock.unlock();
                        ArmTimer(due);
                        continue;
                    }
                }
                driver = Driver::TransferThread;
            }
            if (!DriveAsThread()) break;
        }
        std::vector<TransferId> remaining;
        for (const auto& entry : active) remaining.push_back(entry.first);
        for (const TransferId id : remaining) Cancel(id, {TransferOutcome::Canceled, kShutDownText, {}});
    }

    // Drives until nothing is left, then lets go; false once the engine shuts down.
    bool DriveAsThread() {
        for (;;) {
            const std::optional<int> wait = Round();
            if (!wait) return false;
            {
                std::lock_guard lock(mutex);
                if (!stopping && !HasWorkLocked()) {
                    driver = Driver::None;
                    return true;
                }
            }
            Poll(*wait, nullptr);
        }
    }

    // A thread waiting in SyncWait drives, when nobody else does, until something is posted to it.
    Outcome DriveUntil(const std::atomic<bool>& interrupt, const std::atomic<bool>& leaving) noexcept override {
        {
            std::lock_guard lock(mutex);
            if (stopping || driver != Driver::None || !HasWorkLocked()) return Outcome::Refused;
            driver = Driver::Waiter;
        }
        for (;;) {
            const std::optional<int> wait = Round();
            if (!wait || interrupt.load()) break;
            {
                std::lock_guard lock(mutex);
                if (stopping || !HasWorkLocked()) break;
            }
            Poll(*wait, &interrupt);
        }
        std::unique_lock lock(mutex);
        driver = Driver::None;
        if (stopping || (HasWorkLocked() && leaving.load())) {
            WakeThread(lock);
        } else if (HasWorkLocked()) {
            Promise(lock);  // it runs what was posted to it, then comes back
        }
        return Outcome::Drove;
    }

    void Interrupt() noexcept override { Wake(); }

    // Work left undriven goes to the transfer thread; a thread that waits in SyncWait may still take it first.
    void HandOver() noexcept override {
        std::unique_lock lock(mutex);
        if (driver == Driver::None && HasWorkLocked()) WakeThread(lock);
    }

    // Waits in curl for the sockets, curl's timers, a wake-up or `wait` ms, unless work is queued already.
    void Poll(int wait, const std::atomic<bool>* interrupt) {
        polling.store(true);
        if (!HasQueuedWork() && (interrupt == nullptr || !interrupt->load())) {
            curl_multi_poll(multi.get(), nullptr, 0, wait, nullptr);
        }
        polling.store(false);
        wakePending.store(false);
    }

    // One turn of the driver: takes what was queued, moves every transfer on and ends those out of time.
    // Returns how long the driver may then wait, or nothing once the engine shuts down.
    std::optional<int> Round() {
        bool stop = false;
        {
            std::lock_guard lock(mutex);
            adds.swap(toAdd);
            cancels.swap(toCancel);
            resumes.swap(toResume);
            stop = stopping;
        }
        if (stop) {
            for (auto& transfer : adds) Finish(*transfer, {TransferOutcome::Canceled, kShutDownText, {}});
            adds.clear();
            return std::nullopt;
        }
        {
            for (auto& transfer : adds) Add(std::move(transfer));
            for (const TransferId id : cancels) Cancel(id, {TransferOutcome::Canceled, kCanceledText, {}});
            for (const TransferId id : resumes) {
                if (auto found = active.find(id); found != active.end()) {
                    found->second->bodyPaused = false;
                    found->second->lastActivity = Clock::now();
                    curl_easy_pause(found->second->easy.get(), CURLPAUSE_CONT);
                }
            }
            adds.clear();
            cancels.clear();
            resumes.clear();
            int running = 0;
            curl_multi_perform(multi.get(), &running);
            CollectFinished();
            return EndOverdue();
        }
    }

    // Ends the transfers whose time is up; returns how long the loop may wait before the next one is.
    int EndOverdue() {
        if (withTimers == 0) return kIdlePollMilliseconds;
        const auto now = Clock::now();
        auto next = now + std::chrono::milliseconds(kIdlePollMilliseconds);
        std::vector<std::pair<TransferId, std::string>> overdue;
        for (const auto& [id, transfer] : active) {
            if (transfer->deadline) {
                if (*transfer->deadline <= now) {
                    overdue.emplace_back(id, TimedOutText(transfer->url, *transfer->timeout));
                    continue;
                }
                next = std::min(next, *transfer->deadline);
            }
            if (transfer->idleTimeout && !transfer->bodyPaused) {
                const auto idleEnd = transfer->lastActivity + *transfer->idleTimeout;
                if (idleEnd <= now) {
                    overdue.emplace_back(id, transfer->connected
                                                 ? NoDataText(transfer->url, *transfer->idleTimeout)
                                                 : CouldNotConnectText(transfer->url, *transfer->idleTimeout));
                    continue;
                }
                next = std::min(next, idleEnd);
            }
        }
        for (auto& [id, text] : overdue) Cancel(id, {TransferOutcome::TimedOut, std::move(text), {}});
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        return static_cast<int>(std::clamp<long long>(wait, 1, kIdlePollMilliseconds));
    }

    void Track(Transfer& transfer) {
        transfer.lastActivity = Clock::now();
        if (transfer.deadline || transfer.idleTimeout) {
            transfer.timed = true;
            ++withTimers;
        }
    }
    void Untrack(Transfer& transfer) {
        transfer.deadline.reset();
        if (std::exchange(transfer.timed, false)) --withTimers;
    }
    void ClearDeadline(Transfer& transfer) {
        transfer.deadline.reset();
        if (!transfer.idleTimeout) Untrack(transfer);
    }

    void Add(std::unique_ptr<Transfer> transfer) {
        if (transfer->canceled.load()) {  // before its cancel request could find it
            Finish(*transfer, {TransferOutcome::Canceled, kCanceledText, {}});
            return;
        }
        if (const CURLMcode code = curl_multi_add_handle(multi.get(), transfer->easy.get()); code != CURLM_OK) {
            Finish(*transfer, {TransferOutcome::Failed, curl_multi_strerror(code), {}});
            return;
        }
        Track(*transfer);
        const TransferId id = transfer->id;
        active.emplace(id, std::move(transfer));
    }

    void Cancel(TransferId id, TransferResult result) {
        auto node = active.extract(id);
        if (node.empty()) return;  // finished meanwhile
        Untrack(*node.mapped());
        curl_multi_remove_handle(multi.get(), node.mapped()->easy.get());
        Finish(*node.mapped(), std::move(result));
        Retire(std::move(node.mapped()));
    }

    // A finished transfer's handle goes back for the next one (its set-up costs more than a reset).
    void Retire(std::unique_ptr<Transfer> transfer) {
        if (!transfer->easy) return;
        std::lock_guard lock(spareMutex);
        if (spare.size() < kSpareHandles) spare.push_back(std::move(transfer->easy));
    }

    Detail::EasyHandle TakeHandle() {
        Detail::EasyHandle handle;
        {
            std::lock_guard lock(spareMutex);
            if (!spare.empty()) {
                handle = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (handle) {
            curl_easy_reset(handle.get());
        } else {
            handle.reset(curl_easy_init());
        }
        return handle;
    }

    // True when some transfer ended.
    bool CollectFinished() {
        bool finished = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;  // read before the removal frees the message
            char* owner = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
            auto node = active.extract(reinterpret_cast<Transfer*>(owner)->id);
            curl_multi_remove_handle(multi.get(), easy);
            if (node.empty()) continue;
            Transfer& transfer = *node.mapped();
            if (code == CURLE_OK && !transfer.handlerFailed && !transfer.redirectTo.empty()) {
                if (FollowRedirect(transfer)) {
                    active.insert(std::move(node));
                    continue;
                }
            }
            Untrack(transfer);
            Finish(transfer, Outcome(transfer, code));
            Retire(std::move(node.mapped()));
            finished = true;
        }
        return finished;
    }

    // Sends the transfer on to where its redirect points, on the same handle; false when it failed and the
    // transfer must end (its result then says why).
    bool FollowRedirect(Transfer& transfer) {
        const std::string target = std::exchange(transfer.redirectTo, {});
        const int status = transfer.head.status;
        const bool sameOrigin = OriginOf(target) == OriginOf(transfer.url);
        if (status == 303 ? transfer.method != "HEAD" : (status == 301 || status == 302) && transfer.method == "POST") {
            transfer.method = "GET";
            transfer.body.clear();
            std::erase_if(transfer.headers, [](const auto& h) { return HeaderNameEquals(h.first, "Content-Type"); });
        }
        if (!sameOrigin) {
            std::erase_if(transfer.headers, [](const auto& h) {
                return HeaderNameEquals(h.first, "Authorization") || HeaderNameEquals(h.first, "AccessKey");
            });
        }
        transfer.url = target;
        ++transfer.redirects;
        transfer.head = {};
        transfer.connected = false;  // the next hop may need a connection of its own
        transfer.lastActivity = Clock::now();
        try {
            curl_easy_reset(transfer.easy.get());
            Configure(transfer);
        } catch (...) {
            transfer.handlerFailed = true;
            return false;
        }
        return curl_multi_add_handle(multi.get(), transfer.easy.get()) == CURLM_OK;
    }

    static TransferResult Outcome(Transfer& transfer, CURLcode code) {
        if (transfer.bodySourceError) {
            return {TransferOutcome::Failed, kBodySourceFailedText, std::exchange(transfer.bodySourceError, nullptr)};
        }
        if (!transfer.refusal.empty()) return {TransferOutcome::Failed, std::exchange(transfer.refusal, {}), {}};
        if (transfer.handlerFailed) return {TransferOutcome::Failed, "The response could not be received.", {}};
        if (code == CURLE_OK) {
            if (!transfer.headDelivered) return {TransferOutcome::Failed, "The server sent no response.", {}};
            return {};
        }
        if (code == CURLE_OPERATION_TIMEDOUT) {  // only the connect limit is curl's; the others are the engine's
            return {TransferOutcome::TimedOut,
                    CouldNotConnectText(transfer.url, transfer.connectTimeout.value_or(std::chrono::milliseconds(0))),
                    {}};
        }
        const std::string_view curlText(transfer.errorText);
        if (!transfer.headDelivered && transfer.redirectTo.empty()) {
            // curl reports a header line over its buffer as running out of memory.
            if (code == CURLE_OUT_OF_MEMORY)
                return {TransferOutcome::Failed, HeadersTooLargeText(kMaxHeaderLineBytes), {}};
            if (curlText.find("Too large response headers") != std::string_view::npos)
                return {TransferOutcome::Failed, HeadersTooLargeText(kMaxHeaderBlockBytes), {}};
        }
        std::string text = !curlText.empty() ? std::string(curlText) : curl_easy_strerror(code);
        return {TransferOutcome::Failed, std::move(text), {}};
    }

    static void Finish(Transfer& transfer, TransferResult result) {
        try {
            transfer.handler->OnDone(std::move(result));
        } catch (...) {
            ReportUnobservedFailure("Completing an HTTP transfer", std::current_exception());
        }
    }

    void DeliverHead(Transfer& transfer) {
        transfer.headDelivered = true;
        if (transfer.options.timeoutEndsAtHead) ClearDeadline(transfer);
        transfer.handler->OnHead(std::move(transfer.head));
    }

    static std::string HeadersTooLargeText(std::size_t limit) {
        return fmt::format("The response headers are larger than {} bytes.", limit);
    }

    static bool IsRedirect(int status) {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    struct RedirectDecision {
        std::string target;   // where to go on; empty with no refusal: `head` is the final response
        std::string refusal;  // why the redirect is not followed, which fails the transfer
    };

    // What becomes of the response in `transfer.head`: the final answer, a redirect to follow or one refused.
    static RedirectDecision DecideRedirect(const Transfer& transfer) {
        const int status = transfer.head.status;
        if (!IsRedirect(status)) return {};
        const auto location = FirstHeaderValue(transfer.head.headers, "Location");
        if (!location) return {};  // nowhere to go: the answer itself
        const std::string host = HostOf(transfer.url);
        if (transfer.redirects >= kMaxRedirects)
            return {{}, fmt::format("The request to {} was redirected more than {} times.", host, kMaxRedirects)};
        std::string target = ResolveLocation(transfer.url, *location);
        if (target.empty())
            return {{},
                    fmt::format("The {} redirect from {} was not followed: its location is no http or https URL.",
                                status, host)};
        if (transfer.url.starts_with("https:") && !target.starts_with("https:"))
            return {
                {},
                fmt::format("The {} redirect from {} was not followed: it leads from https to http.", status, host)};
        const bool keepsBody = status == 307 || status == 308;
        if (keepsBody && (transfer.bodySource || !transfer.body.empty())) {
            const std::string from = OriginOf(transfer.url);
            const std::string to = OriginOf(target);
            if (from != to)
                return {{},
                        fmt::format("The {} redirect from {} to {} was not followed: a request's body is never "
                                    "sent on to another origin.",
                                    status, from, to)};
            if (transfer.bodySource)
                return {{},
                        fmt::format("The {} redirect from {} was not followed: the request's body cannot be "
                                    "sent a second time.",
                                    status, host)};
        }
        return {std::move(target), {}};
    }

    // At the end of the final head: a body announced over the cap is refused before any of it arrives.
    static bool AnnouncesTooMuch(const Transfer& transfer) {
        if (!transfer.options.maxBodyBytes || transfer.method == "HEAD") return false;
        const auto length = ContentLengthOf(transfer.head.headers);
        return length && *length > *transfer.options.maxBodyBytes;
    }

    static std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        transfer.lastActivity = Clock::now();
        if (transfer.headDelivered || !transfer.redirectTo.empty()) return length;  // trailers after the body
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        try {
            if (line.starts_with("HTTP/")) {
                transfer.head = ParseStatusLine(line);
            } else if (line.empty()) {
                if (transfer.head.status / 100 == 1) return length;  // interim; the real head follows
                RedirectDecision redirect = DecideRedirect(transfer);
                if (redirect.refusal.empty() && redirect.target.empty() && AnnouncesTooMuch(transfer))
                    redirect.refusal = BodyTooLargeText(*transfer.options.maxBodyBytes);
                if (!redirect.refusal.empty()) {
                    transfer.refusal = std::move(redirect.refusal);
                    return 0;  // ends the transfer
                }
                transfer.redirectTo = std::move(redirect.target);
                if (transfer.redirectTo.empty()) transfer.engine->DeliverHead(transfer);
            } else if ((line.front() == ' ' || line.front() == '\t') && !transfer.head.headers.empty()) {
                auto& value = transfer.head.headers.back().second;  // an obsolete folded continuation
                value.append(" ").append(Trim(line));
            } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
                transfer.head.headers.emplace_back(std::string(line.substr(0, colon)),
                                                   std::string(Trim(line.substr(colon + 1))));
            }
        } catch (...) {
            transfer.handlerFailed = true;
            return 0;
        }
        return length;
    }

    static std::size_t OnBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        transfer.lastActivity = Clock::now();
        if (!transfer.redirectTo.empty()) return length;  // a redirect's own body is not wanted
        try {
            if (!transfer.headDelivered) return 0;  // a body without a head: broken
            if (const auto& cap = transfer.options.maxBodyBytes; cap && length > *cap - transfer.bodyBytes) {
                transfer.refusal = BodyTooLargeText(*cap);
                return 0;
            }
            if (transfer.handler->OnBody(std::string_view(data, length)) == BodyAction::Pause) {
                transfer.bodyPaused = true;
                return CURL_WRITEFUNC_PAUSE;
            }
            transfer.bodyBytes += length;
        } catch (...) {
            transfer.handlerFailed = true;
            return 0;
        }
        return length;
    }

    // Never waits for the source: with nothing read yet, the upload pauses until the feed has more.
    static std::size_t OnReadBody(char* buffer, std::size_t size, std::size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        const Detail::RequestBodyFeed::Take taken = transfer.bodyFeed.TakeInto(buffer, size * count);
        switch (taken.what) {
            case Detail::RequestBodyFeed::Taken::Bytes:
                transfer.lastActivity = Clock::now();  // the peer takes what it is sent
                return taken.count;
            case Detail::RequestBodyFeed::Taken::End:
                return 0;
            case Detail::RequestBodyFeed::Taken::Empty:
                return CURL_READFUNC_PAUSE;
            case Detail::RequestBodyFeed::Taken::Failed:
                break;
        }
        transfer.bodySourceError = transfer.bodyFeed.Error();
        return CURL_READFUNC_ABORT;
    }

    // Once the connection is made (or an open one reused), just before the request goes out.
    static int OnConnected(void* user, char*, char*, int, int) {
        auto& transfer = *static_cast<Transfer*>(user);
        transfer.connected = true;
        transfer.lastActivity = Clock::now();
        return CURL_PREREQFUNC_OK;
    }

    static void Configure(Transfer& transfer) {
        if (!transfer.easy) transfer.easy.reset(curl_easy_init());
        if (!transfer.easy) throw std::runtime_error("libcurl could not create a transfer.");
        CURL* easy = transfer.easy.get();
        const std::string& method = transfer.method;

        SetOption(easy, CURLOPT_PRIVATE, static_cast<void*>(&transfer));
        SetOption(easy, CURLOPT_URL, transfer.url.c_str());  // curl copies string options
        SetOption(easy, CURLOPT_NOSIGNAL, 1L);
        SetOption(easy, CURLOPT_PATH_AS_IS, 1L);
        SetOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        SetOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        SetOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        SetOption(easy, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, under our rules
        SetOption(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        SetOption(easy, CURLOPT_QUICK_EXIT, 1L);  // exit does not wait for a name lookup in flight
        SetOption(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        SetOption(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
        SetOption(easy, CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
        SetOption(easy, CURLOPT_WRITEFUNCTION, &OnBodyBytes);
        SetOption(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        if (transfer.connectTimeout) {
            // curl reads 0 as "no limit"; a limit that has already run out must still end the transfer.
            SetOption(easy, CURLOPT_CONNECTTIMEOUT_MS,
                      std::max<long>(1, static_cast<long>(transfer.connectTimeout->count())));
        }
        SetOption(easy, CURLOPT_PREREQFUNCTION, &OnConnected);
        SetOption(easy, CURLOPT_PREREQDATA, static_cast<void*>(&transfer));

        const bool sendsBody = transfer.bodySource != nullptr || !transfer.body.empty() || method == "POST" ||
                               method == "PUT" || method == "PATCH";
        if (method == "HEAD") {
            SetOption(easy, CURLOPT_NOBODY, 1L);
        } else if (sendsBody) {
            if (transfer.bodySource) {
                const auto length = transfer.bodySource->Length();
                SetOption(easy, CURLOPT_POST, 1L);
                SetOption(easy, CURLOPT_READFUNCTION, &OnReadBody);
                SetOption(easy, CURLOPT_READDATA, static_cast<void*>(&transfer));
                SetOption(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                          length ? static_cast<curl_off_t>(*length) : curl_off_t{-1});
            } else {
                SetOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
                SetOption(easy, CURLOPT_POSTFIELDS, transfer.body.data());
            }
            if (method != "POST") SetOption(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else if (method != "GET") {
            SetOption(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        Detail::HeaderList list;
        for (const auto& [name, value] : transfer.headers) {
            // "Name:" would make curl drop the header; "Name;" sends it with an empty value.
            list.Append(value.empty() ? std::string(name).append(";") : std::string(name).append(": ").append(value));
        }
        // Only what the caller set goes out: no Accept, no form content type, no 100-continue round trip.
        if (!HasHeader(transfer.headers, "Accept")) list.Append("Accept:");
        if (sendsBody) {
            if (!HasHeader(transfer.headers, "Content-Type")) list.Append("Content-Type:");
            if (!HasHeader(transfer.headers, "Expect")) list.Append("Expect:");
        }
        transfer.requestHeaders = std::move(list);
        SetOption(easy, CURLOPT_HTTPHEADER, transfer.requestHeaders.Get());
    }
};

void TransferEngine::Impl::CancelOnStop::operator()() const noexcept {
    transfer->canceled.store(true);
    engine->RequestCancel(transfer->id);
}

TransferEngine::TransferEngine() : impl_(std::make_unique<Impl>()) {}

TransferEngine::~TransferEngine() = default;

void TransferEngine::Start(HttpRequest request, std::shared_ptr<TransferHandler> handler, std::stop_token cancellation,
                           TransferOptions options) {
    Validate(request);
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->id = ++impl_->lastId;
    handler->id_ = transfer->id;
    transfer->engine = impl_.get();
    transfer->easy = impl_->TakeHandle();
    transfer->handler = std::move(handler);
    transfer->options = options;
    transfer->url = std::move(request.url);
    transfer->method = std::move(request.method);
    transfer->headers = std::move(request.headers);
    transfer->body = std::move(request.body);
    transfer->bodySource = std::move(request.bodySource);
    transfer->timeout = request.timeout;
    transfer->connectTimeout = request.connectTimeout;
    transfer->idleTimeout = request.idleTimeout;
    if (request.timeout) transfer->deadline = Clock::now() + *request.timeout;
    Impl::Configure(*transfer);
    if (transfer->bodySource) {
        // The feed's news resumes the paused upload; the feed is closed before the transfer (and the engine) go.
        transfer->bodyFeed =
            Detail::RequestBodyFeed(transfer->bodySource, [this, id = transfer->id] { ResumeBody(id); });
    }
    if (cancellation.stop_possible()) {
        transfer->cancelOnStop.emplace(std::move(cancellation), Impl::CancelOnStop{impl_.get(), transfer.get()});
    }
    const bool callerWillDrive = Detail::LikelyToSyncWait();
    std::unique_lock lock(impl_->mutex);
    if (impl_->stopping) throw std::logic_error("The HTTP transfer engine has shut down.");
    impl_->toAdd.push_back(std::move(transfer));
    impl_->SeeDriven(lock, callerWillDrive);
}

void TransferEngine::ResumeBody(TransferId id) {
    std::unique_lock lock(impl_->mutex);
    impl_->toResume.push_back(id);
    impl_->SeeDriven(lock, Detail::RunsInSyncWait());
}

void TransferEngine::Cancel(TransferId id) { impl_->RequestCancel(id); }

}  // namespace Platform
