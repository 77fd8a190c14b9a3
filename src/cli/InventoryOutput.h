// The inventory as tavrel-cli prints it: a table on a terminal, comma-
// separated values (one header line, one line per module) for a
// spreadsheet or a merge of many controllers, objects in the JSON document.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/ModuleInventory.h"

namespace tavrel::cli {

nlohmann::json InventoryRowJson(const InventoryRow& row);

// host: the controller's name, the first column of every line.
std::string InventoryCsv(const Inventory& inventory, const std::string& host);

std::string InventoryText(const Inventory& inventory);

// A field of CSV as RFC 4180 writes it: quoted when it holds a comma, a
// quote or a line end, quotes doubled.
std::string CsvField(const std::string& text);

// Control characters as \xNN, so that no name or reply can forge a line of
// output or command the terminal.
std::string Printable(const std::string& text);

}  // namespace tavrel::cli
