/*
 * A parsed JSON value, where type says which member holds its content.
 */
#pragma once
// Just enough JSON to read the replay trace back in tests.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct Json {
    enum Type { null, boolean, number, string, array, object } type = null;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const;
    // Throws std::out_of_range past the end, and for a value that is not an array.
    const Json& operator[](size_t index) const { return items.at(index); }
    int i() const { return static_cast<int>(n); }
    // Zero for a scalar, whose fields stay empty.
    size_t size() const { return type == array ? items.size() : fields.size(); }

    static Json parse(const std::string& text);
};

std::vector<Json> parse_lines(const std::string& text);
