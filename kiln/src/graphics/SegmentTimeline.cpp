/*
 * Runs a clock over a list of consecutive durations and turns its time into a current segment and
 * an eased progress. SetTime is where the index is worked out from the time; Reset, Advance and
 * SeekToSegment go through it, while Clear and Finish write the fields themselves. Segment starts
 * are summed anew from the durations at each query, so appending a segment leaves no cached start
 * to update.
 */
#include "kiln/src/graphics/SegmentTimeline.h"

#include <cmath>

namespace kiln {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

void CSegmentTimeline::AddSegment(float duration) {
    durations.push_back(duration);
}

void CSegmentTimeline::Clear() {
    durations.clear();
    time = 0.0f;
    index = 0;
}

float CSegmentTimeline::GetTotal() const {
    float total = 0.0f;
    for (const float d : durations) total += d;
    return total;
}

float CSegmentTimeline::startOf(int i) const {
    float start = 0.0f;
    for (int k = 0; k < i; ++k) start += durations[static_cast<size_t>(k)];
    return start;
}

void CSegmentTimeline::SetTime(float t) {
    if (durations.empty()) {
        time = 0.0f;
        index = 0;
        return;
    }
    time = t;
    // Durations 1, 2, 3 have the ends 1, 3, 6. A time of 3 stops at index 1, the earlier side of
    // the boundary, and 3.5 goes on to index 2.
    float end = 0.0f;
    for (size_t k = 0; k < durations.size(); ++k) {
        end += durations[k];
        if (end >= t) {
            index = static_cast<int32_t>(k);
            return;
        }
    }
    time = end;
    index = static_cast<int32_t>(durations.size() - 1);
}

void CSegmentTimeline::SeekToSegment(int i) {
    if (exists(i))
        SetTime(startOf(i));
    else
        Reset();
}

void CSegmentTimeline::Finish() {
    time = GetTotal();
}

bool CSegmentTimeline::IsFinished() const {
    return time >= GetTotal();
}

float CSegmentTimeline::GetSegmentDuration(int i) const {
    return exists(i) ? durations[static_cast<size_t>(i)] : 0.0f;
}

float CSegmentTimeline::GetTimeInSegment(int i) const {
    if (!exists(i)) return 0.0f;
    const float start = startOf(i);
    return start > time ? 0.0f : time - start;
}

float CSegmentTimeline::GetSegmentProgress(int i, int curve) const {
    if (!exists(i)) return 0.0f;
    const float s = startOf(i);
    const float d = durations[static_cast<size_t>(i)];
    float e;
    if (time <= s)
        e = 0.0f;
    else if (time > s + d)
        e = d;
    else
        e = time - s;
    // A segment without duration is all or nothing: done once the clock is past its start.
    const float f = d > 0.0f ? e / d : (time > s ? 1.0f : 0.0f);
    // f lies in 0 ... 1 here. At f = 0.5 both linear and both cosine curves give 0.5, the sine
    // rise about 0.71, the square rise 0.25 and the square fall 0.75.
    switch (curve) {
        case kCurveLinearRise:
            return f;
        case kCurveLinearFall:
            return 1.0f - f;
        case kCurveCosineRise:
            return (1.0f - std::cos(kPi * f)) / 2.0f;
        case kCurveCosineFall:
            return (1.0f - std::cos(kPi * (1.0f - f))) / 2.0f;
        case kCurveSineRise:
            return std::sin(kPi / 2.0f * f);
        case kCurveCosineFallSlow:
            return std::cos(kPi / 2.0f * f);
        case kCurveSquareRise:
            return f * f;
        case kCurveSquareFall:
            return 1.0f - f * f;
        default:
            return 0.0f;
    }
}

}  // namespace kiln
