#include "engine/util/json.h"

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"

namespace eng::jsonu {

Json parse(std::string_view text, const Json& fallback, std::string* err) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        if (err) *err = "JSON mal formado";
        return fallback;
    }
    return j;
}

Json load_file(const std::string& path, const Json& fallback, bool quiet_missing) {
    auto text = files::read_text(path);
    if (!text) {
        if (!quiet_missing) warnf("no se encuentra %s", path.c_str());
        return fallback;
    }
    std::string err;
    Json j = parse(*text, Json(), &err);
    if (!err.empty()) {
        warnf("%s: %s", path.c_str(), err.c_str());
        return fallback;
    }
    return j;
}

std::string dump(const Json& j, int indent) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const Json& at(const Json& j, std::string_view key) {
    static const Json null_value;
    if (!j.is_object()) return null_value;
    auto it = j.find(key);
    return it == j.end() ? null_value : *it;
}

bool has(const Json& j, std::string_view key) { return j.is_object() && j.find(key) != j.end(); }

double as_num(const Json& v, double def) { return v.is_number() ? v.get<double>() : def; }

std::string as_str(const Json& v, const std::string& def) { return v.is_string() ? v.get<std::string>() : def; }

double num(const Json& j, std::string_view key, double def) { return as_num(at(j, key), def); }

int64_t integer(const Json& j, std::string_view key, int64_t def) {
    const Json& v = at(j, key);
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (d != d || d > 9.2e18 || d < -9.2e18) return def;
        return static_cast<int64_t>(d);
    }
    return def;
}

bool boolean(const Json& j, std::string_view key, bool def) {
    const Json& v = at(j, key);
    return v.is_boolean() ? v.get<bool>() : def;
}

std::string str(const Json& j, std::string_view key, const std::string& def) { return as_str(at(j, key), def); }

bool as_flag(const Json& v, bool allow_accent) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (!v.is_string()) return false;
    std::string s = utf8::lower(v.get<std::string>());
    return s == "1" || s == "true" || s == "si" || (allow_accent && s == "s\xc3\xad");
}

}  // namespace eng::jsonu
