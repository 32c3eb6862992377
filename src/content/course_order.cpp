// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/course_order.h"

#include "content/program_texts.h"

namespace zorv {

Text FilterCourseOrder(Text order, const Text &alphabet) {
    // Walk a copy and delete the first occurrence of each missing character, so a missing
    // character that occurs twice loses both occurrences and the rest keep their order.
    const Text walked = order;
    for (char32_t c : walked) {
        if (Pos(c, alphabet) == 0)
            order.erase(order.find(c), 1);
    }
    // Lessons take each character once; a repeated letter in the order file keeps its first place.
    Text once;
    for (char32_t c : order) {
        if (Pos(c, once) == 0)
            once += c;
    }
    return once;
}

CourseOrderLoad LoadCourseOrder(const ContentFolder &folder, int keyboardNo, std::string alphabetFileName,
                                const AlphabetTables &previous) {
    CourseOrderLoad result;
    result.AlphabetFileName = std::move(alphabetFileName);
    const CodePage page = CodePageOfKeyboard(keyboardNo);

    const std::string orderFile = OrderFileName;
    LinesRead file = folder.ReadLines(OrderFileName);
    if (file.status == ReadStatus::Failed) {
        result.error = Say(ProgramText::CouldNotBeRead, {orderFile, file.error});
        return result;
    }
    // Where the letters of the order come from, for the warnings.
    std::string source;
    if (file.status == ReadStatus::Missing) {
        std::string written =
            folder.WriteFile(OrderFileName, Utf8Encode(content::DefaultCourseOrder) + "\r\n");
        // The built-in order needs no file, so a content folder that cannot be written to
        // (an installed, read-only one) still gives a working course.
        if (!written.empty())
            result.warnings.push_back(Say(ProgramText::OrderNotMade, {orderFile, written, "eng.txt"}));
        else
            result.orderFileCreated = true;
        result.CourseOrder = content::DefaultCourseOrder;
        result.AlphabetFileName = "eng.txt";
        source = Say(ProgramText::BuiltInOrder);
    } else {
        const int lineCount = static_cast<int>(file.lines.size());
        source = Say(ProgramText::LineOf, {orderFile, std::to_string(keyboardNo)});
        for (int i = 1; i <= keyboardNo; ++i) {
            // Reading at the end of the file gives an empty line.
            result.CourseOrder = i <= lineCount ? Decode(file.lines[i - 1], page) : Text{};
            const bool atEnd = i >= lineCount;
            if (atEnd && i < keyboardNo) {
                result.CourseOrder = content::DefaultCourseOrder;
                result.AlphabetFileName = "Eng.Txt";
                result.warnings.push_back(
                    Say(ProgramText::OrderLineMissing, {orderFile, std::to_string(keyboardNo), "Eng.Txt"}));
                source = Say(ProgramText::BuiltInOrder);
                break;
            }
        }
    }
    result.CourseOrder += content::Digits + content::Signs;

    AlphabetRead alphabet = LoadAlphabet(folder, result.AlphabetFileName, page);
    result.warnings.insert(result.warnings.end(), alphabet.warnings.begin(), alphabet.warnings.end());
    switch (alphabet.status) {
    case ReadStatus::Failed:
        result.error = alphabet.error;
        return result;
    case ReadStatus::Missing:
        result.message = alphabet.message;
        result.tables = previous;
        break;
    case ReadStatus::Ok:
        result.tables = std::move(alphabet.tables);
        result.alphabetLoaded = true;
        break;
    }
    // A missing alphabet file has its own message; otherwise say which characters the order
    // names in vain.
    if (result.alphabetLoaded) {
        std::string dropped;
        Text listed;
        for (char32_t c : result.CourseOrder)
            if (Pos(c, result.tables.Alphabet) == 0 && Pos(c, listed) == 0) {
                listed += c;
                dropped += (dropped.empty() ? "\"" : ", \"") + Utf8Encode(Text(1, c)) + "\"";
            }
        if (!dropped.empty())
            result.warnings.push_back(Say(ProgramText::OrderDrops, {source, dropped, result.AlphabetFileName}));
    }
    result.CourseOrder = FilterCourseOrder(std::move(result.CourseOrder), result.tables.Alphabet);
    return result;
}

} // namespace zorv
