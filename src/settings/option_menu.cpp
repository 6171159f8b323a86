/*
 * Flattens the option table's rows into menu items and maps ticks, enabled states and clicks onto
 * the OptionMenu's values, indexed by each row's id.
 */
#include "settings/option_menu.h"

#include <algorithm>

namespace kestrel {

std::vector<OptionMenuItem> optionMenuItems() {
    std::vector<OptionMenuItem> items;
    for (const OptionRow& row : optionTable())
        for (const OptionItem& item : row.items) items.push_back({&row, &item});
    return items;
}

OptionMenuItem optionMenuItem(std::string_view name) {
    for (const OptionMenuItem& item : optionMenuItems())
        if (item.item->name == name) return item;
    return {nullptr, nullptr};
}

bool itemTicked(const OptionMenu& menu, OptionMenuItem item) {
    const OptionRow& row = *item.row;
    const int value = menu.values[row.id];
    // A choice whose stored value matches none of its items ticks the designed item.
    if (row.kind == OptionKind::Choice &&
        std::ranges::none_of(row.items, [&](const OptionItem& i) { return i.value == value; }))
        return item.item->value == row.designed;
    return value == item.item->value;
}

bool itemEnabled(const OptionMenu& menu, OptionMenuItem item) {
    return !item.row->enabledBy || menu.values.on(*item.row->enabledBy);
}

void clickItem(OptionMenuItem item, OptionMenu& menu) {
    int& value = menu.values[item.row->id];
    if (item.row->kind == OptionKind::Choice) value = item.item->value;
    else value = value == 0 ? 1 : 0;
    // The name box turns over on each Save click, not from the option's new value.
    if (item.row->id == OptionId::SaveUnsquished) menu.unsquishedNameEnabled = !menu.unsquishedNameEnabled;
}

RunOptions runOptionsOf(const OptionMenu& menu) { return runOptionsFrom(menu.values); }

}  // namespace kestrel
