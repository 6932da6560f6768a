/*
 * Builds a table of OpenGL function pointers out of one list macro. D3D9_GL_FUNCTIONS(X) applies X
 * to each row; the header expands it to declare one member of GlFunctions per row, and load()
 * expands it again to fill those members, so the declarations and the lookups cannot drift apart.
 * A row gives its name in two spellings because the preprocessor cannot change case: the first
 * completes the pointer type, the second is both the member and the looked-up name. The members
 * are null until load() has run with a context current.
 */
#pragma once
// The OpenGL 3.3 core entry points the GL device calls, fetched once per
// context with SDL_GL_GetProcAddress (no loader library).

#include <GL/glcorearb.h>

namespace d3d9 {

// The S3TC block formats (GL_EXT_texture_compression_s3tc), which the core
// header does not name.
constexpr GLenum kGlCompressedDxt1 = 0x83F1;  // RGBA: Dxt1 keeps its one-bit alpha
// Takes 16 bytes per block of 4x4 texels, against 8 for Dxt1: a 64x64 level is 256 blocks, so 4096
// bytes here and 2048 as Dxt1. A level smaller than a block still takes a whole one. The byte
// count passed to CompressedTexImage2D must follow this.
constexpr GLenum kGlCompressedDxt3 = 0x83F2;
// Has the same block size as Dxt3 and differs only in how the alpha half is coded. Swapping the
// two therefore raises no GL error over the size; the alpha just decodes wrongly. The extension is
// not part of core GL, so a context has to offer it before any of these formats is used.
constexpr GLenum kGlCompressedDxt5 = 0x83F3;

// X(type suffix, name without the "gl" prefix)
#define D3D9_GL_FUNCTIONS(X)                              \
    X(GETERROR, GetError)                                 \
    X(GETINTEGERV, GetIntegerv)                           \
    X(GETFLOATV, GetFloatv)                               \
    X(GETSTRING, GetString)                               \
    X(GETSTRINGI, GetStringi)                             \
    X(ENABLE, Enable)                                     \
    X(DISABLE, Disable)                                   \
    X(BLENDFUNC, BlendFunc)                               \
    X(BLENDEQUATION, BlendEquation)                       \
    X(DEPTHFUNC, DepthFunc)                               \
    X(DEPTHMASK, DepthMask)                               \
    X(COLORMASK, ColorMask)                               \
    X(CULLFACE, CullFace)                                 \
    X(FRONTFACE, FrontFace)                               \
    X(POLYGONOFFSET, PolygonOffset)                       \
    X(POLYGONMODE, PolygonMode)                           \
    X(POINTSIZE, PointSize)                               \
    X(PROVOKINGVERTEX, ProvokingVertex)                   \
    X(VIEWPORT, Viewport)                                 \
    X(DEPTHRANGE, DepthRange)                             \
    X(SCISSOR, Scissor)                                   \
    X(CLEARCOLOR, ClearColor)                             \
    X(CLEARDEPTH, ClearDepth)                             \
    X(CLEARSTENCIL, ClearStencil)                         \
    X(CLEAR, Clear)                                       \
    X(READPIXELS, ReadPixels)                             \
    X(PIXELSTOREI, PixelStorei)                           \
    X(FINISH, Finish)                                     \
    X(FLUSH, Flush)                                       \
    X(GENBUFFERS, GenBuffers)                             \
    X(DELETEBUFFERS, DeleteBuffers)                       \
    X(BINDBUFFER, BindBuffer)                             \
    X(BUFFERDATA, BufferData)                             \
    X(BUFFERSUBDATA, BufferSubData)                       \
    X(MAPBUFFERRANGE, MapBufferRange)                     \
    X(UNMAPBUFFER, UnmapBuffer)                           \
    X(GENVERTEXARRAYS, GenVertexArrays)                   \
    X(DELETEVERTEXARRAYS, DeleteVertexArrays)             \
    X(BINDVERTEXARRAY, BindVertexArray)                   \
    X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)   \
    X(DISABLEVERTEXATTRIBARRAY, DisableVertexAttribArray) \
    X(VERTEXATTRIBPOINTER, VertexAttribPointer)           \
    X(VERTEXATTRIBIPOINTER, VertexAttribIPointer)         \
    X(VERTEXATTRIB4F, VertexAttrib4f)                     \
    X(BINDATTRIBLOCATION, BindAttribLocation)             \
    X(CREATESHADER, CreateShader)                         \
    X(SHADERSOURCE, ShaderSource)                         \
    X(COMPILESHADER, CompileShader)                       \
    X(GETSHADERIV, GetShaderiv)                           \
    X(GETSHADERINFOLOG, GetShaderInfoLog)                 \
    X(DELETESHADER, DeleteShader)                         \
    X(CREATEPROGRAM, CreateProgram)                       \
    X(ATTACHSHADER, AttachShader)                         \
    X(LINKPROGRAM, LinkProgram)                           \
    X(GETPROGRAMIV, GetProgramiv)                         \
    X(GETPROGRAMINFOLOG, GetProgramInfoLog)               \
    X(DELETEPROGRAM, DeleteProgram)                       \
    X(USEPROGRAM, UseProgram)                             \
    X(GETUNIFORMLOCATION, GetUniformLocation)             \
    X(UNIFORM1I, Uniform1i)                               \
    X(UNIFORM1F, Uniform1f)                               \
    X(UNIFORM4F, Uniform4f)                               \
    X(UNIFORM4FV, Uniform4fv)                             \
    X(UNIFORMMATRIX3FV, UniformMatrix3fv)                 \
    X(UNIFORMMATRIX4FV, UniformMatrix4fv)                 \
    X(DRAWARRAYS, DrawArrays)                             \
    X(DRAWELEMENTS, DrawElements)                         \
    X(DRAWELEMENTSBASEVERTEX, DrawElementsBaseVertex)     \
    X(GENTEXTURES, GenTextures)                           \
    X(DELETETEXTURES, DeleteTextures)                     \
    X(BINDTEXTURE, BindTexture)                           \
    X(ACTIVETEXTURE, ActiveTexture)                       \
    X(TEXIMAGE2D, TexImage2D)                             \
    X(TEXSUBIMAGE2D, TexSubImage2D)                       \
    X(TEXIMAGE3D, TexImage3D)                             \
    X(COMPRESSEDTEXIMAGE2D, CompressedTexImage2D)         \
    X(TEXPARAMETERI, TexParameteri)                       \
    X(GENERATEMIPMAP, GenerateMipmap)                     \
    X(GENSAMPLERS, GenSamplers)                           \
    X(DELETESAMPLERS, DeleteSamplers)                     \
    X(BINDSAMPLER, BindSampler)                           \
    X(SAMPLERPARAMETERI, SamplerParameteri)               \
    X(SAMPLERPARAMETERF, SamplerParameterf)               \
    X(SAMPLERPARAMETERFV, SamplerParameterfv)             \
    X(GENFRAMEBUFFERS, GenFramebuffers)                   \
    X(DELETEFRAMEBUFFERS, DeleteFramebuffers)             \
    X(BINDFRAMEBUFFER, BindFramebuffer)                   \
    X(FRAMEBUFFERTEXTURE2D, FramebufferTexture2D)         \
    X(FRAMEBUFFERRENDERBUFFER, FramebufferRenderbuffer)   \
    X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)     \
    X(BLITFRAMEBUFFER, BlitFramebuffer)                   \
    X(GENRENDERBUFFERS, GenRenderbuffers)                 \
    X(DELETERENDERBUFFERS, DeleteRenderbuffers)           \
    X(BINDRENDERBUFFER, BindRenderbuffer)                 \
    X(RENDERBUFFERSTORAGE, RenderbufferStorage)

// A plain set of pointers that owns nothing in GL, so it needs no cleanup and is passed around by
// const reference. Call load() after the context is made current and before the first call through
// a member, since a call through a null member is undefined. Some platforms return pointers that
// hold only for the context they were fetched from, so a new context needs a new load().
struct GlFunctions {
// For the row (GETERROR, GetError) this gives "PFNGLGETERRORPROC GetError = nullptr;", with the
// type taken from glcorearb.h. Dropping the gl prefix makes a call read gl.GetError() and keeps
// the member apart from the header's own names.
#define D3D9_GL_MEMBER(upper, name) PFNGL##upper##PROC name = nullptr;
    // A new entry point needs only a new row in the list. A wrong type suffix fails to compile
    // here, while the second name is also turned into a string for the lookup, so the compiler
    // cannot check it against GL.
    D3D9_GL_FUNCTIONS(D3D9_GL_MEMBER)
#undef D3D9_GL_MEMBER

    // Fetches every entry point from the current context. False (with a log
    // line naming the first one missing) when any is missing.
    bool load();
};

}  // namespace d3d9
