#include "game/autoplay/round_threads.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace fps {

namespace {

// What the threads hand back: the rounds that ended, in the order they ended.
class Finished {
public:
    void Put(std::size_t index) {
        {
            std::lock_guard lock(mutex_);
            ended_.push_back(index);
        }
        changed_.notify_one();
    }

    std::size_t Take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return taken_ < ended_.size(); });
        return ended_[taken_++];
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::size_t> ended_;
    std::size_t taken_ = 0;
};

RoundResult PlayCaught(const RoundSetup& setup, const RoundResult& unplayed) {
    try {
        RoundResult result = unplayed;
        // the way a child process's result comes back, so results never depend on where they
        // were played
        DecodeRound(EncodeRound(PlayRound(setup)), result);
        return result;
    } catch (const std::exception& thrown) {
        RoundResult failed = unplayed;
        failed.error = std::string("the round stopped: ") + thrown.what();
        return failed;
    }
}

}  // namespace

void PlayRoundsOnThreads(const std::vector<RoundSetup>& setups, int threads,
                         std::vector<RoundResult>& results, const RoundDoneFn& onDone) {
    const int total = static_cast<int>(setups.size());
    std::atomic<std::size_t> next{0};
    Finished finished;
    auto play = [&] {
        for (std::size_t i = next++; i < setups.size(); i = next++) {
            RoundResult result = PlayCaught(setups[i], results[i]);
            results[i] = std::move(result);  // each thread writes only the rounds it took
            finished.Put(i);
        }
    };
    std::vector<std::jthread> workers;
    for (int k = 0; k < threads; ++k) {
        try {
            workers.emplace_back(play);
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for: those started share the rounds
        }
    }
    if (workers.empty()) play();
    for (int done = 1; done <= total; ++done) {
        const std::size_t index = finished.Take();
        if (onDone) onDone(results[index], done, total);
    }
}

}  // namespace fps
