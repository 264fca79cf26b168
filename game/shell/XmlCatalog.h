#pragma once
// Reading and writing the game's XML catalogues.
//
// One mapper serves every catalogue: an XmlMap<T> lists, for a record type T, the element name
// of each field and how the field is stored. Reading a record walks the child elements of its
// element; an element whose name matches a field fills that field, any other element is ignored,
// and a field without an element keeps the value the record was constructed with. Lists are an
// array element holding one item element per entry (other children of the array are ignored).
//
//   XmlMap<Unit> unit;
//   unit.Field("UnitID", &Unit::UnitID).Field("Health", &Unit::Health);
//   XmlMap<Units> units;
//   units.List("Units", "Unit", &Units::ListUnitsData, unit);
//   Units u = ReadCatalog(text, "Data/Characters/UnitData", "UnitDataCollection", units);
//
// Values use the XML Schema lexical forms, independent of the process locale: int
// ([+-]digits), float (decimal or exponent form, INF, -INF, NaN), boolean (true, false, 1, 0);
// surrounding whitespace is allowed around numbers and booleans. Strings are taken as written.
// A byte order mark is accepted. Documents with a document type declaration are refused, so no
// DTD is read and no entity is ever expanded (only the five predefined entities and character
// references are decoded).
//
// Every failure throws CatalogError with a message that names the file and the element path
// (e.g. "Data/Levels/LevelData: line 12: LevelDataCollection/Levels/Level[2]/InitialGold:
// "12a" is not a whole number").
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace game {

// A catalogue that cannot be used: missing or malformed file, a bad value, a broken reference.
class CatalogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace xml {

// Lexical forms of XML Schema; nothing when the text is not one (or out of range).
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);
// Canonical forms; a float is written in its shortest form that reads back exactly.
std::string FormatInt(int value);
std::string FormatFloat(float value);
std::string FormatBool(bool value);

// Appends <name>value</name> in a form that reads back as exactly `value`: markup characters,
// carriage returns and control characters are written as references, and so is every character
// of a value that is all whitespace (a reader drops whitespace-only text, and turns a raw
// carriage return into a line feed). The document must then be saved by Serialize.
void AppendValue(pugi::xml_node& parent, const std::string& name, std::string_view value);

// Reads a catalogue the game cannot run without: read(text of the resource). A failure is also
// reported as the start-up's failure (engine::Application::ReportStartupFailure), so that a
// headless run ends with it, then rethrown.
void ReportRequiredCatalogFailure(const std::exception& e);
std::string LoadResourceText(const std::string& resourcePath);
template <class Read>
auto LoadRequired(const std::string& resourcePath, Read&& read) {
    try {
        return read(LoadResourceText(resourcePath));
    } catch (const std::exception& e) {
        ReportRequiredCatalogFailure(e);
        throw;
    }
}

// "file: path: reason", the form of every catalogue error.
CatalogError Error(const std::string& file, const std::string& path, const std::string& reason);

// The reader's position: the file, its text (for line numbers) and the element path.
class Cursor {
public:
    Cursor(std::string file, std::string_view text);
    const std::string& file() const { return file_; }
    void Push(std::string segment) { path_.push_back(std::move(segment)); }
    void Pop() { path_.pop_back(); }
    std::string Path() const;
    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& reason) const;

    // The text content of a leaf element (character data and CDATA sections); fails when the
    // element holds child elements.
    std::string Text(const pugi::xml_node& node) const;
    int Int(const pugi::xml_node& node) const;
    float Float(const pugi::xml_node& node) const;
    bool Bool(const pugi::xml_node& node) const;

private:
    std::string file_;
    std::string_view text_;
    bool lineNumbers_ = false;
    std::vector<std::string> path_;
};

}  // namespace xml

template <class T>
class XmlMap {
public:
    using ReadFn = std::function<void(const pugi::xml_node&, T&, xml::Cursor&)>;
    using WriteFn = std::function<void(pugi::xml_node&, const T&)>;

    XmlMap& Field(const std::string& name, std::string T::*member) {
        return Add(
            name, [member](const pugi::xml_node& n, T& r, xml::Cursor& c) { r.*member = c.Text(n); },
            [member, name](pugi::xml_node& parent, const T& r) { xml::AppendValue(parent, name, r.*member); });
    }
    // A text that may be absent: an element gives it a value, no element leaves it empty; an
    // empty value is not written back.
    XmlMap& Field(const std::string& name, std::optional<std::string> T::*member) {
        return Add(
            name, [member](const pugi::xml_node& n, T& r, xml::Cursor& c) { r.*member = c.Text(n); },
            [member, name](pugi::xml_node& parent, const T& r) {
                if (r.*member) xml::AppendValue(parent, name, *(r.*member));
            });
    }
    XmlMap& Field(const std::string& name, int T::*member) {
        return Add(
            name, [member](const pugi::xml_node& n, T& r, xml::Cursor& c) { r.*member = c.Int(n); },
            [member, name](pugi::xml_node& parent, const T& r) {
                xml::AppendValue(parent, name, xml::FormatInt(r.*member));
            });
    }
    XmlMap& Field(const std::string& name, float T::*member) {
        return Add(
            name, [member](const pugi::xml_node& n, T& r, xml::Cursor& c) { r.*member = c.Float(n); },
            [member, name](pugi::xml_node& parent, const T& r) {
                xml::AppendValue(parent, name, xml::FormatFloat(r.*member));
            });
    }
    XmlMap& Field(const std::string& name, bool T::*member) {
        return Add(
            name, [member](const pugi::xml_node& n, T& r, xml::Cursor& c) { r.*member = c.Bool(n); },
            [member, name](pugi::xml_node& parent, const T& r) {
                xml::AppendValue(parent, name, xml::FormatBool(r.*member));
            });
    }
    // A nested record: its element's children fill the member, which keeps its own defaults.
    template <class U>
    XmlMap& Record(const std::string& name, U T::*member, XmlMap<U> map) {
        auto shared = std::make_shared<const XmlMap<U>>(std::move(map));
        return Add(
            name, [member, shared](const pugi::xml_node& n, T& r, xml::Cursor& c) { shared->Read(n, r.*member, c); },
            [member, shared, name](pugi::xml_node& parent, const T& r) {
                pugi::xml_node node = parent.append_child(name.c_str());
                shared->Write(node, r.*member);
            });
    }
    // A list: the array element `arrayName` holds one `itemName` element per entry, in order.
    // The array element replaces the list's contents.
    template <class U>
    XmlMap& List(const std::string& arrayName, const std::string& itemName, std::vector<U> T::*member, XmlMap<U> map) {
        auto shared = std::make_shared<const XmlMap<U>>(std::move(map));
        return Add(
            arrayName,
            [member, shared, itemName](const pugi::xml_node& n, T& r, xml::Cursor& c) {
                std::vector<U> items;
                int index = 0;
                for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) {
                    if (child.type() != pugi::node_element || itemName != child.name()) continue;
                    c.Push(itemName + "[" + std::to_string(++index) + "]");
                    U item{};
                    shared->Read(child, item, c);
                    items.push_back(std::move(item));
                    c.Pop();
                }
                r.*member = std::move(items);
            },
            [member, shared, arrayName, itemName](pugi::xml_node& parent, const T& r) {
                pugi::xml_node array = parent.append_child(arrayName.c_str());
                for (const U& item : r.*member) {
                    pugi::xml_node node = array.append_child(itemName.c_str());
                    shared->Write(node, item);
                }
            });
    }

    // Fills `out` from the child elements of `node`.
    void Read(const pugi::xml_node& node, T& out, xml::Cursor& cursor) const {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const Entry* entry = Find(child.name());
            if (!entry) continue;
            cursor.Push(entry->name);
            entry->read(child, out, cursor);
            cursor.Pop();
        }
    }
    // Appends one element per field, in the order the fields were declared.
    void Write(pugi::xml_node& node, const T& in) const {
        for (const Entry& entry : entries_) entry.write(node, in);
    }

private:
    struct Entry {
        std::string name;
        ReadFn read;
        WriteFn write;
    };
    XmlMap& Add(const std::string& name, ReadFn read, WriteFn write) {
        entries_.push_back(Entry{name, std::move(read), std::move(write)});
        return *this;
    }
    const Entry* Find(const char* name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    std::vector<Entry> entries_;
};

namespace xml {
// Parses a document and returns its single root element, which must be named `rootName`.
pugi::xml_node ParseRoot(pugi::xml_document& doc, std::string_view text, const std::string& rootName,
                         const Cursor& cursor);
// The text of a resource ("Data/Characters/UnitData"); CatalogError when it cannot be read.
std::string LoadResourceText(const std::string& resourcePath);
// Writes `text` to `path`, creating its folder; CatalogError when it cannot be written.
void WriteTextFile(const std::string& path, const std::string& text);
std::string Serialize(const pugi::xml_document& doc);
}  // namespace xml

// A collection read from the text of one catalogue file; `file` names it in errors.
template <class C>
C ReadCatalog(std::string_view text, const std::string& file, const std::string& rootName, const XmlMap<C>& map) {
    xml::Cursor cursor(file, text);
    pugi::xml_document doc;
    pugi::xml_node root = xml::ParseRoot(doc, text, rootName, cursor);
    C out{};
    cursor.Push(rootName);
    map.Read(root, out, cursor);
    return out;
}

// The text of a catalogue file holding `collection`, in the format ReadCatalog reads.
template <class C>
std::string WriteCatalog(const C& collection, const std::string& rootName, const XmlMap<C>& map) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child(rootName.c_str());
    map.Write(root, collection);
    return xml::Serialize(doc);
}

}  // namespace game
