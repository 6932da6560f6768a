; The common program's pixel shader: the diffuse texture times the vertex
; colour, as the fixed-function path combines them, times "mixColor" (a
; tint, and in its alpha a faded object's opacity).
;
; The material's other values arrive for programs that use them; flags
; and integers arrive as bit patterns, so nothing here reads them as
; numbers.
;
; sampler sDiffuse s0
; sampler sSelfIllumination s1
; sampler sSpecular s2
; sampler sAmbient s3
; const mixColor c0
; const f4ColorAmbient c1
; const f4ColorDiffuse c2
; const f4ColorSpecular c3
; const f4ClorSelfIllumination c4
; const fIntencityAmbient c5
; const fIntencityDiffuse c6
; const fIntencitySpecular c7
; const fIntencitySelfIllumination c8
; const bAmbientTextureLocked c9
; const iMaterialSpecularLevel c10
; const bDiffuseTexture c11
; const bSpecularTexture c12
; const bAmbientTexture c13
; const bSelfIlluminationTexture c14
; const bNoOpacityMap c15
; const bIntensive c16
ps_2_0
dcl t0.xy
dcl v0
dcl_2d s0
texld r0, t0, s0
mul r0, r0, v0
mul r0, r0, c0
mov oC0, r0
