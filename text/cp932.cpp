#include "text/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "text/title_text.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr char32_t kReplacementCodePoint = 0xFFFD;

// One iconv descriptor for the length of a conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts input from offset `pos` on, appending to `out`, until the input ends or a
    // sequence cannot be converted. Returns the offset where it stopped.
    std::size_t Run(std::string& input, std::size_t pos, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = input.data() + pos;
        std::size_t inLeft = input.size() - pos;
        while (inLeft > 0) {
            char buffer[256];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) break;
        }
        return input.size() - inLeft;
    }

private:
    iconv_t m_cd;
};

std::string NoConverterMessage() {
    return "Titles cannot be converted: the C library has no CP932 character converter.";
}

// The code point of the UTF-8 sequence at text[pos] and its length, or length 0 when the
// bytes there are not valid UTF-8.
struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

Utf8Char DecodeUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if (lead < 0x80) return {lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {};
    }
    if (pos + length > text.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if ((byte & 0xC0) != 0x80) return {};
        cp = cp << 6 | (byte & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length};
}

// Position of the character at byte offset `pos`, counted in characters from 1.
std::size_t CharacterPosition(std::string_view text, std::size_t pos) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < pos; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::string RefusalMessage(std::string_view text, std::size_t pos) {
    const std::string where = " at position " + std::to_string(CharacterPosition(text, pos));
    const Utf8Char c = DecodeUtf8(text, pos);
    if (c.length == 0) return "The text is not valid UTF-8" + where + ".";
    if (c.codePoint == 0) return "The text holds a zero character" + where + ", which cannot be stored in a title.";
    const std::string shown(text.substr(pos, c.length));
    if (c.codePoint == kReplacementCodePoint) {
        return "The title holds a character that could not be read (shown as \"" + shown + "\")" +
               where + ". Delete it or type it again.";
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.codePoint));
    return "The character \"" + shown + "\" (" + code + ")" + where + " cannot be stored in a title.";
}

}  // namespace

bool Utf8ToCp932(const std::string& utf8, std::string& cp932, std::string* error) {
    Converter converter("CP932", "UTF-8");
    if (!converter.Ok()) {
        if (error) *error = NoConverterMessage();
        return false;
    }
    // iconv would pass a zero byte through, and it would end the title there: refuse it.
    const std::size_t zero = utf8.find('\0');
    std::string input = utf8.substr(0, zero);
    std::string out;
    std::size_t stop = converter.Run(input, 0, out);
    if (stop == input.size() && zero != std::string::npos) stop = zero;
    if (stop < utf8.size()) {
        if (error) *error = RefusalMessage(utf8, stop);
        return false;
    }
    cp932 = std::move(out);
    return true;
}

bool Cp932ToUtf8(const std::string& cp932, std::string& utf8, std::string* error) {
    Converter converter("UTF-8", "CP932");
    if (!converter.Ok()) {
        if (error) *error = NoConverterMessage();
        return false;
    }
    std::string input(TitleBytes(cp932));
    std::string out;
    std::size_t pos = 0;
    while ((pos = converter.Run(input, pos, out)) < input.size()) {
        // Not a character of the code page: one replacement for a whole lead/trail pair, else
        // for the single byte, and go on after it.
        const auto byte = static_cast<unsigned char>(input[pos]);
        const bool pair = IsLeadByte(byte) && pos + 1 < input.size() &&
                          IsTrailByte(static_cast<unsigned char>(input[pos + 1]));
        pos += pair ? 2 : 1;
        out += kReplacement;
    }
    utf8 = std::move(out);
    return true;
}

std::size_t FirstInvalidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = DecodeUtf8(text, i);
        if (c.length == 0) return i;
        i += c.length;
    }
    return std::string_view::npos;
}
