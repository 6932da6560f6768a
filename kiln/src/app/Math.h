#pragma once
// Small numeric helpers shared by the engine and the game.

namespace kiln {

// The epsilon of every "near zero" test of the program.
constexpr float kEpsilon = 0.000001f;

// Builds and frees the sine and cosine tables: 6280 entries each, for i × 0.001
// radians. fastSin and fastCos build them on first use when nobody has.
void buildFastTrigTables();
void freeFastTrigTables();

// Table sine and cosine, read to a thousandth of a radian with a period of
// 6.28 (not 2π), as every animation of the game was tuned with.
float fastSin(float x);
float fastCos(float x);

// −epsilon < x < epsilon.
bool isNearZero(float x);

// The value that is `a` at position `c` and `b` at position `d`, taken at
// position `e`; `a` when c − e, a − b or c − d is near zero.
float lerpAt(float a, float b, float c, float d, float e);

// Quadratic Bézier from a over b to c at `time` of `duration`: a before the
// start (or for a near-zero or negative duration), c from the end on.
float quadraticBezier(float a, float b, float c, float time, float duration);

// The control point of a curved flight from (ax, ay) to (bx, by): `bend` sets
// how far the curve leaves the straight line, `position` where along it the
// control point sits, `jitter` a random offset relative to the distance.
// With `randomSide` the bend flips side on an odd draw of the generator.
void computeArcControlPoint(float ax, float ay, float bx, float by, float bend, float position, float jitter,
                            bool randomSide, float& outX, float& outY);

// n when n <= 1, else the smallest power of two >= n, capped at 4096.
int nextPowerOfTwo(int n);

}  // namespace kiln
