// The option table as the studio's page reads it: every row with its names, its kind
// of value, range, words, default, help and rules, and what the page makes of it (a
// control, a download, or the studio's own), so that a new row needs no page work.
#pragma once

#include <nlohmann/json.hpp>

#include "app/optionTable.h"

// What the page makes of an option: a control, a download of the file it names, or
// nothing (the studio's own, --help and --version).
enum class OptionRole { control, download, none };
OptionRole optionRole(const OptionSpec& spec);

nlohmann::json optionTableJson();
