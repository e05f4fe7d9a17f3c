#pragma once

#include <cmath>
#include <string>

namespace fps {

/// Farther than this from the origin, in metres, a position or a size is a slip of the
/// keyboard: floats have lost their centimetres, and the collision world cannot hold it.
inline constexpr double kLargestCoordinate = 1e5;

/// The values a number field may hold, registered beside the field as a setting's limit is
/// written beside it (`[Limit: > 0]`):
///     type.Field("radius", &SphereCollider::radius, Limit::AtLeast(0));
/// A scene file's value outside the limit is reported, naming where it stands, and then either
/// clamped into it or, for a limit with an open end or one marked KeepPrevious, left at what
/// the field held before: its default, or the prefab's value.
struct FieldLimit {
    double low = -HUGE_VAL;
    double high = HUGE_VAL;
    bool lowOpen = false;
    bool highOpen = false;
    bool keepPrevious = false;

    bool Holds(double value) const;
    /// False when a value outside is put back to the field's previous value instead.
    bool Clamps() const { return !keepPrevious && !lowOpen && !highOpen; }
    double Clamp(double value) const;
    /// "> 0", ">= 0", "1 to 3", "-100000 to 100000".
    std::string Text() const;
    FieldLimit KeepPrevious() const;
};

namespace Limit {
FieldLimit Above(double low);
FieldLimit AtLeast(double low);
FieldLimit Between(double low, double high);
/// Each coordinate within kLargestCoordinate of the origin.
FieldLimit Coordinate();
}  // namespace Limit

}  // namespace fps
