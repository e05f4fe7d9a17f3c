#include "game/autoplay/round_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>

namespace fps {

std::vector<RoundSetup> BuildRounds(int first, int last, int rounds, std::uint32_t seed,
                                    const RoundSetup& base) {
    std::vector<RoundSetup> setups;
    for (int round = 0; round < rounds; ++round) {
        for (int level = first; level <= last; ++level) {
            RoundSetup& setup = setups.emplace_back(base);
            setup.level = level;
            setup.seed = seed + static_cast<std::uint32_t>(round * 1000 + level);
        }
    }
    return setups;
}

std::string EncodeRound(const RoundResult& r) {
    std::ostringstream line;
    line.precision(17);
    line << r.level << ' ' << r.seed << ' ' << static_cast<int>(r.outcome) << ' ' << r.seconds
         << ' ' << r.damageTaken << ' ' << r.shots << ' ' << r.hits << ' ' << r.kills << ' '
         << r.frames << ' ' << r.gameSeconds << ' ' << r.cpuSeconds << ' ' << r.stateHash;
    std::string error = r.error;
    std::replace(error.begin(), error.end(), '\n', ' ');
    line << ' ' << error;
    return line.str();
}

bool DecodeRound(const std::string& text, RoundResult& r) {
    std::istringstream line(text);
    int outcome = 0;
    if (!(line >> r.level >> r.seed >> outcome >> r.seconds >> r.damageTaken >> r.shots >> r.hits >>
          r.kills >> r.frames >> r.gameSeconds >> r.cpuSeconds >> r.stateHash))
        return false;
    if (outcome < 0 || outcome > static_cast<int>(RoundOutcome::Failed)) return false;
    r.outcome = static_cast<RoundOutcome>(outcome);
    std::getline(line >> std::ws, r.error);
    return true;
}

namespace {

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // bytes read that do not end a line yet
};

// A child: plays its share of the rounds and writes each result as an indexed line.
[[noreturn]] void RunWorker(const std::vector<RoundSetup>& setups, int first, int step, int fd) {
    for (std::size_t i = static_cast<std::size_t>(first); i < setups.size();
         i += static_cast<std::size_t>(step)) {
        std::string line = std::to_string(i) + ' ' + EncodeRound(PlayRound(setups[i])) + '\n';
        const char* data = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            ssize_t written = write(fd, data, left);
            if (written <= 0) _exit(1);
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    close(fd);
    _exit(0);
}

}  // namespace

std::vector<RoundResult> PlayRounds(const std::vector<RoundSetup>& setups, int jobs,
                                    const RoundDoneFn& onDone) {
    const int total = static_cast<int>(setups.size());
    std::vector<RoundResult> results(setups.size());
    for (std::size_t i = 0; i < setups.size(); ++i) {
        results[i].level = setups[i].level;
        results[i].seed = setups[i].seed;
        results[i].error = "its process ended before it reported";
    }
    int done = 0;
    jobs = std::min(jobs, total);
    if (jobs <= 1) {
        for (std::size_t i = 0; i < setups.size(); ++i) {
            results[i] = PlayRound(setups[i]);
            if (onDone) onDone(results[i], ++done, total);
        }
        return results;
    }

    std::fflush(nullptr);  // a child must not write out what the parent had buffered
    std::vector<Worker> workers;
    for (int k = 0; k < jobs; ++k) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            close(pipeEnds[0]);
            for (const Worker& other : workers)
                close(other.fd);
            RunWorker(setups, k, jobs, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        if (pid < 0) {
            close(pipeEnds[0]);
            break;
        }
        workers.push_back({pid, pipeEnds[0], {}});
    }
    if (workers.empty()) return PlayRounds(setups, 1, onDone);
    if (static_cast<int>(workers.size()) < jobs) {
        // fewer processes than asked for: the shares of those never started are played here
        for (std::size_t i = 0; i < setups.size(); ++i) {
            if (static_cast<int>(i % static_cast<std::size_t>(jobs)) >=
                static_cast<int>(workers.size())) {
                results[i] = PlayRound(setups[i]);
                if (onDone) onDone(results[i], ++done, total);
            }
        }
    }

    std::vector<pollfd> polls;
    while (!workers.empty()) {
        polls.clear();
        for (const Worker& worker : workers)
            polls.push_back({worker.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        for (std::size_t w = 0; w < workers.size();) {
            Worker& worker = workers[w];
            bool closed = false;
            if (polls[w].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                ssize_t got = read(worker.fd, buffer, sizeof buffer);
                if (got <= 0) {
                    closed = true;
                } else {
                    worker.pending.append(buffer, static_cast<std::size_t>(got));
                }
            }
            std::size_t newline;
            while ((newline = worker.pending.find('\n')) != std::string::npos) {
                std::string line = worker.pending.substr(0, newline);
                worker.pending.erase(0, newline + 1);
                std::size_t space = line.find(' ');
                std::size_t index = results.size();
                std::from_chars(line.data(), line.data() + std::min(space, line.size()), index);
                RoundResult result;
                if (space != std::string::npos && index < results.size() &&
                    DecodeRound(line.substr(space + 1), result)) {
                    results[index] = result;
                    if (onDone) onDone(result, ++done, total);
                }
            }
            if (closed) {
                close(worker.fd);
                int status = 0;
                waitpid(worker.pid, &status, 0);
                workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(w));
                polls.erase(polls.begin() + static_cast<std::ptrdiff_t>(w));
            } else {
                ++w;
            }
        }
    }
    return results;
}

}  // namespace fps
