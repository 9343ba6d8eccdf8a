// The option table in JSON, row by row in the table's order.
#include "studio/optionsJson.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::flag:
            return "flag";
        case ValueKind::fileName:
            return "fileName";
        case ValueKind::list:
            return "list";
        case ValueKind::word:
            return "word";
        case ValueKind::whole:
            return "whole";
        case ValueKind::number:
            return "number";
        case ValueKind::length:
            return "length";
        case ValueKind::percent:
            return "percent";
    }
    return "";
}

const char* roleName(OptionRole role) {
    switch (role) {
        case OptionRole::control:
            return "control";
        case OptionRole::download:
            return "download";
        case OptionRole::none:
            return "none";
    }
    return "";
}

nlohmann::json wordsOf(const char* words) {
    nlohmann::json list = nlohmann::json::array();
    std::string_view text = words;
    while (!text.empty()) {
        const std::size_t end = text.find('|');
        list.push_back(std::string(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return list;
}

// A rule as the page enables its control: the options it names, the words it needs.
nlohmann::json ruleJson(const OptionSpec& spec, const OptionRule& rule) {
    if (!*rule.message) return nullptr;
    nlohmann::json others = nlohmann::json::array();
    for (OptionId id : {rule.other, rule.alsoOther})
        if (id != OptionId::none) others.push_back(longName(optionSpec(id)));
    return {
        {"options", others}, {"words", wordsOf(rule.words)}, {"message", ruleMessage(spec, rule)}};
}

// A range without an end (a seed's, a length's) is a number the page takes as typed.
nlohmann::json bound(double value) {
    if (!std::isfinite(value)) return nullptr;
    return value;
}

}  // namespace

OptionRole optionRole(const OptionSpec& spec) {
    switch (spec.id) {
        case OptionId::help:
        case OptionId::version:
        case OptionId::studio:
        case OptionId::port:
            return OptionRole::none;
        default:
            break;
    }
    return spec.kind == ValueKind::fileName ? OptionRole::download : OptionRole::control;
}

nlohmann::json optionTableJson() {
    nlohmann::json rows = nlohmann::json::array();
    for (const OptionSpec& spec : optionTable()) {
        std::string help = spec.help;
        for (char& c : help)
            if (c == '\n') c = ' ';
        const bool ranged = spec.kind == ValueKind::whole || spec.kind == ValueKind::number ||
                            spec.kind == ValueKind::length || spec.kind == ValueKind::percent;
        rows.push_back({{"name", longName(spec)},
                        {"names", allNames(spec)},
                        {"value", spec.valueName},
                        {"kind", kindName(spec.kind)},
                        {"role", roleName(optionRole(spec))},
                        {"lowest", ranged ? bound(spec.lowest) : nullptr},
                        {"highest", ranged ? bound(spec.highest) : nullptr},
                        {"lowestTaken", spec.lowestTaken},
                        {"words", wordsOf(spec.words)},
                        {"expected", spec.expected},
                        {"default", spec.defaultValue},
                        {"needs", ruleJson(spec, spec.needs)},
                        {"excludes", ruleJson(spec, spec.excludes)},
                        {"help", help}});
    }
    return rows;
}
