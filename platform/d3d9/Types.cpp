/*
 * Gives results and states fixed names for log lines, multiplies matrices and writes the log lines
 * themselves. The name functions return string literals, with a fallback text for values they
 * don't know, so callers never get null and have nothing to free. logLine formats its message and
 * passes it to the handler that setLogHandler stored in g_logHandler, or to stderr when there is
 * none.
 */
#include "platform/d3d9/Types.h"

#include <cstdarg>
#include <cstdio>

namespace d3d9 {

const char* resultName(Result r) {
    // There is no default label, so a compiler can warn when a new Result has no case here; values
    // outside the enumeration reach the return below.
    switch (r) {
        case Result::Ok:
            return "D3D_OK";
        case Result::InvalidCall:
            return "D3DERR_INVALIDCALL";
        case Result::NotAvailable:
            return "D3DERR_NOTAVAILABLE";
        case Result::OutOfVideoMemory:
            return "D3DERR_OUTOFVIDEOMEMORY";
        case Result::DeviceLost:
            return "D3DERR_DEVICELOST";
        case Result::DeviceNotReset:
            return "D3DERR_DEVICENOTRESET";
        case Result::DriverInternalError:
            return "D3DERR_DRIVERINTERNALERROR";
        case Result::WasStillDrawing:
            return "D3DERR_WASSTILLDRAWING";
    }
    return "D3DERR_UNKNOWN";
}

const char* resultDescription(Result r) {
    switch (r) {
        case Result::Ok:
            return "The call succeeded.";
        case Result::InvalidCall:
            return "Invalid call: a parameter or the device state does not allow it.";
        case Result::NotAvailable:
            return "The device cannot do what was asked.";
        case Result::OutOfVideoMemory:
            return "The device ran out of memory for the resource.";
        case Result::DeviceLost:
            return "The device is lost; wait before resetting it.";
        case Result::DeviceNotReset:
            return "The device is lost and waits to be reset.";
        case Result::DriverInternalError:
            return "The driver failed.";
        case Result::WasStillDrawing:
            return "The resource is still in use by the device.";
    }
    return "Unknown result.";
}

const char* renderStateName(RenderState s) {
    // Indexed by the enumerator's value, so the order must be that of RenderState: CullMode is 7
    // there and the eighth entry here.
    static constexpr const char* kNames[] = {
        "ZEnable",
        "FillMode",
        "ShadeMode",
        "ZWriteEnable",
        "AlphaTestEnable",
        "SrcBlend",
        "DestBlend",
        "CullMode",
        "ZFunc",
        "AlphaRef",
        "AlphaFunc",
        "DitherEnable",
        "AlphaBlendEnable",
        "FogEnable",
        "SpecularEnable",
        "FogColor",
        "FogTableMode",
        "FogStart",
        "FogEnd",
        "FogDensity",
        "RangeFogEnable",
        "TextureFactor",
        "Lighting",
        "Ambient",
        "FogVertexMode",
        "ColorVertex",
        "LocalViewer",
        "NormalizeNormals",
        "DiffuseMaterialSource",
        "SpecularMaterialSource",
        "AmbientMaterialSource",
        "EmissiveMaterialSource",
        "PointSize",
        "MultisampleAntialias",
        "ColorWriteEnable",
        "BlendOp",
        "ScissorTestEnable",
        "SlopeScaleDepthBias",
        "DepthBias",
    };
    // Catches a name missing or left over after the enumeration changes, but not two names in the
    // wrong order.
    static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(RenderState::Count));
    // Count and anything above it give "?" instead of reading past the array.
    return s < RenderState::Count ? kNames[static_cast<size_t>(s)] : "?";
}

const char* stageStateName(StageState s) {
    // Follows the order of StageState, as the names above follow RenderState; the assertion
    // compares only the lengths.
    static constexpr const char* kNames[] = {"ColorOp",   "ColorArg1",     "ColorArg2", "AlphaOp",   "AlphaArg1",
                                             "AlphaArg2", "TexCoordIndex", "ColorArg0", "AlphaArg0", "ResultArg"};
    static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(StageState::Count));
    return s < StageState::Count ? kNames[static_cast<size_t>(s)] : "?";
}

const char* samplerStateName(SamplerState s) {
    // Must keep the order of SamplerState: MipFilter is 6 and stands seventh.
    static constexpr const char* kNames[] = {"AddressU",  "AddressV",  "AddressW",      "BorderColor", "MagFilter",
                                             "MinFilter", "MipFilter", "MipMapLodBias", "MaxMipLevel", "MaxAnisotropy"};
    static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(SamplerState::Count));
    return s < SamplerState::Count ? kNames[static_cast<size_t>(s)] : "?";
}

const char* transformName(TransformState t) {
    switch (t) {
        case TransformState::View:
            return "View";
        case TransformState::Projection:
            return "Projection";
        case TransformState::World:
            return "World";
        // Count is no real transform; it is listed so that the switch covers the enumeration, and
        // ends at "?".
        case TransformState::Count:
            break;
    }
    return "?";
}

// Builds the product in a local matrix, so a caller may assign it back to a or b.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            // Row i of a times column j of b. With a moving x by 1 (element 12) and b scaling by
            // 2, element 12 becomes 1 × 2 + 1 × 0 = 2: the move is applied first and then scaled.
            for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    }
    return r;
}

namespace {
// Null sends the lines to stderr.
LogHandler g_logHandler = nullptr;
}

// Replaces the previous handler; passing null brings back the output to stderr.
void setLogHandler(LogHandler handler) {
    g_logHandler = handler;
}

void logLine(bool isError, const char* format, ...) {
    // Longer messages are cut to 2047 characters and the terminating zero. The buffer lives only
    // for this call, so a handler that keeps the line has to copy it.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The handler gets the bare message, with the error mark as a separate argument; the prefix
    // and the newline are added only for stderr.
    if (g_logHandler) {
        g_logHandler(isError, buffer);
    } else {
        (void)std::fprintf(stderr, "%s%s\n", isError ? "d3d9 error: " : "d3d9: ", buffer);
    }
}

}  // namespace d3d9
