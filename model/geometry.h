// Points, 3x3 matrices and the small vector helpers shared by the builders and the renderer. Values are
// stored as 32-bit floats; every helper computes in extended precision and rounds once when it stores.
#pragma once

#include <cmath>
#include <limits>

struct Point3 {
    float x, y, z;
};

// Row by row; points are column vectors.
struct Matrix3 {
    float m[3][3];
};

using Extended = long double;

inline constexpr Extended kPiExtended = 3.14159265358979323846264338327950288L;
inline constexpr float kTwoPi = static_cast<float>(2 * kPiExtended);  // TwoPi
inline constexpr Point3 kOrigin{0, 0, 0};
inline constexpr Matrix3 kIdentity3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Rounding to an integer is to the nearest, halves to even (the default rounding mode). Values beyond
// +-2e9 (and NaN, taken as the lower bound) are clamped first, so the result always fits 32 bits.
inline long RoundHalfEven(Extended v)
{
    if (!(v > -2e9L)) return -2000000000L;
    if (v > 2e9L) return 2000000000L;
    // Adding and taking away 1.5 * 2^52 leaves a double of this size rounded to an integer, halves to even,
    // as lrint does in the default rounding mode, without a call into the maths library.
    constexpr double kRounder = 6755399441055744.0;
    return static_cast<long>((static_cast<double>(v) + kRounder) - kRounder);
}

// Stores an extended value as a float; beyond the float range it becomes an infinity of its sign (a plain
// conversion would be undefined there).
inline float ToFloat(Extended v)
{
    constexpr Extended kLargest = std::numeric_limits<float>::max();
    if (v > kLargest) return std::numeric_limits<float>::infinity();
    if (v < -kLargest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

inline Point3 MakePoint(Extended x, Extended y, Extended z) { return {ToFloat(x), ToFloat(y), ToFloat(z)}; }

inline Point3 Difference(const Point3& a, const Point3& b)
{
    return MakePoint(Extended(b.x) - a.x, Extended(b.y) - a.y, Extended(b.z) - a.z);
}

inline Point3 Cross(const Point3& a, const Point3& b)
{
    return MakePoint(Extended(a.y) * b.z - Extended(a.z) * b.y, Extended(a.z) * b.x - Extended(a.x) * b.z,
                     Extended(a.x) * b.y - Extended(a.y) * b.x);
}

inline float Dot(const Point3& a, const Point3& b)
{
    return static_cast<float>(Extended(a.x) * b.x + Extended(a.y) * b.y + Extended(a.z) * b.z);
}

inline void Normalise(Point3* a)
{
    const Extended length = std::sqrt(Extended(a->x) * a->x + Extended(a->y) * a->y + Extended(a->z) * a->z);
    if (length == 0) return;
    *a = MakePoint(a->x / length, a->y / length, a->z / length);
}

inline Matrix3 MatrixProduct(const Matrix3& a, const Matrix3& b)
{
    Matrix3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Extended sum = 0;
            for (int k = 0; k < 3; ++k) sum += Extended(a.m[i][k]) * b.m[k][j];
            c.m[i][j] = ToFloat(sum);
        }
    return c;
}

inline Point3 MatrixTimesPoint(const Matrix3& m, const Point3& v)
{
    const Extended x = v.x, y = v.y, z = v.z;
    return MakePoint(m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z, m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z,
                     m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z);
}

inline float ToRadians(float degrees) { return static_cast<float>(degrees * kPiExtended / 180); }

// Brings an angle once into [0, 2*pi): one subtraction, then one addition.
inline float WrapAngle(float radians)
{
    Extended a = radians;
    if (a >= kTwoPi) a -= kTwoPi;
    if (a < 0) a += kTwoPi;
    return static_cast<float>(a);
}

inline float ToDegrees(float radians) { return static_cast<float>(Extended(WrapAngle(radians)) * 180 / kPiExtended); }

// Extended-precision sine and cosine of a 32-bit angle, rounded to 32 bits.
inline float SinF(Extended radians) { return static_cast<float>(std::sin(radians)); }
inline float CosF(Extended radians) { return static_cast<float>(std::cos(radians)); }
