; The vertex shader of the glow and blur programs: a textured quad
; through the world, view and projection matrices.
;
; const mWorld c0 4
; const mView c4 4
; const mProjection c8 4
vs_2_0
dcl_position v0
dcl_texcoord v1
dp4 r0.x, v0, c0
dp4 r0.y, v0, c1
dp4 r0.z, v0, c2
dp4 r0.w, v0, c3
dp4 r1.x, r0, c4
dp4 r1.y, r0, c5
dp4 r1.z, r0, c6
dp4 r1.w, r0, c7
dp4 oPos.x, r1, c8
dp4 oPos.y, r1, c9
dp4 oPos.z, r1, c10
dp4 oPos.w, r1, c11
mov oT0.xy, v1
