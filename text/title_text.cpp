#include "text/title_text.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t kMaxFullWidthBytes = 254;
constexpr std::size_t kMaxCodeBytes = 254;

// Full-width forms of 0x20-0x7E, as code page 932 codes.
constexpr std::array<std::uint16_t, 0x5F> kFullWidthAscii = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,  //   ! " # $ % & '
    0x8169, 0x816A, 0x8196, 0x817B, 0x8141, 0x817C, 0x8144, 0x815E,  // ( ) * + , - . /
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // 0 - 7
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,  // 8 9 : ; < = > ?
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,  // @ A - G
    0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,  // H - O
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,  // P - W
    0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151,  // X Y Z [ \ ] ^ _
    0x8165, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,  // ` a - g
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,  // h - o
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,  // p - w
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,          // x y z { | } ~
};

// Full-width forms of the half-width punctuation and katakana 0xA1-0xDF.
constexpr std::array<std::uint16_t, 0x3F> kFullWidthKana = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,  // ｡ ｢ ｣ ､ ･ ｦ ｧ ｨ
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,  // ｩ ｪ ｫ ｬ ｭ ｮ ｯ ｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,  // ｱ ｲ ｳ ｴ ｵ ｶ ｷ ｸ
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,  // ｹ ｺ ｻ ｼ ｽ ｾ ｿ ﾀ
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,  // ﾁ ﾂ ﾃ ﾄ ﾅ ﾆ ﾇ ﾈ
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,  // ﾉ ﾊ ﾋ ﾌ ﾍ ﾎ ﾏ ﾐ
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,  // ﾑ ﾒ ﾓ ﾔ ﾕ ﾖ ﾗ ﾘ
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,          // ﾙ ﾚ ﾛ ﾜ ﾝ ﾞ ﾟ
};

constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;

// The full-width kana that a half-width kana and a following mark make together, or 0 when
// code page 932 has no such kana. The voiced and semi-voiced kana follow their plain kana
// directly in the code page, apart from ヴ.
std::uint16_t VoicedKana(unsigned char kana, unsigned char mark, std::uint16_t plain) {
    const bool kaToTo = kana >= 0xB6 && kana <= 0xC4;  // ｶ..ﾄ
    const bool haToHo = kana >= 0xCA && kana <= 0xCE;  // ﾊ..ﾎ
    if (mark == kVoicedMark) {
        if (kana == 0xB3) return 0x8394;  // ｳﾞ -> ヴ
        if (kaToTo || haToHo) return plain + 1;
    } else if (mark == kSemiVoicedMark && haToHo) {
        return plain + 2;
    }
    return 0;
}

void AppendCode(std::string& out, std::uint16_t code) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

struct CodeRange {
    std::uint16_t pcFirst;
    std::uint16_t pcLast;
    std::uint16_t unitFirst;
    std::uint16_t unitLast;
};

// Searched in this order. The unit side of ranges 4 and 5 is the image of the PC side only;
// the deck's codes beyond it have no PC character and are kept.
constexpr std::array<CodeRange, 5> kCodeRanges = {{
    {0x8754, 0x8758, 0xF6BF, 0xF6C3},  // Ⅰ-Ⅴ
    {0x8740, 0x8753, 0xF6C9, 0xF6DC},  // ①-⑳
    {0x8785, 0x8787, 0xF6E5, 0xF6E7},  // ㊤㊥㊦
    {0x0020, 0x007E, 0xF840, 0xF89E},  // half-width ASCII
    {0x00A6, 0x00DF, 0xF997, 0xF9D0},  // half-width katakana
}};

// Calls emit(code) for every two-byte code of the first 254 bytes; an odd last byte is left out.
template <typename Emit>
void ForEachCode(const std::string& text, Emit emit) {
    std::string_view bytes = TitleBytes(text);
    if (bytes.size() > kMaxCodeBytes) bytes = bytes.substr(0, kMaxCodeBytes);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        emit(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                        static_cast<unsigned char>(bytes[i + 1])));
    }
}

}  // namespace

std::string_view TitleBytes(const std::string& text) {
    const std::size_t end = text.find('\0');
    return std::string_view(text).substr(0, end);
}

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

std::string ToFullWidth(const std::string& text) {
    const std::string_view in = TitleBytes(text);
    std::string out;
    for (std::size_t i = 0; i < in.size() && out.size() + 2 <= kMaxFullWidthBytes; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (IsLeadByte(byte)) {
            // Half a character (a control byte or a space after the lead byte, or nothing) is
            // no character: the lead byte goes, and what follows is read on its own.
            if (i + 1 == in.size() || !IsTrailByte(static_cast<unsigned char>(in[i + 1]))) continue;
            out.push_back(in[i]);
            out.push_back(in[++i]);
        } else if (byte >= 0x20 && byte <= 0x7E) {
            AppendCode(out, kFullWidthAscii[byte - 0x20]);
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            const std::uint16_t plain = kFullWidthKana[byte - 0xA1];
            const std::uint16_t voiced =
                i + 1 < in.size() ? VoicedKana(byte, static_cast<unsigned char>(in[i + 1]), plain) : 0;
            if (voiced != 0) ++i;
            AppendCode(out, voiced != 0 ? voiced : plain);
        }
        // Control bytes, 0x7F, 0x80, 0xA0 and 0xFD-0xFF are dropped.
    }
    return out;
}

std::string ToUnitCharset(const std::string& text) {
    std::string out(TitleBytes(text));
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x5B && byte <= 0x5E)) {
            c = ' ';
        } else if (byte >= 0x7B) {
            c = '*';
        }
    }
    return out;
}

namespace {

// A lead byte followed by a trail byte: one double-byte character.
bool IsDoubleByteAt(std::string_view in, std::size_t i) {
    return IsLeadByte(static_cast<unsigned char>(in[i])) && i + 1 < in.size() &&
           IsTrailByte(static_cast<unsigned char>(in[i + 1]));
}

}  // namespace

std::string ToCdCharset(const std::string& text) {
    std::string out = ToUnitCharset(text);
    const std::string_view in = TitleBytes(text);
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (IsDoubleByteAt(in, i)) {
            out[i] = out[i + 1] = '*';  // a trail byte that looks like a letter never stands in
            ++i;
        }
    }
    return out;
}

std::string ToKanaTitle(const std::string& text) {
    std::string out = ToCdCharset(text);
    const std::string_view in = TitleBytes(text);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (IsDoubleByteAt(in, i)) {
            ++i;  // its trail byte may look like a katakana byte: both stay "*"
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            out[i] = in[i];
        }
    }
    return out;
}

namespace {

// Plain forms of 0xA0-0xFF; a space where Latin-1 has a sign or a letter with no plain form.
constexpr char kPlain[] =
    "                                "  // 0xA0-0xBF: signs
    "AAAAAA CEEEEIIII"                  // 0xC0-0xCF (0xC6 Æ)
    "DNOOOOO OUUUUY  "                  // 0xD0-0xDF (0xD7 ×, 0xDE Þ, 0xDF ß)
    "aaaaaa ceeeeiiii"                  // 0xE0-0xEF (0xE6 æ)
    "dnooooo ouuuuy y";                 // 0xF0-0xFF (0xF7 ÷, 0xFE þ)
static_assert(sizeof(kPlain) == 0x60 + 1);

}  // namespace

std::string FoldAccents(const std::string& text) {
    std::string out(TitleBytes(text));
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xA0) c = kPlain[byte - 0xA0];
    }
    return out;
}

std::string FoldLatin1(const std::string& utf8, bool* folded) {
    std::string out;
    out.reserve(utf8.size());
    bool changed = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        const auto b1 = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        // U+00A0-U+00BF is C2 A0-BF, U+00C0-U+00FF is C3 80-BF.
        const int code = b0 == 0xC2 && b1 >= 0xA0 && b1 <= 0xBF   ? b1
                         : b0 == 0xC3 && b1 >= 0x80 && b1 <= 0xBF ? b1 + 0x40
                                                                  : -1;
        if (code < 0) {
            out.push_back(utf8[i]);
            continue;
        }
        out.push_back(kPlain[code - 0xA0]);
        changed = true;
        ++i;
    }
    if (folded) *folded = changed;
    return out;
}

bool HasDoubleByte(const std::string& text) {
    for (const char c : TitleBytes(text)) {
        if (IsLeadByte(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

std::uint16_t EncodedLength(const std::string& text) {
    std::size_t count = 0;
    bool inKana = false;
    bool first = true;
    for (const char c : TitleBytes(text)) {
        const bool kana = static_cast<unsigned char>(c) >= 0xA6;
        // A shift is counted where the text changes between kana and the rest; a text that
        // starts with kana has no change before its first byte.
        if (!first && kana != inKana) ++count;
        first = false;
        inKana = kana;
        count += kana ? 2 : 1;
    }
    if (inKana) ++count;
    return count > 0xFFFF ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(count);
}

std::string PcToUnitCodes(const std::string& text) {
    std::string out;
    ForEachCode(text, [&out](std::uint16_t code) {
        for (const CodeRange& r : kCodeRanges) {
            if (code >= r.pcFirst && code <= r.pcLast) {
                code = static_cast<std::uint16_t>(code - r.pcFirst + r.unitFirst);
                break;
            }
        }
        AppendCode(out, code);
    });
    return out;
}

std::string UnitToPcCodes(const std::string& text) {
    std::string out;
    ForEachCode(text, [&out](std::uint16_t code) {
        for (const CodeRange& r : kCodeRanges) {
            if (code >= r.unitFirst && code <= r.unitLast) {
                code = static_cast<std::uint16_t>(code - r.unitFirst + r.pcFirst);
                break;
            }
        }
        // Only ranges 4 and 5 give a zero high byte (a zero byte in the input ends it).
        if (code <= 0xFF) {
            out.push_back(static_cast<char>(code));
        } else {
            AppendCode(out, code);
        }
    });
    return out;
}

bool IsNumeric(const std::string& text) {
    for (const char c : TitleBytes(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ':' || byte == '.') return false;
    }
    return true;
}
