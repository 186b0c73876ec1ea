#pragma once

// Strict readers for the stored JSON records: every key is looked up by name, extra keys
// are ignored, and the first wrong value stops the read with its path. Internal to MoskCore.

#include "MoskCore/Decoded.h"
#include "MoskCore/Uuid.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mosk::json_fields {

using Json = nlohmann::json;

// Text of a record written by this program: UTF-8, every key present. Bytes that are not
// UTF-8 (window titles come from other programs) are written as U+FFFD instead of failing.
inline std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Parses `text` without exceptions; a syntax error or a value that is not an object fails.
inline std::optional<DecodeError> parseObject(std::string_view text, Json& out) {
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        return DecodeError{"", "Not valid JSON"};
    }
    if (!out.is_object()) {
        return DecodeError{"", "Expected an object"};
    }
    return std::nullopt;
}

inline std::string join(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
}

inline std::string indexed(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// Reads the keys of one object. After the first failure every further read is skipped and
// `error` keeps that first failure.
class ObjectReader {
public:
    ObjectReader(const Json& object, std::string path) : m_object(object), m_path(std::move(path)) {}

    std::optional<DecodeError> error;

    void required(const char* key, std::string& out) {
        if (const Json* value = find(key, true)) {
            if (!value->is_string()) {
                fail(key, "Expected a string");
                return;
            }
            out = value->get<std::string>();
        }
    }

    void required(const char* key, Uuid& out) {
        std::string text;
        required(key, text);
        if (error) {
            return;
        }
        if (const auto uuid = Uuid::parse(text)) {
            out = *uuid;
        } else {
            fail(key, "Invalid UUID");
        }
    }

    // Missing or null keeps `out` (the default).
    void optional(const char* key, bool& out) {
        if (const Json* value = find(key, false)) {
            if (!value->is_boolean()) {
                fail(key, "Expected a Boolean");
                return;
            }
            out = value->get<bool>();
        }
    }

    void optional(const char* key, std::vector<std::string>& out) {
        optionalList(key, out, [](const Json& element, const std::string&) -> Decoded<std::string> {
            if (!element.is_string()) {
                return DecodeError{"", "Expected a string"};
            }
            return element.get<std::string>();
        });
    }

    // `read(element, elementPath)` decodes one element. Missing or null keeps `out`.
    template <typename T, typename Read>
    void optionalList(const char* key, std::vector<T>& out, Read read) {
        if (const Json* value = find(key, false)) {
            readList(key, *value, out, read);
        }
    }

    template <typename T, typename Read>
    void requiredList(const char* key, std::vector<T>& out, Read read) {
        if (const Json* value = find(key, true)) {
            readList(key, *value, out, read);
        }
    }

    void fail(const char* key, std::string description) {
        error = DecodeError{join(m_path, key), std::move(description)};
    }

private:
    const Json* find(const char* key, bool required) {
        if (error) {
            return nullptr;
        }
        const auto it = m_object.find(key);
        if (it == m_object.end() || it->is_null()) {
            if (required) {
                fail(key, it == m_object.end() ? "Missing key" : "Expected a value, found null");
            }
            return nullptr;
        }
        return &*it;
    }

    template <typename T, typename Read>
    void readList(const char* key, const Json& value, std::vector<T>& out, Read read) {
        if (!value.is_array()) {
            fail(key, "Expected an array");
            return;
        }
        const std::string listPath = join(m_path, key);
        std::vector<T> list;
        list.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string elementPath = indexed(listPath, i);
            Decoded<T> element = read(value[i], elementPath);
            if (!element) {
                DecodeError failure = element.error();
                if (failure.path.empty()) {
                    failure.path = elementPath;
                }
                error = std::move(failure);
                return;
            }
            list.push_back(std::move(element).value());
        }
        out = std::move(list);
    }

    const Json& m_object;
    std::string m_path;
};

}  // namespace mosk::json_fields
