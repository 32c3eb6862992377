// SPDX-License-Identifier: GPL-3.0-or-later
// Code pages: every byte decodes and encodes back to itself in each page; UTF-8 decoding of any
// bytes gives characters that encode and decode unchanged.
#include "content/code_page.h"
#include "fuzz_support.h"

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    for (CodePage page : {CodePage::Windows1252, CodePage::Windows1251, CodePage::Windows1254}) {
        const Text text = Decode(bytes, page);
        fuzz::Check(text.size() == size, "one character per byte");
        const auto back = Encode(text, page);
        fuzz::Check(back && *back == bytes, "a decoded text encodes to its bytes");
    }
    const Text wide = Utf8Decode(bytes);
    fuzz::Check(Utf8Decode(Utf8Encode(wide)) == wide, "UTF-8 round trip of decoded characters");
    return 0;
}
