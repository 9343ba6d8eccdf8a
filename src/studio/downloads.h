// The files the studio's page offers: each a kind with the option that asks for it on
// the command line, and the file name the studio gives it. What the options allow is
// what the command line's parser allows, with the same refusals.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/options.h"
#include "layout/Pavement.h"

enum class DownloadKind { svg, png, pdf, dxf, stones, order, templates };

struct DownloadSpec {
    DownloadKind kind;
    const char* id;      // in the studio's addresses: /api/runs/N/files/<id>
    const char* label;   // on the page's button
    const char* option;  // the option that writes it: -o, --stones, --order, --templates
    const char* extension;
    const char* contentType;
};

std::span<const DownloadSpec> downloadTable();
const DownloadSpec* downloadNamed(const std::string& id);

// The arguments that ask the command line for this file at path.
std::vector<std::string> downloadArguments(const DownloadSpec& spec, const std::string& path);

// Writes the file of spec for the pavement the options made, as the command line would
// have written it; "" when written, else the message to show.
std::string writeDownload(const DownloadSpec& spec, const Pavement& pavement,
                          const Options& options, const std::string& path);
