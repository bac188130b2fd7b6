/*
 * Canned tile answers and a test tile server built on the loopback server. Each request's target
 * is split into host and path, recorded under the mutex, and answered by the current rule, or by a
 * PNG when no rule is set. Tests read the recorded paths through the counting accessors.
 * AnswerHold lets a rule block until the test releases it or the server stops, and ScopedRoute
 * sets the route variable for its lifetime.
 */
#include "support/tile_server.h"

#include <cstdlib>

#include <httplib.h>

namespace testsupport {
namespace tileanswers {

const std::string& SmallPng() {
    // The length is given explicitly because the bytes contain zero bytes, where a plain C-string
    // constructor would stop.
    static const std::string bytes(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
        "\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\xda\x63"
        "\x50\x68\x38\x00\x00\x02\x24\x01\x61\xe3\xe9\x49\x3c\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
        "\x42\x60\x82",
        69);
    return bytes;
}

const std::string& JpegBody() {
    static const std::string bytes = [] {
        // The 20 is explicit for the same reason; with the 200 filler bytes and 2 closing bytes,
        // the body is 222 bytes.
        std::string body("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00",
                         20);
        body.append(200, '\x55');
        body.append("\xFF\xD9", 2);
        return body;
    }();
    return bytes;
}

const std::string& HtmlPage() {
    static const std::string page =
        "<!DOCTYPE html><html><head><title>Not Found</title></head>"
        "<body><h1>Not Found</h1><p>The requested tile was not found.</p></body></html>";
    return page;
}

CannedAnswer Png(int status) {
    CannedAnswer answer;
    answer.status = status;
    answer.body = SmallPng();
    answer.contentType = "image/png";
    return answer;
}

CannedAnswer Jpeg(int status) {
    CannedAnswer answer;
    answer.status = status;
    answer.body = JpegBody();
    answer.contentType = "image/jpeg";
    return answer;
}

CannedAnswer Html(int status) {
    CannedAnswer answer;
    answer.status = status;
    answer.body = HtmlPage();
    answer.contentType = "text/html";
    return answer;
}

CannedAnswer ServerError() {
    CannedAnswer answer;
    answer.status = 500;
    answer.body = "Internal Server Error";
    answer.contentType = "text/plain";
    return answer;
}

CannedAnswer Redirect(const std::string& location) {
    // The redirect reuses the HTML page as its body, with status 302 and the given Location
    // header.
    CannedAnswer answer = Html(302);
    answer.headers.emplace_back("Location", location);
    return answer;
}

CannedAnswer Slow(CannedAnswer answer, std::chrono::milliseconds delay) {
    answer.delay = delay;
    return answer;
}

CannedAnswer CutMidBody(CannedAnswer answer, std::size_t bytes) {
    answer.fault = CannedAnswer::Fault::TruncatedBody;
    answer.sentBytes = bytes;
    return answer;
}

CannedAnswer StallMidBody(CannedAnswer answer, std::size_t bytes, std::chrono::milliseconds stall) {
    answer.fault = CannedAnswer::Fault::StallBody;
    answer.sentBytes = bytes;
    answer.stall = stall;
    return answer;
}

}  // namespace tileanswers

TileServer::TileServer(Rule rule) : rule_(std::move(rule)) {
    server_.SetHandler("/", [this](const httplib::Request& req, httplib::Response& res) {
        TileRequest request;
        const std::string& target = req.target;
        // For "/h/3/6/2.png" the search from index 1 finds the slash at 2, giving host "h" and
        // target "/3/6/2.png". A bare "/h" has no second slash, so the host is "h" and the target
        // is "/".
        const std::size_t hostEnd = target.find('/', 1);
        request.host =
            target.substr(1, hostEnd == std::string::npos ? std::string::npos : hostEnd - 1);
        request.target = hostEnd == std::string::npos ? "/" : target.substr(hostEnd);
        Rule rule;
        {
            std::lock_guard lock(mutex_);
            targets_.push_back(request.target);
            counts_[request.target] += 1;
            // The rule is copied under the lock and run outside it. SetRule can then swap it
            // mid-request, and a rule that blocks in Hold() does not stall Count() or the other
            // accessors.
            rule = rule_;
        }
        server_.Serve(rule ? rule(request) : tileanswers::Png(), req, res);
    });
}

TileServer::~TileServer() {
    // Stopping here runs before the members are destroyed, so no handler thread still touches the
    // mutex, rule or counts.
    server_.Stop();
}

void TileServer::SetRule(Rule rule) {
    std::lock_guard lock(mutex_);
    rule_ = std::move(rule);
}

int TileServer::Count(const std::string& target) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(target);
    return it == counts_.end() ? 0 : it->second;
}

int TileServer::Total() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(targets_.size());
}

std::vector<std::string> TileServer::Targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

std::map<std::string, int> TileServer::Counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

void TileServer::ClearCounts() {
    std::lock_guard lock(mutex_);
    targets_.clear();
    counts_.clear();
}

void AnswerHold::Hold() {
    std::unique_lock lock(mutex_);
    ++held_;
    changed_.notify_all();
    while (!released_) {
        // This wait has no predicate, so it also wakes every 20 ms to poll the server; the loop
        // condition rechecks released_.
        changed_.wait_for(lock, std::chrono::milliseconds(20));
        // The lock is dropped during the poll so that Release(), Held() and other holds are not
        // blocked meanwhile.
        lock.unlock();
        const bool running = server_.Wait(std::chrono::milliseconds(0));
        lock.lock();
        // A false result from the zero-timeout Wait ends the hold even without Release().
        if (!running) {
            break;
        }
    }
    --held_;
    changed_.notify_all();
}

void AnswerHold::Release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

bool AnswerHold::WaitUntilHeld(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // This returns the predicate's value, so it is false only if fewer than `count` answers are
    // held when the timeout ends.
    return changed_.wait_for(lock, timeout, [&] { return held_ >= count; });
}

int AnswerHold::Held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

// The third argument of setenv, 1, overwrites any route already set.
ScopedRoute::ScopedRoute(const TileServer& server) {
    ::setenv("VANTOREL_ROUTE", server.BaseUrl().c_str(), 1);
}

ScopedRoute::~ScopedRoute() {
    ::unsetenv("VANTOREL_ROUTE");
}

}  // namespace testsupport
