#pragma once
// Workers let go of by their pool (a new task, the pool's end) finish the tile in hand in the
// background: one thread of the process joins them, so that whoever lets a worker go never
// waits for a slow server. At the end of the process the reaper waits for what it holds.
#include <chrono>
#include <memory>
#include <vector>

namespace engine {

class TTileDownloader;

// Takes the workers, which have been told to terminate, and joins them in the background.
void ReapWorkers(std::vector<std::unique_ptr<TTileDownloader>> workers);

// Waits until every worker handed over so far has ended, or `timeout`; true when they have.
bool WaitForReapedWorkers(std::chrono::milliseconds timeout);

}  // namespace engine
