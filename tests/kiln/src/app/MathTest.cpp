#include <gtest/gtest.h>

#include <cmath>

#include "kiln/src/app/Math.h"
#include "kiln/src/app/Random.h"

using namespace kiln;

TEST(FastTrig, ReadsTheTableToAThousandthWithPeriod628) {
    buildFastTrigTables();
    EXPECT_EQ(fastSin(6.28f), fastSin(0.0f));
    EXPECT_EQ(fastSin(0.0f), 0.0f);
    EXPECT_EQ(fastSin(-1.0f), -fastSin(1.0f));
    EXPECT_EQ(fastCos(-1.0f), fastCos(1.0f));
    EXPECT_EQ(fastSin(7.0f), static_cast<float>(std::sin(0.719)));
    EXPECT_EQ(fastCos(7.0f), static_cast<float>(std::cos(0.719)));
    EXPECT_EQ(fastSin(1.5f), static_cast<float>(std::sin(1.5)));
    freeFastTrigTables();
    // Without tables they are built again on use rather than read from nothing.
    EXPECT_EQ(fastSin(1.5f), static_cast<float>(std::sin(1.5)));
}

TEST(Interpolation, LerpAtAndQuadraticBezier) {
    EXPECT_FLOAT_EQ(lerpAt(10, 20, 0, 1, 0.5f), 15.0f);
    EXPECT_FLOAT_EQ(lerpAt(10, 20, 0, 1, 2.0f), 30.0f);  // extrapolates
    EXPECT_EQ(lerpAt(10, 20, 1, 1, 5), 10.0f);           // c == d
    EXPECT_EQ(lerpAt(10, 10, 0, 1, 5), 10.0f);           // a == b
    EXPECT_EQ(lerpAt(10, 20, 3, 1, 3), 10.0f);           // at c

    EXPECT_EQ(quadraticBezier(1, 5, 9, 0, 2), 1.0f);
    EXPECT_EQ(quadraticBezier(1, 5, 9, 2, 2), 9.0f);
    EXPECT_EQ(quadraticBezier(1, 5, 9, 3, 2), 9.0f);
    EXPECT_EQ(quadraticBezier(1, 5, 9, 1, 0), 1.0f);
    EXPECT_EQ(quadraticBezier(1, 5, 9, 1, -2), 1.0f);
    EXPECT_FLOAT_EQ(quadraticBezier(0, 4, 0, 1, 2), 2.0f);  // t = .5: 2 × .5 × .5 × 4
}

TEST(ArcControlPoint, FollowsTheBendAndSide) {
    float x, y;
    // Horizontal flight left to right: the control point rises by |dx| × bend.
    computeArcControlPoint(0, 100, 200, 100, 0.25f, 0.5f, 0, false, x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
    // Right to left bends the same way in screen terms.
    computeArcControlPoint(200, 100, 0, 100, 0.25f, 0.5f, 0, false, x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
    // Upward flight: the bend moves x.
    computeArcControlPoint(0, 200, 0, 0, 0.5f, 0.5f, 0, false, x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 100.0f);
}

TEST(ArcControlPoint, JitterOnAShortFlightDrawsNothing) {
    float x, y;
    seedRandom(1);
    computeArcControlPoint(0, 0, 1, 0, 0.1f, 0.5f, 0.5f, false, x, y);  // r = 0
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(randomInt(), 41);  // no draw was taken
    seedRandom(1);
    computeArcControlPoint(0, 0, 1000, 0, 0.5f, 0.5f, 0.5f, false, x, y);  // r = 250
    EXPECT_FLOAT_EQ(x, 500.0f + static_cast<float>(41 % 250 - 125));
    EXPECT_FLOAT_EQ(y, -500.0f + static_cast<float>(18467 % 250 - 125));
}

TEST(NextPowerOfTwo, Table) {
    const struct {
        int in, out;
    } cases[] = {{-5, -5}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {1025, 2048}, {4096, 4096}, {5000, 4096}};
    for (auto c : cases) EXPECT_EQ(nextPowerOfTwo(c.in), c.out) << c.in;
}

TEST(ArcControlPoint, NegativeBendKeepsItsJitter) {
    // A negative bend gives a negative spread r; the offsets still take their
    // two draws, as rand() mod r − r / 2 with C++'s truncating remainder.
    float x, y;
    seedRandom(1);
    computeArcControlPoint(0, 0, 1000, 0, -0.5f, 0.5f, 0.5f, false, x, y);  // r = -250
    EXPECT_FLOAT_EQ(x, 500.0f + static_cast<float>(41 % -250 + 125));
    EXPECT_FLOAT_EQ(y, 500.0f + static_cast<float>(18467 % -250 + 125));
    EXPECT_EQ(randomInt(), 6334);  // exactly two draws were taken
}
