// Whether a request may reach the studio at all, decided from its headers before its
// body is read: a page of another site (its Origin) or a name that resolves to the
// loopback only by a rebinding trick (its Host) is refused, and so is a body above the
// studio's limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct RequestHeaders {
    std::string method;
    std::optional<std::string> host, origin;
    std::optional<uint64_t> contentLength;  // none: not given, or not a number
    bool chunked = false;                   // Transfer-Encoding: chunked
};

struct GuardAnswer {
    int status = 0;  // 0: let through; otherwise the HTTP status of the refusal
    std::string message;
};

// The studio answers only on 127.0.0.1:port or localhost:port, to pages it served
// itself (an Origin of http:// and one of those). A GET may come without an Origin (a
// browser sends none on a same-origin GET); any other method needs one. A body must
// say its length, at most bodyLimit bytes.
GuardAnswer guardRequest(const RequestHeaders& headers, int port, uint64_t bodyLimit);
