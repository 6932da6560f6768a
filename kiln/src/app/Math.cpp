/*
 * Provides table-based trigonometry and the interpolation helpers for movement. The two tables are
 * shared state, filled by the first lookup that finds them empty and filled again after a free.
 * The curve helpers keep no state, but computeArcControlPoint may draw from the process-wide
 * generator, so its calls affect the game's random sequence.
 */
#include "kiln/src/app/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "kiln/src/app/Random.h"

namespace kiln {
namespace {

constexpr int kTrigTableSize = 6280;
std::vector<float> g_sinTable;
std::vector<float> g_cosTable;

// Folds the size of the angle into one period and cuts it to thousandths: 1.5 gives entry 1500.
// Exactly 6.28f is not folded by fmod and reaches 6280, which the remainder turns into 0.
int trigIndex(float x) {
    float a = std::fabs(x);
    if (a > 6.28f) a = std::fmod(a, 6.28f);
    return static_cast<int>(a * 1000.0f) % kTrigTableSize;
}

}  // namespace

void buildFastTrigTables() {
    g_sinTable.resize(kTrigTableSize);
    g_cosTable.resize(kTrigTableSize);
    for (int i = 0; i < kTrigTableSize; ++i) {
        g_sinTable[i] = static_cast<float>(std::sin(i * 0.001));
        g_cosTable[i] = static_cast<float>(std::cos(i * 0.001));
    }
}

void freeFastTrigTables() {
    std::vector<float>().swap(g_sinTable);
    std::vector<float>().swap(g_cosTable);
}

float fastSin(float x) {
    if (g_sinTable.empty()) buildFastTrigTables();
    const float value = g_sinTable[trigIndex(x)];
    // The index drops the sign, so it is put back here; cosine is even and needs no such step.
    return x < 0.0f ? -value : value;
}

float fastCos(float x) {
    if (g_cosTable.empty()) buildFastTrigTables();
    return g_cosTable[trigIndex(x)];
}

bool isNearZero(float x) {
    return -kEpsilon < x && x < kEpsilon;
}

float lerpAt(float a, float b, float c, float d, float e) {
    if (isNearZero(c - e) || isNearZero(a - b) || isNearZero(c - d)) return a;
    // With a = 10 at c = 0 and b = 20 at d = 4, e = 1 gives 10 - 0.25 * -10 = 12.5. Positions
    // outside c..d extrapolate.
    return a - (c - e) / (c - d) * (a - b);
}

float quadraticBezier(float a, float b, float c, float time, float duration) {
    if (isNearZero(duration) || duration < 0.0f || time <= 0.0f) return a;
    if (time >= duration) return c;
    const float t = time / duration;
    const float u = 1.0f - t;
    return u * u * a + 2.0f * u * t * b + t * t * c;
}

void computeArcControlPoint(float ax, float ay, float bx, float by, float bend, float position, float jitter,
                            bool randomSide, float& outX, float& outY) {
    // The generator is drawn only when randomSide is set; a draw in other cases would shift every
    // later random choice.
    if (randomSide && (kiln::randomInt() & 1)) bend = -bend;
    const float dx = bx - ax;
    const float h = std::fabs(by - ay);
    const float s = ax < bx ? 1.0f : -1.0f;
    const float v = ay > by ? 1.0f : -1.0f;
    float x = dx * position + ax - h * bend * s * v;
    // Both branches give the height on the straight line: ay at position 0, by at position 1.
    float y = std::min(ay, by) + (ay > by ? (1.0f - position) * h : position * h);
    y -= dx * bend * s;
    if (jitter != 0.0f) {
        const float distance = std::sqrt(dx * dx + (by - ay) * (by - ay));
        const int r = static_cast<int>(distance * bend * jitter);
        // A short flight gives no room for an offset.
        if (r != 0) {
            // x takes its draw before y. With r = 10 each offset lies in -5..4.
            x += static_cast<float>(kiln::randomInt() % r - r / 2);
            y += static_cast<float>(kiln::randomInt() % r - r / 2);
        }
    }
    outX = x;
    outY = y;
}

int nextPowerOfTwo(int n) {
    if (n <= 1) return n;
    // Doubling from 1 turns 300 into 512, while 5000 stops at 4096.
    int p = 1;
    while (p < n && p < 4096) p <<= 1;
    return p;
}

}  // namespace kiln
