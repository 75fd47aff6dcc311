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

Task<std::vector<std::uint8_t>> ImageDownloader::Download(std::string url) {
    TaskCompletionSource<std::vector<std::uint8_t>> done;
    Download(
        std::move(url), [done](std::vector<std::uint8_t> bytes) { done.TrySetResult(std::move(bytes)); },
        [done](std::exception_ptr error) { done.TrySetException(std::move(error)); });
    return done.GetTask();
}

void ImageDownloader::Download(std::string url, OnSuccess onSuccess, OnError onError) {
    StartCoroutine([&] { return DownloadAsync(std::move(url), std::move(onSuccess), std::move(onError)); });
}

Task<> ImageDownloader::DownloadAsync(std::string url, OnSuccess onSuccess, OnError onError) {
    auto request = UrlDownload::Get(std::move(url));
    co_await request->SendWebRequest();
    while (!request->IsDone()) co_await NextFrame();
    if (request->Error()) {
        if (onError) onError(std::make_exception_ptr(DownloadError(*request->Error())));
    } else if (onSuccess) {
        onSuccess(request->Data());
    }
}
