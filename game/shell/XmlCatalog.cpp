/*
 * Provides the text-level work of reading and writing XML catalogues: parsing and formatting
 * single values, finding the root element, and moving text to and from storage. On the reading
 * side ParseRoot returns the one accepted root, and the Cursor's typed readers turn elements below
 * it into values or throw a CatalogError that names the file, line and path. On the writing side
 * AppendValue and Serialize belong together, because the first does the escaping that the second
 * switches off.
 */
#include "game/shell/XmlCatalog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/Application.h"
#include "engine/Resources.h"

namespace game {
namespace xml {
namespace {

// Only the four characters that XML counts as white space, independent of the locale.
bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text and must not outlive it. Text made of white space
// alone becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]?(digits(.digits*)?|.digits)([eE][+-]?digits)?
bool IsDecimalOrExponent(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
    }
    // Digits before and after the point share one count, so "5." and ".5" pass while "." and "+"
    // do not.
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
        // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
        if (exponentDigits == 0) return false;
    }
    // Leftover characters fail the whole text, as in "1.5f".
    return i == s.size();
}

// Shortens long values to 60 bytes so that a stray block of text does not swamp an error message.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    out.append(s.substr(0, 60));
    if (s.size() > 60) out += "...";
    out += "\"";
    return out;
}

int LineOf(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const size_t end = std::min(static_cast<size_t>(offset), text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return std::nullopt;
    size_t start = 0;
    if (s[0] == '+' || s[0] == '-') start = 1;
    if (start == s.size()) return std::nullopt;
    // Checked before the plus sign is removed; otherwise "+-5" would shrink to "-5" and be
    // accepted.
    for (size_t i = start; i < s.size(); ++i)
        if (!IsDigit(s[i])) return std::nullopt;
    // std::from_chars does not accept a leading plus sign.
    if (s[0] == '+') s.remove_prefix(1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A number outside the int range, such as "2147483648", is refused here instead of being
    // wrapped or clamped.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    std::string_view s = Trim(text);
    // These spellings are matched exactly, so "inf" and "nan" in other letter cases are refused.
    if (s == "INF" || s == "+INF") return std::numeric_limits<float>::infinity();
    if (s == "-INF") return -std::numeric_limits<float>::infinity();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    // std::from_chars would also take words such as "inf" and "nan", so the grammar is checked
    // first.
    if (!IsDecimalOrExponent(s)) return std::nullopt;
    if (s[0] == '+') s.remove_prefix(1);
    float value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // A value too large for a float, such as "1e50", gives nothing rather than infinity.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

// Case matters: "True" is not accepted.
std::optional<bool> ParseBool(std::string_view text) {
    std::string_view s = Trim(text);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

std::string FormatInt(int value) { return std::to_string(value); }

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // Without a precision argument std::to_chars writes the shortest text that reads back as the
    // same float, so 0.1f becomes "0.1". That always fits the buffer, and no terminator is added,
    // hence the explicit end pointer below.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, ptr);
}

std::string FormatBool(bool value) { return value ? "true" : "false"; }

void AppendValue(pugi::xml_node& parent, const std::string& name, std::string_view value) {
    // pugixml's default parsing drops text nodes made only of white space. Such a value is written
    // as character references, a single space as "&#32;", so that it survives being read back.
    const bool allWhitespace =
        std::all_of(value.begin(), value.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        // Bytes of multi-byte UTF-8 characters are negative where char is signed and would pass
        // for control characters in the comparison below. A carriage return does become "&#13;",
        // since XML parsers turn a raw one into a newline.
        const auto u = static_cast<unsigned char>(c);
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else if (allWhitespace || (u < 0x20 && c != '\t' && c != '\n')) escaped += "&#" + std::to_string(u) + ";";
        else escaped += c;
    }
    parent.append_child(name.c_str()).text().set(escaped.c_str());
}

// Builds the error without throwing it, in the form "file: path: reason"; an empty path is left
// out.
CatalogError Error(const std::string& file, const std::string& path, const std::string& reason) {
    std::string message = file;
    if (!path.empty()) message += ": " + path;
    message += ": " + reason;
    return CatalogError(message);
}

Cursor::Cursor(std::string file, std::string_view text) : file_(std::move(file)), text_(text) {
    // Offsets are counted in the parsed UTF-8 buffer; only then do they match the text's lines.
    const bool utf16 = text.size() >= 2 &&
                       ((static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF) ||
                        (static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE));
    // Zero bytes suggest a wide encoding without a byte order mark, for which the parser's offsets
    // would give wrong lines as well.
    lineNumbers_ = !utf16 && text.find('\0') == std::string_view::npos;
}

std::string Cursor::Path() const {
    std::string out;
    for (const auto& segment : path_) {
        if (!out.empty()) out += '/';
        out += segment;
    }
    return out;
}

// Always throws. Int, Float and Bool rely on that, as they have no return after calling it.
void Cursor::Fail(const pugi::xml_node& node, const std::string& reason) const {
    std::string where = file_;
    if (lineNumbers_ && node) {
        // The offset is negative when pugixml cannot tell it, which LineOf turns into 0, and the
        // message then goes without a line.
        int line = LineOf(text_, node.offset_debug());
        if (line > 0) where += ": line " + std::to_string(line);
    }
    throw Error(where, Path(), reason);
}

// Joins all text and CDATA pieces, so a value split by a comment, as in 1<!-- x -->2, reads as
// "12". An empty element gives an empty string, which the number and bool readers then refuse.
std::string Cursor::Text(const pugi::xml_node& node) const {
    std::string out;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata: out += child.value(); break;
            case pugi::node_element:
                Fail(node, std::string("unexpected element <") + child.name() + "> inside a value");
            default: break;
        }
    }
    return out;
}

int Cursor::Int(const pugi::xml_node& node) const {
    const std::string text = Text(node);
    if (auto v = ParseInt(text)) return *v;
    Fail(node, Quote(text) + " is not a whole number");
}

float Cursor::Float(const pugi::xml_node& node) const {
    const std::string text = Text(node);
    if (auto v = ParseFloat(text)) return *v;
    Fail(node, Quote(text) + " is not a number");
}

bool Cursor::Bool(const pugi::xml_node& node) const {
    const std::string text = Text(node);
    if (auto v = ParseBool(text)) return *v;
    Fail(node, Quote(text) + " is not true or false");
}

// The returned node is a handle into `doc`, which must outlive it and everything reached through
// it.
pugi::xml_node ParseRoot(pugi::xml_document& doc, std::string_view text, const std::string& rootName,
                         const Cursor& cursor) {
    // parse_doctype keeps a declaration in the tree so that it can be refused below; pugixml
    // itself never reads a DTD nor expands entities beyond the predefined ones.
    const unsigned options = pugi::parse_default | pugi::parse_doctype;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
    if (!result) {
        std::string where = cursor.file();
        const bool utf8 = text.find('\0') == std::string_view::npos;
        if (utf8) where += ": line " + std::to_string(LineOf(text, result.offset));
        throw Error(where, "", std::string("malformed XML: ") + result.description());
    }
    pugi::xml_node root;
    int roots = 0;
    // Visits all top-level nodes instead of stopping at the first element, since pugixml itself
    // accepts several roots. It also finds a document type declaration wherever it stands.
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_doctype) cursor.Fail(child, "document type declarations are not accepted");
        if (child.type() == pugi::node_element) {
            if (++roots == 1) root = child;
        }
    }
    if (roots == 0) throw Error(cursor.file(), "", "no root element <" + rootName + ">");
    if (roots > 1) throw Error(cursor.file(), "", "more than one root element");
    if (rootName != root.name())
        cursor.Fail(root, std::string("root element is <") + root.name() + ">, expected <" + rootName + ">");
    return root;
}

void ReportRequiredCatalogFailure(const std::exception& e) { engine::Application::ReportStartupFailure(e.what()); }

std::string LoadResourceText(const std::string& resourcePath) {
    auto text = engine::Resources::LoadText(resourcePath);
    // Only a missing resource fails here; one that exists but is empty is left for ParseRoot to
    // refuse.
    if (!text) throw Error(resourcePath, "", "catalogue resource not found");
    return std::move(*text);
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    // The error code is not examined, because a folder that could not be made also makes opening
    // the file fail, which the check at the end reports.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // Tested after close so that a failure while flushing the last buffered bytes is caught too.
    if (!out) throw Error(path, "", "cannot write the file");
}

// Expects values that were added through AppendValue. Text set on a node directly would be written
// raw, and an "&" in it would break the file.
std::string Serialize(const pugi::xml_document& doc) {
    std::ostringstream out;
    // Values are escaped by AppendValue, which pugixml's own escaping would escape again.
    doc.save(out, "  ", pugi::format_default | pugi::format_no_escapes, pugi::encoding_utf8);
    return out.str();
}

}  // namespace xml
}  // namespace game
