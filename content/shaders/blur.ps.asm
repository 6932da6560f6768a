; The blur program's pixel shader: a nine-tap Gaussian along
; "blurDirection" ((1, 0) across, (0, 1) down), taken in five reads that
; fall between texels so that the filtering adds each pair.
;
; sampler sDiffuse s0
; const texelSize c0
; const blurDirection c1
ps_2_0
def c2, 1.3846154, 3.2307692, 0.2270270, 0.3162162
def c3, 0.0702703, 0.0, 0.0, 0.0
dcl t0.xy
dcl_2d s0
mul r0.xy, c0, c1
mul r1.xy, r0, c2.x
mul r2.xy, r0, c2.y
add r3.xy, t0, r1
add r4.xy, t0, -r1
add r5.xy, t0, r2
add r6.xy, t0, -r2
texld r7, t0, s0
texld r3, r3, s0
texld r4, r4, s0
texld r5, r5, s0
texld r6, r6, s0
mul r7, r7, c2.z
add r3, r3, r4
mad r7, r3, c2.w, r7
add r5, r5, r6
mad r7, r5, c3.x, r7
mov oC0, r7
