// A std::istream over a response body that arrives while it is read: the JSON reader of stream mode and the
// stream of a file result read through it. A failing read (broken transfer, cancellation) passes its error on.
#pragma once

#include <array>
#include <istream>
#include <stop_token>
#include <streambuf>

#include "platform/api/Engine.h"

namespace Zavuzod::Morlo::Detail {

class ResponseStreamBuffer final : public std::streambuf {
public:
    ResponseStreamBuffer(Platform::Api::ResponseBody& body, std::stop_token cancellationToken)
        : body_(body), token_(std::move(cancellationToken)) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const std::size_t count = body_.Read(buffer_.data(), buffer_.size(), token_);
        if (count == 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(*gptr());
    }

private:
    Platform::Api::ResponseBody& body_;
    std::stop_token token_;
    std::array<char, 65536> buffer_{};
};

class ResponseStream final : public std::istream {
public:
    ResponseStream(Platform::Api::ResponseBody& body, std::stop_token cancellationToken)
        : std::istream(nullptr), buffer_(body, std::move(cancellationToken)) {
        rdbuf(&buffer_);
        exceptions(std::ios::badbit);  // rethrows the read's own error instead of only setting a flag
    }

private:
    ResponseStreamBuffer buffer_;
};

}  // namespace Zavuzod::Morlo::Detail
