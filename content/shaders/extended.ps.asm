; The extended program's pixel shader: the common program's colour with
; its contrast and brightness set: (colour - 0.5) * fContrast + 0.5 +
; fBright on red, green and blue, then times "mixColor".
;
; sampler sDiffuse s0
; sampler tSelfIllumination s1
; sampler tSpecular s2
; sampler tAmbient s3
; const mixColor c0
; const fContrast c1
; const fBright c2
; const f4ColorAmbient c3
; const f4ColorDiffuse c4
; const f4ColorSpecular c5
; const f4ClorSelfIllumination c6
; const fIntencityAmbient c7
; const fIntencityDiffuse c8
; const fIntencitySpecular c9
; const fIntencitySelfIllumination c10
; const bAmbientTextureLocked c11
; const iMaterialSpecularLevel c12
; const bDiffuseTexture c13
; const bSpecularTexture c14
; const bAmbientTexture c15
; const bSelfIlluminationTexture c16
; const bNoOpacityMap c17
; const bIntensive c18
ps_2_0
def c20, 0.5, 0.0, 0.0, 0.0
dcl t0.xy
dcl v0
dcl_2d s0
texld r0, t0, s0
mul r0, r0, v0
add r1.xyz, r0, -c20.x
mul r1.xyz, r1, c1.x
add r1.xyz, r1, c20.x
add r0.xyz, r1, c2.x
mul r0, r0, c0
mov oC0, r0
