/*
 * Holds the D3DX matrix functions to tables worked out in double precision. Expected values are
 * written by hand or built by the elementary rotation helpers and Product, narrowed to float by
 * FromRows where a function needs them as input, and compared element by element by
 * ExpectMatrixNear. Vectors are rows that multiply from the left, so the leftmost factor applies
 * first and a translation sits in the fourth row. The tolerance is 0 where the arithmetic is exact
 * in float, and a few units of float rounding where sines, cosines or divisions enter.
 */
#include "platform/D3DX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

using Rows = double[4][4];

// The tables passed in hold small whole numbers and a power of two, which a float represents
// exactly. The narrowing therefore loses nothing, and callers may compare results with a tolerance
// of 0.
D3DXMATRIX FromRows(const Rows& rows) {
    D3DXMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = static_cast<float>(rows[r][c]);
    return out;
}

// Uses the non-fatal check, so a failing test reports each wrong element and not just the first. A
// tolerance of 0 asks for equality.
void ExpectMatrixNear(const Rows& expected, const D3DXMATRIX& actual, double tolerance) {
    // The message counts from one, as the member names do: r = 3, c = 0 prints "element _41".
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected[r][c], actual.m[r][c], tolerance) << "element _" << r + 1 << c + 1;
}

// The left-handed elementary rotations, in double, straight from their definitions.
void RotationX(double a, Rows& out) {
    // Each row is the image of an axis. At a = pi/2 the second row becomes (0, 0, 1, 0), so y
    // turns to z.
    const Rows m = {{1, 0, 0, 0},
                    {0, std::cos(a), std::sin(a), 0},
                    {0, -std::sin(a), std::cos(a), 0},
                    {0, 0, 0, 1}};
    // An array parameter cannot be assigned, so the sixteen contiguous doubles are copied from the
    // first element on.
    std::copy(&m[0][0], &m[0][0] + 16, &out[0][0]);
}
void RotationY(double a, Rows& out) {
    // At a = pi/2 the third row becomes (1, 0, 0, 0), so z turns to x; the minus sign therefore
    // stands in the first row here.
    const Rows m = {{std::cos(a), 0, -std::sin(a), 0},
                    {0, 1, 0, 0},
                    {std::sin(a), 0, std::cos(a), 0},
                    {0, 0, 0, 1}};
    std::copy(&m[0][0], &m[0][0] + 16, &out[0][0]);
}
void RotationZ(double a, Rows& out) {
    const Rows m = {{std::cos(a), std::sin(a), 0, 0},
                    {-std::sin(a), std::cos(a), 0, 0},
                    {0, 0, 1, 0},
                    {0, 0, 0, 1}};
    std::copy(&m[0][0], &m[0][0] + 16, &out[0][0]);
}
// The output must be neither input: each element is cleared and summed in place, which would
// destroy factors still to be read.
void Product(const Rows& a, const Rows& b, Rows& out) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            out[r][c] = 0.0;
            for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
        }
}

// Serves both as an expected result and as a known filling for an output that must stay untouched.
constexpr Rows kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
// Rounding puts this about 4.4e-8 above the true pi/2, so its cosine is about -4.4e-8 and not 0.
// Quarter-turn results are compared within 1e-7 for that reason.
constexpr float kHalfPi = 1.57079637f;  // pi/2 in single precision

TEST(D3DXMatrix, names_and_indices_address_the_same_elements) {
    D3DXMATRIX m{};
    // Writes by index and reads by name, then the other way round. Indices count from zero and
    // names from one, so m[3][0] is _41 and m[1][2] is _23.
    m.m[3][0] = 1.0f;
    m.m[0][3] = 2.0f;
    m._23 = 3.0f;
    EXPECT_EQ(1.0f, m._41);
    EXPECT_EQ(2.0f, m._14);
    EXPECT_EQ(3.0f, m.m[1][2]);
    // Sixteen floats and no padding.
    EXPECT_EQ(16 * sizeof(float), sizeof(D3DXMATRIX));
}

TEST(D3DXMatrixTranslation, puts_the_offset_in_the_fourth_row_of_the_identity) {
    D3DXMATRIX t;
    EXPECT_EQ(&t, D3DXMatrixTranslation(&t, 1.5f, -2.0f, 11131.95f));
    // The offset keeps its f suffix so that the expected double carries the same rounding as the
    // float argument; the plain decimal would differ from it and fail at tolerance 0.
    const Rows expected = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1.5, -2.0, 11131.95f, 1}};
    ExpectMatrixNear(expected, t, 0.0);
}

TEST(D3DXMatrixRotationYawPitchRoll, single_angles_give_the_left_handed_rotations) {
    struct Case {
        const char* name;
        float yaw, pitch, roll;
        Rows expected;
    };
    // Rows can be checked by following one axis at a time. In "pitch then yaw", x is left by the
    // pitch and taken to -z by the yaw, y goes to z and then to x, and z goes to -y and stays
    // there.
    const Case cases[] = {
        {"none", 0, 0, 0, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"roll x to y", 0, 0, kHalfPi, {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"pitch y to z", 0, kHalfPi, 0, {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
        {"yaw z to x", kHalfPi, 0, 0, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
        // Pitch applies before yaw: Rx * Ry, not Ry * Rx (rows (0,1,0), (0,0,1), (1,0,0)).
        {"pitch then yaw",
         kHalfPi,
         kHalfPi,
         0,
         {{0, 0, -1, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
        // Roll applies before pitch: Rz * Rx, not Rx * Rz (rows (0,1,0), (0,0,1), (1,0,0)).
        {"roll then pitch",
         0,
         kHalfPi,
         kHalfPi,
         {{0, 0, 1, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX r;
        EXPECT_EQ(&r, D3DXMatrixRotationYawPitchRoll(&r, c.yaw, c.pitch, c.roll));
        ExpectMatrixNear(c.expected, r, 1e-7);
    }
}

TEST(D3DXMatrixRotationYawPitchRoll, equals_roll_then_pitch_then_yaw) {
    // Each triple is yaw, pitch, roll. The last one has a pitch just past a quarter turn and a
    // roll of more than a full turn.
    const float angles[][3] = {{0.3f, -1.2f, 2.5f}, {-2.9f, 0.7f, -0.4f}, {1.0f, 1.5716689f, 7.8f}};
    for (const auto& a : angles) {
        Rows z, x, y, zx, expected;
        RotationZ(a[2], z);
        RotationX(a[1], x);
        RotationY(a[0], y);
        // The roll stands leftmost because a row vector meets the left factor first. The products
        // are formed in double, so nearly all the difference left to tolerate is the float
        // function's own rounding.
        Product(z, x, zx);
        Product(zx, y, expected);
        D3DXMATRIX r;
        D3DXMatrixRotationYawPitchRoll(&r, a[0], a[1], a[2]);
        ExpectMatrixNear(expected, r, 4 * FLT_EPSILON);
    }
}

TEST(D3DXMatrixMultiply, multiplies_rows_by_columns) {
    const Rows a = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    // For the first row, (1, 2, 3, 4) times the column (2, 0, 1, 0) is 2 + 3 = 5, and times the
    // column (1, 0, 0, -1) is 1 - 4 = -3.
    const Rows b = {{2, 0, 0, 1}, {0, -1, 3, 0}, {1, 0, 1, 0}, {0, 2, 0, -1}};
    // Worked by hand: row i of a times column j of b.
    const Rows ab = {{5, 6, 9, -3}, {17, 10, 25, -3}, {29, 14, 41, -3}, {41, 18, 57, -3}};
    const D3DXMATRIX ma = FromRows(a), mb = FromRows(b);
    D3DXMATRIX out;
    EXPECT_EQ(&out, D3DXMatrixMultiply(&out, &ma, &mb));
    ExpectMatrixNear(ab, out, 0.0);
}

TEST(D3DXMatrixMultiply, applies_the_left_factor_first) {
    // (0, 0, 0, 1) * T * R: translated to (1, 0, 0), then rolled by 90 degrees to (0, 1, 0).
    D3DXMATRIX t, r, tr;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixRotationYawPitchRoll(&r, 0, 0, kHalfPi);
    D3DXMatrixMultiply(&tr, &t, &r);
    // The fourth row of the product is the image of the origin. With the factors swapped it would
    // still read (1, 0, 0), since rolling the origin first does nothing.
    EXPECT_NEAR(0.0, tr._41, 1e-7);
    EXPECT_NEAR(1.0, tr._42, 1e-7);
    EXPECT_NEAR(0.0, tr._43, 1e-7);
}

TEST(D3DXMatrixMultiply, output_may_be_either_input) {
    const Rows a = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    const Rows b = {{2, 0, 0, 1}, {0, -1, 3, 0}, {1, 0, 1, 0}, {0, 2, 0, -1}};
    const Rows ab = {{5, 6, 9, -3}, {17, 10, 25, -3}, {29, 14, 41, -3}, {41, 18, 57, -3}};
    D3DXMATRIX left = FromRows(a), right = FromRows(b);
    // Storing each element as soon as it is computed would overwrite a row of the left factor that
    // the next columns still need, so this passes only if the inputs are read before they are
    // replaced.
    D3DXMatrixMultiply(&left, &left, &right);
    ExpectMatrixNear(ab, left, 0.0);
    // The first call replaced the left factor with the product, so it is restored before the right
    // factor takes its turn as output.
    left = FromRows(a);
    D3DXMatrixMultiply(&right, &left, &right);
    ExpectMatrixNear(ab, right, 0.0);
}

TEST(D3DXMatrixInverse, inverts_a_diagonal_exactly_and_reports_the_determinant) {
    // The determinant is 2 * 4 * -8 * 0.5 = -32. Each entry is a power of two, so the reciprocals
    // are exact and the inverse can be compared at tolerance 0.
    const Rows m = {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, -8, 0}, {0, 0, 0, 0.5}};
    const Rows inverse = {{0.5, 0, 0, 0}, {0, 0.25, 0, 0}, {0, 0, -0.125, 0}, {0, 0, 0, 2}};
    const D3DXMATRIX mm = FromRows(m);
    D3DXMATRIX out;
    float determinant = 0.0f;
    EXPECT_EQ(&out, D3DXMatrixInverse(&out, &determinant, &mm));
    EXPECT_EQ(-32.0f, determinant);
    ExpectMatrixNear(inverse, out, 0.0);
}

TEST(D3DXMatrixInverse, times_the_matrix_gives_the_identity) {
    struct Case {
        const char* name;
        Rows m;
    };
    // The permutation has only zeros on its diagonal, so an elimination that divides by diagonal
    // elements without exchanging rows would break down on it.
    const Case cases[] = {
        {"general", {{4, 7, 2, 3}, {0, 5, -1, 9}, {8, 1, 6, 0}, {-3, 2, 4, 1}}},
        {"permutation", {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}}},
        {"upper triangle", {{1, 2, 3, 4}, {0, 1, 5, 6}, {0, 0, 1, 7}, {0, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const D3DXMATRIX m = FromRows(c.m);
        D3DXMATRIX inverse, product;
        // Stops the test on failure, as the inverse would otherwise be read uninitialised. The
        // determinant is optional and passed as null here.
        ASSERT_NE(nullptr, D3DXMatrixInverse(&inverse, nullptr, &m));
        D3DXMatrixMultiply(&product, &inverse, &m);
        ExpectMatrixNear(kIdentity, product, 64 * FLT_EPSILON);
        // Both orders are checked because rounding errors fall differently in the two products.
        D3DXMatrixMultiply(&product, &m, &inverse);
        ExpectMatrixNear(kIdentity, product, 64 * FLT_EPSILON);
    }
}

TEST(D3DXMatrixInverse, undoes_a_rotation_and_translation) {
    // The shape the surface circle inverts: a rotation followed by an offset of kilometres.
    D3DXMATRIX r, t, m, inverse;
    D3DXMatrixRotationYawPitchRoll(&r, 0.4f, -1.5716689f, 3.9f);
    D3DXMatrixTranslation(&t, 0, 0, -11131.95f);
    D3DXMatrixMultiply(&m, &r, &t);
    ASSERT_NE(nullptr, D3DXMatrixInverse(&inverse, nullptr, &m));
    // The image of the origin is the translation taken back through the rotation:
    // (0, 0, c) * transpose(R), the third column of R times c.
    const double c = 11131.95f;
    // The tolerance grows with the offset, as float rounding does: 11131.95 * 4 * FLT_EPSILON is
    // about 0.005.
    EXPECT_NEAR(c * r._13, inverse._41, c * 4 * FLT_EPSILON);
    EXPECT_NEAR(c * r._23, inverse._42, c * 4 * FLT_EPSILON);
    EXPECT_NEAR(c * r._33, inverse._43, c * 4 * FLT_EPSILON);
    EXPECT_NEAR(1.0, inverse._44, 4 * FLT_EPSILON);
}

TEST(D3DXMatrixInverse, output_may_be_the_input) {
    const Rows m = {{4, 7, 2, 3}, {0, 5, -1, 9}, {8, 1, 6, 0}, {-3, 2, 4, 1}};
    const D3DXMATRIX original = FromRows(m);
    D3DXMATRIX separate, inPlace = original;
    D3DXMatrixInverse(&separate, nullptr, &original);
    EXPECT_EQ(&inPlace, D3DXMatrixInverse(&inPlace, nullptr, &inPlace));
    // Compared for equality, not nearness: the same input must give the same bits whether or not
    // the output overlaps it.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(separate.m[r][c], inPlace.m[r][c]);
}

TEST(D3DXMatrixInverse, refuses_a_singular_matrix_and_leaves_the_output_alone) {
    struct Case {
        const char* name;
        Rows m;
    };
    const Case cases[] = {
        {"zero row", {{1, 2, 3, 4}, {0, 0, 0, 0}, {9, 1, 1, 2}, {3, 3, 4, 1}}},
        {"equal rows", {{1, 2, 3, 4}, {1, 2, 3, 4}, {9, 1, 1, 2}, {3, 3, 4, 1}}},
        {"zero column", {{1, 0, 3, 4}, {5, 0, 7, 8}, {9, 0, 1, 2}, {3, 0, 4, 1}}},
        {"zero", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const D3DXMATRIX m = FromRows(c.m);
        // Starting from the identity makes any write to the refused output visible.
        D3DXMATRIX out = FromRows(kIdentity);
        // Neither 0 nor a determinant of these cases, so reading 0 afterwards proves that the
        // function stored it even though it returned null.
        float determinant = 7.0f;
        EXPECT_EQ(nullptr, D3DXMatrixInverse(&out, &determinant, &m));
        EXPECT_EQ(0.0f, determinant);
        ExpectMatrixNear(kIdentity, out, 0.0);
    }
}

}  // namespace
