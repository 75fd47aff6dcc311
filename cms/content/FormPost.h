// A callback-style form POST: the reply is handed to one of three callbacks on the frame loop's main thread.
#pragma once

#include <functional>
#include <string>

namespace Flickvane::CMS {

struct FormPostCallbacks {
    std::function<void(const std::string& body)> success;            // an answer with a 2xx status
    std::function<void(int status, const std::string& body)> error;  // an answer with any other status
    std::function<void(const std::string& message)> networkError;    // no answer: the transport's message
};

// Sends `body` to `url` as a POST with `contentType`. Call on the main thread of a running frame loop (throws
// std::logic_error otherwise); exactly one callback runs, at a later frame's posted step, unless the frame loop
// has ended by then.
void PostForm(std::string url, std::string body, std::string contentType, FormPostCallbacks callbacks);

}  // namespace Flickvane::CMS
