/*
 * Support for the fake-web tests: the fixture routes the HTTP client to a loopback server and
 * tears it down only after workers finish. AnswerGate lets server handler threads block on held
 * keys under one mutex and condition variable until the test releases them. WaitFor and Settle run
 * the UI event loop so answers queued by worker threads get delivered.
 */
#include "fake_web.h"

#include <QThread>
#include <cstdlib>

#include "engine/log/logger.h"

namespace testplaces {

void FakeWebTest::SetUp() {
    setenv("VANTOREL_ROUTE", server.BaseUrl().c_str(), 1);
    cacheDir = temp / "Cache";
    engine::SetLogFolder(temp / "log");
}

void FakeWebTest::TearDown() {
    // No worker may outlive the server or the folders it uses.
    QThreadPool::globalInstance()->waitForDone();
    Settle();
    server.Stop();
    unsetenv("VANTOREL_ROUTE");
}

std::string ServerPath(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::string target = "/" + url.substr(scheme + 3);
    return target.substr(0, target.find('?'));
}

void FakeWebTest::Answer(const std::string& url, const std::string& body, int status) {
    server.SetAnswer(ServerPath(url), JsonBody(body, status));
}

void AnswerGate::Hold(const std::string& key) {
    std::lock_guard lock(mutex_);
    held_.insert(key);
}

void AnswerGate::Release(const std::string& key) {
    std::lock_guard lock(mutex_);
    held_.erase(key);
    changed_.notify_all();
}

void AnswerGate::ReleaseAll() {
    std::lock_guard lock(mutex_);
    held_.clear();
    changed_.notify_all();
}

void AnswerGate::Pass(const std::string& key) {
    std::unique_lock lock(mutex_);
    ++waiting_[key];
    // After 30 seconds the wait ends even if the key is still held, so the handler answers instead
    // of hanging.
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return held_.count(key) == 0; });
    --waiting_[key];
}

int AnswerGate::Waiting(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = waiting_.find(key);
    return it == waiting_.end() ? 0 : it->second;
}

testsupport::CannedAnswer JsonBody(const std::string& body, int status) {
    testsupport::CannedAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = "application/json";
    return answer;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        // Each round handles events for up to 20 ms and then sleeps 2 ms; done() is checked once
        // more at the end.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

void Settle() {
    QThreadPool::globalInstance()->waitForDone();
    // Five passes let events posted while handling earlier events arrive too.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

}  // namespace testplaces
