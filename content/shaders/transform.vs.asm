; The vertex shader of all four programs: the position through the world,
; view and projection matrices, the vertex colour and the first texture
; coordinates passed on. It draws unlit, as the fixed-function path draws
; the same objects; the lights and the view direction the common and
; extended techniques send are declared for programs that light.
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
m4x4 r0, v0, c0
m4x4 r1, r0, c4
m4x4 oPos, r1, c8
mov oD0, v1
mov oT0.xy, v2
