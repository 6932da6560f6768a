; The vertex shader of the common and extended programs: the position
; through the world, view and projection matrices, the vertex colour and
; the first texture coordinates passed on. It draws unlit, as the
; fixed-function path draws the same objects; the lights and the view
; direction the techniques send are declared for programs that light.
;
; const mWorld c0 4
; const mView c4 4
; const mProjection c8 4
; const lightsCount c12
; const vectorView c13
; const lightsPosition c14 4
; const lightsDirection c18 4
; const lightsDiffuse c22 4
; const lightsSpecular c26 4
; const lightsAmbient c30 4
vs_2_0
dcl_position v0
dcl_color v1
dcl_texcoord v2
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
mov oD0, v1
mov oT0.xy, v2
