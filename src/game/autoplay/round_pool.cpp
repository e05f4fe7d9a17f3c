/*
 * Turns a sweep into a list of seeded setups and plays them one after another, on threads or in
 * forked child processes. In the forked case each child runs RunWorker and writes lines of an
 * index and an encoded result down its own pipe; the parent polls the pipes, cuts out whole lines
 * and stores each decoded result at its index. That index keeps the results in the order of the
 * setups however the rounds finish. EncodeRound and DecodeRound describe one line format and must
 * change together.
 */
#include "game/autoplay/round_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>

#include "game/autoplay/round_threads.h"
#include "game/autoplay/rounds_csv.h"

namespace fps {

namespace {

std::uint64_t Mix(std::uint64_t value) {
    // splitmix64's finaliser: every input bit moves about half of the output bits
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

}  // namespace

// Each part is mixed into the hash of those before it, so position matters: level 2 with weapon 3
// takes another path than level 3 with weapon 2. Changing the order or the mixing gives the rounds
// of a sweep other seeds.
std::uint32_t RoundSeed(std::uint32_t seed, int level, int weapon, std::string_view skill,
                        int round) {
    std::uint64_t hash = Mix(seed);
    for (std::int64_t part : {static_cast<std::int64_t>(level), static_cast<std::int64_t>(weapon),
                              static_cast<std::int64_t>(round)})
        hash = Mix(hash ^ static_cast<std::uint64_t>(part));
    // Whether plain char is signed depends on the platform; without the cast a byte above 127
    // could be sign-extended and give another seed there.
    for (char letter : skill)
        hash = Mix(hash ^ static_cast<unsigned char>(letter));
    return static_cast<std::uint32_t>(hash >> 32);
}

// Both ends of the ranges are included, and the round is the outermost loop: two rounds of levels
// 1 to 3 with one weapon give levels 1, 2, 3, 1, 2, 3. A range whose last lies before its first
// gives no rounds.
std::vector<RoundSetup> BuildRounds(const SweepRange& range, const RoundSetup& base) {
    std::vector<RoundSetup> setups;
    for (int round = 0; round < range.rounds; ++round) {
        for (int weapon = range.firstWeapon; weapon <= range.lastWeapon; ++weapon) {
            for (int level = range.firstLevel; level <= range.lastLevel; ++level) {
                // The reference holds only until the next emplace_back, which may move the
                // vector's elements.
                RoundSetup& setup = setups.emplace_back(base);
                setup.level = level;
                setup.weapon = weapon;
                setup.round = round;
                setup.seed = RoundSeed(range.seed, level, weapon, base.skill, round);
            }
        }
    }
    return setups;
}

// Shard 2 of 3 over seven setups starts at index 1 and takes indices 1 and 4.
std::vector<RoundSetup> ShardOf(const std::vector<RoundSetup>& setups, int shard, int shards) {
    std::vector<RoundSetup> share;
    // This also rules out a shard count below 1, so the step of the loop below is never zero and
    // the loop ends.
    if (shard < 1 || shard > shards) return share;
    for (std::size_t i = static_cast<std::size_t>(shard - 1); i < setups.size();
         i += static_cast<std::size_t>(shards))
        share.push_back(setups[i]);
    return share;
}

std::string EncodeRound(const RoundResult& r) {
    std::ostringstream line;
    // Seventeen significant digits are enough for a double to read back as the same value.
    line.precision(17);
    line << r.frames << ' ' << r.gameSeconds << ' ' << r.cpuSeconds << ' ' << r.stateHash << ' ';
    WriteRoundRow(r, line);
    std::string error = r.error;
    // The parent splits the pipe's bytes at newlines, so one inside the message would cut the line
    // in two.
    std::replace(error.begin(), error.end(), '\n', ' ');
    line << '\t' << error;
    return line.str();
}

// Writes to the result only when the whole line was understood; on false the caller's object keeps
// what it held, which PlayRounds relies on for its prefilled entries.
bool DecodeRound(const std::string& text, RoundResult& r) {
    std::istringstream line(text);
    std::uint64_t frames = 0, stateHash = 0;
    double gameSeconds = 0, cpuSeconds = 0;
    if (!(line >> frames >> gameSeconds >> cpuSeconds >> stateHash)) return false;
    // Reading the hash stops before the separating space; this drops it so that the row starts at
    // its first character.
    line.get();
    // the row ends at a tab; the reason a round failed follows
    std::string row, error;
    RoundResult decoded;
    if (!std::getline(line, row, '\t') || !ParseRoundRow(row, decoded, error)) return false;
    // Not checked on purpose of the format: with no reason after the tab the read fails and the
    // error stays empty.
    std::getline(line >> std::ws, decoded.error);
    decoded.frames = frames;
    decoded.gameSeconds = gameSeconds;
    decoded.cpuSeconds = cpuSeconds;
    decoded.stateHash = stateHash;
    r = std::move(decoded);
    return true;
}

namespace {

// The parent's side of one child: the process to wait for and the read end of its pipe.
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
            // A write may take only part of the data, so the loop goes on from where it stopped.
            ssize_t written = write(fd, data, left);
            if (written <= 0) _exit(1);
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    close(fd);
    // Unlike exit, _exit runs no exit handlers and flushes no stdio buffers, which the child holds
    // as copies of its parent's.
    _exit(0);
}

}  // namespace

const char* IsolationName(RoundIsolation isolation) {
    return isolation == RoundIsolation::Thread ? "thread" : "process";
}

bool ParseIsolation(std::string_view name, RoundIsolation& isolation) {
    for (RoundIsolation each : {RoundIsolation::Process, RoundIsolation::Thread}) {
        if (name == IsolationName(each)) {
            isolation = each;
            return true;
        }
    }
    return false;
}

std::vector<RoundResult> PlayRounds(const std::vector<RoundSetup>& setups, int jobs,
                                    const RoundDoneFn& onDone, RoundIsolation isolation) {
    const int total = static_cast<int>(setups.size());
    std::vector<RoundResult> results(setups.size());
    // Each entry starts as a failed round with its own identity, so a round whose child dies is
    // still told apart in the results.
    for (std::size_t i = 0; i < setups.size(); ++i) {
        results[i].level = setups[i].level;
        results[i].seed = setups[i].seed;
        results[i].weapon = setups[i].weapon;
        results[i].skill = setups[i].skill;
        results[i].round = setups[i].round;
        results[i].error = "its process ended before it reported";
    }
    int done = 0;
    // No more jobs than rounds. With no rounds at all this gives 0, and the branch below returns
    // an empty list.
    jobs = std::min(jobs, total);
    if (jobs <= 1) {
        for (std::size_t i = 0; i < setups.size(); ++i) {
            DecodeRound(EncodeRound(PlayRound(setups[i])), results[i]);
            if (onDone) onDone(results[i], ++done, total);
        }
        return results;
    }
    if (isolation == RoundIsolation::Thread) {
        PlayRoundsOnThreads(setups, jobs, results, onDone);
        return results;
    }

    std::fflush(nullptr);  // a child must not write out what the parent had buffered
    std::vector<Worker> workers;
    for (int k = 0; k < jobs; ++k) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            // The child inherits the read ends too, its own and those of the workers before it;
            // they belong to the parent.
            close(pipeEnds[0]);
            for (const Worker& other : workers)
                close(other.fd);
            RunWorker(setups, k, jobs, pipeEnds[1]);
        }
        // The parent has to give up its copy of the write end: while one stays open, read never
        // reports the end of the pipe and the loop below would not finish.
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
            // Worker k plays the rounds whose index leaves remainder k. With 4 jobs but 2 started,
            // rounds 2, 3, 6 and 7 of eight are played here. Children that fill their pipes
            // meanwhile wait until the loop below reads.
            if (static_cast<int>(i % static_cast<std::size_t>(jobs)) >=
                static_cast<int>(workers.size())) {
                DecodeRound(EncodeRound(PlayRound(setups[i])), results[i]);
                if (onDone) onDone(results[i], ++done, total);
            }
        }
    }

    std::vector<pollfd> polls;
    while (!workers.empty()) {
        polls.clear();
        for (const Worker& worker : workers)
            polls.push_back({worker.fd, POLLIN, 0});
        // Waits without a time limit; a call that fails, as when a signal interrupts it, is made
        // again.
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        for (std::size_t w = 0; w < workers.size();) {
            Worker& worker = workers[w];
            bool closed = false;
            if (polls[w].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                ssize_t got = read(worker.fd, buffer, sizeof buffer);
                // Zero bytes mean the child's end is closed, whether it finished its share or
                // crashed.
                if (got <= 0) {
                    closed = true;
                } else {
                    worker.pending.append(buffer, static_cast<std::size_t>(got));
                }
            }
            std::size_t newline;
            // One read can bring several lines or a piece of one. A piece waits in pending for the
            // next read; if the child dies first, it is dropped and its round stays failed.
            while ((newline = worker.pending.find('\n')) != std::string::npos) {
                std::string line = worker.pending.substr(0, newline);
                worker.pending.erase(0, newline + 1);
                std::size_t space = line.find(' ');
                // Starts out of range, so an index that can't be parsed leaves it there and the
                // check below refuses the line.
                std::size_t index = results.size();
                std::from_chars(line.data(), line.data() + std::min(space, line.size()), index);
                RoundResult result;
                if (space != std::string::npos && index < results.size() &&
                    DecodeRound(line.substr(space + 1), result)) {
                    results[index] = result;
                    // Called in the order results arrive, which need not be that of the setups.
                    if (onDone) onDone(result, ++done, total);
                }
            }
            if (closed) {
                close(worker.fd);
                int status = 0;
                // Collects the ended child, which would otherwise remain as a zombie process.
                waitpid(worker.pid, &status, 0);
                // Workers and polls are matched by position, so both lose the same entry; w stays
                // put because the next worker has moved into its place.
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
