#pragma once
// A clock that runs through a sequence of timed segments: the stages of a
// staged animation (appear, hold, move, disappear ...). Owners append the
// durations of their stages, advance the clock from their updates, read the
// current segment from `index` and an eased progress 0 ... 1 of any segment.
//
// Segment k starts at the sum of the durations before it and ends at its
// start plus its own duration. The index rule, kept by every operation that
// moves the clock: the index is the first segment whose end is at or after
// the time, so a time that lies exactly on a boundary belongs to the earlier
// segment; a time beyond the total is clamped to the total, with the last
// segment; an empty timeline keeps time and index at 0.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiln {

// Progress curves of GetSegmentProgress; e is the time elapsed in the
// segment (0 ... d), d its duration.
enum SegmentCurve : int {
    kCurveLinearRise = 0,      // e / d
    kCurveLinearFall = 1,      // (d - e) / d
    kCurveCosineRise = 2,      // (1 - cos(pi e / d)) / 2
    kCurveCosineFall = 3,      // (1 - cos(pi (d - e) / d)) / 2
    kCurveSineRise = 4,        // sin(pi/2 e / d): fast start
    kCurveCosineFallSlow = 5,  // cos(pi/2 e / d): slow start
    kCurveSquareRise = 6,      // e^2 / d^2: slow start
    kCurveSquareFall = 7,      // 1 - e^2 / d^2: slow start
};

class CSegmentTimeline {
public:
    // Appends a segment; time and index stay as they are.
    void AddSegment(float duration);
    // No segments; time 0, index 0.
    void Clear();
    // The time, with the index rule (a negative time is kept, with index 0).
    void SetTime(float t);
    void Reset() { SetTime(0.0f); }
    void Advance(float dt) { SetTime(time + dt); }
    // SetTime(start of segment i), which leaves the index at i - 1 for i >= 1
    // (the boundary rule); Reset when there is no segment i.
    void SeekToSegment(int i);
    // time = total; the index is left as it is.
    void Finish();
    // time >= total (true for an empty timeline at time 0).
    bool IsFinished() const;
    // 0 when segment i does not exist.
    float GetSegmentDuration(int i) const;
    // time - start of segment i, not limited to its duration; 0 when the
    // segment does not exist or has not started.
    float GetTimeInSegment(int i) const;
    // The eased progress of segment i by `curve` (SegmentCurve); 0 for a
    // segment that does not exist and for an unknown curve. A segment of
    // duration 0 counts as complete once the time has reached its start.
    float GetSegmentProgress(int i, int curve) const;

    float GetTotal() const;
    int GetSegmentCount() const { return static_cast<int>(durations.size()); }

    std::vector<float> durations;
    float time = 0.0f;
    int32_t index = 0;

private:
    bool exists(int i) const { return i >= 0 && static_cast<size_t>(i) < durations.size(); }
    float startOf(int i) const;
};

}  // namespace kiln
