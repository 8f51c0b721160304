// Single-precision 4x4 matrices with the conventions of the Direct3D extension library:
// points and directions are row vectors multiplied on the left (v' = v * M), so a
// translation sits in the fourth row and the product A * B applies A first. Rotations are
// left-handed: by an angle a, Rz takes the x axis to (cos a, sin a, 0), Rx takes the y axis
// to (0, cos a, sin a) and Ry takes the z axis to (sin a, 0, cos a).
#pragma once

struct D3DXMATRIX {
    // Elements by name (_rc, row r and column c, from 1) or by index (m[r - 1][c - 1]).
    __extension__ union {
        __extension__ struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

// Every function returns its out argument, which may be one of its inputs.

// The identity with (x, y, z) in the fourth row.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);

// Roll about z, then pitch about x, then yaw about y: Rz(roll) * Rx(pitch) * Ry(yaw).
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);

// a * b: a applied first.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);

// The inverse of m, or null (out untouched) when m is singular, that is when its
// determinant is zero or not finite. The determinant is written when asked for, even then.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
