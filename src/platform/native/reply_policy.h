#pragma once

#include <string>
#include <vector>

namespace fps {

/// How the simulated device answers the game's ad and payment requests. The defaults behave as a
/// real ad SDK with a good connection does; content/device.json writes them out.
struct ReplyPolicy {
    /// Seconds of real time an interstitial or full video stays up before onAdClose.
    double interstitialSeconds = 3.0;
    /// Seconds of real time a reward video plays before onAdComplete and onAdClose.
    double rewardSeconds = 5.0;
    /// Placements (ad ids) whose show requests reply onAdFailed at once and nothing else.
    std::vector<int> failingPlacements;
    /// The handler every "pay" request is answered with: "paySuccess", "payFailed" or
    /// "payCancel".
    std::string payOutcome = "paySuccess";

    friend bool operator==(const ReplyPolicy&, const ReplyPolicy&) = default;
};

/// Reads a policy from a JSON file. Fields the file leaves out keep their defaults. A file that
/// cannot be read or parsed, an unknown field or a field of the wrong kind is logged as an error
/// naming the file and the field, and then `out` gets the whole default policy (a half-applied
/// file would be harder to reason about than the defaults). Never throws.
bool LoadReplyPolicy(const std::string& path, ReplyPolicy& out);

}  // namespace fps
