// The page's first values, picked out of arguments the parser has accepted already, so
// that each name is an option and each value follows its name.
#include "studio/firstValues.h"

#include <algorithm>

#include "app/optionTable.h"
#include "studio/optionsJson.h"

namespace {

const OptionSpec* optionCalled(const std::string& name) {
    for (const OptionSpec& spec : optionTable()) {
        const std::vector<std::string> names = allNames(spec);
        if (std::find(names.begin(), names.end(), name) != names.end()) return &spec;
    }
    return nullptr;
}

void keepLast(std::vector<std::pair<std::string, std::string>>& values, const std::string& name,
              const std::string& value) {
    std::erase_if(values, [&](const auto& given) { return given.first == name; });
    values.emplace_back(name, value);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> firstValues(
    const std::vector<std::string>& arguments) {
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--") break;
        // --fill=rows is --fill rows.
        const std::size_t equals = arguments[i].find('=');
        const std::string name = arguments[i].substr(0, equals);
        const OptionSpec* spec = optionCalled(name);
        if (!spec) continue;
        std::string value;
        if (equals != std::string::npos)
            value = arguments[i].substr(equals + 1);
        else if (spec->kind != ValueKind::flag && i + 1 < arguments.size())
            value = arguments[++i];
        if (optionRole(*spec) == OptionRole::control) keepLast(values, longName(*spec), value);
    }
    return values;
}
