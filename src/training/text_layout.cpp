// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/text_layout.h"

#include <algorithm>

namespace zorv {

std::vector<TextItem> TextItemsOf(const std::vector<int32_t> &sequence, int32_t itemCount,
                                  const Text &courseOrder, const Text &charOrder, const Text &alphabet,
                                  const CodeTable &codes) {
    std::vector<TextItem> items;
    const std::size_t n = std::min(sequence.size(), static_cast<std::size_t>(std::max(itemCount, 0)));
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t pos = sequence[i];
        if (pos < 1 || static_cast<std::size_t>(pos) > courseOrder.size() ||
            static_cast<std::size_t>(pos) > charOrder.size())
            continue;
        TextItem item;
        item.Shown = courseOrder[static_cast<std::size_t>(pos - 1)];
        const int a = Pos(charOrder[static_cast<std::size_t>(pos - 1)], alphabet);
        if (a >= 1 && a <= static_cast<int>(content::AlphabetCapacity))
            item.Code = Cut(codes[static_cast<std::size_t>(a)], content::CodeCapacity);
        items.push_back(std::move(item));
    }
    return items;
}

Text GroupedText(const std::vector<TextItem> &items) {
    Text text = U" ";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += items[i].Shown;
        if ((i + 1) % TextGroupSize == 0)
            text += U"  ";
    }
    return text;
}

Text SentLineText(const std::vector<TextItem> &items, std::size_t sent) {
    constexpr std::size_t lineItems = TextGroupSize * TextGroupsPerLine;
    Text line = U" ";
    sent = std::min(sent, items.size());
    if (sent == 0)
        return line;
    for (std::size_t i = (sent - 1) / lineItems * lineItems; i < sent; ++i) {
        line += items[i].Shown;
        // The blanks after a group show with the next character of the line.
        if ((i + 1) % TextGroupSize == 0 && i + 1 < sent)
            line += U"  ";
    }
    return line;
}

} // namespace zorv
