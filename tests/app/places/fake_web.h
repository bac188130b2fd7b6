#pragma once
// A loopback server that stands in for every web service the places and POI windows use
// (VANTOREL_ROUTE points the HTTP client at it), an answer-cache folder, and waiting on the UI
// thread for answers that arrive from worker threads.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace testplaces {

// The server path of a service address: "https://host/path?query" -> "/host/path".
std::string ServerPath(const std::string& url);

class FakeWebTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    static std::string ServerPath(const std::string& url) { return testplaces::ServerPath(url); }
    void Answer(const std::string& url, const std::string& body, int status = 200);
    // Requests received for the path of `url`, any query.
    int Asked(const std::string& url) const { return server.RequestCount(ServerPath(url)); }

    testsupport::LoopbackServer server;
    testsupport::TempDir temp;
    std::filesystem::path cacheDir;
};

// Holds the server's answers to chosen requests back until the test lets them go, so that a
// test decides when a late answer arrives instead of sleeping. Handlers call Pass on the
// server's thread; the owner releases everything before the server stops.
class AnswerGate {
  public:
    void Hold(const std::string& key);
    void Release(const std::string& key);
    void ReleaseAll();
    // Waits while `key` is held (at most a generous time-out, so a forgotten release fails
    // the test instead of hanging it).
    void Pass(const std::string& key);
    // Requests of `key` waiting at the gate now.
    int Waiting(const std::string& key) const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> held_;
    std::map<std::string, int> waiting_;
};

testsupport::CannedAnswer JsonBody(const std::string& body, int status = 200);

// Processes events until `done` holds or `ms` passed; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);
// Lets queued answers of finished workers arrive.
void Settle();

}  // namespace testplaces
