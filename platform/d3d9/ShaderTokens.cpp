/*
 * Walks a Direct3D 9 shader stream word by word and answers an empty string, or a message about
 * the first thing it refuses. checkShaderTokens makes one Checker, whose run reads the version
 * token and then steps over comments and instructions until the end token. For an instruction, the
 * kOpcodes row gives a layout, the layout gives the role of each following parameter, and
 * registers turns a role and register type into a count. Those counts depend on the version, so it
 * is read before the first parameter. A refusal inside an instruction goes through fail, which
 * leaves its text in error_ for run to return.
 */
#include "platform/d3d9/ShaderTokens.h"

#include <cstdarg>
#include <cstdio>

namespace d3d9 {
namespace {

using namespace token;

// How an opcode's parameters are laid out after its instruction token.
enum class Layout : uint8_t {
    None,        // no parameters
    DestSrc,     // one destination, then `sources` sources
    Src,         // `sources` sources only
    Declare,     // dcl: a usage token, then a destination
    Define,      // def, defi: a destination, then four literal words
    DefineBool,  // defb: a destination, then one literal word
    Kill,        // texkill: one destination-shaped parameter
    SinCos,      // one destination, then one source (3.0) or three (2.x)
};

// One table row. `sources` matters for DestSrc and Src alone; run fixes the parameters of the
// other layouts itself, so their rows hold 0. A wrong count here makes run refuse good
// instructions, because the parameters must fill the length exactly.
struct Opcode {
    uint16_t code;
    Layout layout;
    uint8_t sources;
    bool vertex, pixel;  // which shaders may use it
};

// The shader model 2.0 and 3.0 instructions we accept. Shader model 1
// texture-addressing instructions, predication and co-issue are refused.
constexpr Opcode kOpcodes[] = {
    {0, Layout::None, 0, true, true},         // nop
    {1, Layout::DestSrc, 1, true, true},      // mov
    {2, Layout::DestSrc, 2, true, true},      // add
    {3, Layout::DestSrc, 2, true, true},      // sub
    {4, Layout::DestSrc, 3, true, true},      // mad
    {5, Layout::DestSrc, 2, true, true},      // mul
    {6, Layout::DestSrc, 1, true, true},      // rcp
    {7, Layout::DestSrc, 1, true, true},      // rsq
    {8, Layout::DestSrc, 2, true, true},      // dp3
    {9, Layout::DestSrc, 2, true, true},      // dp4
    {10, Layout::DestSrc, 2, true, true},     // min
    {11, Layout::DestSrc, 2, true, true},     // max
    {12, Layout::DestSrc, 2, true, true},     // slt
    {13, Layout::DestSrc, 2, true, true},     // sge
    {14, Layout::DestSrc, 1, true, true},     // exp
    {15, Layout::DestSrc, 1, true, true},     // log
    {16, Layout::DestSrc, 1, true, true},     // lit
    {17, Layout::DestSrc, 2, true, true},     // dst
    {18, Layout::DestSrc, 3, true, true},     // lrp
    {19, Layout::DestSrc, 1, true, true},     // frc
    {20, Layout::DestSrc, 2, true, true},     // m4x4
    {21, Layout::DestSrc, 2, true, true},     // m4x3
    {22, Layout::DestSrc, 2, true, true},     // m3x4
    {23, Layout::DestSrc, 2, true, true},     // m3x3
    {24, Layout::DestSrc, 2, true, true},     // m3x2
    {25, Layout::Src, 1, true, true},         // call
    {26, Layout::Src, 2, true, true},         // callnz
    {27, Layout::Src, 2, true, true},         // loop
    {28, Layout::None, 0, true, true},        // ret
    {29, Layout::None, 0, true, true},        // endloop
    {30, Layout::Src, 1, true, true},         // label
    {31, Layout::Declare, 0, true, true},     // dcl
    {32, Layout::DestSrc, 2, true, true},     // pow
    {33, Layout::DestSrc, 2, true, true},     // crs
    {34, Layout::DestSrc, 3, true, true},     // sgn
    {35, Layout::DestSrc, 1, true, true},     // abs
    {36, Layout::DestSrc, 1, true, true},     // nrm
    {37, Layout::SinCos, 0, true, true},      // sincos
    {38, Layout::Src, 1, true, true},         // rep
    {39, Layout::None, 0, true, true},        // endrep
    {40, Layout::Src, 1, true, true},         // if
    {41, Layout::Src, 2, true, true},         // ifc
    {42, Layout::None, 0, true, true},        // else
    {43, Layout::None, 0, true, true},        // endif
    {44, Layout::None, 0, true, true},        // break
    {45, Layout::Src, 2, true, true},         // breakc
    {46, Layout::DestSrc, 1, true, false},    // mova
    {47, Layout::DefineBool, 0, true, true},  // defb
    {48, Layout::Define, 0, true, true},      // defi
    {65, Layout::Kill, 0, false, true},       // texkill
    {66, Layout::DestSrc, 2, false, true},    // texld
    {78, Layout::DestSrc, 1, true, true},     // expp
    {79, Layout::DestSrc, 1, true, true},     // logp
    {81, Layout::Define, 0, true, true},      // def
    {88, Layout::DestSrc, 3, false, true},    // cmp
    {90, Layout::DestSrc, 3, false, true},    // dp2add
    {91, Layout::DestSrc, 1, false, true},    // dsx
    {92, Layout::DestSrc, 1, false, true},    // dsy
    {93, Layout::DestSrc, 4, false, true},    // texldd
    {94, Layout::DestSrc, 2, true, true},     // setp
    {95, Layout::DestSrc, 2, true, true},     // texldl
    {96, Layout::Src, 1, true, true},         // breakp
};

// The codes have gaps (48 is followed by 65), so the table is searched and not indexed. Null means
// the code has no row, which run refuses just like an opcode of the other shader kind.
const Opcode* findOpcode(uint32_t code) {
    for (const Opcode& op : kOpcodes)
        if (op.code == code) return &op;
    return nullptr;
}

// What a parameter is for: the registers it may name differ.
enum class Role : uint8_t { Dest, Source, Declared, Defined, RelativeAddress };

// Holds the state of one walk. run does not reset instruction_ or error_, so each stream needs a
// new Checker. The tokens are borrowed and must outlive the call to run.
class Checker {
public:
    Checker(const uint32_t* tokens, size_t words, ShaderKind kind) : tokens_(tokens), words_(words), kind_(kind) {}

    std::string run(ShaderVersion* version);

private:
    bool vertex() const { return kind_ == ShaderKind::Vertex; }
    bool three() const { return version_.major >= 3; }

    // How many registers of `type` the shader has in `role` (0: none).
    uint32_t registers(uint32_t type, Role role) const;
    bool parameter(size_t at, Role role, bool allowRelative, size_t* used);
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const uint32_t* tokens_;
    size_t words_;
    ShaderKind kind_;
    ShaderVersion version_;
    size_t instruction_ = 0;  // counted from 1
    uint32_t opcode_ = 0;
    // Word index of the instruction token itself, not of the parameter at fault; fail puts it in
    // front of the message.
    size_t instructionAt_ = 0;
    std::string error_;
};

// The result is false every time, so a caller can write `return fail(...)` or `ok = fail(...)` and
// report and stop in one step. For a mov at word 1 the prefix reads "instruction 1 (opcode 1) at
// word 1: ". Text beyond 255 characters is cut off.
bool Checker::fail(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (instruction_ > 0) {
        char where[96];
        std::snprintf(where, sizeof where, "instruction %zu (opcode %u) at word %zu: ", instruction_, opcode_,
                      instructionAt_);
        error_ = std::string(where) + text;
    } else {
        error_ = text;
    }
    return false;
}

// Valid register numbers run from 0 to the count less one, so 0 forbids the type in that role
// altogether. Several cases list the roles they refuse and let the rest through, so a new Role has
// to be considered in each case.
uint32_t Checker::registers(uint32_t type, Role role) const {
    const bool dest = role == Role::Dest;
    const bool declared = role == Role::Declared;
    switch (type) {
        case Reg::Temp:
            return role == Role::Declared || role == Role::Defined || role == Role::RelativeAddress ? 0 : 32;
        case Reg::Input:
            if (dest || role == Role::Defined || role == Role::RelativeAddress) return 0;
            // Pixel shaders get 2 inputs below 3.0 and 10 from 3.0 on: v2 is refused in a 2.0
            // shader and accepted in a 3.0 one.
            return vertex() ? 16 : (three() ? 10 : 2);
        case Reg::Const:
            if (dest || declared || role == Role::RelativeAddress) return 0;
            return vertex() ? 256 : (three() ? 224 : 32);
        case Reg::Address:
            if (vertex()) return declared || role == Role::Defined ? 0 : 1;  // a0: written by mova, read as an index
            if (three() || dest || role == Role::Defined || role == Role::RelativeAddress) return 0;
            return 8;  // t#: declared, then read
        case Reg::RastOut:
            return vertex() && !three() && dest ? 3 : 0;
        case Reg::AttrOut:
            return vertex() && !three() && dest ? 2 : 0;
        case Reg::Output:
            if (!vertex()) return 0;
            // In 3.0 this one type covers the vertex outputs, which may be declared as well as
            // written. Below 3.0 it is only the eight texture coordinate outputs, while RastOut
            // and AttrOut above take the others.
            if (three()) return dest || declared ? 12 : 0;
            return dest ? 8 : 0;
        case Reg::ConstInt:
        case Reg::ConstBool:
            return role == Role::Source || role == Role::Defined ? 16 : 0;
        case Reg::ColorOut:
            return !vertex() && dest ? 4 : 0;
        case Reg::DepthOut:
            return !vertex() && dest ? 1 : 0;
        case Reg::Sampler:
            if (role != Role::Source && !declared) return 0;
            // Vertex shaders below 3.0 have no samplers, so texldl naming one fails here on its
            // parameter, even though the opcode table lets vertex shaders use it.
            return vertex() ? (three() ? 4 : 0) : 16;
        case Reg::Loop:
            return role == Role::Source || role == Role::RelativeAddress ? 1 : 0;
        case Reg::MiscType:
            return !vertex() && three() && (role == Role::Source || declared) ? 2 : 0;
        case Reg::Label:
            // The number field has 11 bits, so its largest value is 2047 and the range check
            // cannot refuse a label.
            return role == Role::Source ? 2048 : 0;
        case Reg::Predicate:
            return dest || role == Role::Source ? 1 : 0;
        default:
            return 0;
    }
}

// Checks the parameter token at `at` (and its relative-address token);
// `used` receives how many words it took.
bool Checker::parameter(size_t at, Role role, bool allowRelative, size_t* used) {
    // The caller must make sure `at` is inside the buffer: take tests it against the instruction's
    // end, and the recursion below tests it against words_.
    const uint32_t p = tokens_[at];
    // Parameter tokens carry the high bit. Testing it first catches an instruction token that
    // stands where a parameter is due.
    if (!(p & 0x80000000u)) return fail("word %zu is not a parameter token (0x%08x)", at, p);
    if (p & 0x0000C000u) return fail("parameter 0x%08x at word %zu sets reserved bits", p, at);
    // The type is split over bits 28-30 and 11-12. For 0xA0E40801 the upper part gives 2 and the
    // lower part 8, so the type is 10 (Sampler) and the number is 1.
    const uint32_t type = registerType(p), number = registerNumber(p);
    const uint32_t count = registers(type, role);
    if (count == 0) {
        return fail("register type %u cannot be %s in a %s shader %u.%u", type,
                    role == Role::Dest              ? "written"
                    : role == Role::Declared        ? "declared"
                    : role == Role::Defined         ? "defined"
                    : role == Role::RelativeAddress ? "an index"
                                                    : "read",
                    vertex() ? "vertex" : "pixel", version_.major, version_.minor);
    }
    if (number >= count) return fail("register %u of type %u is beyond the %u there are", number, type, count);
    *used = 1;
    if (p & 0x00002000u) {
        // Relative addressing: constants only, through a0 or aL, whose token
        // follows.
        if (!allowRelative || role != Role::Source || type != Reg::Const)
            return fail("register type %u cannot be addressed relatively here", type);
        // This guards the read against the end of the buffer only. Whether the extra word still
        // belongs to the instruction is tested by take afterwards.
        if (at + 1 >= words_) return fail("the relative address of word %zu runs past the end", at);
        size_t more = 0;
        // Passing false for allowRelative keeps the recursion one level deep: an address token
        // that itself asks for relative addressing is refused.
        if (!parameter(at + 1, Role::RelativeAddress, false, &more)) return false;
        const uint32_t index = registerType(tokens_[at + 1]);
        if (index != Reg::Address && index != Reg::Loop)
            return fail("a relative address must be a0 or aL, not register type %u", index);
        *used += more;
    }
    return true;
}

std::string Checker::run(ShaderVersion* version) {
    if (!tokens_ || words_ == 0) return "the shader has no byte code";
    const uint32_t v = tokens_[0];
    const uint32_t expected = vertex() ? kVertexVersion : kPixelVersion;
    // 0xFFFE0300 gives major 3 and minor 0. The upper half of the word, compared next, tells
    // vertex from pixel shaders.
    version_ = ShaderVersion{kind_, (v >> 8) & 0xFFu, v & 0xFFu};
    if ((v & 0xFFFF0000u) != expected) {
        char text[96];
        std::snprintf(text, sizeof text, "0x%08x is not the version token of a %s shader", v,
                      vertex() ? "vertex" : "pixel");
        return text;
    }
    const bool known = (version_.major == 2 && version_.minor <= 1) || (version_.major == 3 && version_.minor == 0);
    if (!known) {
        char text[96];
        std::snprintf(text, sizeof text, "shader model %u.%u is not 2.0, 2.x or 3.0", version_.major, version_.minor);
        return text;
    }
    // Written before the instructions are checked, so the caller has the version even if a later
    // instruction is refused. A bad version token leaves it untouched.
    if (version) *version = version_;

    size_t at = 1;
    while (at < words_) {
        const uint32_t t = tokens_[at];
        // The first end token finishes the walk with success. It must be tested before the opcode
        // lookup, where its low half, 0xFFFF, has no row.
        if (t == kEnd) return {};
        if ((t & 0xFFFFu) == kCommentOpcode) {
            // The length leaves out the comment token itself. 0x0002FFFE at word 1 has length 2,
            // so the next token is read at word 4.
            const size_t length = (t >> 16) & 0x7FFFu;
            // `at` is below words_ here, so the subtraction cannot wrap around. Adding the length
            // to `at` is put off until it is known to fit.
            if (t & 0x80000000u || length > words_ - at - 1) {
                char text[96];
                std::snprintf(text, sizeof text, "the comment at word %zu runs past the end", at);
                return text;
            }
            at += 1 + length;
            continue;
        }
        // Comments are skipped before this point and do not count. The three members are set
        // before the first check of the instruction, so that fail can say where it is.
        ++instruction_;
        opcode_ = t & 0xFFFFu;
        instructionAt_ = at;
        if (t & 0xB0000000u) {
            fail("predication, co-issue and the high bit are not accepted (0x%08x)", t);
            return error_;
        }
        const Opcode* op = findOpcode(opcode_);
        if (!op || !(vertex() ? op->vertex : op->pixel)) {
            fail("the opcode is not one a %s shader may use here", vertex() ? "vertex" : "pixel");
            return error_;
        }
        // Bits 24-27 hold the number of parameter words, at most 15. For 0x02000001 (mov) it is 2:
        // one destination and one source.
        const size_t length = (t >> 24) & 0xFu;
        if (length > words_ - at - 1) {
            fail("its %zu parameter words run past the end", length);
            return error_;
        }
        // Walk the parameters the opcode takes; they must fill the length.
        size_t p = at + 1;
        const size_t end = p + length;
        size_t used = 0;
        // Checks the next parameter and moves p past it. The first test keeps the read inside the
        // instruction. The second is needed because a relative address takes another word, which
        // can lie inside the buffer and yet belong to the next instruction.
        auto take = [&](Role role, bool relative) {
            if (p >= end) return fail("it has fewer parameter words than its opcode takes");
            if (!parameter(p, role, relative, &used)) return false;
            p += used;
            return p <= end || fail("a parameter runs past its length");
        };
        bool ok = true;
        switch (op->layout) {
            case Layout::None:
                break;
            case Layout::DestSrc:
                ok = take(Role::Dest, false);
                for (uint8_t i = 0; ok && i < op->sources; ++i) ok = take(Role::Source, true);
                break;
            case Layout::Src:
                for (uint8_t i = 0; ok && i < op->sources; ++i) ok = take(Role::Source, true);
                break;
            case Layout::Declare:
                // The usage (or sampler type) word, then the declared register.
                if (p >= end || !(tokens_[p] & 0x80000000u)) {
                    ok = fail("a declaration without its usage word");
                } else {
                    // The usage word is not a register, so it is stepped over by hand and only the
                    // word after it goes through take.
                    ++p;
                    ok = take(Role::Declared, false);
                }
                break;
            case Layout::Define:
            case Layout::DefineBool: {
                ok = take(Role::Defined, false);
                // After a successful take, p - 1 is the register token. After a failed one p has
                // not moved past it, so this reads a word inside the buffer and the result is
                // ignored, as ok is false.
                const uint32_t type = registerType(tokens_[p - 1]);
                // The Defined role admits float, integer and boolean constants alike, so the
                // opcode has to be matched with its own type: def (81) with Const, defi (48) with
                // ConstInt, defb with ConstBool.
                const uint32_t wanted = op->code == 81 ? Reg::Const : op->code == 48 ? Reg::ConstInt : Reg::ConstBool;
                if (ok && type != wanted) ok = fail("it defines register type %u", type);
                // Literals are raw values without a marker bit, so they are counted and not
                // checked as parameters. If there are too few, p passes end and the comparison
                // after the switch refuses the instruction.
                p += op->layout == Layout::Define ? 4 : 1;  // literal words
                break;
            }
            case Layout::Kill:
                // Shaped as a destination, but it reads the register.
                ok = take(Role::Source, false);
                break;
            case Layout::SinCos:
                ok = take(Role::Dest, false);
                // The length picks the form: 2 words mean a destination and one source, and
                // otherwise three sources are expected. A length of 3 therefore fails at the third
                // source.
                for (int i = 0; ok && i < (length == 2 ? 1 : 3); ++i) ok = take(Role::Source, true);
                break;
        }
        if (!ok) return error_;
        // Catches words left over as well as missing literals. A mov with length 3 uses 2 words,
        // and the message gives both numbers.
        if (p != end) {
            fail("its length says %zu parameter words, its opcode takes %zu", length, p - at - 1);
            return error_;
        }
        at = end;
    }
    // The loop ran out of words without meeting an end token, which is an error even if the
    // instructions before it were good.
    return "the shader has no end token";
}

}  // namespace

std::string checkShaderTokens(const uint32_t* tokens, size_t words, ShaderKind kind, ShaderVersion* version) {
    return Checker(tokens, words, kind).run(version);
}

}  // namespace d3d9
