/*
 * Builds the members of a JSON object as one growing text. Each adding method writes the key
 * through Key, then its value, and returns the object so that calls can be chained.
 */
#include "measure/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// JSON has no infinity or NaN, so these become null.
std::string Json(double value)
{
    return std::isfinite(value) ? NumberText(value) : "null";
}

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays intact; the unsigned cast keeps them from
// counting as control characters.
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

} // namespace

// Writes the shortest digits that read back as the same value, whatever the locale; 32 characters
// hold any double.
std::string NumberText(double value)
{
    if (!std::isfinite(value))
        return {};
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

// Puts the comma before each member but the first. Repeated keys are not detected.
void JsonObject::Key(std::string_view key)
{
    if (!members_.empty())
        members_ += ',';
    members_ += Quoted(key) + ':';
}

JsonObject& JsonObject::Add(std::string_view key, double value)
{
    Key(key);
    members_ += Json(value);
    return *this;
}

// A bool overload of Add would also catch string literals, since a pointer converts to bool before
// it converts to string_view.
JsonObject& JsonObject::AddFlag(std::string_view key, bool value)
{
    Key(key);
    members_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view text)
{
    Key(key);
    members_ += Quoted(text);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::span<const double> values)
{
    Key(key);
    members_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            members_ += ',';
        members_ += Json(values[i]);
    }
    members_ += ']';
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::span<const JsonObject> objects)
{
    Key(key);
    members_ += '[';
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i)
            members_ += ',';
        members_ += objects[i].Text();
    }
    members_ += ']';
    return *this;
}
