// Owners of libcurl's handles, so that every exit path releases them. Private to the net library.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <new>
#include <string>

namespace Platform::Detail {

struct EasyHandleDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct MultiHandleDeleter {
    void operator()(CURLM* handle) const noexcept { curl_multi_cleanup(handle); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiHandleDeleter>;

class HeaderList {
public:
    void Append(const std::string& line) {
        curl_slist* grown = curl_slist_append(list_.get(), line.c_str());
        if (grown == nullptr) throw std::bad_alloc();
        (void)list_.release();  // the same list, or the first node of a new one
        list_.reset(grown);
    }
    curl_slist* Get() const noexcept { return list_.get(); }

private:
    struct Deleter {
        void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
    };
    std::unique_ptr<curl_slist, Deleter> list_;
};

}  // namespace Platform::Detail
