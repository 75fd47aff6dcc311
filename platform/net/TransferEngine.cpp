#include "platform/net/TransferEngine.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/CurlHandles.h"
#include "platform/tasks/Task.h"

namespace Platform {

namespace {

constexpr long kMaxRedirects = 32;
// Enough parallel downloads per host for the app's pictures, few enough that a small server is not swamped.
constexpr long kMaxConnectionsPerHost = 8;
// curl_multi_poll also returns for curl's own timers and for curl_multi_wakeup; this only bounds an idle wait.
constexpr int kIdlePollMilliseconds = 60'000;

constexpr const char* kCanceledText = "The operation was canceled.";
constexpr const char* kShutDownText = "The HTTP transfer engine shut down.";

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

struct TransferEngine::Impl {
    struct Transfer;

    // Runs on whichever thread requests the stop; the transfer thread does the actual removal.
    struct CancelOnStop {
        Impl* engine;
        Transfer* transfer;
        void operator()() const noexcept {
            transfer->canceled.store(true);
            {
                std::lock_guard lock(engine->mutex);
                engine->toCancel.push_back(transfer->id);
            }
            engine->Wake();
        }
    };

    struct Transfer {
        TransferId id = 0;
        std::shared_ptr<TransferHandler> handler;
        Detail::HeaderList requestHeaders;
        std::string body;  // curl reads the body in place
        char errorText[CURL_ERROR_SIZE] = {};

        // The response whose header block is arriving, or is complete but held back because curl may still
        // follow it to another one (a redirect).
        ResponseHead head;
        bool headComplete = false;
        bool headDelivered = false;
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
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> active;  // the transfer thread's own
    std::thread thread;

    Impl() {
        multi.reset(curl_multi_init());
        if (!multi) throw std::runtime_error("libcurl could not create a multi handle.");
        curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
        thread = std::thread([this] { Run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        Wake();
        thread.join();
    }

    void Wake() { curl_multi_wakeup(multi.get()); }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> adds;
            std::vector<TransferId> cancels;
            std::vector<TransferId> resumes;
            bool stop = false;
            {
                std::lock_guard lock(mutex);
                adds.swap(toAdd);
                cancels.swap(toCancel);
                resumes.swap(toResume);
                stop = stopping;
            }
            if (stop) {
                for (auto& transfer : adds) Finish(*transfer, {TransferOutcome::Canceled, kShutDownText});
                break;
            }
            for (auto& transfer : adds) Add(std::move(transfer));
            for (const TransferId id : cancels) Cancel(id, kCanceledText);
            for (const TransferId id : resumes) {
                if (auto found = active.find(id); found != active.end()) {
                    curl_easy_pause(found->second->easy.get(), CURLPAUSE_CONT);
                }
            }
            int running = 0;
            curl_multi_perform(multi.get(), &running);
            CollectFinished();
            curl_multi_poll(multi.get(), nullptr, 0, kIdlePollMilliseconds, nullptr);
        }
        std::vector<TransferId> remaining;
        for (const auto& entry : active) remaining.push_back(entry.first);
        for (const TransferId id : remaining) Cancel(id, kShutDownText);
    }

    void Add(std::unique_ptr<Transfer> transfer) {
        if (transfer->canceled.load()) {
            Finish(*transfer, {TransferOutcome::Canceled, kCanceledText});
            return;
        }
        if (const CURLMcode code = curl_multi_add_handle(multi.get(), transfer->easy.get()); code != CURLM_OK) {
            Finish(*transfer, {TransferOutcome::Failed, curl_multi_strerror(code)});
            return;
        }
        const TransferId id = transfer->id;
        active.emplace(id, std::move(transfer));
    }

    void Cancel(TransferId id, const char* text) {
        auto node = active.extract(id);
        if (node.empty()) return;  // finished meanwhile
        curl_multi_remove_handle(multi.get(), node.mapped()->easy.get());
        Finish(*node.mapped(), {TransferOutcome::Canceled, text});
    }

    void CollectFinished() {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;  // read before the removal frees the message
            char* owner = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
            auto node = active.extract(reinterpret_cast<Transfer*>(owner)->id);
            curl_multi_remove_handle(multi.get(), easy);
            if (!node.empty()) Finish(*node.mapped(), Outcome(*node.mapped(), code));
        }
    }

    static TransferResult Outcome(Transfer& transfer, CURLcode code) {
        if (transfer.handlerFailed) return {TransferOutcome::Failed, "The response could not be received."};
        if (code == CURLE_OK) {
            if (!transfer.headDelivered && transfer.headComplete) {
                try {
                    DeliverHead(transfer);
                } catch (...) {
                    return {TransferOutcome::Failed, "The response could not be received."};
                }
            }
            if (!transfer.headDelivered) return {TransferOutcome::Failed, "The server sent no response."};
            return {};
        }
        std::string text = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
        const auto outcome = code == CURLE_OPERATION_TIMEDOUT ? TransferOutcome::TimedOut : TransferOutcome::Failed;
        return {outcome, std::move(text)};
    }

    static void Finish(Transfer& transfer, TransferResult result) {
        try {
            transfer.handler->OnDone(std::move(result));
        } catch (...) {
            ReportUnobservedFailure("Completing an HTTP transfer", std::current_exception());
        }
    }

    static void DeliverHead(Transfer& transfer) {
        transfer.headDelivered = true;
        transfer.handler->OnHead(std::move(transfer.head));
    }

    // A response is final unless it is interim (1xx) or a redirect curl is about to follow.
    static bool IsFinal(const ResponseHead& head) {
        if (head.status / 100 == 1) return false;
        return !(head.status / 100 == 3 && HasHeader(head.headers, "Location"));
    }

    static std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        if (transfer.headDelivered) return length;  // trailers after the body
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        try {
            if (line.starts_with("HTTP/")) {
                transfer.head = ParseStatusLine(line);
                transfer.headComplete = false;
            } else if (transfer.headComplete) {
                // nothing belongs between a held-back head and the next response
            } else if (line.empty()) {
                transfer.headComplete = true;
                if (IsFinal(transfer.head)) DeliverHead(transfer);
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
        try {
            if (!transfer.headDelivered) DeliverHead(transfer);  // a held-back head turned out final
            if (transfer.handler->OnBody(std::string_view(data, length)) == BodyAction::Pause) {
                return CURL_WRITEFUNC_PAUSE;
            }
        } catch (...) {
            transfer.handlerFailed = true;
            return 0;
        }
        return length;
    }

    static void Configure(Transfer& transfer, HttpRequest request) {
        transfer.easy.reset(curl_easy_init());
        if (!transfer.easy) throw std::runtime_error("libcurl could not create a transfer.");
        CURL* easy = transfer.easy.get();
        const std::string& method = request.method;
        transfer.body = std::move(request.body);

        SetOption(easy, CURLOPT_PRIVATE, static_cast<void*>(&transfer));
        SetOption(easy, CURLOPT_URL, request.url.c_str());  // curl copies string options
        SetOption(easy, CURLOPT_NOSIGNAL, 1L);
        SetOption(easy, CURLOPT_PATH_AS_IS, 1L);
        SetOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        SetOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        SetOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        SetOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        SetOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
        SetOption(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        SetOption(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        SetOption(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        SetOption(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
        SetOption(easy, CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
        SetOption(easy, CURLOPT_WRITEFUNCTION, &OnBodyBytes);
        SetOption(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        if (request.timeout) {
            // curl reads 0 as "no limit"; a limit that has already run out must still end the transfer.
            SetOption(easy, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(request.timeout->count())));
        }
        if (request.idleTimeout) {
            SetOption(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            SetOption(easy, CURLOPT_LOW_SPEED_TIME, std::max<long>(1, static_cast<long>(request.idleTimeout->count())));
        }

        const bool sendsBody = !transfer.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
        if (method == "HEAD") {
            SetOption(easy, CURLOPT_NOBODY, 1L);
        } else if (sendsBody) {
            SetOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
            SetOption(easy, CURLOPT_POSTFIELDS, transfer.body.data());
            if (method != "POST") SetOption(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else if (method != "GET") {
            SetOption(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        for (const auto& [name, value] : request.headers) {
            // "Name:" would make curl drop the header; "Name;" sends it with an empty value.
            transfer.requestHeaders.Append(value.empty() ? std::string(name).append(";")
                                                         : std::string(name).append(": ").append(value));
        }
        if (sendsBody) {
            // Only what the caller set goes out: no form content type, no 100-continue round trip.
            if (!HasHeader(request.headers, "Content-Type")) transfer.requestHeaders.Append("Content-Type:");
            if (!HasHeader(request.headers, "Expect")) transfer.requestHeaders.Append("Expect:");
        }
        SetOption(easy, CURLOPT_HTTPHEADER, transfer.requestHeaders.Get());
    }
};

TransferEngine::TransferEngine() : impl_(std::make_unique<Impl>()) {}

TransferEngine::~TransferEngine() = default;

void TransferEngine::Start(HttpRequest request, std::shared_ptr<TransferHandler> handler,
                           std::stop_token cancellation) {
    Validate(request);
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->id = ++impl_->lastId;
    handler->id_ = transfer->id;
    transfer->handler = std::move(handler);
    Impl::Configure(*transfer, std::move(request));
    if (cancellation.stop_possible()) {
        transfer->cancelOnStop.emplace(std::move(cancellation), Impl::CancelOnStop{impl_.get(), transfer.get()});
    }
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->stopping) throw std::logic_error("The HTTP transfer engine has shut down.");
        impl_->toAdd.push_back(std::move(transfer));
    }
    impl_->Wake();
}

void TransferEngine::ResumeBody(TransferId id) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->toResume.push_back(id);
    }
    impl_->Wake();
}

}  // namespace Platform
