#pragma once

namespace fps {

/// Processor time the calling thread has used, in seconds: what a round played on one of
/// several threads took, which the process's clock (every thread together) cannot tell.
double ThreadCpuSeconds();

}  // namespace fps
