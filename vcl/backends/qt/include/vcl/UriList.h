// A drop's text/uri-list turned into the items of the drop. A file URI of this computer (no host,
// or localhost) becomes its path byte for byte: a Linux file name need not be UTF-8, and the
// URI's percent-escapes are the name's bytes. Any other URI is refused, and why.
#pragma once

#include <vcl/Forms.h>

#include <string_view>
#include <vector>

// The items in the list's order; lines that are empty or comments ('#') are none.
std::vector<TDroppedItem> DroppedItemsOf(std::string_view uriList);
