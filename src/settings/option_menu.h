// The options as the window's menus show them: the ticks and enabled states
// the option table's rows give, and what a click on an item does.
#pragma once

#include <string_view>
#include <vector>

#include "run/option_table.h"

namespace kestrel {

struct OptionMenu {
    OptionValues values = designedValues();
    // The unsquished-file name box: the Save item's click turns it over,
    // a run greys it.
    bool unsquishedNameEnabled = false;
};

// One item of the menus and the option it belongs to.
struct OptionMenuItem {
    const OptionRow* row;
    const OptionItem* item;
};

// Every option item, in the order of the menus.
std::vector<OptionMenuItem> optionMenuItems();

// The item the window names so ("dataash"); nullptr parts when none is.
OptionMenuItem optionMenuItem(std::string_view name);

// A choice's value that no item stands for (a stored DataType of 4) keeps
// the designed item's tick.
bool itemTicked(const OptionMenu& menu, OptionMenuItem item);

// Greyed while the switch that governs its option is off.
bool itemEnabled(const OptionMenu& menu, OptionMenuItem item);

// A switch's item turns it over; a choice's item chooses its value (a
// click on the ticked one changes nothing).
void clickItem(OptionMenuItem item, OptionMenu& menu);

RunOptions runOptionsOf(const OptionMenu& menu);

}  // namespace kestrel
