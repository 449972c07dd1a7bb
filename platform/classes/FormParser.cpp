// A hand-written scanner and recursive-descent parser for the form notation. Form files are a
// few hundred lines at most, so the whole text is turned into a tree in one pass; the path of
// the object and property being parsed is kept on a stack for the error messages.
#include "platform/classes/FormParser.h"

#include <charconv>
#include <limits>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Utf8_p.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

constexpr const char* SIdentifierExpected = "Identifier expected";
constexpr const char* SObjectExpected = "'object' or 'inherited' expected";
constexpr const char* SEndExpected = "'end' expected";
constexpr const char* SEqualsExpected = "'=' expected";
constexpr const char* SValueExpected = "Value expected";
constexpr const char* SNumberExpected = "Number expected";
constexpr const char* SStringExpected = "String expected";
constexpr const char* SSetEndExpected = "',' or ']' expected";
constexpr const char* SListEndExpected = "')' expected";
constexpr const char* SItemExpected = "'item' or '>' expected";
constexpr const char* SEndOfTextExpected = "End of text expected";
constexpr const char* SInvalidNumber = "Invalid number";
constexpr const char* SInvalidCharCode = "Invalid character code";
constexpr const char* SUnterminatedString = "Unterminated string";
constexpr const char* SInvalidBinary = "Invalid binary value";
constexpr const char* SInvalidCharacter = "Invalid character %s";
constexpr const char* SNestedTooDeeply = "Objects or values nested too deeply";

// How deep objects, lists and collections may nest: far beyond any form a designer makes,
// and far short of what would run the parser (or the tree's destruction) out of stack.
constexpr int MaxNesting = 256;

enum class TTokenKind { ttEnd, ttIdent, ttInteger, ttFloat, ttString, ttBinary, ttChar };
using enum TTokenKind;

struct TToken {
    TTokenKind Kind = ttEnd;
    int Line = 1;
    std::string Text;         // identifier, string (UTF-8) or binary bytes
    std::uint64_t Magnitude = 0;  // integer, without its sign
    double Float = 0;
    char Char = 0;  // a punctuation character
};

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class TFormTextParser {
public:
    TFormTextParser(std::string_view text, std::string_view sourceName)
        : FText(text), FSource(sourceName.empty() ? "form" : sourceName) {
        if (FText.starts_with("\xEF\xBB\xBF")) FPos = 3;
    }

    TFormObject ParseText() {
        Next();
        TFormObject root = ParseObject();
        if (FToken.Kind != ttEnd) Error(SEndOfTextExpected);
        return root;
    }

private:
    // --- scanning ---

    char Peek(std::size_t ahead = 0) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }
    bool AtEnd() const { return FPos >= FText.size(); }

    void SkipBlanks() {
        while (!AtEnd() && static_cast<unsigned char>(FText[FPos]) <= ' ') {
            const char c = FText[FPos++];
            if (c == '\n' || (c == '\r' && Peek() != '\n')) ++FLine;
        }
    }

    void Next() {
        SkipBlanks();
        FToken = TToken{};
        FToken.Line = FLine;
        if (AtEnd()) return;
        const char c = Peek();
        if (IsIdentStart(c)) {
            const std::size_t start = FPos;
            while (!AtEnd() && IsIdentChar(Peek())) ++FPos;
            FToken.Kind = ttIdent;
            FToken.Text = FText.substr(start, FPos - start);
        } else if (IsDigit(c) || c == '$') {
            ScanNumber();
        } else if (c == '\'' || c == '#') {
            ScanString();
        } else if (c == '{') {
            ScanBinary();
        } else if (std::string_view("=:.,[]()<>+-").find(c) != std::string_view::npos) {
            FToken.Kind = ttChar;
            FToken.Char = c;
            ++FPos;
        } else {
            const unsigned char u = static_cast<unsigned char>(c);
            // Appended, not joined with +, which GCC 12's optimiser misreads as an overlapping copy.
            std::string shown;
            if (u > ' ' && u < 0x7F)
                shown.append(1, '\'').append(1, c).append(1, '\'');
            else
                shown.append("#").append(std::to_string(u));
            Error(Format(SInvalidCharacter, {shown}));
        }
    }

    // Decimal digits with an optional fraction and exponent, or $ and hexadecimal digits.
    void ScanNumber() {
        const std::size_t start = FPos;
        bool isFloat = false;
        std::uint64_t magnitude = 0;
        bool overflow = false;
        const auto accumulate = [&](unsigned base, int digit) {
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / base) overflow = true;
            magnitude = magnitude * base + digit;
        };
        if (Peek() == '$') {
            ++FPos;
            if (HexValue(Peek()) < 0) Error(SInvalidNumber);
            while (HexValue(Peek()) >= 0) accumulate(16, HexValue(FText[FPos++]));
        } else {
            while (IsDigit(Peek())) accumulate(10, FText[FPos++] - '0');
            if (Peek() == '.' && IsDigit(Peek(1))) {
                isFloat = true;
                ++FPos;
                while (IsDigit(Peek())) ++FPos;
            }
            if ((Peek() == 'e' || Peek() == 'E') &&
                (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
                isFloat = true;
                FPos += 2;
                while (IsDigit(Peek())) ++FPos;
            }
        }
        if (IsIdentChar(Peek())) Error(SInvalidNumber);
        if (isFloat) {
            const std::string_view lexeme = FText.substr(start, FPos - start);
            const auto [end, ec] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), FToken.Float);
            if (ec != std::errc() || end != lexeme.data() + lexeme.size()) Error(SInvalidNumber);
            FToken.Kind = ttFloat;
        } else {
            if (overflow) Error(SInvalidNumber);
            FToken.Kind = ttInteger;
            FToken.Magnitude = magnitude;
        }
    }

    // The code of #n or #$hex at the position (after the #).
    char32_t ScanCharCode() {
        std::uint32_t code = 0;
        const auto accumulate = [&](unsigned base, int digit) {
            code = code * base + static_cast<std::uint32_t>(digit);
            if (code > detail::MaxCodePoint) Error(SInvalidCharCode);
        };
        if (Peek() == '$') {
            ++FPos;
            if (HexValue(Peek()) < 0) Error(SInvalidCharCode);
            while (HexValue(Peek()) >= 0) accumulate(16, HexValue(FText[FPos++]));
        } else {
            if (!IsDigit(Peek())) Error(SInvalidCharCode);
            while (IsDigit(Peek())) accumulate(10, FText[FPos++] - '0');
        }
        return code;
    }

    // Quoted runs and character codes, adjacent, as one string.
    void ScanString() {
        std::string value;
        while (Peek() == '\'' || Peek() == '#') {
            if (Peek() == '\'') {
                ++FPos;
                for (;;) {
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r') Error(SUnterminatedString);
                    const char c = FText[FPos++];
                    if (c == '\'') {
                        if (Peek() != '\'') break;
                        ++FPos;
                    }
                    value += c;
                }
            } else {
                ++FPos;
                char32_t code = ScanCharCode();
                if (code >= 0xD800 && code <= 0xDBFF && Peek() == '#') {
                    // A high surrogate takes the low one that must follow it.
                    ++FPos;
                    const char32_t low = ScanCharCode();
                    if (low < 0xDC00 || low > 0xDFFF) Error(SInvalidCharCode);
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                if (detail::IsSurrogate(code)) Error(SInvalidCharCode);
                detail::AppendUtf8(value, code);
            }
        }
        FToken.Kind = ttString;
        FToken.Text = std::move(value);
    }

    // Hexadecimal digits, with blanks and line breaks anywhere, up to the closing brace.
    void ScanBinary() {
        ++FPos;
        std::string bytes;
        int high = -1;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) Error(SInvalidBinary);
            const char c = FText[FPos++];
            if (c == '}') break;
            const int digit = HexValue(c);
            if (digit < 0) Error(SInvalidBinary);
            if (high < 0) {
                high = digit;
            } else {
                bytes += static_cast<char>(high * 16 + digit);
                high = -1;
            }
        }
        if (high >= 0) Error(SInvalidBinary);
        FToken.Kind = ttBinary;
        FToken.Text = std::move(bytes);
    }

    // --- parsing ---

    bool IsChar(char c) const { return FToken.Kind == ttChar && FToken.Char == c; }
    bool IsKeyword(std::string_view word) const { return FToken.Kind == ttIdent && SameText(FToken.Text, word); }
    bool IsObjectStart() const { return IsKeyword("object") || IsKeyword("inherited"); }

    std::string ExpectIdent() {
        if (FToken.Kind != ttIdent) Error(SIdentifierExpected);
        std::string ident = std::move(FToken.Text);
        Next();
        return ident;
    }

    // An identifier, or several joined by dots.
    std::string ExpectDottedIdent() {
        std::string ident = ExpectIdent();
        while (IsChar('.')) {
            Next();
            ident += '.';
            ident += ExpectIdent();
        }
        return ident;
    }

    // One level deeper for the life of the guard; too deep a text fails.
    struct TNesting {
        TFormTextParser& Parser;
        explicit TNesting(TFormTextParser& parser) : Parser(parser) {
            if (++Parser.FDepth > MaxNesting) Parser.Error(SNestedTooDeeply);
        }
        ~TNesting() { --Parser.FDepth; }
    };

    TFormObject ParseObject() {
        const TNesting nesting(*this);
        TFormObject object;
        object.Line = FToken.Line;
        if (!IsObjectStart()) Error(SObjectExpected);
        object.IsInherited = IsKeyword("inherited");
        Next();
        std::string first = ExpectIdent();
        if (IsChar(':')) {
            Next();
            object.Name = std::move(first);
            object.ClassName = ExpectIdent();
        } else {
            object.ClassName = std::move(first);
        }
        FPath.push_back(object.Name.empty() ? object.ClassName : object.Name);
        while (FToken.Kind == ttIdent && !IsObjectStart() && !IsKeyword("end"))
            object.Properties.push_back(ParseProperty());
        while (IsObjectStart()) object.Children.push_back(ParseObject());
        if (!IsKeyword("end")) Error(SEndExpected);
        Next();
        FPath.pop_back();
        return object;
    }

    TFormProperty ParseProperty() {
        TFormProperty prop;
        prop.Line = FToken.Line;
        prop.Name = ExpectDottedIdent();
        FPath.push_back(prop.Name);
        if (!IsChar('=')) Error(SEqualsExpected);
        Next();
        prop.Value = ParseValue();
        FPath.pop_back();
        return prop;
    }

    TFormValue ParseValue() {
        TFormValue value;
        value.Line = FToken.Line;
        if (IsChar('-')) {
            Next();
            if (FToken.Kind == ttInteger) {
                if (FToken.Magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
                    Error(SInvalidNumber);
                value.Integer = static_cast<std::int64_t>(0 - FToken.Magnitude);
            } else if (FToken.Kind == ttFloat) {
                value.Kind = fvFloat;
                value.Float = -FToken.Float;
            } else {
                Error(SNumberExpected);
            }
            Next();
            return value;
        }
        switch (FToken.Kind) {
            case ttInteger:
                if (FToken.Magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    Error(SInvalidNumber);
                value.Integer = static_cast<std::int64_t>(FToken.Magnitude);
                Next();
                return value;
            case ttFloat:
                value.Kind = fvFloat;
                value.Float = FToken.Float;
                Next();
                return value;
            case ttString:
                value.Kind = fvString;
                value.Text = std::move(FToken.Text);
                Next();
                while (IsChar('+')) {
                    Next();
                    if (FToken.Kind != ttString) Error(SStringExpected);
                    value.Text += FToken.Text;
                    Next();
                }
                return value;
            case ttIdent:
                value.Kind = fvIdent;
                value.Text = ExpectDottedIdent();
                return value;
            case ttBinary:
                value.Kind = fvBinary;
                value.Text = std::move(FToken.Text);
                Next();
                return value;
            case ttChar:
                if (IsChar('[')) return ParseSet(std::move(value));
                if (IsChar('(')) return ParseList(std::move(value));
                if (IsChar('<')) return ParseCollection(std::move(value));
                break;
            case ttEnd: break;
        }
        Error(SValueExpected);
    }

    TFormValue ParseSet(TFormValue value) {
        value.Kind = fvSet;
        Next();
        if (IsChar(']')) {
            Next();
            return value;
        }
        for (;;) {
            value.Elements.push_back(ExpectIdent());
            if (IsChar(']')) break;
            if (!IsChar(',')) Error(SSetEndExpected);
            Next();
        }
        Next();
        return value;
    }

    TFormValue ParseList(TFormValue value) {
        const TNesting nesting(*this);
        value.Kind = fvList;
        Next();
        while (!IsChar(')')) {
            if (FToken.Kind == ttEnd) Error(SListEndExpected);
            value.Items.push_back(ParseValue());
        }
        Next();
        return value;
    }

    TFormValue ParseCollection(TFormValue value) {
        const TNesting nesting(*this);
        value.Kind = fvCollection;
        Next();
        const std::string property = FPath.back();
        while (!IsChar('>')) {
            if (!IsKeyword("item")) Error(SItemExpected);
            TFormItem& item = value.CollectionItems.emplace_back();
            item.Line = FToken.Line;
            FPath.back() = property + "[" + std::to_string(value.CollectionItems.size() - 1) + "]";
            Next();
            while (FToken.Kind == ttIdent && !IsKeyword("end")) item.Properties.push_back(ParseProperty());
            if (!IsKeyword("end")) Error(SEndExpected);
            Next();
            FPath.back() = property;
        }
        Next();
        return value;
    }

    [[noreturn]] void Error(std::string_view reason) const {
        std::string path;
        for (const std::string& part : FPath) path += (path.empty() ? "" : ".") + part;
        throw EFilerError(FormReadErrorText(path.empty() ? FSource : path, reason, FToken.Line));
    }

    std::string_view FText;
    std::string FSource;
    std::size_t FPos = 0;
    int FLine = 1;
    TToken FToken;
    std::vector<std::string> FPath;
    int FDepth = 0;
};

}  // namespace

TFormObject ParseFormText(std::string_view text, std::string_view sourceName) {
    return TFormTextParser(text, sourceName).ParseText();
}

std::string FormReadErrorText(std::string_view path, std::string_view reason, int line) {
    return "Error reading " + std::string(path) + ": " + std::string(reason) + " (line " + std::to_string(line) + ")";
}

}  // namespace platform
