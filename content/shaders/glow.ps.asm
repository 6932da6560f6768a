; The glow program's pixel shader, the first pass of the temple's glow:
; what is brighter than the threshold, scaled so that white gives the
; strength: colour * max(luminance - 0.55, 0) / 0.45 * 0.8, alpha 1.
;
; sampler sDiffuse s0
; const texelSize c0
ps_2_0
def c1, 0.299, 0.587, 0.114, 0.0
def c2, -0.55, 1.7777778, 1.0, 0.0
dcl t0.xy
dcl_2d s0
texld r0, t0, s0
dp3 r1.x, r0, c1
add r1.x, r1.x, c2.x
max r1.x, r1.x, c1.w
mul r1.x, r1.x, c2.y
mul r0.xyz, r0, r1.x
mov r0.w, c2.z
mov oC0, r0
