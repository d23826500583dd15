#pragma once

#include <span>
#include <string>
#include <string_view>

// A number as the shortest text that reads back to the same double (std::to_chars); "null"
// in JSON, and nothing in CSV, for what is not finite.
std::string NumberText(double value);

// One JSON object, its members in the order they are added.
class JsonObject {
public:
    JsonObject& Add(std::string_view key, double value);
    JsonObject& Add(std::string_view key, std::string_view text);
    JsonObject& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
    // A separate name: an overload on bool would take integers and pointers too.
    JsonObject& AddFlag(std::string_view key, bool value);
    JsonObject& Add(std::string_view key, std::span<const double> values);
    JsonObject& Add(std::string_view key, std::span<const JsonObject> objects);
    // The object's text, without a line end.
    std::string Text() const { return "{" + members_ + "}"; }

private:
    void Key(std::string_view key);
    std::string members_;
};
