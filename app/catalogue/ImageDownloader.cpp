/*
 * Fetches the bytes of a URL as a routine of a scene object and hands them to a callback or a
 * task. The task form of Download wraps the callback form, which starts DownloadAsync. That
 * routine sends the request, looks at it again every frame until it is done, and then reports
 * either the bytes or an exception.
 */
#include "app/catalogue/ImageDownloader.h"

#include "platform/net/UrlDownload.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/tasks/TaskCompletionSource.h"

using namespace Platform;

ImageDownloader& ImageDownloader::New() {
    Scene* scene = Scene::Active();
    if (scene == nullptr) throw std::logic_error("No active scene for a downloader.");
    GameObject& object = scene->CreateObject("ImageDownloader");
    scene->DontDestroyOnLoad(object);
    return object.AddComponent<ImageDownloader>();
}

Task<std::vector<std::uint8_t>> ImageDownloader::Download(std::string url, Options options) {
    // The body waits beside the completion, which signals only: a completion's value is copied when read.
    TaskCompletionSource<> done;
    auto body = std::make_shared<std::vector<std::uint8_t>>();
    Download(
        std::move(url),
        [done, body](std::vector<std::uint8_t> bytes) {
            *body = std::move(bytes);
            done.TrySetResult();
        },
        [done](std::exception_ptr error) { done.TrySetException(std::move(error)); }, std::move(options));
    co_await done.GetTask();
    // Reached only after a success, since an error is rethrown by the await above; by then the
    // callback has filled the body.
    co_return std::move(*body);
}

void ImageDownloader::Download(std::string url, OnSuccess onSuccess, OnError onError, Options options) {
    StartCoroutine(
        [&] { return DownloadAsync(std::move(url), std::move(onSuccess), std::move(onError), std::move(options)); });
}

Task<> ImageDownloader::DownloadAsync(std::string url, OnSuccess onSuccess, OnError onError, Options options) {
    auto request = UrlDownload::Get(std::move(url));
    // 256 << 20 is 268,435,456 bytes. Like the idle timeout, the limit is set before the request
    // is sent.
    request->SetMaxBodyBytes(MaxBodyBytes);
    if (options.idleTimeout) request->SetIdleTimeout(*options.idleTimeout);
    // Registered before sending, so a token that is already stopped aborts at once, and one
    // stopped later aborts on the thread that stops it. The lambda holds its own reference to the
    // request.
    std::stop_callback abortOnStop(options.cancellation, [request] { request->Abort(); });
    co_await request->SendWebRequest();
    while (!request->IsDone()) co_await NextFrame();
    if (request->Error()) {
        // Ended because the frame loop shuts down (the app is closing): a cancellation, not a failed download.
        const FrameDispatcher* loop = FrameDispatcher::Main();
        // Without a main loop there is no shutdown to detect, so the error is then reported as a
        // DownloadError.
        std::exception_ptr error = loop != nullptr && loop->ShuttingDown()
                                       ? std::make_exception_ptr(OperationCanceledException("The app is closing."))
                                       : std::make_exception_ptr(DownloadError(*request->Error()));
        if (onError) onError(std::move(error));
    } else if (onSuccess) {
        onSuccess(request->TakeData());
    }
}
